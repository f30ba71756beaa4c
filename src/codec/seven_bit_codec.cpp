#include "codec/seven_bit_codec.h"

#include <algorithm>

namespace tonesmith {

void UnpackBits(std::span<const std::uint8_t> midi, std::span<std::uint8_t> data)
{
    std::size_t in = 0;
    for (std::size_t out = 0; out < data.size(); out += kGroupDataBytes, in += kGroupMidiBytes) {
        std::uint64_t group = 0;
        if (in + kGroupMidiBytes <= midi.size()) {
            for (std::size_t i = 0; i < kGroupMidiBytes; ++i)
                group |= std::uint64_t(midi[in + i] & 0x7F) << (7 * i);
        } else {
            for (std::size_t i = 0; in + i < midi.size(); ++i)
                group |= std::uint64_t(midi[in + i] & 0x7F) << (7 * i);
        }
        const std::size_t n = std::min(kGroupDataBytes, data.size() - out);
        for (std::size_t j = 0; j < n; ++j)
            data[out + j] = static_cast<std::uint8_t>(group >> (8 * j));
    }
}

void PackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> midi)
{
    std::size_t in = 0;
    for (std::size_t out = 0; out < midi.size(); out += kGroupMidiBytes, in += kGroupDataBytes) {
        std::uint64_t group = 0;
        const std::size_t present = in < data.size() ? std::min(kGroupDataBytes, data.size() - in) : 0;
        for (std::size_t j = 0; j < present; ++j)
            group |= std::uint64_t(data[in + j]) << (8 * j);
        const std::size_t n = std::min(kGroupMidiBytes, midi.size() - out);
        for (std::size_t i = 0; i < n; ++i)
            midi[out + i] = static_cast<std::uint8_t>((group >> (7 * i)) & 0x7F);
    }
}

std::vector<std::uint8_t> UnpackStream(const SysexMessage& message, int first, int groups)
{
    std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(groups, 0)) * kGroupDataBytes);
    const auto& bytes = message.bytes();
    const std::size_t start = first > 0 ? static_cast<std::size_t>(first - 1) : 0;
    const std::size_t end = bytes.empty() ? 0 : bytes.size() - 1;  // the final F7 is no data
    const std::size_t wanted = static_cast<std::size_t>(std::max(groups, 0)) * kGroupMidiBytes;
    if (start < end) {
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
