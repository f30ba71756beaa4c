/*
 * Turns pointer positions on the tracking generator's bar graph into point values and builds the
 * preset curves.
 */
#include "program_editor/generator_shape.h"

#include "program_editor/sound_controls.h"

namespace tonesmith::generator {

namespace {
constexpr int kPointSpacing = 266;
constexpr int kBaseline = 1000;
} // namespace

std::string_view InputName(int value)
{
    if (value < 0 || value >= kInputCount) return {};
    return kInputNames[static_cast<std::size_t>(value)];
}

std::optional<DrawnPoint> DrawAt(int xTwips, int yTwips)
{
    const long long point = sound_controls::NearestEven(xTwips, kPointSpacing);
    // An index outside 0..10 lies beyond the bars and yields nothing.
    if (point < 0 || point >= kPoints) return std::nullopt;
    int value = 0;
    // A y at or below the baseline leaves the value at 0; between the top and the baseline, the
    // height above the baseline is rounded in 10-twip steps.
    if (yTwips <= 0)
        value = kPointMaximum;
    else if (yTwips < kBaseline)
        value = static_cast<int>(sound_controls::NearestEven(kBaseline - yTwips, 10));
    return DrawnPoint {static_cast<int>(point), value};
}

std::array<int, kPoints> MacroPoints(Macro macro)
{
    std::array<int, kPoints> points {};
    // Linear Up climbs 0, 10 ... 100 and Linear Down falls 100 ... 0, so across eleven points both
    // stay within 0..kPointMaximum.
    for (int i = 0; i < kPoints; ++i) {
        switch (macro) {
        case Macro::Initialize:
            points[static_cast<std::size_t>(i)] = 0;
            break;
        case Macro::LinearUp:
            points[static_cast<std::size_t>(i)] = 10 * i;
            break;
        case Macro::LinearDown:
            points[static_cast<std::size_t>(i)] = 100 - 10 * i;
            break;
        }
    }
    return points;
}

} // namespace tonesmith::generator
