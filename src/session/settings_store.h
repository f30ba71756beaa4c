#pragma once
// The settings files of the session's program folder. A file that cannot be written is reported
// through Session::messageToShow (path first, then the complaint) and the settings stay in memory.

#include <QString>

#include "session/settings_files.h"
#include "session/settings_types.h"

namespace tonesmith {

class Session;

QString SettingsPath(const Session& session);
QString PlacementPath(const Session& session);
QString DrumKitPath(const Session& session);
QString PortsPath(const Session& session);

// Loads tonesmith.ini into Session::Settings. Unless it returns Read, the settings are the
// defaults and the caller asks for the model and writes them with WriteFreshSettings: a first
// start. A damaged file is moved aside to tonesmith.ini.bad first; the caller tells the user
// (DamagedSettingsMessage).
SettingsFileState ReadSettings(Session& session);
QString DamagedSettingsMessage(const Session& session);
// The first start's file, booleans spelled "false".
bool WriteFreshSettings(Session& session);
bool WriteSettings(Session& session);

// The stored placement values the screen allows (sizes in twips).
PlacementToApply ReadWindowPlacement(const Session& session, int screenHeightTwips, int screenWidthTwips);
bool WriteWindowPlacement(Session& session, const MainWindowPlacement& placement);

// ports.ini into Session::Ports, and back.
void ReadRememberedPorts(Session& session);
bool WriteRememberedPorts(Session& session);

// DrumKit.ini into Session::DrumKit; a missing file leaves the table empty and zero.
void ReadDrumKit(Session& session);

}  // namespace tonesmith
