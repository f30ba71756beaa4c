#pragma once
// Habits several windows share: where a window comes up and whether it stays above the others.
// Each is written once here so the windows that have it behave alike.

#include <QRect>

class QWidget;

namespace tonesmith {

// Centres the window's frame on the free area of its screen the first time it is shown; later
// shows leave it where the user put it.
void CentreOnFirstShow(QWidget& window);

// Moves the window so that its own rectangle (frame not counted) is centred on `area`.
void CentreOn(QWidget& window, const QRect& area);

// Whether a change of "always on top" puts the window back where it was: some window systems
// move a re-created window.
enum class OnTopGeometry { AsGiven, Kept };

// Keeps the window above all others, or stops. The flag change re-creates the window: a shown
// one is shown again, without taking the focus.
void KeepOnTop(QWidget& window, bool on, OnTopGeometry geometry = OnTopGeometry::AsGiven);
bool IsKeptOnTop(const QWidget& window);

}  // namespace tonesmith
