#pragma once
// Turns a PC joystick's position into the joystick window's two controller values. The sums run
// on the distance from each axis's minimum, so a stick that reports -32768..32767 and one that
// reports 0..65535 give the same values; all divisions are integer divisions.

#include <optional>

namespace tonesmith {

struct AxisRange {
    int min = 0;
    int max = 0;
};

struct JoystickValues {
    int x = 0; // the X axis slider's controller value, 0..127
    int y = 0; // the Y axis slider's
    friend bool operator==(const JoystickValues&, const JoystickValues&) = default;
};

// The values for a position while button 1 (whole range) or 2 (fine mode: the quarter right of the
// middle and above it, at double resolution) arms the stick. Fine mode outside its quarter, or any
// other button, gives nothing.
std::optional<JoystickValues> MapJoystick(int button, int x, int y, AxisRange xRange, AxisRange yRange);

} // namespace tonesmith
