/*
 * Supplies the display text of the modulation routes: captions and help for each source, captions
 * for each destination, and a gate caption per route. A source or destination value indexes its
 * table directly, and a value outside a table falls back to its number as text or to empty help.
 */
#include "program_editor/modulation_routes.h"

namespace tonesmith::modulation {

namespace {

// Position is the source value; each of the four controller entries ends with an open bracket,
// which SourceCaption closes after appending the assigned controller number.
constexpr std::array<std::string_view, kSourceCount> kSources = {
    "Note#", "Velocity", "Release Velocity", "Aftertouch", "Polyphonic Pressure", "Modulation Wheel",
    "Pitch Wheel", "Midi Volume", "Sustain Pedal", "Pedal 1", "Pedal 2", "Pitch LFO", "Filter LFO", "Amp LFO",
    "Pitch Envelope", "Filter Envelope", "Amp Envelope", "Random", "Trigrate", "Control A (", "Control B (",
    "Control C (", "Control D (", "Track Generator", "Stepped Trk Gener",
};

// Parallel to kSources, with one help line per source value.
constexpr std::array<std::string_view, kSourceCount> kSourceHelp = {
    "Note# - Provides a Mod Signal Corresponding to Note Played (Higher Key- Higher Value).",
    "Velocity - Value of How Fast Key Goes from Key Up to Key Down.",
    "Release Velocity - Value of How Fast Key Goes from Key Down to Key Up.",
    "Aftertouch - Channel Pressure. The Harder Keys Pressed the Greater the Modulation",
    "Polypholic Pressure - Individual Pressure Key Messages.",
    "Modulation Wheel Controller Source Assignment.",
    "Pitch Wheel Value Change Controls Degree of Modulation.",
    "Midi Volume - Controller no. #7 Controls Degree of Modulation.",
    "Sustain Pedal - Controller no. #64 Controls Degree of Modulation.",
    "Pedal 1 - Controls Degree of Modulation as Assigned in Global Settings.",
    "Pedal 2 - Controls Degree of Modulation as Assigned in Global Settings.",
    "Pitch LFO - Modulation Signal Provided by Pitch LFO.",
    "Frequency LFO - Modulation Signal Provided by Filter LFO.",
    "Amplitude LFO - Modulation Signal Provided by Amplitude LFO.",
    "Pitch ENV - Modulation Signal Provided by Pitch LFO.",
    "Frequency ENV - Modulation Signal Provided by Filter Envelope.",
    "Amplitude ENV - Modulation Signal Provided by Amplitude Envelope.",
    "Random - Different Modulation Each time the Key Pressed.",
    "Trigate - Signal Provided by Monitoring of How Fast Notes are Played",
    "Controller A - Contr.# As Assigned in Global.",
    "Controller B - Contr.# As Assigned in Global.",
    "Controller C - Contr.# As Assigned in Global.",
    "Controller D - Contr.# As Assigned in Global.",
    "Tracking Generator -Source as the Output Produced by Tracking Gen. Module.",
    "Stepped Trck Gen. -Source as the Output Produced by Tracking Gen. in Stepped Mode.",
};

// Position is the destination value.
constexpr std::array<std::string_view, kDestinationCount> kDestinations = {
    "Pitch", "Filter Cutoff", "Amplitude", "Effect Send", "Pitch LFO Speed", "Pitch LFO Amplitude",
    "Pitch LFO Delay", "Pitch Env Delay", "Pitch Env Attack", "Pitch Env Decay", "Pitch Env Sust-Decay",
    "Pitch Env Release", "Pitch Env Amplitude", "Filter LFO Speed", "Filter LFO Amplitude", "Filter LFO Delay",
    "Filter Env Delay", "Filter Env Attack", "Filter Env Decay", "Filter Env Sust-Decay", "Filter Env Release",
    "Filter Env Amplitude", "Amp LFO Speed", "Amp LFO Amplitude", "Amp LFO Delay", "Amp Env Delay",
    "Amp Env Attack", "Amp Env Decay", "Amp Env Sust-Decay", "", "Amp Env Release", "Amp Env Amplitude",
    "Portamento Rate",
};

constexpr bool inSources(int v) { return v >= 0 && v < kSourceCount; }
constexpr bool inDestinations(int v) { return v >= 0 && v < kDestinationCount; }

}  // namespace

ControllerNumbers ControllersFrom(const GlobalData& globals)
{
    ControllerNumbers n{};
    // Copies consecutive global entries starting at kFirstControllerEntry, one per element of
    // ControllerNumbers; SourceCaption reads the first four.
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = globals[kFirstControllerEntry + i];
    return n;
}

std::string SourceCaption(int value, const ControllerNumbers& controllers)
{
    // A value with no table entry, such as -1, is shown as its number.
    if (!inSources(value)) return std::to_string(value);
    std::string text(kSources[static_cast<std::size_t>(value)]);
    const int controller = value - kFirstControllerSource;
    // Only the four values from kFirstControllerSource get a number: with controllers[1] at 12,
    // the second of them reads its table text followed by 12 and a closing bracket.
    if (controller >= 0 && controller < 4)
        text += std::to_string(controllers[static_cast<std::size_t>(controller)]) + ")";
    return text;
}

std::string_view SourceHelp(int value)
{
    // Out-of-range values get empty help rather than a number.
    return inSources(value) ? kSourceHelp[static_cast<std::size_t>(value)] : std::string_view{};
}

std::string DestinationCaption(int value)
{
    if (!inDestinations(value)) return std::to_string(value);
    // Value 29 has an empty table entry and takes the caption of value 0 instead.
    if (value == 29) return std::string(kDestinations[0]);
    return std::string(kDestinations[static_cast<std::size_t>(value)]);
}

// Routes 0..2, and any negative route, read Gate Mode; every higher route reads the other caption.
std::string_view GateCaption(int route) { return route < 3 ? "Gate Mode" : "Qantize Mode"; }

}  // namespace tonesmith::modulation
