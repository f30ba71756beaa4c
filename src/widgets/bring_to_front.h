#pragma once
// Opening a window that may be hidden, minimised or behind others: every "open" of the editor's
// windows goes through here, so they all come up the same way.

#include <QWidget>

namespace tonesmith {

inline void BringToFront(QWidget* window)
{
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tonesmith
