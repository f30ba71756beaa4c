#pragma once
// Which ports the MIDI set-up window selects when it loads, from the stored list indexes and the
// device lists that exist now.

#include <QString>
#include <QStringList>

#include "shell/editor_settings.h"

namespace tonesmith {

struct PortSelection {
    int keyboardIn = -1;  // list rows to select; -1 none
    int sysexIn = -1;
    int out = -1;
    QStringList messages;  // to show, in order
};

// A stored index that is gone defaults to the first port of its list (with a message) for the
// keyboard input and the output. The SysEx input is left unselected instead, and its enable flag
// cleared, because nothing could be opened: the troubleshooting check then names the problem.
PortSelection ChoosePortsAtLoad(EditorSettings& settings, const QStringList& inputs, const QStringList& outputs);

// A first start where the built-in simulator is the only thing to talk to (system "through" ports
// do not count): choose and enable the simulator's ports, so the editor works at once.
// Returns true when it chose them.
bool PreferSimulatorWhenAlone(EditorSettings& settings, const QStringList& inputs, const QStringList& outputs);

}  // namespace tonesmith
