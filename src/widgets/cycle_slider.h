#pragma once
// A click on a value label steps its slider through three landmarks: minimum, middle, maximum and
// round again. A value between the landmarks starts over at the minimum.

namespace tonesmith {

constexpr int CycleSlider(int value, int minimum, int maximum)
{
    const int middle = minimum + (maximum - minimum) / 2;
    if (value == minimum && middle != minimum) return middle;
    if (value == middle && maximum != middle) return maximum;
    return minimum;
}

} // namespace tonesmith
