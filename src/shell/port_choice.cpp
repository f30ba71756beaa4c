#include "shell/port_choice.h"

#include "midi/simulator_backend.h"

namespace tonesmith {
namespace {

bool valid(int index, const QStringList& list) { return index >= 0 && index < list.size(); }

bool isSimulator(const QString& name) { return name == QLatin1String(kSimulatorPortName); }

// Ports that loop back inside the computer lead to no instrument.
bool isThrough(const QString& name) { return name.contains(QLatin1String("through"), Qt::CaseInsensitive); }

}  // namespace

PortSelection ChoosePortsAtLoad(EditorSettings& s, const QStringList& inputs, const QStringList& outputs)
{
    PortSelection sel;
    if (valid(s.KeyboardInPort, inputs)) {
        sel.keyboardIn = s.KeyboardInPort;
    } else if (!inputs.isEmpty()) {
        sel.messages << QStringLiteral("Midi IN Interface not set! Default to ") + inputs.front();
        sel.keyboardIn = 0;
        s.KeyboardInPort = 0;
    }

    if (valid(s.SysexInPort, inputs)) {
        sel.sysexIn = s.SysexInPort;
    } else {
        s.SysexInEnabled = false;
    }

    if (valid(s.OutPort, outputs)) {
        sel.out = s.OutPort;
    } else if (!outputs.isEmpty()) {
        sel.messages << QStringLiteral("Midi OUT Interface not set! Default to ") + outputs.front();
        sel.out = 0;
        s.OutPort = 0;
    }
    return sel;
}

bool PreferSimulatorWhenAlone(EditorSettings& s, const QStringList& inputs, const QStringList& outputs)
{
    const auto in = inputs.indexOf(QLatin1String(kSimulatorPortName));
    const auto out = outputs.indexOf(QLatin1String(kSimulatorPortName));
    if (in < 0 || out < 0) return false;
    for (const QString& name : inputs + outputs)
        if (!isSimulator(name) && !isThrough(name)) return false;
    s.SysexInPort = static_cast<std::int16_t>(in);
    s.OutPort = static_cast<std::int16_t>(out);
    s.SysexInEnabled = true;
    s.OutEnabled = true;
    return true;
}

}  // namespace tonesmith
