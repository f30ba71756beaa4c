#pragma once
// Which ports the MIDI set-up window selects when it loads, from the remembered port names, the
// stored list indexes and the device lists that exist now.

#include <QString>
#include <QStringList>

#include "session/editor_settings.h"
#include "session/settings_types.h"

namespace tonesmith {

struct PortSelection {
    int keyboardIn = -1;  // list rows to select; -1 none
    int sysexIn = -1;
    int out = -1;
    QStringList messages;  // to show, in order
};

// Per port: the remembered name wins when it is listed (its row becomes the stored index); with
// no name remembered, a valid stored index is kept. Otherwise the first row of the list is used
// for this run and the user is told which port is missing; the remembered name stays, so the
// port is chosen again once it is back.
PortSelection ChoosePortsAtLoad(EditorSettings& settings, const RememberedPorts& remembered,
                                const QStringList& inputs, const QStringList& outputs);

// A first start: the built-in simulator, enabled for the SysEx input and the output, so the
// editor works at once; other ports stay listed for the user to pick. Returns false when there is
// no simulator to choose.
bool ChooseFirstStartPorts(EditorSettings& settings, RememberedPorts& remembered, const QStringList& inputs,
                           const QStringList& outputs);

}  // namespace tonesmith
