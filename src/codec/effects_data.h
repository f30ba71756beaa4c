#pragma once
#include <array>
#include <cstdint>

namespace tonesmith {

// Index 10 the configuration (0..4), 11..87 that configuration's parameters.
using EffectsData = std::array<std::int16_t, 91>;

}  // namespace tonesmith
