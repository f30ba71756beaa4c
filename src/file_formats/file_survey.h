#pragma once
// Any file the editor reads or writes, told apart by its name and length and read whole by the
// reader of its format, and the conversion of one format into another. A conversion refuses,
// naming what does not fit, rather than drop, pad or renumber anything the user did not ask for.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "file_formats/file_records.h"

namespace tonesmith {

enum class FileShape { Item, Library, Bank, DumpAll, Cache, PlainSysex };

struct FileContents : RecordsRead {
    FileShape shape = FileShape::PlainSysex;
    std::optional<RecordKind> kind;  // the one kind the format holds; none for dump-all and plain SysEx
    std::string format;              // "program library", "mix bank", "dump-all file", "plain SysEx", ...
};

// Caches by their file names; single items, libraries, banks and "._qs" by extension (without
// regard to case); anything else by its length when it is one item, a whole bank or a dump-all
// file whose sections the scan finds, and else as plain SysEx: every whole family dump a record,
// everything else a problem.
FileContents InspectBytes(std::string_view path, std::span<const std::uint8_t> bytes);

struct ConvertOptions {
    std::optional<RecordKind> kind;  // take only records of this kind
    bool dropLabels = false;         // let labels go where the output cannot keep them
};

// The bytes `outPath` gets from `in`: its extension picks a single item (header as the editor
// saves one), a library, a bank (exactly its count, record k numbered k) or ".syx" (a whole bank
// numbered k, else every message with its header as read). Refused, writing nothing: an input
// with problems, several kinds without a chosen kind, a count the output cannot hold, sounds
// outside ".qls", labels the output cannot keep without `dropLabels`, an output of another kind.
FileBytes ConvertContents(const FileContents& in, std::string_view outPath, const ConvertOptions& options);

// One line per record: "index kind number name-or-label"; used by the text output of info. The
// index is `position`, the record's place in the whole file; without it, its place in its section.
std::string DescribeRecord(const FileRecord& record, std::optional<std::size_t> position = std::nullopt);
// "3 programs", "128 programs, 128 effects, 100 mixes, 1 global data" (in the file's order).
std::string CountSummary(const FileContents& contents);

}  // namespace tonesmith
