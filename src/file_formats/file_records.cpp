/*
 * Sizes, bank counts, opcodes and names of each record kind, and the checks and cutting that turn
 * file bytes into records. ReadFileBytes loads a file under a size limit. CutRecords slices the
 * bytes into fixed-size records and runs ItemFault on each item after its label. An item that
 * passes becomes a FileRecord holding its place in the file. Anything else becomes a FileProblem.
 * Label helpers turn stored Latin-1 labels into list and display text, and WriteFileBytes passes
 * accepted output on or reports the refusal.
 */
#include "file_formats/file_records.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "session/whole_file.h"

namespace tonesmith {

namespace {

// The five bytes every framed item must start with; ItemFault compares them one by one.
constexpr std::array<std::uint8_t, 5> kFamilyHeader{0xF0, 0x00, 0x00, 0x0E, 0x0E};

// Masks to one byte, so the text is at most "0xFF" and fits the buffer with its terminator.
std::string Hex(int byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
    return text;
}

}  // namespace

// Values outside the enum fall through the switch to 0, which no byte count can equal in
// CutRecords.
std::size_t ItemSize(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return kProgramDumpLength;
    case RecordKind::Mix: return kMixDumpLength;
    case RecordKind::Effects: return kEffectsDumpLength;
    case RecordKind::Sound: return kSoundRecordLength;
    case RecordKind::Global: return kGlobalDumpLength;
    }
    return 0;
}

std::size_t BankCount(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return kProgramBankCount;
    case RecordKind::Mix: return kMixBankCount;
    case RecordKind::Effects: return kEffectsBankCount;
    case RecordKind::Sound:
    case RecordKind::Global: return 0;
    }
    return 0;
}

// The global data has a dump opcode here although BankCount gives it no bank.
int UserOpcode(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return opcode::UserProgramDump;
    case RecordKind::Mix: return opcode::MixDump;
    case RecordKind::Effects: return opcode::UserEffectsDump;
    case RecordKind::Global: return opcode::GlobalDump;
    case RecordKind::Sound: return -1;
    }
    return -1;
}

std::string_view KindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return "program";
    case RecordKind::Mix: return "mix";
    case RecordKind::Effects: return "effects";
    case RecordKind::Sound: return "sound";
    case RecordKind::Global: return "global";
    }
    return "";
}

std::string_view KindPlural(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return "programs";
    case RecordKind::Mix: return "mixes";
    case RecordKind::Effects: return "effects";
    case RecordKind::Sound: return "sounds";
    case RecordKind::Global: return "global data";
    }
    return "";
}

// Only "effect" and "effects" are both accepted for effects; "global" has no plural form here.
std::optional<RecordKind> KindFromWord(std::string_view word)
{
    if (word == "program" || word == "programs") return RecordKind::Program;
    if (word == "mix" || word == "mixes") return RecordKind::Mix;
    if (word == "effect" || word == "effects") return RecordKind::Effects;
    if (word == "sound" || word == "sounds") return RecordKind::Sound;
    if (word == "global") return RecordKind::Global;
    return std::nullopt;
}

std::string ItemFault(RecordKind kind, std::span<const std::uint8_t> bytes)
{
    // Length is judged first, so the header loop below never reads past a short span. A span of 82
    // bytes for effects gives "82 bytes, not the 83 of an effects dump".
    const std::size_t size = ItemSize(kind);
    if (bytes.size() != size)
        return std::to_string(bytes.size()) + " bytes, not the " + std::to_string(size) +
               (kind == RecordKind::Effects ? " of an " : " of a ") + std::string(KindName(kind)) +
               (kind == RecordKind::Sound ? " record" : " dump");
    // Sounds pass on length alone; none of the framing checks below applies to them.
    if (kind == RecordKind::Sound)
        return {};
    for (std::size_t i = 0; i < kFamilyHeader.size(); ++i)
        if (bytes[i] != kFamilyHeader[i])
            return "byte " + std::to_string(i) + " is " + Hex(bytes[i]) + ", not the " + Hex(kFamilyHeader[i]) +
                   " of the header F0 00 00 0E 0E";
    // Runs from the byte after the header up to, but not including, the last byte, which the F7
    // check below judges.
    for (std::size_t i = kFamilyHeader.size(); i + 1 < bytes.size(); ++i)
        if (bytes[i] >= 0x80)
            return "byte " + std::to_string(i) + " is " + Hex(bytes[i]) + ", not a data byte";
    if (bytes.back() != 0xF7)
        return "ends in " + Hex(bytes.back()) + ", not F7";
    return {};
}

