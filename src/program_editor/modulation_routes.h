#pragma once
// The modulation matrix's tables: the fields of the six routings of a sound, the source and
// destination lists with their captions and help texts, and the controller numbers the global
// settings give the four assignable sources. A stored value with no list entry shows as its number
// and is kept as it is. No Qt here.

#include <array>
#include <string>
#include <string_view>

#include "codec/field_tables.h"
#include "codec/global_data.h"

namespace tonesmith::modulation {

inline constexpr int kRoutes = kModulationRoutes;
inline constexpr int kSourceCount = kModulationSourceCount;  // 0..24
inline constexpr int kDestinationCount = 33;                 // 0..32
inline constexpr int kSubEditor = 13;

inline constexpr int SourceField(int route) { return ModulationSourceField(route); }
inline constexpr int DestinationField(int route) { return SourceField(route) + 1; }
inline constexpr int LevelField(int route) { return SourceField(route) + 2; }
inline constexpr int GateField(int route) { return SourceField(route) + 3; }
inline constexpr int kFirstField = kFirstModulationField;
inline constexpr int kLastField = GateField(kRoutes - 1);

inline constexpr int kLevelMin = kKeyboardSoundFields[LevelField(0)].minValue;
inline constexpr int kLevelMax = kKeyboardSoundFields[LevelField(0)].maxValue;

// The first assignable source (Control A) and the global entry holding its controller number;
// B, C and D follow.
inline constexpr int kFirstControllerSource = 19;
inline constexpr int kFirstControllerEntry = 7;

using ControllerNumbers = std::array<int, 4>;  // A..D
ControllerNumbers ControllersFrom(const GlobalData& globals);

// The caption of source v; for 19..22 with its controller number.
std::string SourceCaption(int value, const ControllerNumbers& controllers);
std::string_view SourceHelp(int value);  // empty for a value with no entry
// Destination 29 has no text of its own: it reads "Pitch", as destination 0 does.
std::string DestinationCaption(int value);

std::string_view GateCaption(int route);  // "Gate Mode" rows 1-3, "Qantize Mode" rows 4-6

inline constexpr std::string_view kLevelHelp =
    "Level of Modulation. Negative Values Increase Amount of Mod. with Negative Phase.";
inline constexpr std::string_view kGateHelp = "Gate Mode - If ON: Modulator will be Routed While Notes Are Played.";
inline constexpr std::string_view kSourceTip = "Source - Click to Change";
inline constexpr std::string_view kDestinationTip = "Destination - Click to Change";
inline constexpr std::string_view kTitle = "Sound Modulation Matrix";

}  // namespace tonesmith::modulation
