#pragma once
// The slider track's pointer-to-value rules, as plain arithmetic: the thumb travels 1350 twips and
// the pointer's end sits 142 twips in. The rules round exactly (integer arithmetic, halves to
// even), so a drag gives the same value on every screen.

namespace tonesmith::track_travel {

inline constexpr int kTravelTwips = 1350;
inline constexpr int kPointerOffsetTwips = 142;
inline constexpr int kThumbMarginTwips = 15;
inline constexpr int kTrackLengthTwips = 2 * kPointerOffsetTwips + kTravelTwips;
inline constexpr int kThumbLengthTwips = 2 * (kPointerOffsetTwips - kThumbMarginTwips);

// Round half to even of num / den (den > 0).
long long NearestEven(long long num, long long den);

// Pointer position d (twips from the track's start minus the offset) to value; a vertical track
// has its maximum at the top.
int PointerValue(bool vertical, int minimum, int maximum, int d);
// Thumb start in twips from the track's start.
int ThumbTwips(bool vertical, int minimum, int maximum, int value);

}  // namespace tonesmith::track_travel
