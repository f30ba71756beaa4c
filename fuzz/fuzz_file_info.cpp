// Arbitrary bytes (or a recipe-built bank or dump-all) under every file name the inspector tells
// apart, then converted into every output format. Traps when a record lies outside the file, or
// when anything convert writes does not read back cleanly as what it was written as.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/file_survey.h"
#include "file_recipe.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

namespace {

constexpr const char* kNames[] = {"x.qsp", "x.qsm", "x.qfx", "x.qlp", "x.qlm", "x.lfx", "x.qls",
                                  "x.qbp", "x.qbm", "x.bfx", "x._qs", "usprbk.dat", "usmxbk.dat",
                                  "0fxbk.syx", "x.syx"};
constexpr const char* kOutputs[] = {"o.qsp", "o.qsm", "o.qfx", "o.qlp", "o.qlm", "o.lfx", "o.qls",
                                    "o.qbp", "o.qbm", "o.bfx", "o.syx"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::span<const std::uint8_t> input(data + 2, size - 2);
    const std::vector<std::uint8_t> built = (data[0] & 1) ? BuildFile(input) : std::vector<std::uint8_t>();
    const std::span<const std::uint8_t> bytes = (data[0] & 1) ? std::span<const std::uint8_t>(built) : input;
    const char* name = kNames[data[1] % std::size(kNames)];
    const FileContents contents = InspectBytes(name, bytes);
    for (const FileRecord& r : contents.records) {
        Check(r.offset <= bytes.size());
        Check(!DescribeRecord(r).empty());
    }
    (void)CountSummary(contents);
    ConvertOptions options;
    options.dropLabels = (data[0] & 2) != 0;
    if (data[0] & 4) options.kind = static_cast<RecordKind>((data[0] >> 3) % 5);
    for (const char* out : kOutputs) {
        const FileBytes file = ConvertContents(contents, out, options);
        Check(file.ok() == file.refusal.empty());
        if (!file.ok()) continue;
        const FileContents again = InspectBytes(out, file.bytes);
        Check(again.problems.empty());
    }
    return 0;
}
