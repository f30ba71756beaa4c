/*
 * Tests the text form of the editor's settings files: the lenient number and yes/no readers, line
 * splitting, the twenty-line CRLF settings layout with its round trip and 1000-byte read limit,
 * the window placement file checked against the screen size, and the drum kit table of sixteen
 * names, notes and channels. Reading forgives bad input. Missing or unreadable lines become zero
 * or empty, and numbers are held to their ranges. Writing back what was read reproduces the same
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/settings_text.h"

namespace tonesmith {
namespace {

// One input text and the value LenientInt16 must return for it.
struct LenientCase {
    const char* text;
    std::int16_t expected;
};

TEST(LenientInt16, ReadsLikeTheSettingsFileExpects)
{
    const LenientCase cases[] = {
        {"20", 20},
        {"  50", 50},        // leading blanks skipped
        {"\t7", 7},
        {"12abc", 12},       // stops at the first character that cannot continue it
        {"3 4", 3},
        {"-5", -5},
        {"+9", 9},
        {"2.5", 3},          // rounded half away from zero
        {"-2.5", -3},
        {"2.4", 2},
        {".5", 1},
        {"1e2", 100},        // an exponent continues the number
        {"1e", 1},           // but only with digits after it
        {"1e+x", 1},
        {"", 0},             // no number gives 0
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"True", 0},
        {"99999", 32767},    // held to the 16-bit range
        {"-99999", -32768},
        {"1e400", 32767},
    };
    // The failing text is printed in quotes so that empty and blank-led inputs are visible.
    for (const auto& c : cases) EXPECT_EQ(LenientInt16(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IsTrueWord, TrueYesOrOneInAnyCase)
{
    // " True " passing shows that surrounding blanks are trimmed before the word is compared.
    for (const char* yes : {"True", "true", "TRUE", "tRuE", " True ", "1", "yes", "YES"}) EXPECT_TRUE(IsTrueWord(yes)) << yes;
    // "11", "Truely" and "yess" failing show that the whole word must match, not just its start.
    for (const char* no : {"False", "false", "", "0", "-1", "11", "Truely", "no", "yess"}) EXPECT_FALSE(IsTrueWord(no)) << no;
}

TEST(SplitLines, CrLfAndBareLf)
{
    EXPECT_EQ(SplitLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitLines("a\nb"), (std::vector<std::string>{"a", "b"}));
    // A bare CR at the end closes a line, and an empty line between two CRLFs is kept. A final
    // terminator adds no empty last line.
    EXPECT_EQ(SplitLines("a\r\n\r\nc\r"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_TRUE(SplitLines("").empty());
}

// Sets every field away from its default, so the round trip proves that each one is both written
// and read.
EditorSettings sample()
{
    EditorSettings s;
    s.ReservedText1 = "keep me";
    s.ReservedText2 = "";
    s.KeyboardInPort = 2;
    s.SysexInPort = 1;
    s.OutPort = 3;
    s.PlayChannel = 15;
    s.JoystickCtrlX = 10;
    s.JoystickCtrlY = 7;
    s.KeyboardInEnabled = false;
    s.SysexInEnabled = true;
    s.OutEnabled = true;
    s.GlobalTransmitChannel = 4;
    s.BankInterval = {25, 60, 11, 12};
    s.ModelChoice = "2";
    s.ProgramSelectByHand = 1;
    s.PatchNameFilePath = "/home/me/Cubase Patches/ox.txt";
    return s;
}

TEST(SettingsText, FreshDefaultsAreTwentyCrLfLines)
{
    EditorSettings s;
    s.ModelChoice = "2";
    // LowerCase spelling writes the three enable flags as false. The fresh intervals are 20 50 10
    // 10 and the model is 2. The text ends with an empty path line, giving 20 CRLFs in all.
    const std::string text = SettingsToText(s, BoolSpelling::LowerCase);
    EXPECT_EQ(text,
              "[OX Editor]\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
              "false\r\nfalse\r\nfalse\r\n0\r\n20\r\n50\r\n10\r\n10\r\n2\r\n0\r\n\r\n");
}

TEST(SettingsText, RoundTripKeepsEveryField)
{
    const EditorSettings s = sample();
    // The default spelling is capitalised; the find below looks for the three flags in their
    // written order.
    const std::string text = SettingsToText(s);
    EXPECT_EQ(SettingsFromText(text), s);
    EXPECT_EQ(SettingsToText(SettingsFromText(text)), text);
    EXPECT_NE(text.find("\r\nFalse\r\nTrue\r\nTrue\r\n"), std::string::npos);
}

TEST(SettingsText, MissingLinesReadAsZeroOrEmpty)
{
    // Gives a header, ReservedText1 "x", an empty ReservedText2 and KeyboardInPort 5; every later
    // field is absent.
    const EditorSettings s = SettingsFromText("[OX Editor]\r\nx\r\n\r\n5\r\n");
    EXPECT_EQ(s.ReservedText1, "x");
    EXPECT_EQ(s.KeyboardInPort, 5);
    EXPECT_EQ(s.OutPort, 0);
    EXPECT_FALSE(s.OutEnabled);
    // Not the fresh-start defaults: a line that is not there reads as 0.
    EXPECT_EQ(s.BankInterval, (std::array<std::int16_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(s.ModelChoice, "");
}

TEST(SettingsText, ReadsOnlyTheFirstThousandBytes)
{
    EditorSettings s = sample();
    // The 13-byte header plus 985 'r' bytes reaches byte 998, so the CRLF ends at exactly 1000.
    s.ReservedText1 = std::string(985, 'r');  // line 1 ends exactly at byte 1000
    const std::string text = SettingsToText(s);
    ASSERT_GT(text.size(), kSettingsReadLimit);
    const EditorSettings read = SettingsFromText(text);
    EXPECT_EQ(read.ReservedText1, s.ReservedText1);
    EXPECT_EQ(read.ReservedText2, "");
    EXPECT_EQ(read.OutPort, 0);
    EXPECT_FALSE(read.SysexInEnabled);
    EXPECT_EQ(read.BankInterval[0], 0);
    EXPECT_EQ(read.PatchNameFilePath, "");
    // And they are written that way next time.
    const std::string again = SettingsToText(read);
    EXPECT_NE(again.find("\r\nFalse\r\nFalse\r\nFalse\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\r\n0\r\n\r\n"), std::string::npos);

    // A line cut at byte 1000 keeps only what lies before the cut.
    std::string cut = "[OX Editor]\r\n" + std::string(kSettingsReadLimit - 13 - 2, 'a') + "\r\n12345\r\n";
    // 13 + 985 'a' bytes + CRLF ends at 1000, so "12345" starts beyond the limit and no port line
    // is read.
    EXPECT_EQ(SettingsFromText(cut).KeyboardInPort, 0);
    cut = "[OX Editor]\r\n" + std::string(kSettingsReadLimit - 13 - 5, 'a') + "\r\n\r\n12345\r\n";
    // With 982 'a' bytes and two CRLFs, byte 999 holds only "1", so KeyboardInPort reads 1.
    EXPECT_EQ(SettingsFromText(cut).KeyboardInPort, 1);
}

TEST(SettingsText, LenientNumbersAndBooleanWordsInAFile)
{
    const EditorSettings s = SettingsFromText(
        "[OX Editor]\r\n\r\n\r\n 3x\r\nabc\r\n2.6\r\n\r\n\r\n\r\nTRUE\r\n1\r\nnope\r\n");
    EXPECT_EQ(s.KeyboardInPort, 3);
    EXPECT_EQ(s.SysexInPort, 0);
    EXPECT_EQ(s.OutPort, 3);
    EXPECT_TRUE(s.KeyboardInEnabled);
    EXPECT_TRUE(s.SysexInEnabled);
    EXPECT_FALSE(s.OutEnabled);
}

// The expected value holds one optional per position or size value, left empty when that value is
// rejected.
struct PlacementCase {
    const char* name;
    const char* file;
    int screenHeight;  // twips
    int screenWidth;
    PlacementToApply expected;
};

TEST(Placement, OnlyValuesTheScreenAllows)
{
    // 1920 x 1080 px = 28800 x 16200 twips; 3840 x 2160 px no longer fits 16 bits.
    const int h = 16200, w = 28800;
    // A top of 8100 (half of 16200) or a left of 14400 (half of 28800) is rejected. Negative
    // positions and sizes of 3000 or 2999 are rejected, while 0 and 4000 pass.
    const PlacementCase cases[] = {
        {"all apply", "[OX Settings]\r\n600\r\n900\r\n9000\r\n12000\r\n", h, w, {600, 900, 9000, 12000}},
        {"top beyond half height", "[OX Settings]\r\n8100\r\n900\r\n9000\r\n12000\r\n", h, w, {{}, 900, 9000, 12000}},
        {"left beyond half width", "[OX Settings]\r\n0\r\n14400\r\n9000\r\n12000\r\n", h, w, {0, {}, 9000, 12000}},
        {"small size", "[OX Settings]\r\n10\r\n10\r\n3000\r\n2999\r\n", h, w, {10, 10, {}, {}}},
        {"negative position", "[OX Settings]\r\n-15\r\n-1\r\n4000\r\n4000\r\n", h, w, {{}, {}, 4000, 4000}},
        {"bad line", "[OX Settings]\r\nx\r\n900\r\n\r\n12000\r\n", h, w, {{}, 900, {}, 12000}},
        {"short file", "[OX Settings]\r\n600\r\n", h, w, {600, {}, {}, {}}},
        {"empty", "", h, w, {}},
        {"large screen", "[OX Settings]\r\n15000\r\n28000\r\n40000\r\n57000\r\n", 2 * h, 2 * w,
         {15000, 28000, 40000, 57000}},
    };
    // Each value is parsed, then kept only if the given screen allows it.
    for (const auto& c : cases)
        EXPECT_EQ(PlacementAllowed(PlacementFromText(c.file), c.screenHeight, c.screenWidth), c.expected) << c.name;
}

TEST(Placement, WritesSectionAndFourLines)
{
    EXPECT_EQ(PlacementToText({600, 900, 9000, 12000}), "[OX Settings]\r\n600\r\n900\r\n9000\r\n12000\r\n");
}

TEST(DrumKit, ReadsNamesNotesAndChannels)
{
    std::string file = "[Drum Calibration]\r\n";
    // Sixteen names, then notes 36 to 51, then channels p % 16, which makes pad 16's channel 0.
    for (int p = 1; p <= 16; ++p) file += "Pad " + std::to_string(p) + "\r\n";
    for (int p = 1; p <= 16; ++p) file += std::to_string(35 + p) + "\r\n";
    for (int p = 1; p <= 16; ++p) file += std::to_string(p % 16) + "\r\n";
    const DrumKitTable t = DrumKitFromText(file);
    EXPECT_EQ(t.names[0], "Pad 1");
    EXPECT_EQ(t.names[15], "Pad 16");
    EXPECT_EQ(t.notes[0], 36);
    EXPECT_EQ(t.notes[15], 51);
    EXPECT_EQ(t.channels[0], 1);
    EXPECT_EQ(t.channels[15], 0);
    EXPECT_EQ(DrumKitToText(t), file);
}

TEST(DrumKit, MissingOrOddLinesStayInRange)
{
    // Empty text gives the default table, not a partly filled one.
    EXPECT_EQ(DrumKitFromText(""), DrumKitTable{});
    std::string file = "[Drum Calibration]\r\n";
    for (int p = 1; p <= 16; ++p) file += "\r\n";
    // The sixteen names are empty and the notes read 200, -3 and "x", which are held to 127, 0 and
    // 0. The missing channels read 0.
    file += "200\r\n-3\r\nx\r\n";
    const DrumKitTable t = DrumKitFromText(file);
    EXPECT_EQ(t.notes[0], 127);
    EXPECT_EQ(t.notes[1], 0);
    EXPECT_EQ(t.notes[2], 0);
    EXPECT_EQ(t.channels[0], 0);
}

}  // namespace
}  // namespace tonesmith
