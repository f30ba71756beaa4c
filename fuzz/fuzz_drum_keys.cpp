// Arbitrary bytes as a drum-key set-up file (DrumKit.ini or a ".dms" of the calibration window).
// Besides memory errors it traps when a taken file holds a value its table cannot, or when a taken
// table does not survive being written and read again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "drums/drum_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tonesmith;
    const DrumKeysRead read = ReadDrumKeys(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.table.has_value() == read.complaint.empty()) {
        if (!read.table) return 0;
        for (std::size_t p = 0; p < kDrumPadCount; ++p)
            if (read.table->notes[p] < 0 || read.table->notes[p] > 127 || read.table->channels[p] < 0
                || read.table->channels[p] > 15)
                __builtin_trap();
        const DrumKeysRead again = ReadDrumKeys(DrumKeysText(*read.table));
        if (!again.table || !(*again.table == *read.table)) __builtin_trap();
        return 0;
    }
    __builtin_trap();
}
