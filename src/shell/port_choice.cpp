/*
 * Picks which row of the current MIDI device lists each of three ports selects when the set-up
 * window loads, and sets up a first start on the simulator. ChoosePortsAtLoad runs choose() for
 * keyboard input, SysEx input and output in that order. It writes each chosen row back into
 * EditorSettings and collects one message per port that fell back to row 0. ChooseFirstStartPorts
 * changes settings and remembered names only when the simulator appears in both lists.
 */
#include "shell/port_choice.h"

#include "midi/simulator_backend.h"

namespace tonesmith {
namespace {

bool valid(int index, const QStringList& list) { return index >= 0 && index < list.size(); }

// A remembered name decides alone: with "A" remembered and ports ["X","A"], row 1 is stored and
// returned. If "A" is absent, the stored index is ignored even when valid. With no name, a stored
// 2 in a 3-row list is kept. An empty list returns -1, leaving stored as it was and adding no
// message.
int choose(std::int16_t& stored, const std::string& rememberedName, const QStringList& ports, const QString& what,
           QStringList& messages)
{
    const QString name = QString::fromStdString(rememberedName);
    if (!name.isEmpty()) {
        const auto row = ports.indexOf(name);
        if (row >= 0) {
            stored = static_cast<std::int16_t>(row);
            return static_cast<int>(row);
        }
    } else if (valid(stored, ports)) {
        return stored;
    }
    if (ports.isEmpty()) return -1;
    QString text = what + QStringLiteral(" Interface not set! Default to ") + ports.front();
    // The name is not cleared from the remembered ports, so a later load that finds it listed
    // selects it again.
    if (!name.isEmpty())
        text += QStringLiteral("\r\n\"") + name + QStringLiteral("\" is not connected; it is chosen again when it is back.");
    messages << text;
    // Row 0 replaces both an out-of-range stored index and the index of a missing named port.
    stored = 0;
    return 0;
}

}  // namespace

PortSelection ChoosePortsAtLoad(EditorSettings& s, const RememberedPorts& remembered, const QStringList& inputs,
                                const QStringList& outputs)
{
    PortSelection sel;
    sel.keyboardIn = choose(s.KeyboardInPort, remembered.keyboardIn, inputs, QStringLiteral("Midi IN"), sel.messages);
    sel.sysexIn = choose(s.SysexInPort, remembered.sysexIn, inputs, QStringLiteral("Midi IN (Orvolux)"), sel.messages);
    sel.out = choose(s.OutPort, remembered.out, outputs, QStringLiteral("Midi OUT"), sel.messages);
    return sel;
}

// Both lists must contain the simulator, or nothing changes. The keyboard input port is left
// untouched either way.
bool ChooseFirstStartPorts(EditorSettings& s, RememberedPorts& remembered, const QStringList& inputs,
                           const QStringList& outputs)
{
    const QString simulator = QString::fromLatin1(kSimulatorPortName);
    const auto in = inputs.indexOf(simulator);
    const auto out = outputs.indexOf(simulator);
    if (in < 0 || out < 0) return false;
    s.SysexInPort = static_cast<std::int16_t>(in);
    s.OutPort = static_cast<std::int16_t>(out);
    s.SysexInEnabled = true;
    s.OutEnabled = true;
    remembered.sysexIn = simulator.toStdString();
    remembered.out = simulator.toStdString();
    return true;
}

}  // namespace tonesmith
