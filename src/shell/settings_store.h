#pragma once
// The settings files of the session's program folder. A file that cannot be written is reported
// through Session::messageToShow (path first, then the complaint) and the settings stay in memory.

#include <QString>

#include "shell/settings_types.h"

namespace tonesmith {

class Session;

QString SettingsPath(const Session& session);
QString PlacementPath(const Session& session);
QString DrumKitPath(const Session& session);

// Loads tonesmith.ini into Session::Settings. Returns false on a first start (file missing or
// empty): the settings are then the defaults and the caller asks for the model and writes them
// with WriteFreshSettings.
bool ReadSettings(Session& session);
// The first start's file, booleans spelled "false".
bool WriteFreshSettings(Session& session);
bool WriteSettings(Session& session);

// The stored placement values the screen allows (sizes in twips).
PlacementToApply ReadWindowPlacement(const Session& session, int screenHeightTwips, int screenWidthTwips);
bool WriteWindowPlacement(Session& session, const MainWindowPlacement& placement);

// DrumKit.ini into Session::DrumKit; a missing file leaves the table empty and zero.
void ReadDrumKit(Session& session);

}  // namespace tonesmith
