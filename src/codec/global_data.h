#pragma once
#include <array>
#include <cstdint>

namespace tonesmith {

// Global entries live at indices 1..19; index 0 is unused.
using GlobalData = std::array<std::int16_t, 20>;

}  // namespace tonesmith
