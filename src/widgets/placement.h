#pragma once
// The main window's stored placement fitted to the screen it opens on: a placement from a larger
// monitor, or a damaged one, must never put the window out of reach.

#include <QRect>

namespace tonesmith {

// `wanted` shrunk to at most `available`'s size, then moved inside it (sizes in pixels).
QRect FitToArea(const QRect& wanted, const QRect& available);

}  // namespace tonesmith
