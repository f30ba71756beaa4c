// The drum master's cell texts, click tables, value menus and sort order, as tables.
#include <gtest/gtest.h>

#include "codec/wave_names.h"
#include "drums/drum_cells.h"

using namespace tonesmith;
using namespace tonesmith::drum_grid;

namespace {

// One row of the field table: a label printed when a check does not hold, the grid column, the
// index of the entry in DrumEntries that the column reads, the value stored there, and the text
// the cell must show.
struct CellCase {
    const char* what;
    int column;
    int field;
    int value;
    const char* text;
};

// Builds an entry array with every entry zero except the given one, so each case checks a single
// field on its own; the casts assume the index is inside the array and the value fits in int16.
DrumEntries Drum(int field, int value)
{
    DrumEntries e{};
    e[static_cast<std::size_t>(field)] = static_cast<std::int16_t>(value);
    return e;
}

}  // namespace

TEST(DrumCells, EveryFieldColumnReadsAsTheGridShowsIt)
{
    // The expected texts give worked conversions. Tuning moves in quarters: -5 shows "-1.25", 2
    // shows "0.5", and whole results drop the fraction (48 shows "12"). Amp decay shows the plain
    // number up to 99, and from 100 a "G" plus five times the value (100 gives "G500", 127 gives
    // "G635"). Notes start at "C -2" for 0, so 61 is "C# 3".
    const CellCase cases[] = {
        {"level 0 is 6", Level, 4, 0, "6"},
        {"level 31 is 99", Level, 4, 31, "99"},
        {"pan leftmost", Pan, 5, 0, "<3"},
        {"pan centre", Pan, 5, 3, "<>"},
        {"pan 1>", Pan, 5, 4, "1>"},
        {"pan rightmost", Pan, 5, 6, "3>"},
        {"output L/R", Output, 6, 0, "L/R"},
        {"output off", Output, 6, 2, "OFF"},
        {"fx level 0", FxLevel, 7, 0, "0"},
        {"fx level 1 rounds 1.58 up", FxLevel, 7, 1, "2"},
        {"fx level 63", FxLevel, 7, 63, "100"},
        {"bus 0 is BUS1", Bus, 8, 0, "BUS1"},
        {"bus 3 is BUS4", Bus, 8, 3, "BUS4"},
        {"tuning -5 is -1.25", Pitch, 9, -5, "-1.25"},
        {"tuning 2 is 0.5", Pitch, 9, 2, "0.5"},
        {"tuning -1 is -0.25", Pitch, 9, -1, "-0.25"},
        {"tuning 48 is 12", Pitch, 9, 48, "12"},
        {"tuning 0", Pitch, 9, 0, "0"},
        {"pitch velocity", PitchVelocity, 10, 7, "7"},
        {"filter velocity", FilterVelocity, 11, 3, "3"},
        {"curve linear", Curve, 12, 0, "Linear"},
        {"curve 2of4", Curve, 12, 7, "2of4"},
        {"curve minimum", Curve, 12, 12, "Minim"},
        {"note 0", Note, 13, 0, "C -2"},
        {"note 61", Note, 13, 61, "C# 3"},
        {"note 127", Note, 13, 127, "G 8"},
        {"amp decay 99", AmpDecay, 14, 99, "99"},
        {"amp decay 100 is gate", AmpDecay, 14, 100, "G500"},
        {"amp decay 127", AmpDecay, 14, 127, "G635"},
        {"mute group 0 is OFF", MuteGroup, 15, 0, "OFF"},
        {"mute group 2", MuteGroup, 15, 2, "2"},
        {"note range 3", NoteRange, 16, 3, "3"},
    };
    // Besides the text, each case checks that the column table and ColumnOfField agree in both
    // directions on which entry a column shows.
    for (const auto& c : cases) {
        const auto text = FieldCellText(c.column, Drum(c.field, c.value));
        // ASSERT ends the test at the first missing text, so the dereference on the next line
        // never meets an empty optional.
        ASSERT_TRUE(text.has_value()) << c.what;
        EXPECT_EQ(*text, c.text) << c.what;
        EXPECT_EQ(Columns()[static_cast<std::size_t>(c.column)].field, c.field) << c.what;
        EXPECT_EQ(ColumnOfField(c.field), c.column) << c.what;
    }
}

// Values past the end of a column's range (pan 7, output 3, curve 13, note 128) give an empty
// optional rather than a fallback text.
TEST(DrumCells, ValuesWithoutATextLeaveTheCellAlone)
{
    EXPECT_FALSE(FieldCellText(Pan, Drum(5, 7)));
    EXPECT_FALSE(FieldCellText(Output, Drum(6, 3)));
    EXPECT_FALSE(FieldCellText(Curve, Drum(12, 13)));
    EXPECT_FALSE(FieldCellText(Note, Drum(13, 128)));
    // A whole row shows such a value as an empty cell.
    EXPECT_EQ(CellText(Pan, Drum(5, 7), 0, 0, true), "");
}

// These columns come from the row's own arguments rather than one field. Number shows the third
// argument plus one (9 gives "10"), SoundNumber the fourth plus one (1 gives "2"), and Mute shows
// "M" only when the last argument is false. Voice joins the names picked by entries 2 and 3 after
// a leading space.
TEST(DrumCells, TheRowsOwnColumns)
{
    DrumEntries e{};
    e[2] = 1;
    e[3] = 2;
    EXPECT_EQ(CellText(Number, e, 9, 1, true), "10");
    EXPECT_EQ(CellText(SoundNumber, e, 9, 1, true), "2");
    EXPECT_EQ(CellText(Mute, e, 9, 1, true), "");
    EXPECT_EQ(CellText(Mute, e, 9, 1, false), "M");
    EXPECT_EQ(CellText(Play, e, 9, 1, false), "");
    EXPECT_EQ(CellText(Voice, e, 0, 0, true), " " + DrumGroupName(1) + " / " + DrumVoiceName(1, 2));
}

