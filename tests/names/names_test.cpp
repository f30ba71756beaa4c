/*
 * Checks the fixed name tables and the functions that read them. ShownText turns Latin-1 into
 * UTF-8 and puts a mark where a code has no glyph. Each keyboard and drum wave group has a highest
 * voice, which must match the program layout's limits. Group and voice lookups give an empty
 * string outside their ranges. Preset lists number their entries, and the user bank uses
 * placeholders that can be overwritten. Option lists and note names are checked as well. Each
 * check tags a failure with the case's group, voice, number or note.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "codec/field_tables.h"
#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "codec/wave_names.h"
#include "session/option_names.h"

namespace tonesmith {
namespace {

// Every window and the command line's text show names through ShownText: one mark for each
// code that has no glyph, the rest as it is (Latin-1 letters of labels included).
TEST(ShownText, OneMarkForCodesWithoutAGlyph)
{
    // kNoGlyphMark's value is not assumed anywhere; every expected string is built from it.
    const std::string mark(kNoGlyphMark);
    struct Case {
        const char* proves;
        std::string latin1;
        std::string shown;
    };
    // Bytes 0x7F to 0x9F and other control bytes become the mark, while tab, CR and LF stay. Bytes
    // from 0xA0 upward are re-encoded as two UTF-8 bytes, for example 0xE9 becomes C3 A9.
    const Case cases[] = {
        {"plain names unchanged", "Rave Knave", "Rave Knave"},
        {"name code 95 (DEL) is the mark, not nothing", "Bass\x7F" "Lead", "Bass" + mark + "Lead"},
        {"name codes 96..127 come out as 128..159: the mark", "A\x80" "B\x9F", "A" + mark + "B" + mark},
        {"the last printable code stays", "~", "~"},
        {"a stray control byte in a label", "Ctl\x01X", "Ctl" + mark + "X"},
        {"tabs and line breaks of a list of names stay", "A\tB\r\nC", "A\tB\r\nC"},
        {"Latin-1 letters of a label stay letters, as UTF-8", "Caf\xE9", "Caf\xC3\xA9"},
        {"no-break space and after are characters", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownText(c.latin1), c.shown) << c.proves;
    // A stored name with DEL in it shows the mark where the letter is.
    const std::array<std::int16_t, 3> name{'A' - 32, 95, 'B' - 32};
    EXPECT_EQ(ShownText(NameText(name)), "A" + mark + "B");
}

TEST(WaveNames, HighestVoicePerGroup)
{
    // The expected limits for keyboard groups 0 to 15, given in group order.
    const int keyboard[16] = {32, 12, 20, 28, 33, 9, 7, 20, 29, 45, 10, 8, 17, 60, 34, 26};
    for (int g = 0; g < 16; ++g) EXPECT_EQ(KeyboardHighestVoice(g), keyboard[g]) << g;
    // Groups 16 to 47 run up to voice 127, except group 24, which stops at 73. Group 48 is out of
    // range and gives -1.
    for (int g = 16; g < 48; ++g) EXPECT_EQ(KeyboardHighestVoice(g), g == 24 ? 73 : 127) << g;
    EXPECT_EQ(KeyboardHighestVoice(48), -1);
    const int drum[14] = {7, 8, 14, 5, 36, 13, 61, 127, 127, 127, 127, 127, 127, 44};
    for (int g = 0; g < 14; ++g) EXPECT_EQ(DrumHighestVoice(g), drum[g]) << g;
    EXPECT_EQ(DrumHighestVoice(14), -1);
    // The name lists and the program layout's limits must not drift apart.
    for (int g = 0; g < kKeyboardGroupCount; ++g)
        EXPECT_EQ(KeyboardHighestVoice(g), kKeyboardHighestSound[static_cast<std::size_t>(g)]) << g;
    for (int g = 0; g < kDrumGroupCount; ++g)
        EXPECT_EQ(DrumHighestVoice(g), kDrumHighestSound[static_cast<std::size_t>(g)]) << g;
    // A list holds the highest voice plus one entry, because voice 0 is OFF. Keyboard group 9 has
    // a highest voice of 45, so 46 names. Drum group 13 has a highest voice of 44, so 45 names.
    EXPECT_EQ(KeyboardVoiceNames(9).size(), 46u);
    EXPECT_EQ(DrumVoiceNames(13).size(), 45u);
}

TEST(WaveNames, GroupNames)
{
    struct Case { int group; const char* name; };
    // The spellings are compared exactly: group 24 is "Rythm", groups 16 to 23 are "Cart n", and
    // groups 25 to 47 are "GRP n". Both 48 and -1 give an empty string.
    for (auto c : std::initializer_list<Case>{{0, "Pianos"}, {15, "Sound FX"}, {16, "Cart 1"}, {23, "Cart 8"},
                                              {24, "Rythm"}, {25, "GRP 25"}, {47, "GRP 47"}, {48, ""}, {-1, ""}})
        EXPECT_EQ(KeyboardGroupName(c.group), c.name) << c.group;
    // Drum group names begin with a blank, unlike keyboard group names.
    for (auto c : std::initializer_list<Case>{{0, " Kick"}, {5, " Perc FX"}, {6, " Wave"}, {7, " Cart D1"},
                                              {12, " Cart D6"}, {13, " Rhythm"}, {14, ""}})
        EXPECT_EQ(DrumGroupName(c.group), c.name) << c.group;
}

TEST(WaveNames, VoiceNames)
{
    struct Case { int group; int voice; const char* name; };
    // An empty name can lie inside the range: group 14 has voice 28 empty between named voices 27
    // and 29. So an empty entry is a gap, not the end of the list. {0, 33} is past group 0's
    // highest voice of 32.
    for (auto c : std::initializer_list<Case>{
             {0, 0, "  OFF"}, {0, 1, " Grand piano"}, {0, 32, " HarpsiWave"}, {0, 33, ""},
             {1, 10, " FM Tubular / Null"}, {2, 4, " 16' Drawbar"}, {4, 33, " BassHarmnc"},
             {9, 2, " 10%  Pulse"}, {9, 45, " Inharmonc2"}, {13, 60, " Cym Wave 6"},
             {14, 13, " Conga Rap "}, {14, 27, " TalkingDrum"}, {14, 28, ""}, {14, 29, " Tambourine"},
             {14, 34, " Wood Block"}, {15, 26, " Sci Alert"}, {16, 0, ""}, {16, 5, ""}, {30, 127, ""},
             {24, 0, "  OFF"}, {24, 60, " Snare Loop1 "}, {24, 69, " Hit Loop "}, {24, 73, " Tri LoopSf"},
             {24, 74, ""}})
        EXPECT_EQ(KeyboardVoiceName(c.group, c.voice), c.name) << c.group << "/" << c.voice;
    // The padding of OFF differs from one drum group to another, so each one is compared exactly.
    // The cartridge group 7 has no OFF at all.
    for (auto c : std::initializer_list<Case>{
             {0, 0, "  OFF"}, {1, 0, "  OFF  "}, {2, 0, "  OFF"}, {3, 0, "  OFF"}, {4, 0, "  OFF  "},
             {5, 0, "   OFF"}, {6, 0, "  OFF "}, {13, 0, "  OFF  "}, {7, 0, ""}, {0, 7, " Electric Kick"},
             {4, 36, " Supernova"}, {6, 49, " 60's Combo"}, {6, 61, " Oohs High"}, {13, 44, " SynBass Lp"},
             {13, 45, ""}, {9, 100, ""}})
        EXPECT_EQ(DrumVoiceName(c.group, c.voice), c.name) << c.group << "/" << c.voice;
}

TEST(WaveNames, EveryCartridgeVoiceIsEmpty)
{
    // Group 16's list has all 128 entries, matching its highest voice of 127, and every one is
    // empty.
    for (const auto& name : KeyboardVoiceNames(16)) EXPECT_EQ(name, "");
    EXPECT_EQ(KeyboardVoiceNames(16).size(), 128u);
}

TEST(WaveNames, NamedVoicesBeginWithOneBlank)
{
    // The loop starts at voice 1 to skip OFF, which begins with two blanks. Empty entries are
    // skipped.
    for (int g = 0; g < kKeyboardGroupCount; ++g)
        for (int v = 1; v <= KeyboardHighestVoice(g); ++v) {
            auto name = KeyboardVoiceName(g, v);
            if (!name.empty()) {
                EXPECT_TRUE(name[0] == ' ' && name[1] != ' ') << g << "/" << v;
            }
        }
}

TEST(PresetNames, BankNames)
{
    const char* banks[] = {"GM", "UB", "P1", "P2", "P3"};
    for (int b = 0; b < kBankCount; ++b) EXPECT_EQ(BankName(b), banks[b]);
    // Index 5 lies past the five bank names, so it gives an empty string.
    EXPECT_EQ(BankName(5), "");
}

TEST(PresetNames, FactoryEntries)
{
    PresetNames names;
    struct Case { int number; int bank; const char* entry; };
    // An entry is the number, two blanks, then the name. Numbers 0 to 99 use two digits and 100
    // upward use three. Program 128 and bank 5 are out of range.
    for (auto c : std::initializer_list<Case>{
             {0, 0, "00  Piano 1"}, {9, 0, "09  Glockenspl"}, {10, 0, "10  Music Box"},
             {99, 0, "99  Atmosphere"}, {100, 0, "100  Brightness"}, {127, 0, "127  Gunshot"},
             {0, 2, "00  Solo Piano"}, {127, 2, "127  Cricketry"}, {0, 3, "00  ClasclGrnd"},
             {127, 3, "127  TseTse Fly"}, {0, 4, "00  GrandPiano"}, {122, 4, "122  T I M E !"},
             {127, 4, "127  Final Dawn"}, {128, 0, ""}, {0, 5, ""}})
        EXPECT_EQ(names.programName(c.number, c.bank), c.entry) << c.number << "/" << c.bank;
    // Mixes are numbered 0 to 99, so 100 gives an empty string.
    for (auto c : std::initializer_list<Case>{
             {0, 0, "00  MIDI Grand"}, {99, 0, "99  Jungle Fun"}, {0, 2, "00  StereoGrnd"},
             {99, 2, "99  2's n 3's"}, {99, 3, "99  Juz Dance"}, {31, 4, "31  Steel, XL"},
             {99, 4, "99  Dancemore"}, {100, 0, ""}})
        EXPECT_EQ(names.mixName(c.number, c.bank), c.entry) << c.number << "/" << c.bank;
}

TEST(PresetNames, UserBankPlaceholdersAndReplacement)
{
    PresetNames names;
    // The placeholder padding differs from entry to entry (three blanks after 05, five after 12),
    // so each placeholder is compared exactly.
    EXPECT_EQ(names.programName(5, kUserBank), "05   ");
    EXPECT_EQ(names.programName(12, kUserBank), "12     ");
    EXPECT_EQ(names.programName(127, kUserBank), "127     ");
    EXPECT_EQ(names.mixName(0, kUserBank), "00");
    EXPECT_EQ(names.mixName(99, kUserBank), "99");

    // Program numbers 0 to 127 and mix numbers 0 to 99 are accepted. 128 and 100 are refused and
    // return false.
    EXPECT_TRUE(names.setUserProgramName(7, "PureStereo"));
    EXPECT_TRUE(names.setUserProgramName(101, "Short"));
    EXPECT_TRUE(names.setUserMixName(3, "A much too long name"));
    EXPECT_FALSE(names.setUserProgramName(128, "x"));
    EXPECT_FALSE(names.setUserMixName(100, "x"));
    // Names are fitted to ten characters. "Short" is padded to "Short     ", and "A much too long
    // name" is cut to "A much too".
    EXPECT_EQ(names.programName(7, kUserBank), "07  PureStereo");
    EXPECT_EQ(names.programName(101, kUserBank), "101  Short     ");
    EXPECT_EQ(names.mixName(3, kUserBank), "03  A much too");
    EXPECT_EQ(names.programName(7, 0), "07  Clav");  // only the user bank changes

    // FillNameTables restores the user-bank placeholders and drops the names set above.
    names.FillNameTables();
    EXPECT_EQ(names.programName(7, kUserBank), "07   ");
}

TEST(OptionNames, ListsAndNotes)
{
    EXPECT_EQ(kModulationSourceNames.front(), "Note Number");
    // Entry 21 is a lowercase "c", distinct from the uppercase "Controller D" at the end of the
    // list.
    EXPECT_EQ(kModulationSourceNames[21], "Controller c");
    EXPECT_EQ(kModulationSourceNames.back(), "Controller D");
    EXPECT_EQ(kVelocityCurveNames[9], "4of4XFD");
    EXPECT_EQ(kEnvelopeTriggerNames[3], "RESET -FREE");

    auto notes = NoteNames();
    struct Case { int note; const char* name; };
    // Octave = note / 12 - 2, and the note letter comes from note % 12. Note 60 gives 5 - 2 = 3,
    // so "C 3". Note 143 gives octave 9 with remainder 11, so "B 9". The same index must work for
    // NoteName and for the NoteNames() vector.
    for (auto c : std::initializer_list<Case>{{0, "C -2"}, {1, "C# -2"}, {11, "B -2"}, {12, "C -1"},
                                              {24, "C 0"}, {60, "C 3"}, {61, "C# 3"}, {127, "G 8"},
                                              {143, "B 9"}}) {
        EXPECT_EQ(NoteName(c.note), c.name) << c.note;
        EXPECT_EQ(notes[static_cast<std::size_t>(c.note)], c.name) << c.note;
    }
    EXPECT_EQ(NoteName(144), "");
    EXPECT_EQ(NoteName(-1), "");
}

}  // namespace
}  // namespace tonesmith
