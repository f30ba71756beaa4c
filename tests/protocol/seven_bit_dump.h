#pragma once
// Test dumps packed by hand, independently of the codec, so layouts can be checked against them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "codec/sysex_message.h"

namespace tonesmith {

// F0 00 00 0E 0E <opcode> 00, then data bytes `b` seven at a time as eight MIDI bytes, cut so the
// whole message is `length` bytes with F7 last. `b` holds a whole number of groups of seven.
inline SysexMessage SevenBitDump(int opcode, std::span<const int> b, std::size_t length)
{
    std::vector<std::uint8_t> bytes{0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(opcode), 0x00};
    for (std::size_t g = 0; g < b.size() / 7; ++g) {
        const int* x = &b[g * 7];
        const int c[8] = {x[0] & 0x7F,
                          (x[0] >> 7) + ((x[1] & 0x3F) << 1),
                          (x[1] >> 6) + ((x[2] & 0x1F) << 2),
                          (x[2] >> 5) + ((x[3] & 0x0F) << 3),
                          (x[3] >> 4) + ((x[4] & 0x07) << 4),
                          (x[4] >> 3) + ((x[5] & 0x03) << 5),
                          (x[5] >> 2) + ((x[6] & 0x01) << 6),
                          x[6] >> 1};
        for (int v : c)
            if (bytes.size() < length - 1)
                bytes.push_back(static_cast<std::uint8_t>(v));
    }
    bytes.push_back(0xF7);
    return SysexMessage(std::move(bytes));
}

}  // namespace tonesmith
