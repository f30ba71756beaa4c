#pragma once
// The names of the hundred MIDI controllers the joystick window can assign to its two axes. The
// built-in list names the standard controllers ("7:Volume") and calls the rest "n: CC"; the text
// file "joycnt.ini" can rename any of them, one name per line, line n for controller n.

#include <array>
#include <string>
#include <string_view>

namespace tonesmith {

inline constexpr int kControllerNameCount = 100;
using ControllerNames = std::array<std::string, kControllerNameCount>;

ControllerNames BuiltInControllerNames();

// `names` with line n of `text` as entry n. Lines end in LF or CR LF; lines past the hundredth are
// ignored, and a short file keeps the built-in names of the rest.
ControllerNames ApplyControllerNamesFile(ControllerNames names, std::string_view text);

// The file as it is written when it is missing: every entry followed by CR LF.
std::string ControllerNamesFileText(const ControllerNames& names);

// The controller an axis uses: a stored number outside 0..99 counts as none, and none takes the
// axis's default (10 for X, 7 for Y).
int AxisController(int stored, int defaultController);

} // namespace tonesmith
