#pragma once
// Bank files (".qbp", ".qbm", ".bfx" or ".syx"), the three cache files of the user banks and the
// dump-all file: each a plain run of whole family messages with no header or trailer. Sections
// are found by the section scan; a written bank numbers record k with k, as the module numbers
// its own dumps, so sending the file puts every item back in its own slot.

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

// ---- bank files -------------------------------------------------------------------------------

// ".qbp", ".qbm", ".bfx"; empty for sounds and the global data.
std::string_view BankExtension(RecordKind kind);
// The kind a bank extension names, without regard to case; nothing for ".syx" or others.
std::optional<RecordKind> BankKindOfPath(std::string_view path);

// The records of `kind` in a bank file: a file of the bank's exact length or a dump-all file,
// the section found by the scan. A file of another length, or one whose scan finds no section
// of the kind, gives a problem and no records. Records keep their headers as read.
RecordsRead ReadBank(RecordKind kind, std::span<const std::uint8_t> bytes);

// The same from a file. A file longer than a dump-all is refused before it is read.
RecordsRead ReadBankFile(RecordKind kind, const std::string& path);

// The items of a complete bank of `kind`, slot k from record k, when every slot was accepted.
std::optional<std::vector<SysexMessage>> CompleteBank(RecordKind kind, const RecordsRead& read);

// Exactly BankCount(kind) whole items; record k gets the header F0 00 00 0E 0E <user opcode> k.
// Anything else is refused, naming the items that do not fit.
FileBytes BankBytes(RecordKind kind, std::span<const SysexMessage> items);

// ---- caches -----------------------------------------------------------------------------------

// "usprbk.dat", "usmxbk.dat", "0fxbk.syx"; empty for sounds and the global data.
std::string_view CacheFileName(RecordKind kind);
// The kind whose cache a path's file name is (compared exactly, as the editor writes them).
std::optional<RecordKind> CacheKindOfPath(std::string_view path);

// Slot n of a cache starts at n × item size: 408, 166 or 83.
std::size_t CacheSlotOffset(RecordKind kind, std::size_t number);

// The slots of a cache file: exactly the bank's length, slot n from offset n × item size, with a
// user or an edit header alike; also a dump-all file, the section found by the scan. A damaged slot is a problem and leaves that slot out.
RecordsRead ReadCache(RecordKind kind, std::span<const std::uint8_t> bytes);

// The same from a file; a missing or unreadable file is a problem like any other.
RecordsRead ReadCacheFile(RecordKind kind, const std::string& path);

// Exactly BankCount(kind) whole items, headers kept as they are. Anything else is refused.
FileBytes CacheBytes(RecordKind kind, std::span<const SysexMessage> slots);

// `cache` (exactly the bank's length) with slot `number` replaced by `item`, a whole item of
// `kind`, the length unchanged. Refused for another cache length, number or item.
FileBytes PatchCacheSlot(RecordKind kind, std::span<const std::uint8_t> cache, std::size_t number,
                         const SysexMessage& item);

// ---- dump-all ---------------------------------------------------------------------------------

// "._qs"; the dump-all file is also saved as ".syx".
inline constexpr std::string_view kDumpAllExtension = "._qs";

// Every section of a dump-all file (exactly 79,479 bytes), found by the scan in any order:
// programs, effects, mixes and the global dump, each record with its kind and index in its
// section. A missing section is a problem.
RecordsRead ReadDumpAll(std::span<const std::uint8_t> bytes);

RecordsRead ReadDumpAllFile(const std::string& path);

// programs, effects, mixes and the global dump, in this order, each bank numbered k. Refused
// unless each bank is complete and whole and the global dump is one whole message.
FileBytes DumpAllBytes(std::span<const SysexMessage> programs, std::span<const SysexMessage> effects,
                       std::span<const SysexMessage> mixes, const SysexMessage& global);

}  // namespace tonesmith
