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

}  // namespace tonesmith::drum_grid
