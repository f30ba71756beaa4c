#pragma once
// Effect edits applied to a stored effects dump. The editor never rebuilds an effects dump, so the
// module's side of an effect edit is written here: the edit address names a field of the dump's
// current configuration, and the field's bits are rewritten in place.

#include <cstdint>
#include <span>

#include "simulator/dump_bits.h"

namespace tonesmith::sim {

inline constexpr int kEffectsConfigurations = 5;

// `midi` is the 75 packed bytes between the header and F7 of an effects dump.
int EffectsConfiguration(std::span<const std::uint8_t> midi);
bool SetEffectsConfiguration(std::span<std::uint8_t> midi, int configuration);
// False when the current configuration has no parameter at that address.
bool ApplyEffectEdit(std::span<std::uint8_t> midi, int group, int function, int page, int pot, int value);
// A plausible setting of `configuration` (every field within its bits).
void FillEffects(SimRandom& random, std::span<std::uint8_t> midi, int configuration);

}  // namespace tonesmith::sim
