#pragma once
// The program librarian's own rules on top of the shared library items: a program's row (its
// name and the wave name of each sound or "   DRUM"), its rename, which files the program
// library takes, duplicates by sound data, and the records the save routine writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/sysex_message.h"
#include "file_formats/file_records.h"
#include "library/library_items.h"

namespace tonesmith {

// A program's row: the name (10 characters and a blank) and, per sound, its wave name.
using ProgramRow = LibraryRow;
inline constexpr std::string_view kDrumCell = "   DRUM";

// Row text of a record; a record that is not 408 bytes shows a single blank and no waves.
ProgramRow ProgramRowText(const SysexMessage& record);

// The record with its name replaced: `name` cut or padded with blanks to 10 characters, each
// stored as code - 32 and capped at 95. The rest of the record is kept bit for bit.
SysexMessage RenamedProgram(const SysexMessage& record, std::string_view name);

// Whether the program librarian takes a file into its list: a ".qlp" name (any case), or a file
// of a program bank's or a dump-all's length.
bool ProgramLibraryAccepts(std::string_view path, std::optional<std::uintmax_t> fileSize);

// Duplicates: for each item, the index of the first earlier item whose sound data (unpacked bytes
// 10..349: the four sound blocks) is the same, or nothing. Header, name and model bit do not count.
// Items that are not 408 bytes are never duplicates.
std::vector<std::optional<std::size_t>> FindDuplicates(std::span<const SysexMessage> items);

class ProgramLibrary : public LibraryItems {
public:
    ProgramLibrary() : LibraryItems(RecordKind::Program) {}
};

// ---- saving -------------------------------------------------------------------------------------

// The save dialog's first filter: "b" bank, "l" library, "s" SysEx. The dialog, the bank question
// and the bytes are the save-as-bank routine's (transfer/dump_all.h), shared by every kind.
enum class SaveKind { Bank, Library, Sysex };
char SaveLetter(SaveKind kind);
// The items as the routine's records.
std::vector<FileRecord> ProgramRecords(std::span<const SysexMessage> items);

} // namespace tonesmith
