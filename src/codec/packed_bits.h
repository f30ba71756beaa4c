#pragma once
// Reads bit fields of a dump's unpacked stream straight from its packed MIDI bytes.
// The seven-bit code keeps the bit order, so unpacked bit i is bit (i mod 7) of MIDI byte
// (i div 7); no intermediate byte array is needed. A view: the message must outlive it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/seven_bit_codec.h"
#include "codec/sysex_message.h"

namespace tonesmith {

class PackedBits {
public:
    // `dataStart` is the 0-based index of the first packed byte; the final F7 is never read.
    explicit PackedBits(const SysexMessage& message, std::size_t dataStart = kHeaderLength)
    {
        const std::size_t end = message.size() > 0 ? message.size() - 1 : 0;
        if (end > dataStart)
            midi_ = std::span(message.bytes()).subspan(dataStart, end - dataStart);
    }

    // The packed bytes the fields are read from.
    std::span<const std::uint8_t> midi() const { return midi_; }
    // Number of data bits the message carries.
    std::size_t bitCount() const { return midi_.size() * 7; }
    bool covers(int first, int last) const
    {
        return first >= 0 && last >= first && static_cast<std::size_t>(last) < bitCount();
    }

    // Bits first..last as an unsigned number, bit `first` least significant; 0 when out of range.
    std::uint32_t read(int first, int last) const
    {
        return covers(first, last) ? ReadPackedBits(midi_, first, last) : 0;
    }

private:
    std::span<const std::uint8_t> midi_;
};

}  // namespace tonesmith
