/*
 * Checks CycleSlider, which steps a value from the minimum to the middle, then to the maximum,
 * then round to the minimum, sending any other value to the minimum. The static_assert shows it
 * can be evaluated at compile time.
 */
#include <gtest/gtest.h>

#include "widgets/cycle_slider.h"

namespace tonesmith {
namespace {

TEST(CycleSlider, StepsMinimumMiddleMaximumAndStartsOverElsewhere)
{
    struct Case {
        int value, minimum, maximum, expected;
        const char* proves;
    };
    // Each middle here is the minimum plus half the span rounded down: 0 + 99/2 = 49, and -64 +
    // 127/2 = -1. In 0..1 that middle is 0, the minimum itself, so 0 steps straight to 1.
    const Case cases[] = {
        {0, 0, 99, 49, "minimum goes to the middle (div 2 rounds down)"},
        {49, 0, 99, 99, "middle goes to the maximum"},
        {99, 0, 99, 0, "maximum goes round to the minimum"},
        {50, 0, 99, 0, "any other value goes to the minimum"},
        {-64, -64, 63, -1, "a bipolar range has its middle just below zero"},
        {-1, -64, 63, 63, ""},
        {63, -64, 63, -64, ""},
        {0, -64, 63, -64, "zero is not a landmark of -64..63"},
        {0, 0, 1, 1, "a two-value range skips the middle that equals the minimum"},
        {1, 0, 1, 0, ""},
        {5, 5, 5, 5, "a one-value range stays"},
        {120, 0, 99, 0, "a value outside the range comes back in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CycleSlider(c.value, c.minimum, c.maximum), c.expected)
            << c.value << " in " << c.minimum << ".." << c.maximum << ": " << c.proves;
    static_assert(CycleSlider(0, 0, 127) == 63);
}

} // namespace
} // namespace tonesmith
