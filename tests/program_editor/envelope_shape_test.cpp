// The envelope editors' and the modulation matrix's arithmetic, without a window.
#include <gtest/gtest.h>

#include "program_editor/envelope_shape.h"
#include "program_editor/modulation_routes.h"

namespace tonesmith {
namespace {

using namespace envelope;

// Checks the arithmetic behind the envelope editors and the modulation matrix, with no window
// involved. It covers how pointer positions in graph twips become row values, where handles sit
// for a set of values, each envelope kind's fields and row limits, and the modulation routing
// fields and captions. Values use 10 twips per unit, with the baseline at y 1000 and the peak at y
// 10, and halves round to even. Each case carries its reason as the failure message.
TEST(EnvelopeDrag, DelayHandle)
{
    struct Case { double x; int value; const char* why; };
    for (auto c : std::initializer_list<Case>{
             {-1, 0, "at x = -1 the delay is 0"},
             {-0.5, 0, "just right of -1 rounds to 0"},
             {0, 0, "on the axis"},
             {45, 4, "4.5 rounds to the even 4"},
             {55, 6, "5.5 rounds to the even 6"},
             {56, 6, "nearest"},
             {990, 99, "as far as the other rows reach"},
             {1000, 100, "x = 1000 is still inside"},
             {1001, 100, "beyond x = 1000 the delay is 100"},
             {5000, 100, "far right"}})
        EXPECT_EQ(DelayForX(c.x), c.value) << c.why;
}

// Each time handle measures from `left`, the end of the segment before it. x at or left of that
// point gives 0, and anything past left + 990 stops at 99.
TEST(EnvelopeDrag, TimeHandles)
{
    struct Case { double x; double left; int value; const char* why; };
    for (auto c : std::initializer_list<Case>{
             {300, 300, 0, "on the segment's start"},
             {200, 300, 0, "left of it"},
             {325, 300, 2, "2.5 rounds to 2"},
             {335, 300, 4, "3.5 rounds to 4"},
             {1289, 300, 99, "98.9 rounds up"},
             {1290, 300, 99, "L + 990"},
             {4000, 300, 99, "far right stops at 99"}})
        EXPECT_EQ(TimeForX(c.x, c.left), c.value) << c.why;
}

// The level is (1000 - y) / 10, rounded to even and held within 0 to 99. Traced: y 985 gives 1.5,
// which becomes 2; y 9 gives 99.1, which becomes 99.
TEST(EnvelopeDrag, SustainLevel)
{
    struct Case { double y; int value; const char* why; };
    for (auto c : std::initializer_list<Case>{
             {1000, 0, "on the baseline"},
             {1100, 0, "below it"},
             {999, 0, "0.1 rounds to 0"},
             {995, 0, "0.5 rounds to even 0"},
             {985, 2, "1.5 rounds to even 2"},
             {505, 50, "49.5 rounds to even 50"},
             {10, 99, "the peak"},
             {9, 99, "the top edge"},
             {-20, 99, "above the graph"}})
        EXPECT_EQ(SustainForY(c.y), c.value) << c.why;
}

TEST(EnvelopeDrag, HandlesAndSegments)
{
    const std::array<int, kRows> v = {10, 20, 30, 40, 50, 60};  // D A Dc S SD R
    // Traced: the delay handle is at 10·10 = 100 on the baseline. The attack ends at 100 + 200 =
    // 300 on the peak line y 10. The decay ends at 300 + 300 = 600, at level 40, which is y 1000 -
    // 400 = 600. The sustain-decay ends at 600 + 500 = 1100 at the same height. The release ends
    // at 1100 + 600 = 1700, back on the baseline.
    const auto h = HandlePositions(v);
    const std::array<Point, 5> expected = {Point{100, 1000}, Point{300, 10}, Point{600, 600}, Point{1100, 600},
                                           Point{1700, 1000}};
    EXPECT_EQ(h, expected);

    // Each time handle measures from the end of the segment before it.
    struct Case { int handle; double x, y; int row, value, secondRow, secondValue; };
    // Example: handle 1 at 355 measures from 100, giving 25.5, which rounds to the even 26. Handle
    // 4 at 900 lies left of its start at 1100 and gives 0.
    for (auto c : std::initializer_list<Case>{
             {0, 45, 0, Delay, 4, -1, 0},
             {0, 1001, 0, Delay, 100, -1, 0},
             {1, 100 + 255, 0, Attack, 26, -1, 0},
             {2, 300 + 125, 1000, Decay, 12, Sustain, 0},
             {2, 300 + 990, 5, Decay, 99, Sustain, 99},
             {2, 300, 505, Decay, 0, Sustain, 50},
             {3, 600 + 70, 0, SustainDecay, 7, -1, 0},
             {4, 1100 + 10, 0, Release, 1, -1, 0},
             {4, 900, 0, Release, 0, -1, 0}}) {
        // Only the decay handle reports a second row, sustain, taken from y; the other handles
        // report -1.
        const DragResult d = DragHandle(c.handle, c.x, c.y, v);
        EXPECT_EQ(d.row, c.row) << c.handle;
        EXPECT_EQ(d.value, c.value) << c.handle << " x " << c.x;
        EXPECT_EQ(d.secondRow, c.secondRow) << c.handle;
        if (c.secondRow >= 0) {
            EXPECT_EQ(d.secondValue, c.secondValue) << c.handle << " y " << c.y;
        }
    }
    // There is no handle 5, so no row moves.
    EXPECT_EQ(DragHandle(5, 0, 0, v).row, -1);
}

TEST(EnvelopeDrag, KindsAndRows)
{
    struct Case { Kind kind; const char* form; int subEditor; std::array<int, kRows> fields; };
    for (auto c : std::initializer_list<Case>{
             {Kind::Pitch, "envelp", 10, {80, 76, 77, 78, 81, 79}},
             {Kind::Filter, "envelf", 11, {91, 87, 88, 89, 92, 90}},
             {Kind::Amp, "envela", 12, {102, 98, 99, 100, 103, 101}}}) {
        EXPECT_EQ(Info(c.kind).formName, c.form);
        EXPECT_EQ(Info(c.kind).subEditor, c.subEditor);
        EXPECT_EQ(Info(c.kind).fields, c.fields);
    }
    // The delay row reaches 100 where the dump holds it; the pitch envelope's delay field stops at 99.
    EXPECT_EQ(RowMaximum(Kind::Filter, Delay), 100);
    EXPECT_EQ(RowMaximum(Kind::Amp, Delay), 100);
    EXPECT_EQ(RowMaximum(Kind::Pitch, Delay), 99);
    for (Kind k : {Kind::Pitch, Kind::Filter, Kind::Amp})
        for (int r = Attack; r < kRows; ++r) EXPECT_EQ(RowMaximum(k, r), 99) << r;
}

TEST(ModulationRoutes, FieldsOfEachRouting)
{
    // Each routing takes a block of four fields from 31 on: the source at offset 0 and the gate at
    // offset 3.
    for (int r = 0; r < modulation::kRoutes; ++r) {
        EXPECT_EQ(modulation::SourceField(r), 31 + 4 * r);
        EXPECT_EQ(modulation::GateField(r), 34 + 4 * r);
    }
    // The first source field and the last gate field bound the whole block: 31 and GateField(5).
    EXPECT_EQ(modulation::SourceField(0), modulation::kFirstField);
    EXPECT_EQ(modulation::GateField(5), modulation::kLastField);
}

TEST(ModulationRoutes, Captions)
{
    // Global fields 7 to 10 hold the controller numbers that ControllersFrom reads for Control A
    // to D, which the captions show in brackets.
    GlobalData g{};
    g[7] = 16;
    g[8] = 17;
    g[9] = 80;
    g[10] = 81;
    const auto n = modulation::ControllersFrom(g);
    struct Case { int value; const char* text; };
    // Values with no caption, including negative ones, show as their decimal number.
    for (auto c : std::initializer_list<Case>{{0, "Note#"},
                                              {18, "Trigrate"},
                                              {19, "Control A (16)"},
                                              {21, "Control C (80)"},
                                              {22, "Control D (81)"},
                                              {24, "Stepped Trk Gener"},
                                              {25, "25"},
                                              {31, "31"},
                                              {-1, "-1"}})
        EXPECT_EQ(modulation::SourceCaption(c.value, n), c.text) << c.value;
    // Zeroed global data gives controller 0.
    EXPECT_EQ(modulation::SourceCaption(19, modulation::ControllersFrom(GlobalData{})), "Control A (0)");

    // Destination 29 shares its caption with 0, and 33 has no caption.
    for (auto c : std::initializer_list<Case>{
             {0, "Pitch"}, {28, "Amp Env Sust-Decay"}, {29, "Pitch"}, {30, "Amp Env Release"}, {32, "Portamento Rate"},
             {33, "33"}})
        EXPECT_EQ(modulation::DestinationCaption(c.value), c.text) << c.value;

    EXPECT_EQ(modulation::SourceHelp(4), "Polypholic Pressure - Individual Pressure Key Messages.");
    // Source 25 has no help text.
    EXPECT_TRUE(modulation::SourceHelp(25).empty());
    EXPECT_EQ(modulation::GateCaption(2), "Gate Mode");
    EXPECT_EQ(modulation::GateCaption(3), "Qantize Mode");
}

}  // namespace
}  // namespace tonesmith
