/*
 * Converts dump data between 8-bit bytes and MIDI's 7-bit bytes, seven data bytes to each group of
 * eight MIDI bytes. UnpackBits and PackBits run whole groups through 64-bit lane shuffles (Gather,
 * Spread) and finish any partial group bit by bit. ReadPackedBits and WritePackedBits reach single
 * fields in place without unpacking. UnpackStream finds the packed bytes between a message's
 * header and its final F7 and feeds them to UnpackBits; PackStream sizes its output with
 * PackedSize and calls PackBits.
 */
#include "codec/seven_bit_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tonesmith {

namespace {

// Puts n bytes (at most 8) into the low bytes of the result, byte 0 lowest, whatever the host's
// byte order.
std::uint64_t LoadLittle(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(p[i]) << (8 * i);
    }
    return v;
}

void StoreLittle(std::uint64_t v, std::uint8_t* p, std::size_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &v, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Eight MIDI bytes (one per byte lane, bit 7 dropped) → 56 contiguous bits, closing the gaps
// between lanes in three halving steps.
std::uint64_t Gather(std::uint64_t x)
{
    // Each lane now holds 7 bits at bit 8k. Each step merges neighbouring fields: 7-bit pairs into
    // 14 bits at 16-bit spacing, then 28 bits at 32-bit spacing, then one 56-bit run. For example,
    // lane 1's bits 8..14 move to 7..13, next to lane 0's bits 0..6.
    x &= 0x7F7F7F7F7F7F7F7FULL;
    x = (x & 0x007F007F007F007FULL) | ((x & 0x7F007F007F007F00ULL) >> 1);
    x = (x & 0x00003FFF00003FFFULL) | ((x & 0x3FFF00003FFF0000ULL) >> 2);
    x = (x & 0x000000000FFFFFFFULL) | ((x & 0x0FFFFFFF00000000ULL) >> 4);
    return x;
}

// 56 contiguous bits → eight MIDI bytes of 7 bits each: the same steps backwards.
std::uint64_t Spread(std::uint64_t x)
{
    // Moves bits 28..55 up to 32..59, then splits each 28-bit half into 14-bit pairs, then into
    // 7-bit lanes, so every output byte stays below 0x80.
    x = (x & 0x000000000FFFFFFFULL) | ((x & 0x00FFFFFFF0000000ULL) << 4);
    x = (x & 0x00003FFF00003FFFULL) | ((x & 0x0FFFC0000FFFC000ULL) << 2);
    x = (x & 0x007F007F007F007FULL) | ((x & 0x3F803F803F803F80ULL) << 1);
    return x;
}

}  // namespace

void UnpackBits(std::span<const std::uint8_t> midi, std::span<std::uint8_t> data)
{
    std::size_t in = 0;
    std::size_t out = 0;
    // Whole groups first, eight bytes at a time (the eighth data byte written is rewritten by the next group).
    for (; in + kGroupMidiBytes <= midi.size() && out + 8 <= data.size();
         in += kGroupMidiBytes, out += kGroupDataBytes)
        StoreLittle(Gather(LoadLittle(&midi[in], 8)), &data[out], 8);
    // The fast loop stops once fewer than 8 data bytes remain. For 350 data bytes it covers out =
    // 0..336 (49 groups), and this loop decodes the 50th group at out = 343, writing only its 7
    // bytes.
    for (; out < data.size(); out += kGroupDataBytes, in += kGroupMidiBytes) {
        std::uint64_t group = 0;
        for (std::size_t i = 0; i < kGroupMidiBytes && in + i < midi.size(); ++i)
            group |= std::uint64_t(midi[in + i] & 0x7F) << (7 * i);
        const std::size_t n = std::min(kGroupDataBytes, data.size() - out);
        for (std::size_t j = 0; j < n; ++j)
            data[out + j] = static_cast<std::uint8_t>(group >> (8 * j));
    }
}

void PackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> midi)
{
    std::size_t in = 0;
    std::size_t out = 0;
    // Whole groups first, eight bytes at a time (the eighth data byte read belongs to the next group).
    for (; in + 8 <= data.size() && out + kGroupMidiBytes <= midi.size();
         in += kGroupDataBytes, out += kGroupMidiBytes)
        StoreLittle(Spread(LoadLittle(&data[in], 8) & 0x00FFFFFFFFFFFFFFULL), &midi[out], 8);
    for (; out < midi.size(); out += kGroupMidiBytes, in += kGroupDataBytes) {
        std::uint64_t group = 0;
        // If data runs out, the group is encoded as zeros. Worked example: PackedSize(10) = 12, so
        // 10 data bytes take one full group plus 4 MIDI bytes carrying the last 3 data bytes.
        const std::size_t present = in < data.size() ? std::min(kGroupDataBytes, data.size() - in) : 0;
        for (std::size_t j = 0; j < present; ++j)
            group |= std::uint64_t(data[in + j]) << (8 * j);
        const std::size_t n = std::min(kGroupMidiBytes, midi.size() - out);
        for (std::size_t i = 0; i < n; ++i)
            midi[out + i] = static_cast<std::uint8_t>((group >> (7 * i)) & 0x7F);
    }
}

std::uint32_t ReadPackedBits(std::span<const std::uint8_t> midi, int first, int last)
{
    std::uint32_t value = 0;
    // Bits are collected from `last` down to `first`, so `first` ends up as the least significant
    // bit. Bit 79, for example, is bit 2 of MIDI byte 11. A field wider than 32 bits loses its
    // high bits.
    for (int bit = last; bit >= first; --bit) {
        const auto byte = static_cast<std::size_t>(bit / 7);
        const std::uint32_t b = bit >= 0 && byte < midi.size() ? (midi[byte] >> (bit % 7)) & 1u : 0u;
        value = (value << 1) | b;
    }
    return value;
}

void WritePackedBits(std::span<std::uint8_t> midi, int first, int last, std::uint32_t value)
{
    for (int bit = first; bit <= last; ++bit, value >>= 1) {
        // A negative position still uses up one bit of `value`, so the bits after it stay aligned.
        if (bit < 0)
            continue;
        const auto byte = static_cast<std::size_t>(bit / 7);
        // Later bits lie in bytes that are even further along, so the loop stops at the first byte
        // past the end.
        if (byte >= midi.size())
            return;
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 7));
        midi[byte] = static_cast<std::uint8_t>((value & 1u) ? midi[byte] | mask : midi[byte] & ~mask);
    }
}

std::vector<std::uint8_t> UnpackStream(const SysexMessage& message, int first, int groups)
{
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(groups, 0)) * kGroupDataBytes);
    const auto& bytes = message.bytes();
    // `first` is 1-based. With kDumpDataPosition 8, start is 7 (kHeaderLength). A value of 0 or
    // less counts as 1.
    const std::size_t start = first > 0 ? static_cast<std::size_t>(first - 1) : 0;
    const std::size_t end = bytes.empty() ? 0 : bytes.size() - 1;  // the final F7 is no data
    const std::size_t wanted = static_cast<std::size_t>(std::max(groups, 0)) * kGroupMidiBytes;
    if (start < end) {
        // For a 408-byte program dump and 50 groups: end is 407, wanted is 400, and len is 400. A
        // shorter message decodes what it has, and the rest stays zero.
        const std::size_t len = std::min(wanted, end - start);
        UnpackBits(std::span(bytes).subspan(start, len), data);
    }
    return data;
}

std::vector<std::uint8_t> PackStream(std::span<const std::uint8_t> data, std::size_t count)
{
    std::vector<std::uint8_t> midi(PackedSize(count));
    PackBits(data.first(std::min(count, data.size())), midi);
    return midi;
}

std::vector<std::uint8_t> PackStream(std::span<const std::int16_t> data, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count && i < data.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(data[i] & 0xFF);
    return PackStream(bytes, count);
}

}  // namespace tonesmith
