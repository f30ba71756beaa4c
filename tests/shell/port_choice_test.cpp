/*
 * Table-driven checks of the two functions that choose MIDI ports. ChooseFirstStartPorts enables
 * the SysEx input and the output on the simulator when it is listed, storing its row and name, and
 * changes nothing otherwise. ChoosePortsAtLoad prefers remembered names over stored indexes, falls
 * back to row 0 with a message per port, writes the chosen rows back into the settings and leaves
 * the enables alone.
 */
#include <gtest/gtest.h>

#include "shell/port_choice.h"

namespace tonesmith {
namespace {

const QString kSim = QStringLiteral("Orvolux Simulator");
// A port name that is not the simulator, used to show that other ports are passed over.
const QString kUmOne = QStringLiteral("ALSA: UM-ONE:UM-ONE MIDI 1 20:0");

TEST(ChooseFirstStartPorts, TheSimulatorEvenBesideOtherPorts)
{
    struct Case {
        const char* name;
        QStringList inputs;
        QStringList outputs;
        bool chosen;
        int in;
        int out;
    };
    // In the second and third cases the simulator is the second input and the first output, so the
    // chosen rows are 1 and 0; without it nothing is enabled, both rows stay 0 and no name is
    // stored.
    const Case cases[] = {
        {"simulator alone", {kSim}, {kSim}, true, 0, 0},
        {"beside through ports", {"ALSA: Midi Through:Midi Through Port-0 14:0", kSim},
         {kSim, "ALSA: Midi Through:Midi Through Port-0 14:0"}, true, 1, 0},
        {"beside an interface", {kUmOne, kSim}, {kSim, kUmOne}, true, 1, 0},
        {"no simulator", {kUmOne}, {kUmOne}, false, 0, 0},
    };
    for (const auto& c : cases) {
        EditorSettings s;
        RememberedPorts remembered;
        EXPECT_EQ(ChooseFirstStartPorts(s, remembered, c.inputs, c.outputs), c.chosen) << c.name;
        EXPECT_EQ(s.SysexInEnabled, c.chosen) << c.name;
        EXPECT_EQ(s.OutEnabled, c.chosen) << c.name;
        // The keyboard input is never enabled by the first-start choice.
        EXPECT_FALSE(s.KeyboardInEnabled) << c.name;
        EXPECT_EQ(s.SysexInPort, c.in) << c.name;
        EXPECT_EQ(s.OutPort, c.out) << c.name;
        EXPECT_EQ(remembered.sysexIn, c.chosen ? kSim.toStdString() : "") << c.name;
        EXPECT_EQ(remembered.out, c.chosen ? kSim.toStdString() : "") << c.name;
    }
}

TEST(ChoosePortsAtLoad, NamesWinOverIndexesAndMissingPortsAreNamed)
{
    const QStringList ins{"In A", "In B"};
    const QStringList outs{"Out A", "Out B", "Out C"};
    struct Case {
        const char* name;
        RememberedPorts remembered;
        std::int16_t keyboardIn, sysexIn, out;  // stored indexes
        int selKeyboard, selSysex, selOut;
        QStringList messages;
    };
    // In "names moved to other rows" the names win: In A, In B and Out B give rows 0, 1 and 1,
    // although the stored indexes say 1, 0 and 2.
    const Case cases[] = {
        {"valid indexes, no names", {}, 1, 0, 2, 1, 0, 2, {}},
        {"names moved to other rows", {"In A", "In B", "Out B"}, 1, 0, 2, 0, 1, 1, {}},
        {"stale indexes, no names: first rows, the SysEx input too", {}, 2, -1, 3, 0, 0, 0,
         {"Midi IN Interface not set! Default to In A", "Midi IN (Orvolux) Interface not set! Default to In A",
          "Midi OUT Interface not set! Default to Out A"}},
        {"remembered ports missing: named, defaults for this run", {"", "USB In", "USB Out"}, 0, 1, 2, 0, 0, 0,
         {"Midi IN (Orvolux) Interface not set! Default to In A\r\n\"USB In\" is not connected; it is chosen again "
          "when it is back.",
          "Midi OUT Interface not set! Default to Out A\r\n\"USB Out\" is not connected; it is chosen again when it "
          "is back."}},
    };
    for (const Case& c : cases) {
        EditorSettings s;
        s.KeyboardInPort = c.keyboardIn;
        s.SysexInPort = c.sysexIn;
        s.OutPort = c.out;
        s.SysexInEnabled = true;
        const PortSelection sel = ChoosePortsAtLoad(s, c.remembered, ins, outs);
        EXPECT_EQ(sel.keyboardIn, c.selKeyboard) << c.name;
        EXPECT_EQ(sel.sysexIn, c.selSysex) << c.name;
        EXPECT_EQ(sel.out, c.selOut) << c.name;
        EXPECT_EQ(sel.messages, c.messages) << c.name;
        // The stored indexes follow what is selected; enables are never touched.
        EXPECT_EQ(s.KeyboardInPort, c.selKeyboard) << c.name;
        EXPECT_EQ(s.SysexInPort, c.selSysex) << c.name;
        EXPECT_EQ(s.OutPort, c.selOut) << c.name;
        EXPECT_TRUE(s.SysexInEnabled) << c.name;
    }

    // Nothing to default to: no selection and no message.
    EditorSettings none;
    none.OutPort = 1;
    // With empty lists no port can be defaulted to, so every selection is -1 and no message is
    // given, whatever the names and indexes say.
    const PortSelection sel = ChoosePortsAtLoad(none, {"x", "y", "z"}, {}, {});
    EXPECT_EQ(sel.keyboardIn, -1);
    EXPECT_EQ(sel.sysexIn, -1);
    EXPECT_EQ(sel.out, -1);
    EXPECT_TRUE(sel.messages.isEmpty());
}

}  // namespace
}  // namespace tonesmith
