#pragma once
// What the effect editor shows, as data: for each configuration and send the panels it opens,
// their type lists and type fields, and for each type the rows with caption, field (or tens and
// units pair), range and display. The window, the tests and the edit history all read this one
// table; nothing here knows a widget.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/effects_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

enum class EffectBlock : std::uint8_t { Pitch, Delay, Reverb, Equalizer };
inline constexpr int kEffectBlockCount = 4;

// Each block's panel: its name (the caption until a send shows its own) and the most rows any type
// of it shows, which sizes the panel.
struct EffectBlockPanel {
    std::string_view name;
    int rows = 0;
};
inline constexpr std::array<EffectBlockPanel, kEffectBlockCount> kEffectBlockPanels {
    {{"Pitch", 5}, {"Delay", 7}, {"Reverb", 13}, {"Equalizer", 4}}};
constexpr const EffectBlockPanel& BlockPanel(EffectBlock block)
{
    return kEffectBlockPanels[static_cast<std::size_t>(block)];
}

// How a row shows its value.
enum class EffectDisplay : std::uint8_t {
    Number,
    Milliseconds, // "357 ms"
    ChorusShape, // SIN / SQR
    FlangeShape, // NOR / INV
    SlowFast, // SL / FT
    OffOn, // OFF / ON
    Horn, // a stored 100 or more shows as value - 128
    DelayInput2, // Send 1..Send 4, OverDr, Pitch IN
    EqLowFrequency, // 30 + 30 x value Hz
    Decibel, // value dB
    EqHighFrequency, // 3 + value kHz
    List // the row is a list; the value is its index
};

struct EffectRow {
    int row = 0; // 1-based slot of its panel
    std::string caption; // as the window shows it, leading blank included
    int field = -1; // the field, or the tens field of a time row
    int unitsField = -1; // the units field of a time row, else -1
    int minimum = 0;
    int maximum = 127;
    EffectDisplay display = EffectDisplay::Number;
    std::span<const std::string_view> list; // entries of a list row
    bool isTime() const { return unitsField >= 0; }
};

// One panel of a send: its caption, its type list and where the chosen type is stored.
struct EffectPanel {
    EffectBlock block = EffectBlock::Pitch;
    std::string caption; // "Pitch", "Lezlie", "Delay", "Overdrive", "Reverb"...
    std::span<const std::string_view> types; // empty for the equaliser
    int typeField = -1; // -1: a fixed list (nothing stored or sent)
};

struct EffectTab {
    int tab = 0;
    std::string caption;
    bool wide = false;
};

// The send tabs configuration 0..4 shows.
std::vector<EffectTab> EffectTabs(int configuration);
// The tab a configuration shows when it is chosen: `current` where it has one, tab 0 otherwise;
// configuration 4 shows its second tab when that was on show before (`lezlieTabShown`).
int EffectTabFor(int configuration, int current, bool lezlieTabShown);

// The panel `block` of a send; nothing when the send has no such block.
std::optional<EffectPanel> EffectPanelOf(int configuration, int send, EffectBlock block);
// The rows a panel shows for type index `type` (the equaliser ignores it), ordered by slot.
std::vector<EffectRow> EffectRows(int configuration, int send, EffectBlock block, int type);
// What a list shows of an effect beside its label: the configuration's name and the type of its
// main effect (the first send's reverb, else its first block with a type), "#1 1 Reverb / Hall".
std::string EffectSummary(const EffectsData& effects);

// The modulation rows (fields 82..87) shared by every send.
struct ModulationRow {
    int sourceField;
    int destinationField;
    int levelField;
};
inline constexpr std::array<ModulationRow, 2> kModulationRows {{{82, 83, 84}, {85, 86, 87}}};
inline constexpr int kModulationLevelMinimum = -99;
inline constexpr int kModulationLevelMaximum = 99;

// Every display in one place.
std::string EffectDisplayText(EffectDisplay display, int value);

// What the history calls a field: "Send 2 L Feedback", "Mod 1 Level", "Configuration".
std::string EffectFieldName(int configuration, int field);

// Time rows: tens := ms div 10, units := ms - 10 x tens.
constexpr int EffectTimeTens(int ms)
{
    return ms / 10;
}
constexpr int EffectTimeUnits(int ms)
{
    return ms - 10 * (ms / 10);
}

// The effects dump Initialize FX starts from (header F0 00 00 0E 0E 08 00).
const SysexMessage& InitialEffectsDump();

// The lists a row can hold.
inline constexpr std::array<std::string_view, 10> kLezlieInput2Sources {
    "SEND 1", "SEND 2", "SEND 3", "SEND 4", "OVERDRIVE", "PITCH IN", "PITCH OUT", "DELAY IN", "DELAY OUT", "REVERB IN"};

} // namespace tonesmith
