#pragma once
// The fixed option-name lists the editor windows show for choice parameters, and note names.

#include <array>
#include <string>
#include <string_view>

namespace tonesmith {

inline constexpr std::array<std::string_view, 3> kPortaModeNames = {"Exponential", "Linear", "1-Speed"};
inline constexpr std::array<std::string_view, 4> kKeyModeNames = {"MONO", "POLY", "1-PITCH", "1-PMONO"};
inline constexpr std::array<std::string_view, 2> kPitchModeNames = {"NORMAL", "EQUAL"};
inline constexpr std::array<std::string_view, 8> kLfoWaveNames = {
    "SINE", "TRIANGLE", "SQUARE", "UP SAW", "DN SAW", "RANDOM+-", "NOISE", "RANDOM+"};
// The third controller really is spelled with a lower-case c.
inline constexpr std::array<std::string_view, 23> kModulationSourceNames = {
    "Note Number", "Velocity", "Release Vel", "Aftertouch", "Poly Pressure", "Modul Wheel",
    "Pitch Wheel", "MIDI Volume", "Sustain Pedal", "Pedal 1", "Pedal 2", "Pitch LFO",
    "Filter LFO", "Amp LFO", "Pitch Envel", "Filter Envel", "Amp Envel", "Random",
    "Trigger Rate", "Controller A", "Controller B", "Controller c", "Controller D"};
inline constexpr std::array<std::string_view, 4> kEnvelopeTriggerNames = {"NORMAL", "FREERUN", "RESET", "RESET -FREE"};
inline constexpr std::array<std::string_view, 4> kLfoTriggerNames = {"MONO", "POLY", "KEYMONO", "KEYPOLY"};
inline constexpr std::array<std::string_view, 13> kVelocityCurveNames = {
    "LINEAR", "1of2XFD", "2of2XFD", "1of3XFD", "2of3XFD", "3of3XFD", "1of4XFD",
    "2of4XFD", "3of4XFD", "4of4XFD", "INVERTED", "MAXIMUM", "MINIMUM"};

inline constexpr int kNoteNameCount = 144;

// Note n (0..143) as "C -2", "C# -2" .. "B 9"; empty outside that range.
std::string NoteName(int note);
// All 144, position n is MIDI note n.
std::array<std::string, kNoteNameCount> NoteNames();

}  // namespace tonesmith
