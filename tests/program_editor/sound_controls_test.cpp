// The sound window's pointer rules and steps, headless.
#include <gtest/gtest.h>

#include <set>

#include "program_editor/sound_controls.h"

namespace tonesmith::sound_controls {
namespace {

// Checks the sound window's helpers without widgets: how a pointer offset in twips becomes a
// slider or scrub value, where a slider's thumb sits, which steps a control accepts, the control
// table's fields, names and ranges, choice texts and menu captions, section captions, graph points
// and NearestEven. Most tests are tables of inputs and expected outputs run in a loop, printing
// the case's reason on failure. Halfway values in the slider and scrub cases are expected to land
// on the even neighbour, the rule the NearestEven cases pin down.
TEST(SoundControls, SliderPointerToValue)
{
    // d is the pointer's offset along a 1350-twip track. Vertical expectations follow lo + (hi −
    // lo) × (1350 − d) / 1350, clamped: for 0..99 and d = 225 that is 82.5, kept as 82. Envelope
    // times run the other way, lo + (hi − lo) × d / 1350, so d = 225 gives 16.5 and then 16.
    struct Case {
        Kind kind;
        int lo, hi, d, value;
        const char* why;
    } cases[] = {
        {Kind::VerticalSlider, 0, 99, -40, 99, "above the track: top value"},
        {Kind::VerticalSlider, 0, 99, 0, 99, "d = 0 is the top value"},
        {Kind::VerticalSlider, 0, 99, 1350, 0, "d = 1350 is the bottom value"},
        {Kind::VerticalSlider, 0, 99, 2000, 0, "below the track"},
        {Kind::VerticalSlider, 0, 99, 225, 82, "82.5 goes to the even 82"},
        {Kind::VerticalSlider, 0, 99, 675, 50, "49.5 goes to the even 50"},
        {Kind::VerticalSlider, 0, 99, 1, 99, "98.93 rounds to 99"},
        {Kind::VerticalSlider, -99, 99, 0, 99, "bipolar top"},
        {Kind::VerticalSlider, -99, 99, 1350, -99, "bipolar bottom"},
        {Kind::VerticalSlider, -99, 99, 675, 0, "bipolar middle"},
        {Kind::VerticalSlider, -99, 99, 225, 66, "198 - 33 - 99"},
        {Kind::VerticalSlider, -24, 24, 0, 24, "semitone top"},
        {Kind::VerticalSlider, -24, 24, 1350, -24, "semitone bottom"},
        {Kind::VerticalSlider, -24, 24, 225, 16, "48 - 8 - 24"},
        {Kind::VerticalSlider, -24, 24, 14, 24, "47.5 goes to the even 48"},
        {Kind::EnvelopeLevel, 0, 99, 225, 82, "envelope level like any vertical slider"},
        {Kind::EnvelopeTime, 0, 99, -5, 0, "left of the track"},
        {Kind::EnvelopeTime, 0, 99, 0, 0, "d = 0 is the left value"},
        {Kind::EnvelopeTime, 0, 99, 1350, 99, "d = 1350 is the right value"},
        {Kind::EnvelopeTime, 0, 99, 225, 16, "16.5 goes to the even 16"},
        {Kind::EnvelopeTime, 0, 99, 1349, 99, "98.93 rounds to 99"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SliderValue(c.kind, c.lo, c.hi, c.d), c.value) << c.why;
}

TEST(SoundControls, ThumbPositions)
{
    // The near end of a track is at 15 twips and the far end at 1365, 1350 apart; the middle of
    // −24..24 sits 675 past the top.
    EXPECT_EQ(ThumbTwips(Kind::VerticalSlider, 0, 99, 99), 15);
    EXPECT_EQ(ThumbTwips(Kind::VerticalSlider, 0, 99, 0), 1365);
    EXPECT_EQ(ThumbTwips(Kind::VerticalSlider, -24, 24, 0), 15 + 675);
    EXPECT_EQ(ThumbTwips(Kind::EnvelopeTime, 0, 99, 99), 1365);
    EXPECT_EQ(ThumbTwips(Kind::EnvelopeTime, 0, 99, 0), 15);
    // A drag that lands on a value puts the thumb where the pointer is, within a value's step.
    for (int v = 0; v <= 99; ++v) {
        // Taking away the 15-twip start turns a thumb position back into a pointer offset, so
        // every value 0..99 must survive the round trip.
        const int d = ThumbTwips(Kind::VerticalSlider, 0, 99, v) - 15;
        EXPECT_EQ(SliderValue(Kind::VerticalSlider, 0, 99, d), v) << v;
    }
}

TEST(SoundControls, ScrubPointerToValue)
{
    // x is in twips from the label's left edge; 800 twips span the whole range, counted from lo.
    // For 0..12 and x = 300 the value is 4.5, kept as 4; for −99..99 and x = 0 it is −99 + 198 ×
    // 99 / 800, about −74.5, which rounds to −74.
    struct Case {
        int lo, hi, x, value;
        const char* why;
    } cases[] = {
        {0, 12, 300, 4, "4.5 goes to the even 4"},
        {0, 12, 0, 0, "left edge"},
        {0, 12, 800, 12, "800 twips is the whole range"},
        {0, 12, -300, 0, "left of the label tracks on"},
        {0, 12, 5000, 12, "right of the label"},
        {-99, 99, 0, -74, "bipolar from the left edge starts at -99 + 25"},
        {-99, 99, -99, -99, "x = min is the minimum"},
        {-99, 99, -500, -99, "left of the label"},
        {-99, 99, 701, 99, "x - min = 800"},
        {-99, 99, 301, 0, "x - min = 400"},
        {0, 99, 400, 50, "49.5 goes to the even 50"},
        {0, 99, 800, 99, "speed top"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrubValue(c.lo, c.hi, c.x), c.value) << c.why;
}

TEST(SoundControls, StepsStayInRangeAndFitTheKind)
{
    // The five controls cover each stepping kind the cases name: a scrub label (57), a range
    // ending at 12 (11), a vertical slider (8), a horizontal envelope time (76) and a choice (25).
    const Control& delay = *ControlFor(57);
    const Control& wheel = *ControlFor(11);
    const Control& semi = *ControlFor(8);
    const Control& attack = *ControlFor(76);
    const Control& curve = *ControlFor(25);
    struct Case {
        const Control* c;
        int value;
        Direction d;
        std::optional<int> result;
        const char* why;
    } cases[] = {
        {&delay, 99, Direction::Right, std::nullopt, "delay at 99 stays"},
        {&delay, 100, Direction::Right, std::nullopt, "a delay of 100 does not step to 101"},
        {&delay, 100, Direction::Left, 99, "back into the range"},
        {&delay, 0, Direction::Left, std::nullopt, "delay at 0 stays"},
        {&delay, 5, Direction::Up, std::nullopt, "up does not fit a scrub label"},
        {&wheel, 12, Direction::Right, std::nullopt, "wheel range ends at 12"},
        {&wheel, 11, Direction::Right, 12, "wheel steps to 12"},
        {&semi, 24, Direction::Up, std::nullopt, "semitone ends at 24"},
        {&semi, -24, Direction::Down, std::nullopt, "semitone ends at -24"},
        {&semi, 0, Direction::Up, 1, "up steps a vertical slider"},
        {&semi, 0, Direction::Left, std::nullopt, "left does not fit a vertical slider"},
        {&attack, 98, Direction::Right, 99, "right steps a horizontal slider"},
        {&attack, 98, Direction::Up, std::nullopt, "up does not fit a horizontal slider"},
        {&curve, 3, Direction::Right, std::nullopt, "choices do not step"},
        {ControlFor(26), -99, Direction::Left, std::nullopt, "aftertouch depth ends at -99"},
        {ControlFor(27), 98, Direction::Right, 99, "amp LFO depth steps like the others"},
    };
    // nullopt means no step: the direction must fit the kind, and a value never moves further out
    // of its range, so a delay stored at 100 steps only left, to 99.
    for (const auto& c : cases)
        EXPECT_EQ(Step(*c.c, c.value, c.d), c.result) << c.why;
}

TEST(SoundControls, TableCoversEveryShownFieldOnce)
{
    std::set<int> fields;
    std::set<std::string> names;
    for (const Control& c : Controls()) {
        EXPECT_TRUE(fields.insert(c.field).second) << c.field;
        EXPECT_TRUE(names.insert(ControlName(c)).second) << ControlName(c);
    }
    // 71 distinct fields; the four enable pictures share field 120, which has no entry here, and
    // with them the window has 75 controls.
    EXPECT_EQ(fields.size(), 71u); // with the four enable pictures, 75 controls
    // Fields the window shows no control for return nullptr, including 109, the first past the
    // generator choice at 108.
    for (int f : {0, 1, 2, 15, 28, 31, 54, 108 + 1, 120})
        EXPECT_EQ(ControlFor(f), nullptr) << f;
    // Names join a prefix for the kind and the field number, except the LFO choices, which count
    // within their block: field 72 is LfoAmp_3.
    EXPECT_EQ(ControlName(*ControlFor(18)), "SndV_18");
    EXPECT_EQ(ControlName(*ControlFor(56)), "SndS_56");
    EXPECT_EQ(ControlName(*ControlFor(89)), "SndEnvF_89");
    EXPECT_EQ(ControlName(*ControlFor(72)), "LfoAmp_3");
}

TEST(SoundControls, RangesComeFromTheFieldTable)
{
    // Every range is the field's own, except the envelope times held to 99.
    struct Case {
        int field;
        int minimum;
        int maximum;
    };
    const Case cases[] = {
        {8, -24, 24}, {9, -99, 99}, {10, 0, 1},  {11, 0, 12}, {18, 0, 99}, {25, 0, 12}, {55, 0, 7},
        {58, 0, 3},   {76, 0, 99},  {77, 0, 99}, {78, 0, 99}, {91, 0, 99}, {93, 0, 3},  {97, -99, 99},
        {102, 0, 99}, {107, 0, 99}, {108, 0, 22},
    };
    for (const Case& c : cases) {
        const Control* control = ControlFor(c.field);
        // ASSERT ends the test at the first missing control, since the next lines dereference it.
        ASSERT_NE(control, nullptr) << c.field;
        EXPECT_EQ(control->minimum, c.minimum) << c.field;
        EXPECT_EQ(control->maximum, c.maximum) << c.field;
    }
}

TEST(SoundControls, ChoiceTextsKeepUnlistedValuesAsNumbers)
{
    // A value without a caption, negative ones included, shows as its decimal number: 13 is past
    // the last listed velocity curve.
    EXPECT_EQ(ChoiceText(Choice::VelocityCurve, 12), "MINIMUM");
    EXPECT_EQ(ChoiceText(Choice::VelocityCurve, 13), "13");
    EXPECT_EQ(ChoiceText(Choice::GeneratorInput, 22), "Controller D");
    EXPECT_EQ(ChoiceText(Choice::GeneratorInput, 27), "27");
    EXPECT_EQ(ChoiceText(Choice::EnvelopeTrigger, 3), "RESET -FREE");
    EXPECT_EQ(ChoiceText(Choice::LfoWave, -1), "-1");
    // Menu captions can differ from the label text for the same value: trigger 3 reads "RESET
    // -FREE" on the label and "RESET-FREE" in the menu.
    EXPECT_EQ(MenuCaptions(Choice::EnvelopeTrigger)[3], "RESET-FREE");
    EXPECT_EQ(MenuCaptions(Choice::VelocityCurve)[1], "1of2xFD");
    EXPECT_EQ(MenuCaptions(Choice::VelocityCurve)[9], "4of4xFD");
    EXPECT_EQ(MenuCaptions(Choice::VelocityCurve)[10], "INVERTED");
    EXPECT_EQ(MenuCaptions(Choice::GeneratorInput)[18], "Triger Rate");
    EXPECT_EQ(MenuCaptions(Choice::GeneratorInput)[21], "Controller C");
}

TEST(SoundControls, SectionsAndGraphs)
{
    EXPECT_STREQ(SectionFor(11).pasteCaption, "&Paste GENERATOR from");
    EXPECT_STREQ(SectionFor(22).pasteCaption, "&Paste AMP RANGE from");
    EXPECT_EQ(SectionFor(9).number, -1);
    const auto g = EnvelopePoints(10, 20, 50, 30, 4, 6);
    const std::array<std::pair<int, int>, 6> want
        = {{{30, 650}, {50, 650}, {100, 150}, {200, 400}, {230, 400}, {380, 650}}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(g[i].x, want[i].first) << i;
        EXPECT_EQ(g[i].y, want[i].second) << i;
    }
    // Only the two ends are fixed: a point of 0 puts its bar's top at 570 twips, and 99 puts it
    // 594 twips higher.
    EXPECT_EQ(GeneratorBarTop(0), 570);
    EXPECT_EQ(GeneratorBarTop(99), 570 - 594);
}

TEST(SoundControls, NearestEvenHandlesSigns)
{
    // NearestEven(a, b) is a / b rounded with halves going to the even integer, for either sign:
    // 2.5 gives 2, 3.5 gives 4, −3.5 gives −4 and −4/3 gives −1.
    EXPECT_EQ(NearestEven(5, 2), 2);
    EXPECT_EQ(NearestEven(7, 2), 4);
    EXPECT_EQ(NearestEven(-5, 2), -2);
    EXPECT_EQ(NearestEven(-7, 2), -4);
    EXPECT_EQ(NearestEven(-4, 3), -1);
}

} // namespace
} // namespace tonesmith::sound_controls
