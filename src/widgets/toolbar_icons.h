#pragma once
// The main window's toolbar pictures, drawn at run time so no image files ship.

#include <QIcon>
#include <QString>

namespace tonesmith {

// Icon for a toolbar key ("mixloader", "openfile", ...); a plain frame for an unknown key.
QIcon ToolbarIcon(const QString& key);

}  // namespace tonesmith
