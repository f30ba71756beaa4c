// Arbitrary bytes as a single program, mix or effects file. Traps when a file is accepted that is
// not one whole message of its kind's length, or when an accepted item does not come out of the
// writer's checks unchanged.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/item_files.h"
#include "file_recipe.h"

using namespace tonesmith;
using tonesmith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        const ItemRead read = ReadItem(kind, bytes);
        Check(read.item.has_value() == read.problem.empty());
        if (!read.item) continue;
        Check(size == ItemSize(kind) && data[0] == 0xF0 && data[size - 1] == 0xF7);
        for (std::size_t i = 1; i + 1 < size; ++i) Check(data[i] < 0x80);
        const SysexMessage saved = AsSavedItem(kind, *read.item);
        Check(saved.size() == size && IsWholeItem(kind, saved.bytes()));
        Check(ReadItem(kind, saved.bytes()).item == saved);
    }
    return 0;
}
