#pragma once
// Reads bit fields of a dump's unpacked stream straight from its packed MIDI bytes.
// The seven-bit code keeps the bit order, so unpacked bit i is bit (i mod 7) of MIDI byte
// (i div 7); no intermediate byte array is needed.

#include <cstddef>
#include <cstdint>

#include "midi/sysex_message.h"

namespace tonesmith {

class PackedBits {
public:
    // `dataStart` is the 0-based index of the first packed byte; the final F7 is never read.
    explicit PackedBits(const SysexMessage& message, std::size_t dataStart = kHeaderLength)
        : message_(message), start_(dataStart)
    {
        const std::size_t end = message.size() > 0 ? message.size() - 1 : 0;
        available_ = end > dataStart ? (end - dataStart) * 7 : 0;
    }

    // Number of data bits the message carries.
    std::size_t bitCount() const { return available_; }
    bool covers(int first, int last) const
    {
        return first >= 0 && last >= first && static_cast<std::size_t>(last) < available_;
    }

    // Bits first..last as an unsigned number, bit `first` least significant; 0 when out of range.
    std::uint32_t read(int first, int last) const
    {
        if (!covers(first, last))
            return 0;
        std::uint32_t value = 0;
        for (int i = last; i >= first; --i) {
            const auto n = static_cast<std::size_t>(i);
            value = (value << 1) | ((message_[start_ + n / 7] >> (n % 7)) & 1u);
        }
        return value;
    }

private:
    const SysexMessage& message_;
    std::size_t start_;
    std::size_t available_;
};

}  // namespace tonesmith
