// The drum tools' display forms, the voice a group change keeps, the voices window's compare slots
// and the drum-key files: what is taken, what is refused and why.
#include <gtest/gtest.h>

#include <string>

#include "codec/wave_names.h"
#include "drums/drum_cells.h"
#include "drums/drum_keys.h"
#include "session/settings_text.h"

using namespace tonesmith;
using namespace tonesmith::drum_grid;

namespace {

// Each row pairs a field number and raw value with a form: Moved is the text a slider panel shows
// while it is dragged, and Filled is the text shown on opening. Decay above 99 in Moved form
// counts five per step from 100, so 127 gives (127 - 100) * 5 = 135, shown as "G135".
TEST(DrumToolForms, SliderPanelsGangLabelsAndGridAgree)
{
    struct Case {
        const char* what;
        int field, value;
        DecayForm form;
        const char* text;
    };
    // Tuning is in quarter steps, so -5 gives -5 / 4 = -1.25, and 48 gives 12, which is one
    // octave.
    const Case cases[] = {
        {"tuning -5 in quarter steps", 9, -5, DecayForm::Moved, "-1.25"},
        {"tuning +48 is an octave", 9, 48, DecayForm::Filled, "12"},
        {"level 31", 4, 31, DecayForm::Moved, "99"},
        {"pan centre", 5, 3, DecayForm::Moved, "<>"},
        {"fx level 63 rounds 99.54", 7, 63, DecayForm::Moved, "100"},
        {"decay 99 is plain", 14, 99, DecayForm::Filled, "99"},
        {"decay 100 filled reads as the grid does", 14, 100, DecayForm::Filled, "G500"},
        {"decay 100 moved counts from 100", 14, 100, DecayForm::Moved, "G0"},
        {"decay 127 moved", 14, 127, DecayForm::Moved, "G135"},
        {"pitch velocity", 10, 7, DecayForm::Moved, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SliderValueText(c.field, c.value, c.form), c.text) << c.what;

    // The entries are zero-initialised, and only tuning (9) and decay (14) are set, so the grid
    // cells below read the same raw values as the Filled rows above.
    DrumEntries e {};
    e[9] = -5;
    e[14] = 100;
    // FieldCellText returns an optional, so .value() also checks that the grid has a cell text for
    // this column.
    EXPECT_EQ(FieldCellText(Pitch, e).value(), "-1.25") << "the grid shows the same tuning";
    EXPECT_EQ(FieldCellText(AmpDecay, e).value(), "G500");
}

// The row order here must match kGangParameters index by index, because the loop reads cases[i]
// beside kGangParameters[i].
TEST(DrumToolForms, GangParameterTableAndLabels)
{
    // The size check comes first, so the loop's index can never run past the nine rows of cases.
    ASSERT_EQ(kGangParameters.size(), 9u);
    struct Case {
        const char* name;
        int field, minimum, maximum, value;
        const char* label;
    };
    const Case cases[] = {
        {"Level", 4, 0, 31, 0, "6"},
        {"Paning", 5, 0, 6, 6, "3>"},
        {"FX Level", 7, 0, 63, 1, "2"},
        {"Pitch", 9, -48, 48, -5, "-1.25"},
        {"Pitch Vel Mod", 10, 0, 7, 3, "3"},
        {"Filter Vel Mod", 11, 0, 3, 2, "2"},
        {"Amp Decay", 14, 0, 127, 100, "G0"},
        {"Effect Bus", 8, 0, 3, 3, "B 4"},
        {"Output", 6, 0, 2, 1, "AUX"},
    };
    for (std::size_t i = 0; i < kGangParameters.size(); ++i) {
        const Case& c = cases[i];
        const GangParameter& p = kGangParameters[i];
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.field, c.field) << c.name;
        EXPECT_EQ(p.minimum, c.minimum) << c.name;
        EXPECT_EQ(p.maximum, c.maximum) << c.name;
        // GangValueText takes the parameter's index in the table, not its field number. For
        // example, index 6 is Amp Decay, whose field is 14.
        EXPECT_EQ(GangValueText(static_cast<int>(i), c.value), c.label) << c.name;
        // For Amp Decay, 110 is ten steps above 100, and at five per step that reads "G50", which
        // matches the Moved form of SliderValueText.
        EXPECT_EQ(GangValueText(6, 110), "G50");
    }
}

// A voice the group lacks is clamped to the group's highest voice, a negative voice becomes 0, and
// a voice the group has is kept as it is.
TEST(DrumToolForms, AGroupChangeKeepsAVoiceTheGroupHas)
{
    const int kick = 0;
    const int highest = DrumHighestVoice(kick);
    ASSERT_GT(highest, 0);
    EXPECT_EQ(VoiceForGroup(kick, 20), highest) << "Kick lacks voice 20: its highest";
    EXPECT_EQ(VoiceForGroup(kick, highest), highest);
    EXPECT_EQ(VoiceForGroup(kick, 1), 1);
    EXPECT_EQ(VoiceForGroup(kick, -3), 0);
}

// VoiceCompare holds two choices, and compare() swaps to the other choice each time it is called.
// Group 0 is a real group, so a slot is not empty just because its group is 0.
TEST(DrumToolForms, CompareNeedsTwoChoicesAndCountsKick)
{
    VoiceCompare slots;
    EXPECT_FALSE(slots.compare()) << "nothing chosen yet";
    slots.record({0, 3}); // Kick, group 0: a real choice
    EXPECT_FALSE(slots.compare()) << "one choice is nothing to compare with";
    slots.record({4, 20});
    auto c = slots.compare();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->group, 0) << "the Kick slot is no empty slot";
    EXPECT_EQ(c->voice, 3);
    c = slots.compare();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->group, 4);
    EXPECT_EQ(c->voice, 20);
    // Compare last showed {4, 20}, so the new choice replaces {0, 3}. The next compare swaps back
    // to {4, 20}.
    slots.record({2, 1}); // a new choice replaces the one not shown
    c = slots.compare();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->group, 4);
    slots.reset();
    EXPECT_FALSE(slots.compare());
}

