#pragma once
// Opening a window that may be hidden, minimised or behind others: every "open" of the editor's
// windows goes through here, so they all come up the same way.

#include <QWidget>

namespace tonesmith {

// Shown, raised and given the focus; a minimised window stays minimised.
inline void ShowRaised(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Shown, raised and given the focus, a minimised window restored first.
inline void BringToFront(QWidget* window)
{
    if (window->isMinimized()) window->showNormal();
    ShowRaised(window);
}

}  // namespace tonesmith
