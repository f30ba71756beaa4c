#pragma once
// What the drum master grid shows: its columns, the text of every cell, the value menus a double
// click opens and the order rows sort in. Plain functions of the drum's entries, so the grid, its
// tests and any later drum window agree on every text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/program_data.h"

namespace tonesmith::drum_grid {

inline constexpr int kColumnCount = 18;
inline constexpr int kNoField = -1;

enum Column {
    Number = 0,
    Voice = 1,
    Level = 2,
    Pan = 3,
    Output = 4,
    FxLevel = 5,
    Bus = 6,
    Pitch = 7,
    PitchVelocity = 8,
    FilterVelocity = 9,
    Curve = 10,
    Note = 11,
    AmpDecay = 12,
    MuteGroup = 13,
    NoteRange = 14,
    Play = 15,
    SoundNumber = 16,
    Mute = 17,
};

struct ColumnInfo {
    std::string_view header;
    int widthTwips;
    int field;  // the drum entry the column shows; kNoField for the row's own columns
    std::string_view help;  // the status text a click shows
};

const std::array<ColumnInfo, kColumnCount>& Columns();
// The columns' widths and the room for the scroll bar.
int GridWidthTwips();
// The column that shows `field`, or -1 (the voice column shows both 2 and 3).
int ColumnOfField(int field);

using DrumEntries = std::array<std::int16_t, kDrumEntryCount>;

// A field column's text (1..14); nothing when the value has no text (a pan above 6, say), in which
// case a refreshed cell keeps what it showed.
std::optional<std::string> FieldCellText(int column, const DrumEntries& drum);
// Any column of a row: drum 0..9 of sound 0..3, whose sound is enabled or not. A field with no
// text reads empty.
std::string CellText(int column, const DrumEntries& drum, int drumIndex, int sound, bool soundEnabled);
// The grid's "M" column.
std::string MuteText(bool soundEnabled);

// Fills clamp what the module cannot hold in the pan and output columns.
inline constexpr int kPanMax = 6;
inline constexpr int kOutputMax = 2;

// The small value menus of a double click: the field they set and their items (item n sets n).
struct ValueMenu {
    int field;
    std::vector<std::string_view> items;
};
std::optional<ValueMenu> ValueMenuOf(int column);

// What a double click on a data cell does.
enum class DoubleClick { DrumMenu, Voices, ValueMenu, NoteChooser, Nothing, SingleDrum };
DoubleClick DoubleClickOf(int column);
// What a single click does besides the help text and the title.
enum class SingleClick { Audition, ToggleEnable, Plain };
SingleClick SingleClickOf(int column);

// The note chooser's names: "C-2", "C#-2" .. "G8".
inline constexpr int kNoteCount = 128;
std::string NoteChoiceName(int note);

// The drum clipboard holds these fields, in this order.
inline constexpr std::array<int, 13> kCopyFields{2, 3, 4, 5, 7, 9, 10, 11, 14, 6, 8, 12, 15};
// Initialise clears these; a paste or an initialise sends them all (amp decay and mute group too,
// else module and grid disagree).
inline constexpr std::array<int, 13> kToneFields{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15};
using DrumClipboard = std::array<std::int16_t, kCopyFields.size()>;

// Ascending order of two cells: numbers as numbers, other text as text.
bool CellLess(std::string_view a, std::string_view b);

// ---- The drum tools (single drum, voices, gang edit) show the same forms as the grid. ----

// The single-drum window's sliders, left to right: the field each sets and its range.
struct SliderField {
    int field;
    int minimum;
    int maximum;
};
inline constexpr std::array<SliderField, 7> kSingleDrumSliders {
    {{4, 0, 31}, {5, 0, 6}, {7, 0, 63}, {9, -48, 48}, {10, 0, 7}, {11, 0, 3}, {14, 0, 127}}};

// A slider's value as its panel shows it. A filled panel reads an amp decay from 100 on as
// "G" + 5·v, as the grid does; once the slider moves it reads "G" + 5·(v − 100).
enum class DecayForm { Filled, Moved };
std::string SliderValueText(int field, int value, DecayForm form);

// The single-drum window's lists.
inline constexpr std::array<std::string_view, 13> kCurveNames {"Linear", "1of2XFD", "2of2XFD", "1of3XFD", "2of3XFD",
    "3of3XFD", "1of4XFD", "2of4XFD", "3of4XFD", "4of4XFD", "INVERTED", "MAXIMUM", "MINIMUM"};
inline constexpr std::array<std::string_view, 3> kOutputNames {"L / R", "AUX", "OFF"};
inline constexpr std::array<std::string_view, 4> kMuteGroupNames {"OFF", "1", "2", "3"};

// The gang edit's parameter list: one row per entry, as data.
struct GangParameter {
    std::string_view name;
    int field;
    int minimum;
    int maximum;
};
inline constexpr std::array<GangParameter, 9> kGangParameters {{
    {"Level", 4, 0, 31},
    {"Paning", 5, 0, 6},
    {"FX Level", 7, 0, 63},
    {"Pitch", 9, -48, 48},
    {"Pitch Vel Mod", 10, 0, 7},
    {"Filter Vel Mod", 11, 0, 3},
    {"Amp Decay", 14, 0, 127},
    {"Effect Bus", 8, 0, 3},
    {"Output", 6, 0, 2},
}};
// A gang slider's value label (bus "B n", amp decay in its moved form).
std::string GangValueText(int parameter, int value);

// The voice a drum keeps when its group changes: its own when the group has it, else the
// group's highest (a voice the group lacks would have no name).
int VoiceForGroup(int group, int voice);

// The voices window's "Compare": the last two choices, written into two slots in turn; Compare
// goes to the other slot when it was ever written.
class VoiceCompare {
public:
    struct Choice {
        int group = 0;
        int voice = 0;
    };
    void reset();
    void record(Choice c);
    // The choice to switch to, which becomes the slot written next; nothing while the other slot
    // was never written.
    std::optional<Choice> compare();

private:
    std::array<std::optional<Choice>, 2> slots_ {};
    int next_ = 0; // the slot the next choice goes into
};

}  // namespace tonesmith::drum_grid
