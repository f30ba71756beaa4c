/*
 * Implements the grid texts from one static table of eighteen columns, each with a header, a width
 * in twips, the drum entry it shows and its help text. FieldCellText turns a drum's raw entry into
 * the text of each field column, and CellText adds the row's own columns around it.
 * SliderValueText and GangValueText reuse FieldCellText by placing a single value in an otherwise
 * zeroed entry array. CellLess orders cells for sorting, and VoiceCompare keeps the last two
 * group/voice choices in two alternating slots.
 */
#include "drums/drum_cells.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "codec/wave_names.h"
#include "session/option_names.h"

namespace tonesmith::drum_grid {
namespace {

// Indexed by the pan value 0..6: 0 reads "<3", 3 reads "<>", 6 reads "3>".
constexpr std::array<std::string_view, 7> kPanTexts{"<3", "<2", "<1", "<>", "1>", "2>", "3>"};
constexpr std::array<std::string_view, 3> kOutputTexts{"L/R", "AUX", "OFF"};
constexpr std::array<std::string_view, 13> kCurveTexts{"Linear", "1of2", "2of2", "1of3", "2of3", "3of3", "1of4",
                                                       "2of4",   "3of4", "4of4", "Inver", "Maxim", "Minim"};

// The voice column lists field 2 but shows fields 2 and 3; ColumnOfField maps field 3 to it by
// hand.
constexpr std::array<ColumnInfo, kColumnCount> kColumns{{
    {"", 270, kNoField, "Voice No."},
    {"   Group/Voice", 2190, 2, "Voice Assignment  (Group / Voice)."},
    {"Lev", 390, 4, "Level"},
    {"Pan", 390, 5, "Panning"},
    {"OUT", 435, 6, "Output Routing of the Drum Sound."},
    {"FXL", 405, 7, "The Amount of Sound that feeds the Effect Bus"},
    {"BUS", 555, 8, "Effect Bus Routing."},
    {"Pitch", 480, 9, "Trandpose/Tune Drum. +- One Octave (1/4 of half step)"},
    {"PVM", 420, 10, "Pitch Modulation with Velocity."},
    {"FVM", 420, 11, "Filter Modulation with Velocity. Brightness Control."},
    {"Curv", 525, 12, "Velocity Curve to Control Dynamics of the Drum"},
    {"Note", 525, 13, "Assignment to a Single Note"},
    {"AmpD", 525, 14, "AMP Envelope Decay with Gate Mode (>99)."},
    {"MutG", 510, 15, "Assignment of Multiple Drums to Share a Single Voice."},
    {"NR", 420, 16, "Note Range Assignment of the Drum (0 -3.). "},
    {"", 330, kNoField, "Note Audit"},
    {"Sn", 270, kNoField, "Sound No. "},
    {"M", 250, kNoField, "Mute Sound"},
}};

template <std::size_t N>
std::optional<std::string> Choice(const std::array<std::string_view, N>& texts, int v)
{
    // An out-of-range value yields nothing, so a refreshed cell keeps its old text.
    if (v < 0 || v >= static_cast<int>(N)) return std::nullopt;
    return std::string(texts[static_cast<std::size_t>(v)]);
}

// A quarter-step count as a decimal number: -5 reads -1.25, 2 reads 0.5.
std::string Quarters(int v)
{
    static constexpr std::array<std::string_view, 4> kFractions{"", ".25", ".5", ".75"};
    // The sign is split from the magnitude so that -3..-1 keep their minus: -2 reads "-0.5", where
    // -2 / 4 alone would give 0. 7 reads "1.75".
    const int magnitude = std::abs(v);
    std::string text = v < 0 ? "-" : "";
    text += std::to_string(magnitude / 4);
    text += kFractions[static_cast<std::size_t>(magnitude % 4)];
    return text;
}

std::optional<double> NumberIn(std::string_view text)
{
    // Copied because a string_view need not end in a null, and strtod reads up to one.
    const std::string s(text);
    const char* begin = s.c_str();
    while (*begin == ' ') ++begin;
    // Without this, a blank cell would parse as 0 (strtod converts nothing and leaves end on the
    // null), so it would sort among the numbers.
    if (*begin == '\0') return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && *end == ' ') ++end;
    // Any text after the number, such as "BUS1" or "12a", makes the cell non-numeric.
    if (!end || *end != '\0') return std::nullopt;
    return v;
}

}  // namespace

