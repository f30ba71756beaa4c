#pragma once
// Positions and sizes are given in twips (1/1440 inch): 15 twips make one pixel at 96 dpi.
// Qt's device-independent pixels are 96-dpi pixels, so one mapping serves every screen.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace tonesmith::twips {

inline constexpr int kPerPixel = 15;

inline int toPx(int twips) { return static_cast<int>(std::lround(twips / double(kPerPixel))); }
inline int fromPx(int px) { return px * kPerPixel; }
// Unrounded, for painting lines and points that need not sit on whole pixels.
inline double toPxF(int twips) { return twips / double(kPerPixel); }
inline QRect rect(int left, int top, int width, int height) { return QRect(toPx(left), toPx(top), toPx(width), toPx(height)); }
inline QSize size(int width, int height) { return QSize(toPx(width), toPx(height)); }
inline QPoint point(int left, int top) { return QPoint(toPx(left), toPx(top)); }

}  // namespace tonesmith::twips
