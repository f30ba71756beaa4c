// The three cache readers on arbitrary bytes and on caches built from a recipe. Traps when a slot
// lies outside the file or is damaged, when a complete cache is not written back byte for byte,
// or when a slot update changes anything but its own slot.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/bank_files.h"
#include "file_recipe.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::vector<std::uint8_t> built = (data[0] & 1) ? BuildFile(input) : std::vector<std::uint8_t>();
    const std::span<const std::uint8_t> bytes = (data[0] & 1) ? std::span<const std::uint8_t>(built) : input;

    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        const RecordsRead read = ReadCache(kind, bytes);
        CheckRecords(read, bytes, 0);
        Check(read.records.size() <= BankCount(kind));
        const std::size_t length = BankCount(kind) * ItemSize(kind);
        for (const FileRecord& r : read.records)
            if (bytes.size() == length) Check(r.offset == CacheSlotOffset(kind, r.index));
        const auto complete = CompleteBank(kind, read);
        if (!complete) continue;
        const FileBytes written = CacheBytes(kind, *complete);
        Check(written.ok());
        if (bytes.size() == length) Check(std::equal(written.bytes.begin(), written.bytes.end(), bytes.begin(), bytes.end()));
        // Slot n replaced by slot 0: only slot n changes.
        const std::size_t number = data[0] % BankCount(kind);
        const FileBytes patched = PatchCacheSlot(kind, written.bytes, number, (*complete)[0]);
        Check(patched.ok() && patched.bytes.size() == length);
        const auto after = CompleteBank(kind, ReadCache(kind, patched.bytes));
        Check(after.has_value());
        for (std::size_t k = 0; k < after->size(); ++k) Check((*after)[k] == (k == number ? (*complete)[0] : (*complete)[k]));
    }
    return 0;
}
