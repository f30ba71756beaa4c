#pragma once
// Seven-bit transport of the module's dump data: eight MIDI bytes carry seven data bytes,
// data bit i being MIDI bit i (bit i mod 7 of MIDI byte i div 7).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith {

inline constexpr std::size_t kGroupDataBytes = 7;
inline constexpr std::size_t kGroupMidiBytes = 8;
// Dumps start their packed data at this 1-based message position.
inline constexpr int kDumpDataPosition = 8;

// MIDI bytes needed to carry `dataBytes` data bytes (a partial last group uses only what its bits need).
constexpr std::size_t PackedSize(std::size_t dataBytes) { return (dataBytes * 8 + 6) / 7; }

// Decodes `midi` into `data`, filling every byte of `data`. MIDI bytes beyond `midi` count as 0,
// and bit 7 of a MIDI byte is ignored so a stray high byte cannot leak into a neighbour.
void UnpackBits(std::span<const std::uint8_t> midi, std::span<std::uint8_t> data);
// Encodes `data` into `midi`, filling every byte of `midi`; data bytes beyond `data` count as 0.
void PackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> midi);

// One field read or written in place in packed MIDI bytes: the code keeps the bit order, so data bit i
// is bit (i mod 7) of MIDI byte (i div 7). Bits beyond `midi` read as 0 and are never written.
std::uint32_t ReadPackedBits(std::span<const std::uint8_t> midi, int first, int last);
// Stores the low (last - first + 1) bits of `value`, least significant at `first`.
void WritePackedBits(std::span<std::uint8_t> midi, int first, int last, std::uint32_t value);

// `groups` groups of 8 MIDI bytes from 1-based position `first` of the message → groups × 7 data bytes.
// Only bytes before the final F7 are read; a short last group decodes from the bytes present.
std::vector<std::uint8_t> UnpackStream(const SysexMessage& message, int first, int groups);
// The first `count` data bytes (low 8 bits of each) → PackedSize(count) MIDI bytes, no header, no F7.
std::vector<std::uint8_t> PackStream(std::span<const std::uint8_t> data, std::size_t count);
std::vector<std::uint8_t> PackStream(std::span<const std::int16_t> data, std::size_t count);

}  // namespace tonesmith