// Pad p gets the name "Pad p+1", note 36 + p and channel p % 16. For example, pad index 15 has
// note 51 and channel 15.
std::string GoodKeys()
{
    DrumKitTable t;
    for (std::size_t p = 0; p < kDrumPadCount; ++p) {
        t.names[p] = "Pad " + std::to_string(p + 1);
        t.notes[p] = static_cast<std::int16_t>(36 + p);
        t.channels[p] = static_cast<std::int16_t>(p % 16);
    }
    return DrumKeysText(t);
}

// The line index is zero-based. Every line is written back followed by CRLF, so the result always
// ends with a line break.
std::string ReplaceLine(std::string text, int line, const std::string& with)
{
    auto lines = SplitLines(text);
    lines[static_cast<std::size_t>(line)] = with;
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

TEST(DrumKeyFiles, TakenWholeOrRefusedWithTheReason)
{
    const std::string good = GoodKeys();
    // Searching backwards from size - 3 skips the final CRLF and finds the break before the last
    // line. Cutting just after that break drops the last line and leaves 48 of the 49 lines.
    std::string fortyEight = good.substr(0, good.rfind("\r\n", good.size() - 3) + 2);
    // A 412-byte buffer framed by F0 and F7, with no text header, is refused at the header check.
    std::string dms(412, '\0');
    dms[0] = static_cast<char>(0xF0);
    dms[411] = static_cast<char>(0xF7);
    struct Case {
        const char* what;
        std::string bytes;
        const char* complaint; // empty: taken
    };
    const Case cases[] = {
        {"a written set-up", good, ""},
        {"no final line break", good.substr(0, good.size() - 2), ""},
        {"48 lines", fortyEight, "it has 48 lines, not 49."},
        {"no header", ReplaceLine(good, 0, "[Drum Kit]"), "the first line is not \"[Drum Calibration]\"."},
        {"a DM editor .dms", dms, "the first line is not \"[Drum Calibration]\"."},
        {"note 200", ReplaceLine(good, 17, "200"), "line 18 is no note 0..127."},
        {"note in letters", ReplaceLine(good, 20, "C3"), "line 21 is no note 0..127."},
        {"channel 16", ReplaceLine(good, 48, "16"), "line 49 is no channel 0..15."},
        {"binary in a name", ReplaceLine(good, 3, std::string("a\x01z")), "line 4 is no pad name."},
        {"empty", "", "the first line is not \"[Drum Calibration]\"."},
    };
    for (const Case& c : cases) {
        const DrumKeysRead read = ReadDrumKeys(c.bytes);
        EXPECT_EQ(read.complaint, c.complaint) << c.what;
        // A table is returned exactly when there is no complaint, so a file is never half taken.
        EXPECT_EQ(read.table.has_value(), std::string(c.complaint).empty()) << c.what;
    }
    const DrumKeysRead read = ReadDrumKeys(good);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->names[15], "Pad 16");
    EXPECT_EQ(read.table->notes[15], 51);
    EXPECT_EQ(read.table->channels[3], 3);
    // Reading and then writing the file gives back byte-identical text, which includes the
    // trailing CRLF.
    EXPECT_EQ(DrumKeysText(*read.table), good) << "read and written again: the same bytes";
}

// A name holding CR LF must not add lines when written: the file still has 49 lines, and the name
// is read back with the breaks removed.
TEST(DrumKeyFiles, LineBreaksLeaveNames)
{
    DrumKitTable t;
    t.names[0] = "Kick\r\nSnare";
    const std::string text = DrumKeysText(t);
    EXPECT_EQ(SplitLines(text).size(), 49u);
    const DrumKeysRead read = ReadDrumKeys(text);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->names[0], "KickSnare");
}

} // namespace
