// The dump-all check and list load on arbitrary bytes and on files built from a recipe. Traps when a
// fault points outside the file, when a file that passes the check does not load four whole lists,
// or when those lists do not build a file that passes again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/bank_files.h"
#include "file_formats/dump_all.h"
#include "file_recipe.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::vector<std::uint8_t> built = (data[0] & 1) ? BuildFile(input) : std::vector<std::uint8_t>();
    const std::span<const std::uint8_t> bytes = (data[0] & 1) ? std::span<const std::uint8_t>(built) : input;

    const DumpReport report = VerifyDumpAll(bytes);
    for (const DumpFault& f : report.faults) Check(f.offset < std::max<std::size_t>(bytes.size(), 1));
    const LoadedLists lists = LoadDumpAllLists(bytes);
    if (lists.programs) Check(lists.programs->size() == 128);
    if (lists.effects) Check(lists.effects->size() == 128);
    if (lists.mixes) Check(lists.mixes->size() == 100);
    if (!report.ok()) return 0;
    Check(lists.programs && lists.effects && lists.mixes && lists.global);
    Check(VerifyLists(&*lists.programs, &*lists.effects, &*lists.mixes, &*lists.global).ok());
    const FileBytes again = DumpAllBytes(*lists.programs, *lists.effects, *lists.mixes, *lists.global);
    Check(again.ok() && again.bytes.size() == kDumpAllLength);
    Check(VerifyDumpAll(again.bytes).ok());
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Effects, RecordKind::Mix})
        Check(LoadSectionList(kind, again.bytes).report.ok());
    return 0;
}
