#pragma once
// The program and mix edit buffers: values as the editor shows them, biases removed.

#include <array>
#include <cstdint>

namespace tonesmith {

inline constexpr int kSoundCount = 4;
inline constexpr int kSoundFieldCount = 121;  // fields 0..120
inline constexpr int kDrumCount = 10;
inline constexpr int kDrumEntryCount = 18;  // entries 2..16 travel in the dump
inline constexpr int kNameLength = 10;

struct ProgramData {
    // Character code minus 32 (0..95).
    std::array<std::int16_t, kNameLength> ProgramName{};
    std::array<std::array<std::int16_t, kSoundFieldCount>, kSoundCount> SoundParams{};
    std::array<std::int16_t, kSoundCount> SoundTail{};
    // Indexed [drum][sound][entry].
    std::array<std::array<std::array<std::int16_t, kDrumEntryCount>, kSoundCount>, kDrumCount> DrumParams{};

    friend bool operator==(const ProgramData&, const ProgramData&) = default;
};

inline constexpr int kMixChannelCount = 16;
inline constexpr int kMixClipboardRow = 16;
inline constexpr int kMixEntryCount = 32;  // entries 13..31 travel in the dump

struct MixData {
    std::array<std::int16_t, kNameLength> MixName{};
    std::int16_t MixFxChannel = 0;
    std::int16_t FxPrgChannel = 0;  // the "FX Prg Channel" flag
    // Rows 0..15 the channels, row 16 the channel clipboard.
    std::array<std::array<std::int16_t, kMixEntryCount>, kMixChannelCount + 1> MixChannel{};

    friend bool operator==(const MixData&, const MixData&) = default;
};

}  // namespace tonesmith
