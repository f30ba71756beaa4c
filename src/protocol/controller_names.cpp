/*
 * Builds, reads and writes the table of controller names. BuiltInControllerNames fills every slot
 * with a generic label and then overwrites the standard controllers from a fixed list.
 * ApplyControllerNamesFile lays the lines of a text file over such a table, and
 * ControllerNamesFileText writes a table back out, one line per controller. AxisController picks
 * between an axis's stored controller and its default.
 */
#include "protocol/controller_names.h"

#include <utility>

namespace tonesmith {

namespace {

// Controllers with a standard meaning; the parameter-number controllers (98, 99) move nothing
// from a slider and are listed as plain CCs.
constexpr std::pair<int, std::string_view> kStandardNames[] = {
    {0, "Bank Change"},
    {1, "Modulation"},
    {2, "Breath"},
    {4, "Foot Control"},
    {5, "Portamento Time"},
    {6, "Data Entry"},
    {7, "Volume"},
    {8, "Balance"},
    {10, "Pan"},
    {11, "Expression"},
    {12, "Effect Control 1"},
    {13, "Effect Control 2"},
    {16, "General Purpose 1"},
    {17, "General Purpose 2"},
    {18, "General Purpose 3"},
    {19, "General Purpose 4"},
    {32, "Bank Change LSB"},
    {33, "Modulation LSB"},
    {34, "Breath LSB"},
    {36, "Foot Control LSB"},
    {37, "Portamento Time LSB"},
    {38, "Data Entry LSB"},
    {39, "Volume LSB"},
    {40, "Balance LSB"},
    {42, "Pan LSB"},
    {43, "Expression LSB"},
    {64, "Sustain"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft Pedal"},
    {68, "Legato"},
    {69, "Hold 2"},
    {70, "Sound Variation"},
    {71, "Resonance"},
    {72, "Release Time"},
    {73, "Attack Time"},
    {74, "Brightness"},
    {75, "Decay Time"},
    {76, "Vibrato Rate"},
    {77, "Vibrato Depth"},
    {78, "Vibrato Delay"},
    {80, "General Purpose 5"},
    {81, "General Purpose 6"},
    {82, "General Purpose 7"},
    {83, "General Purpose 8"},
    {84, "Portamento Control"},
    {91, "Reverb Depth"},
    {92, "Tremolo Depth"},
    {93, "Chorus Depth"},
    {94, "Detune Depth"},
    {95, "Phaser Depth"},
    {96, "Data Increment"},
    {97, "Data Decrement"},
};

} // namespace

ControllerNames BuiltInControllerNames()
{
    ControllerNames names;
    // Every slot first gets "n: CC", so controllers missing from the list still have a name. That
    // label has a space after the colon and the standard ones do not: 3 gives "3: CC", 7 gives
    // "7:Volume".
    for (int n = 0; n < kControllerNameCount; ++n)
        names[static_cast<std::size_t>(n)] = std::to_string(n) + ": CC";
    for (const auto& [n, name] : kStandardNames)
        names[static_cast<std::size_t>(n)] = std::to_string(n) + ":" + std::string(name);
    return names;
}

ControllerNames ApplyControllerNamesFile(ControllerNames names, std::string_view text)
{
    std::size_t line = 0;
    // Stops after 100 lines or when the text runs out. A trailing newline empties the text, so it
    // adds no extra entry. An empty line in the middle does replace its entry with an empty name.
    while (!text.empty() && line < names.size()) {
        const std::size_t end = text.find('\n');
        std::string_view entry = text.substr(0, end);
        // Drops the CR of a CR LF ending, so a file written by ControllerNamesFileText reads back
        // unchanged.
        if (!entry.empty() && entry.back() == '\r') entry.remove_suffix(1);
        names[line++] = std::string(entry);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return names;
}

std::string ControllerNamesFileText(const ControllerNames& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\r\n";
    return text;
}

int AxisController(int stored, int defaultController)
{
    // Zero and negative numbers count as none too. A stored 0 on the X axis gives 10, while a
    // stored 11 stays 11.
    if (stored <= 0 || stored >= kControllerNameCount) return defaultController;
    return stored;
}

} // namespace tonesmith
