#pragma once
// Text layout of the three settings files: tonesmith.ini, oxw.ini and DrumKit.ini.
// Pure conversions between bytes and records; the file access lives in settings_files.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/editor_settings.h"
#include "session/settings_types.h"

namespace tonesmith {

inline constexpr std::string_view kSettingsSection = "[OX Editor]";
inline constexpr std::string_view kPlacementSection = "[OX Settings]";
inline constexpr std::string_view kDrumKitSection = "[Drum Calibration]";
inline constexpr std::string_view kPortsSection = "[Ports]";
inline constexpr int kSettingsLineCount = 20;   // section line included
inline constexpr int kDrumKitLineCount = 49;    // section line included
inline constexpr std::size_t kSettingsReadLimit = 1000;

// Lenient number: leading blanks skipped, the number ends at the first character that cannot
// continue it (sign, digits, one decimal point, exponent), no number gives nullopt.
std::optional<double> LenientNumber(std::string_view text);
// LenientNumber rounded half away from zero and held to the 16-bit range; no number gives 0.
std::int16_t LenientInt16(std::string_view text);

// A line counts as true when it reads "True", "yes" or "1" in any case (blanks around it ignored).
bool IsTrueWord(std::string_view text);

// False for bytes that are no settings file at all: the section line is missing or control
// characters other than line breaks and tabs appear in the part that is read.
bool LooksLikeSettings(std::string_view bytes);

// Splits at CR LF; a bare LF ends a line too (a file saved by a Unix editor still reads).
std::vector<std::string> SplitLines(std::string_view bytes);

// The fresh-start file spells the boolean defaults "false"; later writes use the words
// a boolean converts to ("True", "False").
enum class BoolSpelling { Capitalised, LowerCase };

// Reads at most kSettingsReadLimit bytes; lines missing from the text leave 0 or empty
// (not the fresh-start defaults).
EditorSettings SettingsFromText(std::string_view bytes);
// Twenty lines, each followed by CR LF.
std::string SettingsToText(const EditorSettings& settings, BoolSpelling spelling = BoolSpelling::Capitalised);

// The placement as read; a value whose line is missing or holds no number is empty.
PlacementToApply PlacementFromText(std::string_view bytes);
// Keeps only the values the screen allows: top and left from 0 up to half the screen,
// height and width above 3000 twips.
PlacementToApply PlacementAllowed(const PlacementToApply& read, int screenHeightTwips, int screenWidthTwips);
std::string PlacementToText(const MainWindowPlacement& placement);

// "[Ports]" and one "Role=name" line per port; unknown lines are ignored.
RememberedPorts RememberedPortsFromText(std::string_view bytes);
std::string RememberedPortsToText(const RememberedPorts& ports);

DrumKitTable DrumKitFromText(std::string_view bytes);
std::string DrumKitToText(const DrumKitTable& table);

}  // namespace tonesmith
