/*
 * Implements the slider arithmetic in integers, with NearestEven doing the rounding for both
 * mappings so results never depend on floating point.
 */
#include "widgets/track_travel.h"

#include <algorithm>

namespace tonesmith::track_travel {

long long NearestEven(long long num, long long den)
{
    long long q = num / den;
    long long r = num % den;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..den-1 to make q
    // the floor; −7/2 becomes q −4, r 1, and the exact half then stays at even −4.
    if (r < 0) {
        r += den;
        --q;
    }
    // q <= num/den < q + 1; r/den is the fraction.
    if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
    return q;
}

int PointerValue(bool vertical, int minimum, int maximum, int d)
{
    const long long span = maximum - minimum;
    if (vertical) {
        if (d <= 0) return maximum;
        if (d >= kTravelTwips) return minimum;
        return minimum + static_cast<int>(NearestEven(span * kTravelTwips - d * span, kTravelTwips));
    }
    if (d <= 0) return minimum;
    if (d >= kTravelTwips) return maximum;
    return minimum + static_cast<int>(NearestEven(d * span, kTravelTwips));
}

int ThumbTwips(bool vertical, int minimum, int maximum, int value)
{
    const long long span = std::max(1, maximum - minimum);
    const long long offset = vertical ? maximum - value : value - minimum;
    return kThumbMarginTwips + static_cast<int>(NearestEven(offset * kTravelTwips, span));
}

}  // namespace tonesmith::track_travel
