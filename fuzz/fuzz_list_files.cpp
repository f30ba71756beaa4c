// Arbitrary bytes as a library list file. Traps when a path holds a line break or a zero byte or
// is empty, or when a list that can be written does not read back the same.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/library_files.h"
#include "file_recipe.h"

using namespace tonesmith;
using tonesmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> paths = ParseListFile(std::span<const std::uint8_t>(data, size));
    std::size_t total = 0;
    for (const std::string& p : paths) {
        Check(!p.empty() && p.find('\n') == std::string::npos && p.find('\0') == std::string::npos);
        total += p.size();
    }
    Check(total <= size);
    const FileBytes written = ListFileBytes(paths);
    if (written.ok()) Check(ParseListFile(written.bytes) == paths);
    return 0;
}
