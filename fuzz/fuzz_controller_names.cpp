// Arbitrary bytes as "joycnt.ini", the joystick window's controller names.
// Besides memory errors it traps when a name holds a line break, when the list does not keep its
// hundred entries, or when the names read do not survive being written and read again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "protocol/controller_names.h"

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tonesmith;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ControllerNames read = ApplyControllerNamesFile(BuiltInControllerNames(), bytes);
    Check(read.size() == static_cast<std::size_t>(kControllerNameCount));
    for (const std::string& name : read)
        Check(name.find('\n') == std::string::npos);
    Check(ApplyControllerNamesFile(BuiltInControllerNames(), ControllerNamesFileText(read)) == read);
    // A stored controller number from the first bytes always lands inside the list.
    if (size >= 2) {
        const int stored = static_cast<std::int16_t>(data[0] << 8 | data[1]);
        const int axis = AxisController(stored, 10);
        Check(axis >= 1 && axis < kControllerNameCount);
    }
    return 0;
}
