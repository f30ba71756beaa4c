// The global-settings report and its questions, and the no-answer checklist.

#include <gtest/gtest.h>

#include "troubleshoot/trouble_report.h"

namespace tonesmith {
namespace {

// Checks the text and questions that ReportGlobalSettings builds from a GlobalSettingsSeen, and
// the port names that NoCommunicationChecklist writes into its lines. The report runs in this
// order: the settings lines, a blank line, "Comments:", and then one comment for each problem it
// finds. When nothing is wrong, "Settings OK" and a closing hint come last instead. Each question
// carries a TroubleFix. Fixes copies the fixes out of the questions in question order, so a table
// of cases can compare them with one EXPECT_EQ.
std::vector<TroubleFix> Fixes(const GlobalSettingsReport& r)
{
    std::vector<TroubleFix> fixes;
    for (const auto& q : r.questions)
        fixes.push_back(q.fix);
    return fixes;
}

TEST(TroubleReport, GeneralMidiOnAndProgramSelectOffAskTwice)
{
    // Two problems give two comments and two questions in the same order: General Midi first, then
    // program select. Unlike program select, mix group 3 is shown as 3, and the unset transmit
    // channel reads 1.
    const GlobalSettingsReport r = ReportGlobalSettings({.programSelect = 0, .mixGroup = 3, .generalMidi = 1});
    const std::vector<std::string> expected = {
        "  Current OX Global Settings:",
        "  - OX Mode: Program / General Midi: ON",
        "  - Midi Program Select Channel: OFF",
        "  - Mix Group Channel: 3",
        "  - Global TONESMITH Transmit Channel :1",
        "",
        "  Comments:",
        "  For editing General Midi should be switched OFF",
        "  Midi Program Select should be ON - Not Channel: OFF",
    };
    EXPECT_EQ(r.lines, expected);
    ASSERT_EQ(r.questions.size(), 2u);
    EXPECT_EQ(r.questions[0].text, "Switch General Midi OFF?");
    EXPECT_EQ(r.questions[1].text, "Set Midi Program Select to ON?");
}

TEST(TroubleReport, EachSettingAndItsQuestion)
{
    // lastLine is the report's final line; fixes lists the expected fixes in question order, and
    // is empty when nothing is asked.
    struct Case {
        const char* what;
        GlobalSettingsSeen seen;
        std::string lastLine;
        std::vector<TroubleFix> fixes;
    } cases[] = {
        {"program select on a channel", {.programSelect = 6, .mixGroup = 0},
            "  Midi Program Select should be ON - Not Channel: 5", {TroubleFix::ProgramSelectOn}},
        {"program select by hand: told, not asked", {.programSelect = 0, .programSelectByHand = true},
            "  Midi Program Select should be ON - Not Channel: OFF", {}},
        {"transmit channel 4", {.programSelect = 1, .transmitChannel = 3}, "  Global TONESMITH Transmit Channel4",
            {TroubleFix::TransmitChannelOne}},
        {"all well", {.programSelect = 1},
            "  If Still OX does change Programs correctly, Change midi Channel on OX using <MIDI CH> button to match "
            "TONESMITH Transmit Channel! ",
            {}},
    };
    // The label `what` goes into each failure message, so a failing row names itself.
    for (const auto& c : cases) {
        const GlobalSettingsReport r = ReportGlobalSettings(c.seen);
        EXPECT_EQ(r.lines.back(), c.lastLine) << c.what;
        EXPECT_EQ(Fixes(r), c.fixes) << c.what;
    }
    // With only program select set to 1, "Settings OK" is the line before the closing hint, and
    // both General Midi and mix group 0 read OFF.
    const GlobalSettingsReport ok = ReportGlobalSettings({.programSelect = 1});
    EXPECT_EQ(ok.lines[ok.lines.size() - 2], "  Settings OK");
    EXPECT_EQ(ok.lines[1], "  - OX Mode: Program / General Midi: OFF");
    EXPECT_EQ(ok.lines[3], "  - Mix Group Channel: OFF");
}

TEST(TroubleReport, ChecklistNamesThePorts)
{
    // The input port name goes into the line about the module's MIDI OUT, and the output port name
    // into the line about its MIDI IN.
    const auto lines = NoCommunicationChecklist("USB In", "USB Out");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "     NO MIDI COMMUNICATION!");
    EXPECT_EQ(lines[2], "- Check if OX Midi OUT is connected to USB In");
    EXPECT_EQ(lines[3], "- Check if OX Midi IN is connected to USB Out");
    EXPECT_EQ(lines[8], "- Press STOP and START in Midi to Reset MIDI.");
}

} // namespace
} // namespace tonesmith