const std::array<ColumnInfo, kColumnCount>& Columns() { return kColumns; }

int GridWidthTwips()
{
    // The start value 360 is the room left for the scroll bar.
    return std::accumulate(kColumns.begin(), kColumns.end(), 360,
                           [](int sum, const ColumnInfo& c) { return sum + c.widthTwips; });
}

int ColumnOfField(int field)
{
    // Field 3 has no column of its own, so the loop would miss it.
    if (field == 3) return Voice;
    for (int c = 0; c < kColumnCount; ++c)
        if (kColumns[static_cast<std::size_t>(c)].field == field) return c;
    return -1;
}

std::optional<std::string> FieldCellText(int column, const DrumEntries& drum)
{
    if (column < Voice || column > NoteRange) return std::nullopt;
    // Safe to index because columns 1..14 all carry a real field, never kNoField.
    const int v = drum[static_cast<std::size_t>(kColumns[static_cast<std::size_t>(column)].field)];
    switch (column) {
    case Voice:
        return " " + DrumGroupName(drum[2]) + " / " + DrumVoiceName(drum[2], drum[3]);
    case Level:
        // 0 reads 6 and 31 reads 99.
        return std::to_string(3 * v + 6);
    case Pan:
        return Choice(kPanTexts, v);
    case Output:
        return Choice(kOutputTexts, v);
    case FxLevel:
        // 63 reads 100 (99.54 rounded).
        return std::to_string(static_cast<int>(std::nearbyint(1.58 * v)));  // ties to even
    case Bus:
        // Reads "BUS1", without the space the value menu shows.
        return "BUS" + std::to_string(v + 1);
    case Pitch:
        return Quarters(v);
    case Curve:
        return Choice(kCurveTexts, v);
    case Note: {
        if (v < 0 || v >= kNoteCount) return std::nullopt;
        return NoteName(v);
    }
    case AmpDecay:
        // From 100 on the value reads as gate time: 100 reads "G500".
        return v < 100 ? std::to_string(v) : "G" + std::to_string(5 * v);
    case MuteGroup:
        return v == 0 ? std::string("OFF") : std::to_string(v);
    default:  // PVM, FVM, NR
        return std::to_string(v);
    }
}

std::string MuteText(bool soundEnabled) { return soundEnabled ? std::string() : std::string("M"); }

// The number, play, sound and mute columns come from the row's indices, and every other column
// falls back to empty text.
std::string CellText(int column, const DrumEntries& drum, int drumIndex, int sound, bool soundEnabled)
{
    switch (column) {
    case Number:
        return std::to_string(drumIndex + 1);
    case Play:
        return {};
    case SoundNumber:
        return std::to_string(sound + 1);
    case Mute:
        return MuteText(soundEnabled);
    default:
        return FieldCellText(column, drum).value_or(std::string());
    }
}

std::optional<ValueMenu> ValueMenuOf(int column)
{
    switch (column) {
    case Pan:
        return ValueMenu{5, {kPanTexts.begin(), kPanTexts.end()}};
    case Output:
        return ValueMenu{6, {kOutputTexts.begin(), kOutputTexts.end()}};
    case Bus:
        // Item n sets bus n, which the cell shows as "BUS" n+1.
        return ValueMenu{8, {"BUS 1", "BUS 2", "BUS 3", "BUS 4"}};
    case MuteGroup:
        return ValueMenu{15, {"OFF", "1", "2", "3"}};
    case NoteRange:
        return ValueMenu{16, {"0", "1", "2", "3"}};
    default:
        return std::nullopt;
    }
}

