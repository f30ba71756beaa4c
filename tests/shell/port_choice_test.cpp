#include <gtest/gtest.h>

#include "shell/port_choice.h"

namespace tonesmith {
namespace {

const QString kSim = QStringLiteral("Orvolux Simulator");

struct SimulatorCase {
    const char* name;
    QStringList inputs;
    QStringList outputs;
    bool chosen;
    int in;
    int out;
};

TEST(PreferSimulatorWhenAlone, OnlyWhenNothingElseLeadsToAnInstrument)
{
    const SimulatorCase cases[] = {
        {"simulator alone", {kSim}, {kSim}, true, 0, 0},
        {"beside through ports", {"ALSA: Midi Through:Midi Through Port-0 14:0", kSim},
         {kSim, "ALSA: Midi Through:Midi Through Port-0 14:0"}, true, 1, 0},
        {"beside an interface", {kSim, "ALSA: UM-ONE:UM-ONE MIDI 1 20:0"}, {kSim}, false, 0, 0},
        {"interface output only", {kSim}, {kSim, "JACK: system:midi_playback_1"}, false, 0, 0},
        {"no simulator", {}, {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        EditorSettings s;
        EXPECT_EQ(PreferSimulatorWhenAlone(s, c.inputs, c.outputs), c.chosen) << c.name;
        EXPECT_EQ(s.SysexInEnabled, c.chosen) << c.name;
        EXPECT_EQ(s.OutEnabled, c.chosen) << c.name;
        EXPECT_FALSE(s.KeyboardInEnabled) << c.name;
        EXPECT_EQ(s.SysexInPort, c.in) << c.name;
        EXPECT_EQ(s.OutPort, c.out) << c.name;
    }
}

TEST(ChoosePortsAtLoad, StoredIndexesThatAreGone)
{
    const QStringList ins{"In A", "In B"};
    const QStringList outs{"Out A", "Out B", "Out C"};

    EditorSettings ok;
    ok.KeyboardInPort = 1;
    ok.SysexInPort = 0;
    ok.OutPort = 2;
    ok.SysexInEnabled = true;
    PortSelection sel = ChoosePortsAtLoad(ok, ins, outs);
    EXPECT_EQ(sel.keyboardIn, 1);
    EXPECT_EQ(sel.sysexIn, 0);
    EXPECT_EQ(sel.out, 2);
    EXPECT_TRUE(sel.messages.isEmpty());
    EXPECT_TRUE(ok.SysexInEnabled);

    EditorSettings gone;
    gone.KeyboardInPort = 2;
    gone.SysexInPort = -1;
    gone.OutPort = 3;
    gone.SysexInEnabled = true;
    sel = ChoosePortsAtLoad(gone, ins, outs);
    EXPECT_EQ(sel.keyboardIn, 0);
    EXPECT_EQ(sel.sysexIn, -1);
    EXPECT_EQ(sel.out, 0);
    EXPECT_EQ(sel.messages, QStringList({"Midi IN Interface not set! Default to In A",
                                         "Midi OUT Interface not set! Default to Out A"}));
    EXPECT_EQ(gone.KeyboardInPort, 0);
    EXPECT_EQ(gone.OutPort, 0);
    EXPECT_FALSE(gone.SysexInEnabled);

    // Nothing to default to: no selection and no message.
    EditorSettings none;
    none.OutPort = 1;
    sel = ChoosePortsAtLoad(none, {}, {});
    EXPECT_EQ(sel.keyboardIn, -1);
    EXPECT_EQ(sel.out, -1);
    EXPECT_TRUE(sel.messages.isEmpty());
}

}  // namespace
}  // namespace tonesmith
