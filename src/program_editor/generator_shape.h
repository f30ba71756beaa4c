#pragma once
// The tracking generator's curve as data: eleven points 0..100 on a bar graph, the input it
// follows, the three preset curves, and where a drawing pointer lands. Pointer arithmetic rounds
// halves to even, so a stroke gives the same points on every screen.

#include <array>
#include <optional>
#include <string_view>

namespace tonesmith::generator {

inline constexpr int kInputField = 108;
inline constexpr int kFirstPointField = 109;
inline constexpr int kPoints = 11;
inline constexpr int kPointMaximum = 100;
inline constexpr int kInputCount = 23;

// The graph `points`, twips: its size, where each bar stands and where bars start.
inline constexpr int kGraphWidth = 2925;
inline constexpr int kGraphHeight = 1095;
inline constexpr int kBarBottom = 1015;
inline constexpr int kBarLineWidth = 5;
inline constexpr std::array<int, kPoints> kBarX = {70, 340, 610, 870, 1140, 1410, 1680, 1950, 2220, 2490, 2760};
// Top of a bar for a point value.
constexpr int BarTop(int value)
{
    return 1000 - 10 * value;
}

// The input list, value = position. Two names keep the trailing blank they always had.
inline constexpr std::array<std::string_view, kInputCount> kInputNames = {"Note Number", "Velocity", "Release Velocity",
    "Aftertouch", "Poly Pressure", "Modul Wheel", "Pitch Wheel", "MIDI Volume", "Sustain Pedal", "Pedal 1", "Pedal 2",
    "Pitch LFO", "Filter LFO", "Amp LFO", "Pitch Envelope", "Filter Envelope", "Amp Envelope", "Random ",
    "Trigger Rate", "Controller A ", "Controller B", "Controller C", "Controller D"};
// Empty for a value outside the list.
std::string_view InputName(int value);

// A drawing pointer at (x, y) twips in the graph: which point it sets and to what, or nothing
// when it is left or right of every bar. Above the graph's top gives 100, at or below the
// baseline (y 1000) gives 0.
struct DrawnPoint {
    int point = 0;
    int value = 0;
    friend bool operator==(const DrawnPoint&, const DrawnPoint&) = default;
};
std::optional<DrawnPoint> DrawAt(int xTwips, int yTwips);

// The "MACROS" list.
enum class Macro { Initialize, LinearUp, LinearDown };
inline constexpr std::array<std::string_view, 3> kMacroNames = {"Initialize", "Linear Up", "Linear Down"};
std::array<int, kPoints> MacroPoints(Macro macro);

} // namespace tonesmith::generator
