#pragma once
// The mix dump (166 bytes: header, 158 packed MIDI bytes carrying 138 data bytes, F7) and its
// decode into MixData and back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "codec/program_data.h"
#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr std::size_t kMixDataBytes = 138;
inline constexpr std::size_t kMixMidiBytes = 158;

// Fills rows 0..15, name, flag and effects channel of `mix` from a mix dump. A message that is not
// exactly 166 bytes leaves `mix` untouched and returns false. Row 16 (the clipboard) is never touched.
bool UnpackMix(const SysexMessage& message, MixData& mix);

// The 158 packed MIDI bytes of `mix`.
void PackMixData(const MixData& mix, std::span<std::uint8_t, kMixMidiBytes> midi);
// A complete dump F0 00 00 0E 0E 0E <number> … F7 (number 100 is the edit mix).
SysexMessage PackMix(const MixData& mix, int number);

// The ten displayed name characters (code + 32) from the first twelve MIDI data bytes only, or an
// empty string when the message is too short to hold a name.
std::string PeekMixName(const SysexMessage& message);

}  // namespace tonesmith
