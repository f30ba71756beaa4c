#pragma once
// The effects dump: where each parameter of each configuration sits, and the names the
// configurations and their type lists carry.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "codec/effects_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr int kEffectsConfigurationIndex = 10;
inline constexpr int kEffectsConfigurationCount = 5;
inline constexpr int kEffectsFirstField = 11;
inline constexpr int kEffectsLastField = 87;

// A run of bits of the unpacked stream, `first` least significant; first < 0: no bits.
struct BitRun {
    std::int16_t first = -1;
    std::int16_t last = -1;
    constexpr bool present() const { return first >= 0; }
    constexpr int width() const { return present() ? last - first + 1 : 0; }
};

enum class EffectCoding : std::uint8_t {
    Plain,
    Minus99,         // stored value + 99, holds -99..+99
    TwosComplement7  // Lezlie horn: raw 122..127 stand for -6..-1
};

// Where one field's value lives; `high`, when present, holds the bits above `low`'s.
struct EffectBits {
    BitRun low;
    BitRun high;
    EffectCoding coding = EffectCoding::Plain;
    constexpr bool present() const { return low.present(); }
};

// A layout that replaces the field's usual one while its type field holds typeFrom..typeTo.
struct EffectLayoutVariant {
    std::int16_t typeFrom = 0;
    std::int16_t typeTo = -1;
    EffectBits bits;
};

struct EffectFieldLayout {
    std::int16_t field = 0;
    EffectBits bits;
    std::int16_t typeField = 0;  // 0: the layout never changes
    std::array<EffectLayoutVariant, 2> variants{};
    std::uint8_t variantCount = 0;

    // The layout in force when the type field holds `typeValue`.
    constexpr const EffectBits& bitsFor(int typeValue) const
    {
        for (std::size_t i = 0; i < variantCount; ++i)
            if (typeValue >= variants[i].typeFrom && typeValue <= variants[i].typeTo)
                return variants[i].bits;
        return bits;
    }
};

// Bits 70..73 hold the configuration.
inline constexpr BitRun kEffectsConfigurationBits{70, 73};

// The value a field's bits hold in `midi`, the packed bytes between the header and F7 of an
// effects dump; 0 for a layout without bits.
int EffectValue(std::span<const std::uint8_t> midi, const EffectBits& layout);

// Field layouts of configuration 0..4 in decode order (type fields before what they govern);
// empty for other numbers. Fields not listed stay 0.
std::span<const EffectFieldLayout> EffectsLayout(int configuration);

// Fills `out` from an 83-byte effects dump: index 10 the configuration, 11..87 its parameters,
// everything else 0. A configuration above 4 fills nothing more. Any other length: false, and
// `out` is left as it was.
bool DecodeEffects(const SysexMessage& dump, EffectsData& out);

// Names the editor shows.
inline constexpr std::array<std::string_view, kEffectsConfigurationCount> kEffectsConfigurationNames{
    "#1 1 Reverb", "#2 2 Reverbs", "#3 Lezlie and Reverb", "#4 Reverb and EQ", "#5 Overdrive and Lezlie"};

inline constexpr std::array<std::string_view, 6> kPitchTypesFull{
    "Mono Chorus", "Stereo Chorus", "Mono Flange", "Stereo Flange", "Pitch Detune", "Resonator"};
// Send 3 of configurations 0 and 2, send 1 of configuration 4.
inline constexpr std::array<std::string_view, 3> kPitchTypesShort{"Mono Chorus", "Mono Flange", "Resonator"};
// Send 1 of configuration 1.
inline constexpr std::array<std::string_view, 2> kPitchTypesChorus{"Mono Chorus", "Stereo Chorus"};
inline constexpr std::array<std::string_view, 3> kDelayTypes{"Mono Delay", "Stereo Delay", "Ping-Pong"};
inline constexpr std::array<std::string_view, 2> kOverdriveTypes{"SOFT", "HARD"};
inline constexpr std::array<std::string_view, 7> kReverbTypes{"Plate 1", "Plate 2", "Room", "Hall",
                                                             "Large",   "Gate",    "Reverse"};
inline constexpr std::array<std::string_view, 2> kReverbInput1Sources{"PITCH OUT", "DELAY OUT"};
inline constexpr std::array<std::string_view, 3> kReverbInput2Sources{"SEND IN", "PITCH OUT", "DELAY IN"};
inline constexpr std::array<std::string_view, 4> kLezlieInputs{"SEND 1", "SEND 2", "SEND 3", "SEND 4"};
inline constexpr std::array<std::string_view, 11> kModulationSources{
    "AFTERTCH", "MOD WHEEL", "PITCH WH", "MIDI VOL", "SUST PED", "PEDAL 1",
    "PEDAL 2",  "CONTRL A",  "CONTRL B", "CONTRL C", "CONTRL D"};

// Destinations of fields 83 and 86 for configuration 0..4; empty for other numbers.
std::span<const std::string_view> ModulationDestinations(int configuration);

}  // namespace tonesmith
