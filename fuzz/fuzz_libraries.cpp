// Arbitrary bytes as a program, mix, effects and sound library (and, for a recipe, as a bank or
// dump-all given to a library window). Traps when a record lies outside the file or is damaged,
// when a tail becomes a record, or when what was read does not survive being written and read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "file_formats/library_files.h"
#include "file_recipe.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

namespace {

void Library(RecordKind kind, std::string_view name, std::span<const std::uint8_t> bytes)
{
    const LibraryRead read = ReadLibrary(kind, name, bytes);
    const bool library = read.format.find("library") != std::string::npos;
    CheckRecords(read, bytes, library ? LabelSize(kind) : 0);
    if (!read.recognised) {
        Check(read.records.empty());
        return;
    }
    // Effects from a bank are labelled with their index; nothing else from a bank has a label.
    if (!library)
        for (const FileRecord& r : read.records)
            Check(r.label == (kind == RecordKind::Effects ? EffectsIndexLabel(r.index) : std::string()));
    if (library) {
        const std::size_t whole = bytes.size() / LibraryRecordSize(kind);
        Check(read.records.size() <= whole);
        for (const FileRecord& r : read.records) Check(r.index < whole && r.offset == r.index * LibraryRecordSize(kind));
    }
    const FileBytes written = LibraryBytes(kind, read.records);
    Check(written.ok());
    Check(written.bytes.size() == read.records.size() * LibraryRecordSize(kind));
    const LibraryRead again = ReadLibrary(kind, LibraryExtension(kind), written.bytes);
    Check(again.problems.empty() && again.records.size() == read.records.size());
    for (std::size_t k = 0; k < again.records.size(); ++k) {
        Check(again.records[k].label == read.records[k].label || LabelSize(kind) == 0);
        if (kind == RecordKind::Sound)
            Check(again.records[k].sound == read.records[k].sound);
        else
            Check(again.records[k].message == LibraryNumbered(kind, k, read.records[k].message));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    // The first byte picks raw bytes or a recipe.
    const std::vector<std::uint8_t> built = (data[0] & 1) ? BuildFile(input) : std::vector<std::uint8_t>();
    const std::span<const std::uint8_t> bytes = (data[0] & 1) ? std::span<const std::uint8_t>(built) : input;
    Library(RecordKind::Program, "x.qlp", bytes);
    Library(RecordKind::Mix, "x.QLM", bytes);
    Library(RecordKind::Effects, "x.lfx", bytes);
    Library(RecordKind::Sound, "x.qls", bytes);
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects})
        Library(kind, "bank.syx", bytes);
    return 0;
}
