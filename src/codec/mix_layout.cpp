/*
 * Converts a mix between its sysex dump and MixData. The packed MIDI bytes after the header are
 * unpacked into data bytes. The header table (name, flag, effects channel) is read at byte 0, then
 * one channel table per channel at a fixed byte stride. Packing runs the same tables in the other
 * direction into zeroed bytes. PeekMixName reads only the name.
 */
#include "codec/mix_layout.h"

#include <array>

#include "codec/bit_field.h"
#include "codec/field_tables.h"
#include "codec/program_layout.h"
#include "codec/seven_bit_codec.h"

namespace tonesmith {

namespace {

static_assert(PackedSize(kMixDataBytes) == kMixMidiBytes);
// The sixteen channel blocks must end exactly at the last data bit, leaving no gap or overlap.
static_assert(kMixChannelFirstBit + kMixChannelCount * kMixChannelBits == kMixDataBytes * 8);

using HeaderValues = std::array<std::int16_t, kMixHeaderValueCount>;

// The name ends at data bit 74: a peek unpacks the first 10 data bytes, carried by the first 12 MIDI bytes.
static_assert(TableBytes(kMixHeaderFields) == 10 && PackedSize(TableBytes(kMixHeaderFields)) == 12);

static_assert(kMixChannelFirstBit % 8 == 0 && kMixChannelBits % 8 == 0);
// Because blocks start on byte boundaries, channel c begins at byte (first bit + c × block bits) /
// 8.
constexpr std::size_t ChannelByte(int channel)
{
    return static_cast<std::size_t>((kMixChannelFirstBit + channel * kMixChannelBits) / 8);
}

// Collects the name, flag and effects channel into the flat value array the header table packs
// from, using the same indices UnpackMix reads back.
HeaderValues HeaderOf(const MixData& mix)
{
    HeaderValues h{};
    for (std::size_t k = 0; k < kNameLength; ++k)
        h[k] = mix.MixName[k];
    h[kMixFlagValue] = mix.FxPrgChannel;
    h[kMixFxChannelValue] = mix.MixFxChannel;
    return h;
}

}  // namespace

bool UnpackMix(const SysexMessage& message, MixData& mix)
{
    // Any other length is rejected before mix is written, so a failed unpack leaves the caller's
    // data as it was.
    if (message.size() != kMixDumpLength)
        return false;
    std::array<std::uint8_t, kMixDataBytes> data;
    // The subspan stops before the final F7, so only the packed data bytes are unpacked.
    UnpackBits(std::span(message.bytes()).subspan(kHeaderLength, kMixMidiBytes), data);

    HeaderValues h{};
    UnpackTable<kMixHeaderFields>(data, 0, h);
    for (std::size_t k = 0; k < kNameLength; ++k)
        mix.MixName[k] = h[k];
    mix.FxPrgChannel = h[kMixFlagValue];
    mix.MixFxChannel = h[kMixFxChannelValue];
    for (int c = 0; c < kMixChannelCount; ++c)
        UnpackTable<kMixChannelFields>(data, ChannelByte(c), mix.MixChannel[static_cast<std::size_t>(c)]);
    return true;
}

void PackMixData(const MixData& mix, std::span<std::uint8_t, kMixMidiBytes> midi)
{
    // Zeroed so that bits no table covers go out as 0.
    std::array<std::uint8_t, kMixDataBytes> data{};
    PackTable<kMixHeaderFields>(HeaderOf(mix), data, 0);
    for (int c = 0; c < kMixChannelCount; ++c)
        PackTable<kMixChannelFields>(mix.MixChannel[static_cast<std::size_t>(c)], data, ChannelByte(c));
    PackBits(data, midi);
}

SysexMessage PackMix(const MixData& mix, int number)
{
    std::vector<std::uint8_t> bytes(kMixDumpLength);
    bytes[0] = 0xF0;
    bytes[3] = 0x0E;
    bytes[4] = 0x0E;
    bytes[5] = static_cast<std::uint8_t>(opcode::MixDump);
    // Masked to seven bits so the byte stays a MIDI data byte; for example, 130 becomes 2. Bytes 1
    // and 2 stay 0 from the vector's initialization.
    bytes[6] = static_cast<std::uint8_t>(number & 0x7F);
    PackMixData(mix, std::span(bytes).subspan<kHeaderLength, kMixMidiBytes>());
    bytes.back() = 0xF7;
    return SysexMessage(std::move(bytes));
}

std::string PeekMixName(const SysexMessage& message) { return PeekNameText<kMixHeaderFields>(message); }

}  // namespace tonesmith
