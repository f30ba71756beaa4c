#pragma once
// The key-range bar of the keyboard-zone windows: note n sits at 60 + 40 n twips from the bar's
// left edge. A drag moves one end of the range; the note it lands on is worked out in twips, so
// the same pointer position gives the same note at any screen resolution.

namespace tonesmith::zone_scale {

inline constexpr int kOriginTwips = 60;
inline constexpr int kNoteTwips = 40;
inline constexpr int kTopNote = 127;
// A right end beyond the snap point goes to the top note's position.
inline constexpr int kSnapTwips = 5080;
inline constexpr int kTopTwips = kOriginTwips + kNoteTwips * kTopNote; // 5140

constexpr int NoteX(int note)
{
    return kOriginTwips + kNoteTwips * note;
}

// The left end after a left-button drag to `x` (twips within the bar), given the right end.
constexpr int DragLeftEnd(int x, int rightEnd)
{
    int end = x + kOriginTwips < rightEnd ? x + kOriginTwips : rightEnd;
    return end < kOriginTwips ? kOriginTwips : end;
}

// The right end after a right-button drag to `x`, given the left end.
constexpr int DragRightEnd(int x, int leftEnd)
{
    const int end = x > leftEnd ? x + kOriginTwips : leftEnd;
    return end > kSnapTwips ? kTopTwips : end;
}

// The low note of a left end: the nearest note, halves rounding up.
constexpr int LowNoteAt(int leftEnd)
{
    const int d = leftEnd - kOriginTwips + kNoteTwips / 2;
    return d >= 0 ? d / kNoteTwips : -((-d + kNoteTwips - 1) / kNoteTwips);
}

// The high note of a right end: whole notes only, the remainder dropped.
constexpr int HighNoteAt(int rightEnd)
{
    return (rightEnd - kOriginTwips) / kNoteTwips;
}

static_assert(HighNoteAt(DragRightEnd(5081, 0)) == 127);
static_assert(HighNoteAt(DragRightEnd(5080 - kOriginTwips, 0)) == 125);
static_assert(LowNoteAt(DragLeftEnd(1440, kTopTwips)) == 36);
static_assert(LowNoteAt(NoteX(10) + 20) == 11 && LowNoteAt(NoteX(10) + 19) == 10);

} // namespace tonesmith::zone_scale