std::string WriteFileBytes(const std::string& path, const FileBytes& file)
{
    // A refused file gives "path: refusal; nothing written" and never reaches the writer.
    if (!file.ok())
        return path + ": " + file.refusal + "; nothing written";
    return WriteWholeFileBytes(path, file.bytes);
}

FileRead ReadFileBytes(const std::string& path, std::size_t limit)
{
    FileRead read;
    // Opened before any check, so every path below reaches the single close after the loop.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        read.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return read;
    }
    // The loop below runs only while problem is empty, so a failed fstat, a folder or an oversized
    // regular file is never read.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else if (S_ISDIR(info.st_mode)) {
        read.problem = "is a folder, not a file";
    } else if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > limit) {
        read.problem = "too large (" + std::to_string(info.st_size) + " bytes; at most " + std::to_string(limit) +
                       " are read)";
    }
    // Reads in 64 KiB chunks, and a read interrupted by a signal is retried.
    std::array<std::uint8_t, 64 * 1024> buffer{};
    while (read.problem.empty()) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0)
            break;
        // Refuses before appending, so bytes never grows past limit even on a device that never
        // reports an end.
        if (read.bytes.size() + static_cast<std::size_t>(n) > limit) {
            read.problem = "too large (more than " + std::to_string(limit) + " bytes)";
            break;
        }
        read.bytes.insert(read.bytes.end(), buffer.begin(), buffer.begin() + n);
    }
    ::close(fd);
    // On any problem the caller gets no partial bytes.
    if (!read.problem.empty())
        read.bytes.clear();
    return read;
}

void CutRecords(RecordKind kind, std::span<const std::uint8_t> bytes, std::size_t recordSize, std::size_t labelSize,
                std::size_t base, std::vector<FileRecord>& out, std::vector<FileProblem>& problems)
{
    // A record size that does not equal label plus item yields no records and no problem. For
    // effects in a library, 85 label bytes plus the 83-byte dump give 168.
    if (recordSize == 0 || labelSize + ItemSize(kind) != recordSize)
        return;
    // For 400 bytes of 168-byte records, whole is 2 and the 64 bytes left over are reported below
    // at base + 336.
    const std::size_t whole = bytes.size() / recordSize;
    for (std::size_t k = 0; k < whole; ++k) {
        const auto record = bytes.subspan(k * recordSize, recordSize);
        const auto item = record.subspan(labelSize);
        const std::size_t offset = base + k * recordSize;
        // A refused record is skipped, but k keeps counting, so later records keep their place in
        // the file.
        if (const std::string fault = ItemFault(kind, item); !fault.empty()) {
            problems.push_back({offset, k,
                                std::string(KindName(kind)) + " record " + std::to_string(k) + " refused: " +
                                    fault});
            continue;
        }
        FileRecord r;
        r.kind = kind;
        r.index = k;
        r.offset = offset;
        // The label is kept as raw bytes; an empty label (labelSize 0) gives an empty string.
        r.label.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(labelSize));
        if (kind == RecordKind::Sound)
            std::copy(item.begin(), item.end(), r.sound.begin());
        else
            r.message = SysexMessage::fromSpan(item);
        out.push_back(std::move(r));
    }
    // Leftover bytes are reported with no index, since they belong to no record.
    if (const std::size_t tail = bytes.size() - whole * recordSize; tail != 0)
        problems.push_back({base + whole * recordSize, std::nullopt,
                            "a tail of " + std::to_string(tail) + (tail == 1 ? " byte" : " bytes") +
                                " is shorter than a record (" + std::to_string(recordSize) + " bytes)"});
}

// Each byte maps to the code point of the same value, so bytes from 0x80 up become two UTF-8
// bytes. For example, 0xE9 becomes 0xC3 0xA9.
std::string Latin1ToUtf8(std::string_view latin1)
{
    std::string text;
    text.reserve(latin1.size());
    for (const char c : latin1) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | (code >> 6)));
            text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return text;
}

// NULs are dropped everywhere before blanks are trimmed, so "Pad \0\0" becomes "Pad".
std::string LabelText(std::string_view latin1)
{
    std::string kept;
    for (const char c : latin1)
        if (c != '\0')
            kept.push_back(c);
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    return kept;
}

std::string LabelShown(std::string_view latin1) { return Latin1ToUtf8(LabelText(latin1)); }

std::string RecordName(const FileRecord& record)
{
    // The size checks keep the name readers to dumps of the expected length; other kinds and sizes
    // give an empty name.
    if (record.kind == RecordKind::Program && record.message.size() == kProgramDumpLength)
        return PeekProgramName(record.message);
    if (record.kind == RecordKind::Mix && record.message.size() == kMixDumpLength)
        return PeekMixName(record.message);
    return {};
}

}  // namespace tonesmith
