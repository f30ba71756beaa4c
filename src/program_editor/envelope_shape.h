#pragma once
// The envelope editors' arithmetic: which fields each envelope edits, where the five handles of the
// curve sit, and what value a handle dragged to a point stands for. Positions are twips inside the
// graph (10 twips per unit, peak at y = 10, zero level at y = 1000). No Qt here.

#include <array>
#include <string_view>

namespace tonesmith::envelope {

enum class Kind { Pitch = 0, Filter = 1, Amp = 2 };
inline constexpr int kKindCount = 3;
inline constexpr int kRows = 6;  // delay, attack, decay, sustain, sustain-decay, release

enum Row { Delay = 0, Attack = 1, Decay = 2, Sustain = 3, SustainDecay = 4, Release = 5 };

struct KindInfo {
    std::string_view formName;     // the window's objectName
    std::string_view titlePrefix;  // + sound number + ")"
    int subEditor;                 // ActiveSubEditor while it is active
    std::array<int, kRows> fields; // SoundParams fields by row
};

const KindInfo& Info(Kind kind);

inline constexpr std::array<std::string_view, kRows> kRowCaptions = {
    " Delay Time", " Attack Time", " Decay Time", " Sustain Level", " Sustain-Decay", " Release Time"};
extern const std::array<std::string_view, kRows> kRowTips;

// Scroll-bar maximum of a row: the delay runs to 100, every other row to 99, but never past what
// the program dump holds for the field (the pitch envelope's delay stops at 99), so a drag never
// leaves the editor and the module with different values.
int RowMaximum(Kind kind, int row);

// Geometry of the graph, in twips.
inline constexpr int kGraphWidth = 5325;
inline constexpr int kGraphHeight = 1155;
inline constexpr int kBaseline = 1000;
inline constexpr int kPeak = 10;
inline constexpr int kUnit = 10;
inline constexpr int kHandleSize = 105;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left and top of handles 0..4 for the six row values (D, A, Dc, S, SD, R).
std::array<Point, 5> HandlePositions(const std::array<int, kRows>& values);

// Round to the nearest integer, halves to even.
int NearestEven(double v);

// The delay handle at x: 0 left of the axis, x / 10 across the graph, 100 beyond x = 1000.
int DelayForX(double x);
// A time handle whose segment starts at `left`: 0..99.
int TimeForX(double x, double left);
// The sustain level for the decay handle at y: 99 at the top, 0 on or below the baseline.
int SustainForY(double y);

// What dragging handle h (0..4) to (x, y) sets: one row, and for the decay handle the sustain row too.
struct DragResult {
    int row = -1;
    int value = 0;
    int secondRow = -1;  // Sustain for handle 2, else -1
    int secondValue = 0;
};
DragResult DragHandle(int handle, double x, double y, const std::array<int, kRows>& values);

}  // namespace tonesmith::envelope
