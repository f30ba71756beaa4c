/*
 * Shrinks a wanted rectangle to fit an available area, then slides it until it lies wholly inside.
 */
#include "widgets/placement.h"

#include <algorithm>

namespace tonesmith {

QRect FitToArea(const QRect& wanted, const QRect& available)
{
    if (!available.isValid()) return wanted;
    const int width = std::clamp(wanted.width(), 1, available.width());
    const int height = std::clamp(wanted.height(), 1, available.height());
    // For a 1920-wide area at x 0, a 400-wide rectangle wanted at x 1800 moves to x 1520.
    const int left = std::clamp(wanted.left(), available.left(), available.right() + 1 - width);
    const int top = std::clamp(wanted.top(), available.top(), available.bottom() + 1 - height);
    return QRect(left, top, width, height);
}

}  // namespace tonesmith
