#pragma once
// The dump-all manager's data: three slot lists and the global record, loaded from dump-all and
// bank files, checked before they are saved or sent, and the bank side of the save-as-bank
// routine. A check names every fault by where it sits, so a musician never restores a memory image
// that the module would take half of.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/sysex_message.h"
#include "file_formats/file_records.h"

namespace tonesmith {

// One fault: where, in which section and record, what was expected and what was there.
struct DumpFault {
    std::size_t offset = 0;                // in the file (or where the record would be written)
    std::optional<RecordKind> section;     // none: the file as a whole
    std::optional<std::size_t> record;     // the record's place in its section
    std::string expected;
    std::string found;

    friend bool operator==(const DumpFault&, const DumpFault&) = default;
};

// "offset 52231, effects record 0: expected F7, found 0x05".
std::string FaultText(const DumpFault& fault);

struct DumpReport {
    std::vector<DumpFault> faults;
    bool ok() const { return faults.empty(); }
    // The first `shown` faults one per line (CR LF between them), the rest counted.
    std::string text(std::size_t shown = 10) const;
};

// What is wrong with one record of `kind` placed at `offset`: its length, the family header, an
// opcode of the kind (user or edit dump), data bytes below 0x80 and the final F7. Nothing when whole.
std::optional<DumpFault> RecordFault(RecordKind kind, std::span<const std::uint8_t> bytes, std::size_t offset,
                                     std::size_t record);

// A dump-all file: exactly 79,479 bytes; programs, effects, mixes and the global dump each once,
// in any order, with 128, 128, 100 and 1 whole records of their kind; nothing left over.
DumpReport VerifyDumpAll(std::span<const std::uint8_t> bytes);

// The lists about to be saved or sent, as they would lie in a dump-all file. A kind that is not
// given (nullptr) is not checked; the counts are 128, 128, 100 and one global dump.
DumpReport VerifyLists(const std::vector<SysexMessage>* programs, const std::vector<SysexMessage>* effects,
                       const std::vector<SysexMessage>* mixes, const SysexMessage* global);

// Slots as a load puts them in a list: the section's fixed count of fixed-size records, each kept
// exactly as it lies in the file.
struct LoadedLists {
    std::optional<std::vector<SysexMessage>> programs, effects, mixes;
    std::optional<SysexMessage> global;
    DumpReport report;  // the check of the file, or of the section a bank load took
};

// A dump-all file (any length is judged by the caller): every section the scan finds, the first
// of each kind.
LoadedLists LoadDumpAllLists(std::span<const std::uint8_t> bytes);

// The section of `kind` (programs, effects, mixes or the global dump) in a bank, global or dump-all
// file; nothing in that list when the scan finds none.
LoadedLists LoadSectionList(RecordKind kind, std::span<const std::uint8_t> bytes);

// ---- save-as-bank -----------------------------------------------------------------------------

struct SaveDialogText {
    std::string title;
    std::string defaultSuffix;
    std::vector<std::string> filters;  // "OX Program Bank(*.qbp)", ...
};

// The save dialog of the routine for `kind` and the letter 'b' (bank), 'l' (library) or 's'
// (SysEx): the letter's format comes first. Effects default to ".bfx" and ".syx" for 'b' and 's'.
SaveDialogText SaveAsBankDialog(RecordKind kind, char letter);

// A name ending in the kind's bank extension or in "syx" (any case) is a bank; anything else a
// library.
bool SavesAsBank(RecordKind kind, std::string_view path);

enum class BankQuestion { None, Fill, Cut };
// What a bank of `count` items asks before it is written.
BankQuestion QuestionFor(RecordKind kind, std::size_t count);
// The question's text, lines joined with CR LF.
std::string QuestionText(RecordKind kind, BankQuestion question);

// The file the routine writes for `items` under `path`: a bank filled with initial items or cut to
// its count, record k numbered k; else a library of the items. Refused when an item is not whole.
FileBytes SaveAsBankBytes(RecordKind kind, std::span<const FileRecord> items, std::string_view path);

}  // namespace tonesmith
