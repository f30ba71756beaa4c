#include "shell/port_choice.h"

#include "midi/simulator_backend.h"

namespace tonesmith {
namespace {

bool valid(int index, const QStringList& list) { return index >= 0 && index < list.size(); }

bool isSimulator(const QString& name) { return name == QLatin1String(kSimulatorPortName); }

// Ports that loop back inside the computer lead to no instrument.
bool isThrough(const QString& name) { return name.contains(QLatin1String("through"), Qt::CaseInsensitive); }

// The stored row when it is still in the list; else the first row, stored and said so; else none.
int storedOrFirst(std::int16_t& stored, const QStringList& ports, const QString& what, QStringList& messages)
{
    if (valid(stored, ports))
        return stored;
    if (ports.isEmpty())
        return -1;
    messages << what + QStringLiteral(" Interface not set! Default to ") + ports.front();
    stored = 0;
    return 0;
}

}  // namespace

PortSelection ChoosePortsAtLoad(EditorSettings& s, const QStringList& inputs, const QStringList& outputs)
{
    PortSelection sel;
    sel.keyboardIn = storedOrFirst(s.KeyboardInPort, inputs, QStringLiteral("Midi IN"), sel.messages);

    if (valid(s.SysexInPort, inputs)) {
        sel.sysexIn = s.SysexInPort;
    } else {
        s.SysexInEnabled = false;
    }

    sel.out = storedOrFirst(s.OutPort, outputs, QStringLiteral("Midi OUT"), sel.messages);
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
