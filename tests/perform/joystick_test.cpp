// The joystick's mapping to controller values and the controller names of the joystick window.

#include <gtest/gtest.h>

#include "perform/joystick_mapping.h"
#include "protocol/controller_names.h"

namespace tonesmith {
namespace {

// Checks the pure mapping from a raw stick position and a button to a pair of slider values, then
// the built-in controller name list, its text-file form and the fallback rule for stored axis
// controllers. Each table row goes through the function under test and carries its description
// into the failure output, so a failing row names itself. The mapping rows and the names rows
// share no state.
constexpr AxisRange kSdl {-32768, 32767};
// A range starting at 0 has its middle at 635, so an x of 635 maps to 63 and a y of 0, the top,
// maps to 127.
constexpr AxisRange kZeroBased {0, 1270};

// One row holds the button pressed (1 plain, 2 fine, any other ignored) and the raw axis readings.
// It also holds the range used for both axes and the expected values, or nullopt when the position
// sends nothing.
struct MappingCase {
    const char* what;
    int button, x, y;
    AxisRange range;
    std::optional<JoystickValues> expected;
};

TEST(JoystickMapping, PositionsGiveTheSlidersValues)
{
    // Y runs upwards, so the smallest reading is the top, 127. Fine mode counts only the quarter
    // right of and above the middle, spread over 0..127. In the 0-based row, (960-635)*127/635 =
    // 65 and (635-320)*127/635 = 63. A 20-step range gives its offsets unscaled: 10 and 20.
    const MappingCase cases[] = {
        {"SDL right and up: both at the top", 1, 32767, -32768, kSdl, JoystickValues {127, 127}},
        {"SDL left and down: both at the bottom", 1, -32768, 32767, kSdl, JoystickValues {0, 0}},
        {"SDL centre", 1, 0, 0, kSdl, JoystickValues {63, 63}},
        {"SDL left half is not lost to 0", 1, -16384, 0, kSdl, JoystickValues {31, 63}},
        {"0-based: the plain sums", 1, 635, 0, kZeroBased, JoystickValues {63, 127}},
        {"beyond the reported range is limited", 1, 40000, -40000, kSdl, JoystickValues {127, 127}},
        {"fine mode: the corner of its quarter", 2, 32767, -32768, kSdl, JoystickValues {127, 127}},
        {"fine mode: just inside the middle", 2, 1, -2, kSdl, JoystickValues {0, 0}},
        {"fine mode 0-based: double resolution", 2, 960, 320, kZeroBased, JoystickValues {65, 63}},
        {"fine mode: the left half gives nothing", 2, -1, -20000, kSdl, std::nullopt},
        {"fine mode: the lower half gives nothing", 2, 20000, 1, kSdl, std::nullopt},
        {"another button gives nothing", 3, 0, 0, kSdl, std::nullopt},
        {"a range narrower than 127 steps", 1, 10, 0, AxisRange {0, 20}, JoystickValues {10, 20}},
    };
    // X and Y are given the same range, so none of these rows covers axes with different ranges.
    for (const auto& c : cases)
        EXPECT_EQ(MapJoystick(c.button, c.x, c.y, c.range, c.range), c.expected) << c.what;
}

TEST(ControllerNames, BuiltInListAndFile)
{
    // Named controllers read "number:name", and unnamed ones read "number: CC" with a space.
    const ControllerNames builtIn = BuiltInControllerNames();
    EXPECT_EQ(builtIn[0], "0:Bank Change");
    EXPECT_EQ(builtIn[7], "7:Volume");
    EXPECT_EQ(builtIn[10], "10:Pan");
    EXPECT_EQ(builtIn[3], "3: CC");
    EXPECT_EQ(builtIn[99], "99: CC");

    // The written text holds one name per line, each ending in CR LF. Reading it back onto the
    // built-in list must reproduce that list exactly.
    const std::string written = ControllerNamesFileText(builtIn);
    EXPECT_EQ(written.substr(0, 15), "0:Bank Change\r\n");
    EXPECT_EQ(ApplyControllerNamesFile(BuiltInControllerNames(), written), builtIn);

    struct FileCase {
        const char* what;
        std::string text;
        int index;
        std::string expected;
    } cases[] = {
        {"a line renames its controller", "a\r\nb\r\nWah\r\n", 2, "Wah"},
        {"LF alone ends a line too", "a\nb\nWah", 2, "Wah"},
        {"a short file keeps the rest", "a\r\n", 10, "10:Pan"},
        {"an empty line is an empty name", "a\r\n\r\nc\r\n", 1, ""},
    };
    // Each row starts from a fresh built-in list, so line n renames index n and indexes past the
    // file's end keep their built-in names.
    for (const auto& c : cases)
        EXPECT_EQ(
            ApplyControllerNamesFile(BuiltInControllerNames(), c.text)[static_cast<std::size_t>(c.index)], c.expected)
            << c.what;

    // A 101-line file against the 100-entry list: the extra line must be dropped, not added to the
    // list and not shifting any names.
    std::string longFile;
    for (int n = 0; n < 101; ++n)
        longFile += "name " + std::to_string(n) + "\r\n";
    const ControllerNames fromLong = ApplyControllerNamesFile(BuiltInControllerNames(), longFile);
    EXPECT_EQ(fromLong[99], "name 99") << "line 101 is ignored";
}

TEST(ControllerNames, AxisControllersFallBackToTheDefaults)
{
    // AxisController(stored, default) gives the default for 0, for negatives and for 100 or more,
    // and keeps any value from 1 to 99.
    EXPECT_EQ(AxisController(0, 10), 10);
    EXPECT_EQ(AxisController(0, 7), 7);
    EXPECT_EQ(AxisController(74, 10), 74);
    EXPECT_EQ(AxisController(99, 10), 99);
    EXPECT_EQ(AxisController(100, 10), 10) << "past the list";
    EXPECT_EQ(AxisController(-3, 7), 7);
}

} // namespace
} // namespace tonesmith