DoubleClick DoubleClickOf(int column)
{
    switch (column) {
    case Number:
        return DoubleClick::DrumMenu;
    case Voice:
        return DoubleClick::Voices;
    case Pan:
    case Output:
    case Bus:
    case MuteGroup:
    case NoteRange:
        return DoubleClick::ValueMenu;
    case Note:
        return DoubleClick::NoteChooser;
    case Play:
    case Mute:
        return DoubleClick::Nothing;
    default:
        return DoubleClick::SingleDrum;
    }
}

SingleClick SingleClickOf(int column)
{
    if (column == Play) return SingleClick::Audition;
    if (column == Mute) return SingleClick::ToggleEnable;
    return SingleClick::Plain;
}

std::string NoteChoiceName(int note)
{
    std::string name = NoteName(note);
    // Only the first blank is removed.
    if (const auto blank = name.find(' '); blank != std::string::npos) name.erase(blank, 1);
    return name;
}

bool CellLess(std::string_view a, std::string_view b)
{
    const auto x = NumberIn(a);
    const auto y = NumberIn(b);
    // Two numbers compare by value, so "9" sorts before "10". When either cell is not a number,
    // both compare as text, byte by byte.
    if (x && y) return *x < *y;
    return a < b;
}

std::string SliderValueText(int field, int value, DecayForm form)
{
    // Every other entry stays zero, and the forms below read only the one field set here.
    DrumEntries e {};
    e[static_cast<std::size_t>(field)] = static_cast<std::int16_t>(value);
    switch (field) {
    case 4:
        // Dereferenced because the level and FX level forms always yield text, while pan may not.
        return *FieldCellText(Level, e);
    case 5:
        return FieldCellText(Pan, e).value_or(std::string());
    case 7:
        return *FieldCellText(FxLevel, e);
    case 9:
        return Quarters(value);
    case 14:
        if (value < 100) return std::to_string(value);
        // Value 100 reads "G500" when filled but "G0" once moved, and 127 moved reads "G135".
        return "G" + std::to_string(5 * (form == DecayForm::Filled ? value : value - 100));
    default:
        return std::to_string(value);
    }
}

std::string GangValueText(int parameter, int value)
{
    if (parameter < 0 || parameter >= static_cast<int>(kGangParameters.size())) return {};
    const int field = kGangParameters[static_cast<std::size_t>(parameter)].field;
    // Bus 0 reads "B 1".
    if (field == 8) return "B " + std::to_string(value + 1);
    if (field == 6) return Choice(kOutputTexts, value).value_or(std::string());
    return SliderValueText(field, value, DecayForm::Moved);
}

int VoiceForGroup(int group, int voice)
{
    const int highest = DrumHighestVoice(group);
    // A negative highest voice leaves the voice as it is. Otherwise the voice is clamped: with
    // highest 5, 8 becomes 5 and -1 becomes 0.
    if (highest < 0) return voice;
    return voice < 0 ? 0 : voice > highest ? highest : voice;
}

void VoiceCompare::reset()
{
    slots_ = {};
    next_ = 0;
}

void VoiceCompare::record(Choice c)
{
    // Writes the slot next_ names, then points next_ at the other one.
    slots_[static_cast<std::size_t>(next_)] = c;
    next_ = 1 - next_;
}

std::optional<VoiceCompare::Choice> VoiceCompare::compare()
{
    // The other slot is the one written before the last.
    const auto& other = slots_[static_cast<std::size_t>(next_)];
    // Both slots must hold a choice, since the one written last is the one being compared against.
    if (!other || !slots_[static_cast<std::size_t>(1 - next_)]) return std::nullopt;
    const Choice c = *other;
    // After recording A then B, compare returns A and sets next_ to 1. A following record then
    // overwrites B, while a second compare returns B, so repeated compares alternate between the
    // two.
    next_ = 1 - next_;
    return c;
}

}  // namespace tonesmith::drum_grid
