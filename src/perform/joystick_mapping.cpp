#include "perform/joystick_mapping.h"

#include <algorithm>

namespace tonesmith {

namespace {

int Limit(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, 0, 127));
}

} // namespace

std::optional<JoystickValues> MapJoystick(int button, int x, int y, AxisRange xRange, AxisRange yRange)
{
    // 64-bit: a span of 65535 and positions past the reported range must not overflow.
    const long long spanX = std::max<long long>(0, static_cast<long long>(xRange.max) - xRange.min);
    const long long spanY = std::max<long long>(0, static_cast<long long>(yRange.max) - yRange.min);
    const long long dx = static_cast<long long>(x) - xRange.min;
    const long long up = spanY - (static_cast<long long>(y) - yRange.min); // the stick pushed up is high
    // A range narrower than 127 steps still moves the sliders rather than dividing by zero.
    const long long sx = std::max<long long>(1, spanX / 127);
    const long long sy = std::max<long long>(1, spanY / 127);
    if (button == 1) return JoystickValues {Limit(dx / sx), Limit(up / sy)};
    if (button == 2) {
        const long long dy = static_cast<long long>(y) - yRange.min;
        if (dx <= spanX / 2 || dy >= spanY / 2) return std::nullopt;
        return JoystickValues {Limit((dx - spanX / 2) / std::max<long long>(1, sx / 2)),
            Limit((up - spanY / 2) / std::max<long long>(1, sy / 2))};
    }
    return std::nullopt;
}

} // namespace tonesmith