TEST(DrumCells, ColumnTable)
{
    // Headers for all kColumnCount columns in column order; two of them are empty.
    const char* headers[kColumnCount] = {"",     "   Group/Voice", "Lev", "Pan",  "OUT",  "FXL",  "BUS", "Pitch", "PVM",
                                         "FVM",  "Curv",           "Note", "AmpD", "MutG", "NR",   "",    "Sn",    "M"};
    int sum = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(Columns()[static_cast<std::size_t>(c)].header, headers[c]) << c;
        sum += Columns()[static_cast<std::size_t>(c)].widthTwips;
    }
    // The grid's width is every column's width plus a fixed 360 twips.
    EXPECT_EQ(GridWidthTwips(), sum + 360);
    // The Play and Mute columns carry help texts; the grid test sees them in the status line when
    // those cells are clicked.
    EXPECT_EQ(Columns()[Play].help, "Note Audit");
    EXPECT_EQ(Columns()[Mute].help, "Mute Sound");
}

TEST(DrumCells, ClickTables)
{
    // Play and Mute do nothing on a double click, because they act on a single click (Audition and
    // ToggleEnable). Other columns, Pan among them, have a plain single click.
    const std::pair<int, DoubleClick> doubles[] = {
        {Number, DoubleClick::DrumMenu},     {Voice, DoubleClick::Voices},        {Level, DoubleClick::SingleDrum},
        {Pan, DoubleClick::ValueMenu},       {Output, DoubleClick::ValueMenu},    {FxLevel, DoubleClick::SingleDrum},
        {Bus, DoubleClick::ValueMenu},       {Pitch, DoubleClick::SingleDrum},    {Curve, DoubleClick::SingleDrum},
        {Note, DoubleClick::NoteChooser},    {AmpDecay, DoubleClick::SingleDrum}, {MuteGroup, DoubleClick::ValueMenu},
        {NoteRange, DoubleClick::ValueMenu}, {Play, DoubleClick::Nothing},        {SoundNumber, DoubleClick::SingleDrum},
        {Mute, DoubleClick::Nothing},
    };
    for (const auto& [column, action] : doubles) EXPECT_EQ(DoubleClickOf(column), action) << column;
    EXPECT_EQ(SingleClickOf(Play), SingleClick::Audition);
    EXPECT_EQ(SingleClickOf(Mute), SingleClick::ToggleEnable);
    EXPECT_EQ(SingleClickOf(Pan), SingleClick::Plain);
}

TEST(DrumCells, ValueMenus)
{
    struct MenuCase {
        int column;
        int field;
        std::vector<std::string_view> items;
    };
    // Each menu names the entry it writes. An item's position is the value stored, so Pan's fourth
    // item "<>" is value 3, as in the cell table. Level and Note have no menu.
    const MenuCase cases[] = {
        {Pan, 5, {"<3", "<2", "<1", "<>", "1>", "2>", "3>"}},
        {Output, 6, {"L/R", "AUX", "OFF"}},
        {Bus, 8, {"BUS 1", "BUS 2", "BUS 3", "BUS 4"}},
        {MuteGroup, 15, {"OFF", "1", "2", "3"}},
        {NoteRange, 16, {"0", "1", "2", "3"}},
    };
    for (const auto& c : cases) {
        const auto menu = ValueMenuOf(c.column);
        ASSERT_TRUE(menu) << c.column;
        EXPECT_EQ(menu->field, c.field);
        EXPECT_EQ(menu->items, c.items);
    }
    EXPECT_FALSE(ValueMenuOf(Level));
    EXPECT_FALSE(ValueMenuOf(Note));
}

TEST(DrumCells, NoteChooserNames)
{
    // Chooser names drop the space that cell texts use: note 0 is "C-2" here but "C -2" in a cell.
    EXPECT_EQ(NoteChoiceName(0), "C-2");
    EXPECT_EQ(NoteChoiceName(1), "C#-2");
    EXPECT_EQ(NoteChoiceName(60), "C3");
    EXPECT_EQ(NoteChoiceName(127), "G8");
}

TEST(DrumCells, SortComparesNumbersAsNumbersAndTextAsText)
{
    // Two numeric texts compare as numbers, so "2" comes before "10". Other texts compare as text,
    // so "1>" comes before "<>". Equal texts are not less, which keeps the order strict.
    EXPECT_TRUE(CellLess("2", "10"));
    EXPECT_FALSE(CellLess("10", "2"));
    EXPECT_TRUE(CellLess("-1.25", "0.5"));
    EXPECT_TRUE(CellLess("BUS1", "BUS2"));
    EXPECT_TRUE(CellLess("G500", "G635"));
    EXPECT_TRUE(CellLess("1>", "<>"));  // text: '1' sorts before '<'
    EXPECT_FALSE(CellLess("5", "5"));
}

TEST(DrumCells, ToneFieldsAreTheCopiedOnes)
{
    // kCopyFields may be in any order, so it is sorted before being compared with kToneFields,
    // which must therefore already be in ascending order.
    std::vector<int> copied(kCopyFields.begin(), kCopyFields.end());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, std::vector<int>(kToneFields.begin(), kToneFields.end()));
}
