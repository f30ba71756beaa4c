#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/seven_bit_codec.h"
#include "codec/sysex_message.h"
#include "support/test_data.h"

namespace tonesmith::testing {

using test_data::kRealDumps;
inline SysexMessage LoadDump(const std::string& file) { return test_data::ReadDump(file); }

// The unpacked data stream of a dump, decoded independently of the layouts.
inline std::vector<std::uint8_t> DataOf(const SysexMessage& dump, std::size_t dataBytes)
{
    auto data = UnpackStream(dump, kDumpDataPosition, static_cast<int>((dataBytes + 6) / 7));
    data.resize(dataBytes);
    return data;
}

inline int Bit(const std::vector<std::uint8_t>& data, int i) { return (data[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1; }

// Stream bits first..last as a number, least significant bit first.
inline int Bits(const std::vector<std::uint8_t>& data, int first, int last)
{
    int v = 0;
    for (int i = last; i >= first; --i)
        v = v * 2 + Bit(data, i);
    return v;
}

// Stream bits that are set, for comparing whole streams.
inline std::vector<int> SetBits(const std::vector<std::uint8_t>& data)
{
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(data.size() * 8); ++i)
        if (Bit(data, i))
            out.push_back(i);
    return out;
}

inline std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

}  // namespace tonesmith::testing
