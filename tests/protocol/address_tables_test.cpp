/*
 * Checks the protocol's address lookups against literal expectations: every sound field's
 * function/page/pot triple and its name, that no two addressed sound fields share a triple, which
 * indices give no address, and the drum, mix channel and global tables. Each table test walks a
 * list of expected rows, looks each index up through the matching lookup function and compares the
 * returned EditAddress field by field. Indices just outside each table's range, and the gaps
 * inside it, are checked to return an empty optional. SCOPED_TRACE tags any failure with the row's
 * index so a mismatch names the entry.
 */
#include <gtest/gtest.h>

#include <set>

#include "protocol/address_tables.h"

namespace tonesmith {
namespace {

// One expected sound entry: the field index, the name SoundFieldName must return for it, and its
// address triple.
struct SoundRow {
    int field;
    const char* name;
    int function, page, pot;
};

// The module's sound parameter addresses, field by field.
const SoundRow kSoundRows[] = {
    {0, "Mode>Kbd", 13, 0, 0},
    {1, "Voice Group", 0, 0, 0},
    {2, "Sound num", 0, 0, 2},
    {3, "Level", 1, 0, 0},
    {4, "Pan", 1, 0, 1},
    {5, "Output", 1, 0, 2},
    {6, "FX Level", 2, 0, 0},
    {7, "FX Bus", 2, 0, 1},
    {8, "Pitch Semi", 3, 0, 0},
    {9, "Pitch Detune", 3, 0, 2},
    {10, "Pitch Det Typy", 3, 0, 3},
    {11, "Pitch Wheel Mod", 3, 1, 0},
    {12, "Pitch AfterTMod", 3, 1, 1},
    {13, "Pitch LFO Mod", 3, 1, 2},
    {14, "Pitch ENV Mod", 3, 1, 3},
    {15, "Porta Mode", 3, 2, 0},
    {16, "Porta Rate", 3, 2, 2},
    {17, "Key Mode", 3, 2, 3},
    {18, "Filter Frq", 4, 0, 0},
    {19, "Filter KbdTrk", 4, 0, 1},
    {20, "Filter VelMod", 4, 0, 3},
    {21, "Filter WhMod", 4, 1, 0},
    {22, "Filter AftMod", 4, 1, 1},
    {23, "Filter LfoMod", 4, 1, 2},
    {24, "Filter EnvMod", 4, 1, 3},
    {25, "AMP VelCur", 5, 0, 0},
    {26, "SAmpAftMod", 5, 0, 1},
    {27, "AMP AlfMod", 5, 0, 2},
    {28, "Low NoteLim", 6, 0, 0},
    {29, "Hi NoteLim", 6, 0, 1},
    {30, "Overlap", 6, 0, 2},
    {31, "ModSour 1", 7, 0, 0},
    {32, "ModDest 1", 7, 0, 1},
    {33, "Mod Lev 1", 7, 0, 2},
    {34, "ModGate 1", 7, 0, 3},
    {35, "ModSour 2", 7, 1, 0},
    {36, "ModDest 2", 7, 1, 1},
    {37, "Mod Lev 2", 7, 1, 2},
    {38, "ModGate 2", 7, 1, 3},
    {39, "ModSour 3", 7, 2, 0},
    {40, "ModDest 3", 7, 2, 1},
    {41, "Mod Lev 3", 7, 2, 2},
    {42, "ModGate 3", 7, 2, 3},
    {43, "ModSour 4", 7, 3, 0},
    {44, "ModDest 4", 7, 3, 1},
    {45, "Mod Lev 4", 7, 3, 2},
    {46, "ModGate 4", 7, 3, 3},
    {47, "ModSour 5", 7, 4, 0},
    {48, "ModDest 5", 7, 4, 1},
    {49, "Mod Lev 5", 7, 4, 2},
    {50, "ModGate 5", 7, 4, 3},
    {51, "ModSour 6", 7, 5, 0},
    {52, "ModDest 6", 7, 5, 1},
    {53, "Mod Lev 6", 7, 5, 2},
    {54, "ModGate 6", 7, 5, 3},
    {55, "Pitch LFO Wave", 9, 0, 0},
    {56, "Pitch LFO Speed", 9, 0, 1},
    {57, "Pitch LFO Del", 9, 0, 2},
    {58, "Pitch LFO Trig", 9, 0, 3},
    {59, "Pitch LFO Lev", 9, 1, 0},
    {60, "Pitch LFO MWM", 9, 1, 1},
    {61, "Pitch LFO AftMod", 9, 1, 2},
    {62, "Filter LFO Wave", 10, 0, 0},
    {63, "Filter LFO Speed", 10, 0, 1},
    {64, "Filter LFO Del", 10, 0, 2},
    {65, "Filter LFO Trig", 10, 0, 3},
    {66, "Filter LFO Lev", 10, 1, 0},
    {67, "Filter LFO mwm", 10, 1, 1},
    {68, "Filter LFO AftMod", 10, 1, 2},
    {69, "AMP LFO Wave", 11, 0, 0},
    {70, "AMP LFO Speed", 11, 0, 1},
    {71, "AMP LFO Del", 11, 0, 2},
    {72, "AMP LFO Trig", 11, 0, 3},
    {73, "AMP LFO Lev", 11, 1, 0},
    {74, "AMP LFO mwm", 11, 1, 1},
    {75, "AMP LFO AftMod", 11, 1, 2},
    {76, "Pitch EnvAtt", 12, 0, 0},
    {77, "Pitch EnvDec", 12, 0, 1},
    {78, "Pitch EnvSus", 12, 0, 2},
    {79, "Pitch EnvRel", 12, 0, 3},
    {80, "Pitch EnvDel", 12, 1, 0},
    {81, "Pitch EnvSusDec", 12, 1, 1},
    {82, "Pitch EnvTrigTyp", 12, 1, 3},
    {83, "Pitch EnvTmTrk", 12, 2, 0},
    {84, "Pitch EnvSusPed", 12, 2, 1},
    {85, "Pitch EnvLev", 12, 2, 2},
    {86, "Pitch EnvVelMod", 12, 2, 3},
    {87, "Filter EnvAtt", 13, 0, 0},
    {88, "Filter EnvDec", 13, 0, 1},
    {89, "Filter EnvSus", 13, 0, 2},
    {90, "Filter EnvRel", 13, 0, 3},
    {91, "Filter EnvDel", 13, 1, 0},
    {92, "Filter EnvSusDec", 13, 1, 1},
    {93, "Filter EnvTrigTyp", 13, 1, 3},
    {94, "Filter EnvTmTrk", 13, 2, 0},
    {95, "Filter EnvSusPed", 13, 2, 1},
    {96, "Filter EnvLev", 13, 2, 2},
    {97, "Filter EnvVelMod", 13, 2, 3},
    {98, "AMP EnvAtt", 14, 0, 0},
    {99, "AMP EnvDec", 14, 0, 1},
    {100, "AMP EnvSus", 14, 0, 2},
    {101, "AMP EnvRel", 14, 0, 3},
    {102, "AMP EnvDel", 14, 1, 0},
    {103, "AMP EnvSusDec", 14, 1, 1},
    {104, "AMP EnvTrigTyp", 14, 1, 3},
    {105, "AMP EnvTmTrk", 14, 2, 0},
    {106, "AMP EnvSusPed", 14, 2, 1},
    {107, "AMP EnvLev", 14, 2, 2},
    {108, "Gen Trk Input", 15, 0, 0},
    {109, "GenPoint 0", 15, 0, 1},
    {110, "GenPoint 1", 15, 0, 2},
    {111, "GenPoint 2", 15, 0, 3},
    {112, "GenPoint 3", 15, 1, 0},
    {113, "GenPoint 4", 15, 1, 1},
    {114, "GenPoint 5", 15, 1, 2},
    {115, "GenPoint 6", 15, 1, 3},
    {116, "GenPoint 7", 15, 2, 0},
    {117, "GenPoint 8", 15, 2, 1},
    {118, "GenPoint 9", 15, 2, 2},
    {119, "GenPoint 10", 15, 2, 3},
};

// Rows cover fields 0 to 119. The table itself holds one entry more, at 120, which must report
// isZero.
TEST(AddressTables, SoundTableMatchesEveryField)
{
    // Stops the test at once if a row is added or dropped, so the loop below cannot pass while
    // leaving some field unchecked.
    ASSERT_EQ(std::size(kSoundRows), 120u);
    const auto& table = SoundAddressTable();
    for (const auto& r : kSoundRows) {
        SCOPED_TRACE(r.field);
        // The table is indexed by r.field rather than by the row's position, so a row out of order
        // still checks the right entry.
        const auto& a = table[static_cast<std::size_t>(r.field)];
        // The casts are needed because braced initialisation of EditAddress rejects a narrowing
        // conversion from int.
        EXPECT_EQ(a, (EditAddress{static_cast<std::int16_t>(r.function), static_cast<std::int16_t>(r.page),
                                  static_cast<std::int16_t>(r.pot)}));
        EXPECT_EQ(SoundFieldName(r.field), r.name);
    }
    EXPECT_TRUE(table[120].isZero());
}

TEST(AddressTables, SoundAddressesAreUniqueApartFromTheUnaddressed)
{
    // Two fields on one address would make the module change the wrong parameter. Field 0
    // shares 13/0/0 with field 87 and is never sent through the table.
    EXPECT_EQ(SoundAddress(0), SoundAddress(87));
    // insert returns false in .second when the triple is already in the set, so a duplicate fails
    // and names the later field.
    std::set<std::tuple<int, int, int>> seen;
    // Starts at 1 to leave out field 0, whose address is allowed to equal field 87's.
    for (int f = 1; f < kSoundFieldCount; ++f) {
        const auto a = SoundAddress(f);
        // Fields with no address, such as 1 and 120, are skipped so that they never count as
        // duplicates of each other.
        if (!a)
            continue;
        EXPECT_TRUE(seen.insert({a->function, a->page, a->pot}).second) << "field " << f;
    }
}

// SoundAddress gives an empty optional both for fields that travel in their own message and for
// indices outside 0 to 120. Field 0 still has a real address, checked to be 13/0/0.
TEST(AddressTables, AllZeroSoundEntriesHaveNoAddress)
{
    EXPECT_FALSE(SoundAddress(1));    // voice group: its own message
    EXPECT_FALSE(SoundAddress(120));  // sound enable: its own message
    EXPECT_FALSE(SoundAddress(-1));
    EXPECT_FALSE(SoundAddress(121));
    ASSERT_TRUE(SoundAddress(0));
    EXPECT_EQ(*SoundAddress(0), (EditAddress{13, 0, 0}));
}

// Expected address for one index of the drum, mix channel or global table.
struct Row {
    int index;
    int function, page, pot;
};

TEST(AddressTables, DrumTable)
{
    const Row rows[] = {
        {2, 0, 0, 0},  {3, 0, 0, 2},  {4, 1, 0, 0},  {5, 1, 0, 1},  {6, 1, 0, 2},  {7, 2, 0, 0},
        {8, 2, 0, 1},  {9, 3, 0, 0},  {10, 3, 0, 1}, {11, 4, 0, 0}, {12, 5, 0, 0}, {13, 6, 0, 0},
        {14, 8, 0, 0}, {15, 8, 0, 1}, {16, 6, 0, 2}, {17, 8, 0, 3},
    };
    // Indices 2 to 17 each map to a triple, and several triples repeat a function with different
    // pots, for example 13 at 6/0/0 and 16 at 6/0/2.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        const auto a = DrumAddress(r.index);
        ASSERT_TRUE(a.has_value());  // entry 2 is 0/0/0 and still a real address
        EXPECT_EQ(*a, (EditAddress{static_cast<std::int16_t>(r.function), static_cast<std::int16_t>(r.page),
                                   static_cast<std::int16_t>(r.pot)}));
    }
    // The values -1 and 0 fall below the first drum entry and 18 lies past the last, so each
    // should return no address.
    for (int e : {-1, 0, 1, 18})
        EXPECT_FALSE(DrumAddress(e)) << e;
}

// Entry names come from DrumEntryName. Entries that have no drum address (-1, 1 and 18) are
// expected to give no name.
TEST(AddressTables, DrumEntryNames)
{
    // Most names are the dump's field names; three are the history's own words.
    struct Case {
        int entry;
        const char* name;
    };
    const Case cases[] = {
        {2, "Voice Group"},  {3, "Sound Num"},   {4, "Level"},          {5, "Pan"},         {6, "Output"},
        {7, "FX Level"},     {8, "FX Bus"},      {9, "Tune"},           {10, "Pitch VelMod"}, {11, "Filter VelMod"},
        {12, "Vel Curve"},   {13, "Note"},       {14, "Amp Decay"},     {15, "Mute Group"},  {16, "Note Range"},
        {17, "Drum Select"}, {-1, ""},           {1, ""},               {18, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrumEntryName(c.entry), c.name) << c.entry;
}

// Mix channel addresses run from field 13 to 31.
TEST(AddressTables, MixChannelTable)
{
    const Row rows[] = {
        {13, 0, 0, 1}, {14, 0, 0, 0}, {15, 0, 0, 3}, {16, 1, 0, 0}, {17, 1, 0, 1}, {18, 1, 0, 2}, {19, 2, 0, 0},
        {20, 2, 0, 1}, {21, 3, 0, 0}, {22, 3, 0, 2}, {23, 4, 0, 0}, {24, 4, 0, 1}, {25, 4, 1, 0}, {26, 4, 1, 2},
        {27, 4, 1, 3}, {28, 4, 2, 0}, {29, 4, 2, 1}, {30, 4, 2, 2}, {31, 4, 2, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        const auto a = MixChannelAddress(r.index);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(*a, (EditAddress{static_cast<std::int16_t>(r.function), static_cast<std::int16_t>(r.page),
                                   static_cast<std::int16_t>(r.pot)}));
    }
    // Fields 0 and 12 lie below the table and 32 lies past its end, so none of them has an
    // address.
    for (int f : {0, 12, 32})
        EXPECT_FALSE(MixChannelAddress(f)) << f;
}

TEST(AddressTables, GlobalTable)
{
    // Unlike the sound table, the global rows are not checked for unique triples. Entries 4 and 19
    // both expect 0/1/1, and entry 17 sits at 0/0/1, ahead of entry 1 at 0/0/2.
    const Row rows[] = {
        {1, 0, 0, 2},  {2, 0, 0, 3},  {3, 0, 1, 0},  {4, 0, 1, 1},  {5, 0, 1, 2},  {6, 0, 1, 3},
        {7, 0, 2, 0},  {8, 0, 2, 1},  {9, 0, 2, 2},  {10, 0, 2, 3}, {11, 0, 4, 0}, {12, 0, 4, 2},
        {13, 0, 5, 0}, {16, 0, 6, 0}, {17, 0, 0, 1}, {18, 0, 3, 1}, {19, 0, 1, 1},
    };
    // ASSERT_TRUE ends this row's check before the value is read, because dereferencing an empty
    // optional would be undefined.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        const auto a = GlobalAddress(r.index);
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(*a, (EditAddress{static_cast<std::int16_t>(r.function), static_cast<std::int16_t>(r.page),
                                   static_cast<std::int16_t>(r.pot)}));
    }
    // 14 and 15 carry no parameter.
    for (int e : {0, 14, 15, 20})
        EXPECT_FALSE(GlobalAddress(e)) << e;
}

}  // namespace
}  // namespace tonesmith
