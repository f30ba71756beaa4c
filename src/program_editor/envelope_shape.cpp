/*
 * Holds each envelope's field table and the curve arithmetic: HandlePositions turns the six row
 * values into handle corners, and DragHandle goes back from a dragged point to row values through
 * DelayForX, TimeForX and SustainForY.
 */
#include "program_editor/envelope_shape.h"

#include <algorithm>
#include <cmath>

#include "codec/field_tables.h"

namespace tonesmith::envelope {

namespace {
// Entries sit in Kind order because Info indexes this array by the enum's value.
constexpr std::array<KindInfo, kKindCount> kInfo = {{
    {"envelp", "PITCH ENVELOPE (Sound ", 10, {80, 76, 77, 78, 81, 79}},
    {"envelf", "FILTER ENVELOPE (Sound ", 11, {91, 87, 88, 89, 92, 90}},
    {"envela", "AMP ENVELOPE (Sound ", 12, {102, 98, 99, 100, 103, 101}},
}};
}  // namespace

const std::array<std::string_view, kRows> kRowTips = {
    "Delay Amount of Time between Key Down and Start of Attack",
    "Attack - Time between Key Dn and when the Envelope Maximum Level is Reached.",
    "Decay Time Between the Maximum Level Reached After Attack and Sustain Level",
    "Sustain Level of The Envelope Till the Release of the Key",
    "Sustain Decay - The Amount of Time That the Envelope will Take During the Sustain Stage to Bring the Level "
    "Down To Zero.",
    "Release Time - the Time the Envelope Takes From the Current Level to Level 0.",
};

const KindInfo& Info(Kind kind) { return kInfo[static_cast<std::size_t>(kind)]; }

int RowMaximum(Kind kind, int row)
{
    // Row must be 0..5; its field then picks the held maximum from the keyboard sound field table.
    const int field = Info(kind).fields[static_cast<std::size_t>(row)];
    const int held = kKeyboardSoundFields[static_cast<std::size_t>(field)].maxValue;
    return std::min(row == Delay ? 100 : 99, held);
}

std::array<Point, 5> HandlePositions(const std::array<int, kRows>& v)
{
    std::array<Point, 5> h{};
    // Times add up along x: D 5, A 10, Dc 20, S 50, SD 0, R 30 put the corners at (50,1000),
    // (150,10), (350,500), (350,500) and (650,1000).
    h[0] = {kUnit * v[Delay], kBaseline};
    h[1] = {h[0].x + kUnit * v[Attack], kPeak};
    h[2] = {h[1].x + kUnit * v[Decay], kBaseline - kUnit * v[Sustain]};
    h[3] = {h[2].x + kUnit * v[SustainDecay], h[2].y};
    h[4] = {h[3].x + kUnit * v[Release], kBaseline};
    return h;
}

int NearestEven(double v) { return static_cast<int>(std::nearbyint(v)); }  // default rounding: ties to even

int DelayForX(double x)
{
    if (x <= -1) return 0;
    if (x > 1000) return 100;
    // Near the edge, x 995 gives 99.5 and rounds to 100, while x 985 gives 98.5 and rounds to 98.
    return NearestEven(x / kUnit);
}

int TimeForX(double x, double left)
{
    if (x <= left) return 0;
    if (x >= left + 990) return 99;
    return NearestEven((x - left) / kUnit);
}

int SustainForY(double y)
{
    if (y <= 9) return 99;
    if (y >= kBaseline) return 0;
    return NearestEven((kBaseline - y) / kUnit);
}

DragResult DragHandle(int handle, double x, double y, const std::array<int, kRows>& values)
{
    // Each time handle is measured from the corner the handle before it has for the current
    // values; handle 2 sets decay and sustain together, and an unknown handle returns row -1, so
    // nothing is set.
    const std::array<Point, 5> h = HandlePositions(values);
    switch (handle) {
    case 0: return {Delay, DelayForX(x)};
    case 1: return {Attack, TimeForX(x, h[0].x)};
    case 2: return {Decay, TimeForX(x, h[1].x), Sustain, SustainForY(y)};
    case 3: return {SustainDecay, TimeForX(x, h[2].x)};
    case 4: return {Release, TimeForX(x, h[3].x)};
    default: return {};
    }
}

}  // namespace tonesmith::envelope
