// The tracking generator's pure rules: where a drawing pointer lands, the preset curves, the
// input names.
#include <gtest/gtest.h>

#include "program_editor/generator_shape.h"

namespace tonesmith::generator {
namespace {

// Checks the tracking generator's helpers, with no window involved. DrawAt turns a pointer in
// graph twips into a bar index and value, or into nothing past either end. MacroPoints gives the
// eleven-point preset curves, BarTop gives a bar's top edge, and InputName names the tracking
// inputs. Bars are 266 twips apart, values run 10 twips a unit above the baseline at y 1000, and
// halves round to even.
TEST(GeneratorDraw, PointerToPointAndValue)
{
    struct Case {
        const char* what;
        int x, y;
        std::optional<DrawnPoint> expected;
    } cases[] = {
        {"x half way to bar 1 rounds to even: bar 0", 133, 500, DrawnPoint {0, 50}},
        {"x one and a half rounds to even: bar 2", 399, 500, DrawnPoint {2, 50}},
        {"x just past half way: bar 1", 134, 500, DrawnPoint {1, 50}},
        {"y half a step above the baseline rounds to even: 0", 1064, 995, DrawnPoint {4, 0}},
        {"y one and a half steps: 2", 1064, 985, DrawnPoint {4, 2}},
        {"y on the baseline: 0", 0, 1000, DrawnPoint {0, 0}},
        {"y below the baseline: 0", 0, 1090, DrawnPoint {0, 0}},
        {"y at the top edge: 100", 2660, 0, DrawnPoint {10, 100}},
        {"y above the graph: 100", 2660, -200, DrawnPoint {10, 100}},
        {"y just inside the top: 100", 2660, 1, DrawnPoint {10, 100}},
        {"y a tenth: 90", 266, 100, DrawnPoint {1, 90}},
        {"x 2793 still bar 10", 2793, 500, DrawnPoint {10, 50}},
        {"x beyond 2793 changes nothing", 2794, 500, std::nullopt},
        {"x far right changes nothing", 2925, 500, std::nullopt},
        {"x half a step left of bar 0 still bar 0", -133, 500, DrawnPoint {0, 50}},
        {"x further left changes nothing", -134, 500, std::nullopt},
    };
    // Traced: x 399 / 266 is 1.5, which gives bar 2. y 995 gives 0.5, which becomes 0. y 1 gives
    // 99.9, which becomes 100, the top here, unlike the envelope's 99. 2793 is 10.5 bars and
    // rounds to bar 10; 2794 is past it and, like -134 left of bar 0, gives nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(DrawAt(c.x, c.y), c.expected) << c.what;
}

TEST(GeneratorDraw, MacrosAndBars)
{
    EXPECT_EQ(MacroPoints(Macro::Initialize), (std::array<int, 11> {}));
    EXPECT_EQ(MacroPoints(Macro::LinearUp), (std::array<int, 11> {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(MacroPoints(Macro::LinearDown), (std::array<int, 11> {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    // A value of 0 puts the bar's top on the baseline at 1000; 100 puts it at the graph's top, 0.
    EXPECT_EQ(BarTop(0), 1000);
    EXPECT_EQ(BarTop(100), 0);
    EXPECT_EQ(InputName(0), "Note Number");
    EXPECT_EQ(InputName(17), "Random ");
    EXPECT_EQ(InputName(19), "Controller A ");
    EXPECT_EQ(InputName(22), "Controller D");
    // Past the last input, or below 0, the name is empty.
    EXPECT_EQ(InputName(23), "");
    EXPECT_EQ(InputName(-1), "");
}

} // namespace
} // namespace tonesmith::generator
