#pragma once
// What every item, library, bank, cache and dump-all file is made of: records of programs,
// mixes, effects, sounds or the global data, each judged by its exact size and framing before a
// byte of it is trusted. A reader hands back the records it accepted, each with its place in the
// file, and names everything else as a problem; it never turns a damaged record or a short tail
// into a record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/sysex_message.h"
#include "file_formats/sound_record.h"

namespace tonesmith {

enum class RecordKind { Program, Mix, Effects, Sound, Global };

// Whole user banks and the dump-all file.
inline constexpr std::size_t kProgramBankCount = 128;
inline constexpr std::size_t kMixBankCount = 100;
inline constexpr std::size_t kEffectsBankCount = 128;
inline constexpr std::size_t kProgramBankLength = kProgramBankCount * kProgramDumpLength;  // 52,224
inline constexpr std::size_t kMixBankLength = kMixBankCount * kMixDumpLength;              // 16,600
inline constexpr std::size_t kEffectsBankLength = kEffectsBankCount * kEffectsDumpLength;  // 10,624
inline constexpr std::size_t kDumpAllLength =
    kProgramBankLength + kEffectsBankLength + kMixBankLength + kGlobalDumpLength;  // 79,479
static_assert(kProgramBankLength == 52224 && kMixBankLength == 16600 && kEffectsBankLength == 10624);
static_assert(kDumpAllLength == 79479);

// Library records: a label in front of the effects dump and of the sound record.
inline constexpr std::size_t kEffectsLabelLength = 85;
inline constexpr std::size_t kEffectsLibraryRecordLength = kEffectsLabelLength + kEffectsDumpLength;  // 168
inline constexpr std::size_t kSoundLibraryRecordLength = kSoundLabelLength + kSoundRecordLength;      // 240
static_assert(kEffectsLibraryRecordLength == 168 && kSoundLibraryRecordLength == 240);

// The size of one item of `kind` (dump or sound record, no label).
std::size_t ItemSize(RecordKind kind);
// Records of a whole user bank of `kind`; 0 for sounds and the global data.
std::size_t BankCount(RecordKind kind);
// The opcode a user bank of `kind` numbers its records with (0x00, 0x0E, 0x06); -1 for sounds;
// 0x0A for the global data.
int UserOpcode(RecordKind kind);
// "program", "mix", "effects", "sound", "global".
std::string_view KindName(RecordKind kind);
// "programs", "mixes", "effects", "sounds", "global data".
std::string_view KindPlural(RecordKind kind);
// The kind a word names, singular or plural ("program", "programs", "effect", ...); nothing else.
std::optional<RecordKind> KindFromWord(std::string_view word);

// Why `bytes` is not a whole family message of `kind`: empty when it is F0 00 00 0E 0E, opcode
// and number, 7-bit data and F7, exactly ItemSize(kind) long. The opcode is not judged: files
// carry user and edit headers alike. Sounds have no framing; any 160 bytes are one.
std::string ItemFault(RecordKind kind, std::span<const std::uint8_t> bytes);
inline bool IsWholeItem(RecordKind kind, std::span<const std::uint8_t> bytes) { return ItemFault(kind, bytes).empty(); }

// One accepted record.
struct FileRecord {
    RecordKind kind = RecordKind::Program;
    std::size_t index = 0;   // k: its place among the records of its kind in the file
    std::size_t offset = 0;  // of its first byte (the label's, when it has one) in the file
    SysexMessage message;    // programs, mixes, effects, global data: the whole message
    SoundRecord sound{};     // sounds
    std::string label;       // effects and sounds in a library: the label's bytes, Latin-1; else empty

    friend bool operator==(const FileRecord&, const FileRecord&) = default;
};

// Something a reader refused: a damaged record, a tail shorter than a record, a missing section.
struct FileProblem {
    std::size_t offset = 0;
    std::optional<std::size_t> index;  // the record's place, when the problem is one record
    std::string text;                  // plain English, without the path

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

// What a reader found: the records it accepted and everything it refused.
struct RecordsRead {
    std::vector<FileRecord> records;
    std::vector<FileProblem> problems;
};

// The bytes a writer would write, or why it writes nothing (naming the items that do not fit).
struct FileBytes {
    std::vector<std::uint8_t> bytes;
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// Writes `file` whole through the one atomic writer, or nothing when it was refused. Empty on
// success; else the path, then the refusal or what went wrong.
std::string WriteFileBytes(const std::string& path, const FileBytes& file);

// The whole file at `path`, at most `limit` bytes of it; a larger file (or a device that never
// ends) is refused without being read whole. Empty problem on success; else why, without the path.
struct FileRead {
    std::vector<std::uint8_t> bytes;
    std::string problem;
};
FileRead ReadFileBytes(const std::string& path, std::size_t limit);

// Cuts `bytes` into records of `recordSize` from the start (record k at k × recordSize) and
// judges each as an item of `kind` after `labelSize` label bytes. Accepted records go to `out`
// with index k and offset base + k × recordSize; a damaged record and a tail shorter than a
// record go to `problems`.
void CutRecords(RecordKind kind, std::span<const std::uint8_t> bytes, std::size_t recordSize, std::size_t labelSize,
                std::size_t base, std::vector<FileRecord>& out, std::vector<FileProblem>& problems);

// The displayed form of a Latin-1 label: each byte one character, as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);
// A label as shown in a list: zero bytes and trailing blanks left out, still Latin-1.
std::string LabelText(std::string_view latin1);
// The same as UTF-8, every code kept (JSON escapes what it must).
std::string LabelShown(std::string_view latin1);

// The name of a program or mix dump (ten characters, Latin-1), else empty.
std::string RecordName(const FileRecord& record);

}  // namespace tonesmith
