#include "simulator/effects_edit.h"

namespace tonesmith::sim {

namespace {
constexpr int kConfigFirstBit = 70;
constexpr int kConfigLastBit = 73;
}  // namespace

int EffectsConfiguration(std::span<const std::uint8_t> midi)
{
    return static_cast<int>(ReadPackedBits(midi, kConfigFirstBit, kConfigLastBit));
}

bool SetEffectsConfiguration(std::span<std::uint8_t> midi, int configuration)
{
    if (configuration < 0 || configuration >= kEffectsConfigurations)
        return false;
    WritePackedBits(midi, kConfigFirstBit, kConfigLastBit, static_cast<std::uint32_t>(configuration));
    return true;
}

bool ApplyEffectEdit(std::span<std::uint8_t>, int, int, int, int, int)
{
    return false;
}

void FillEffects(SimRandom&, std::span<std::uint8_t> midi, int configuration)
{
    SetEffectsConfiguration(midi, configuration);
}

}  // namespace tonesmith::sim
