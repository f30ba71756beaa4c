#pragma once
// F1 in a window asks the session for the help at that window's section, named by the window's
// objectName. One call gives a window the key; InstallPlayerKeys makes it for every editor window.
// Ctrl+F1 and the other modified F1s stay with the window's own shortcuts.

class QWidget;

namespace tonesmith {

class Session;

void InstallHelpKey(QWidget* window, Session& session);

}  // namespace tonesmith
