// The section scan and the bank and dump-all readers on arbitrary bytes, and on bank and dump-all
// files built from a recipe (sections in any order, cut, grown, patched). Traps when a section or
// record lies outside the file, when the scan does not start at the first byte and go on section
// by section, or when a complete bank does not survive being written and read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/bank_files.h"
#include "file_formats/section_scan.h"
#include "file_recipe.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::vector<std::uint8_t> built = (data[0] & 1) ? BuildFile(input) : std::vector<std::uint8_t>();
    const std::span<const std::uint8_t> bytes = (data[0] & 1) ? std::span<const std::uint8_t>(built) : input;

    const std::vector<Section> sections = ScanSections(bytes);
    Check(sections.size() <= 4);
    std::size_t position = 0;
    for (const Section& s : sections) {
        Check(s.offset == position && s.length == SectionLength(s.kind));
        Check(s.offset <= bytes.size() && bytes.size() - s.offset >= s.length);
        position += s.length;
    }
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects, RecordKind::Global}) {
        const auto found = FindSection(bytes, kind);
        if (found) Check(found->kind == kind);
        if (kind == RecordKind::Global) continue;
        const RecordsRead bank = ReadBank(kind, bytes);
        CheckRecords(bank, bytes, 0);
        Check(bank.records.size() <= BankCount(kind));
        if (auto complete = CompleteBank(kind, bank)) {
            const FileBytes written = BankBytes(kind, *complete);
            Check(written.ok() && written.bytes.size() == BankCount(kind) * ItemSize(kind));
            const auto again = CompleteBank(kind, ReadBank(kind, written.bytes));
            Check(again.has_value());
            for (std::size_t k = 0; k < again->size(); ++k)
                Check((*again)[k] == (*complete)[k].retargeted(UserOpcode(kind), static_cast<int>(k)));
        }
    }
    const RecordsRead all = ReadDumpAll(bytes);
    CheckRecords(all, bytes, 0);
    Check(all.records.size() <= 128 + 128 + 100 + 1);
    return 0;
}
