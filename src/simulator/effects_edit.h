#pragma once
// Effect edits applied to a stored effects dump. The editor never rebuilds an effects dump, so the
// module's side of an effect edit is written here: the edit address names a field of the dump's
// current configuration, and the field's bits are rewritten in place.

#include <cstdint>
#include <optional>
#include <span>

#include "codec/effects_layout.h"
#include "simulator/dump_bits.h"

namespace tonesmith::sim {

inline constexpr int kEffectsConfigurations = kEffectsConfigurationCount;

// `midi` is the 75 packed bytes between the header and F7 of an effects dump.
int EffectsConfiguration(std::span<const std::uint8_t> midi);
bool SetEffectsConfiguration(std::span<std::uint8_t> midi, int configuration);
// False when the current configuration has no parameter at that address, or when the parameter
// is not part of the layout its type field selects (a detune has no shape).
bool ApplyEffectEdit(std::span<std::uint8_t> midi, int group, int function, int page, int pot, int value);
// The value field `field` holds in the dump's configuration (as the editor decodes it), or
// nothing when the configuration does not carry it.
std::optional<int> EffectFieldValue(std::span<const std::uint8_t> midi, int field);
// A plausible setting of `configuration` (every field within its bits, choices small enough for
// every type list).
void FillEffects(SimRandom& random, std::span<std::uint8_t> midi, int configuration);

}  // namespace tonesmith::sim
