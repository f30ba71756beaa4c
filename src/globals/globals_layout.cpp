/*
 * Unpacks a global dump into signed entries: entry i takes bits 8i to 8i+7 of the packed data, and
 * three entries fold large bytes to negatives.
 */
#include "globals/globals_layout.h"

#include "midi/packed_bits.h"

namespace tonesmith {

bool DecodeGlobals(const SysexMessage& dump, GlobalData& out)
{
    if (dump.size() != kGlobalDumpLength)
        return false;
    const PackedBits bits(dump);
    out[0] = 0;
    for (int i = 1; i < static_cast<int>(out.size()); ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(bits.read(8 * i, 8 * i + 7));
    // Example: a fine-tune byte of 250 is above 99, so it becomes 250 - 256 = -6; a master-pitch
    // byte of 12 stays 12.
    auto signAbove = [&out](int index, int limit) {
        auto& v = out[static_cast<std::size_t>(index)];
        if (v > limit)
            v = static_cast<std::int16_t>(v - 256);
    };
    signAbove(kGlobalMasterPitch, 12);
    signAbove(kGlobalFineTune, 99);
    signAbove(kGlobalKeyboardTranspose, 12);
    return true;
}

}  // namespace tonesmith
