/*
 * Splits a user-bank cache into its slot records. It accepts either a file of exactly count
 * records or a dump-all file of kDumpAllFileLength bytes. In a dump-all, recordLength classifies
 * each record by its opcode byte, and each run of equal-length records is checked, then skipped
 * whole. The first run that is long enough and of the wanted kind supplies the records; any broken
 * frame rejects the file.
 */
#include "transfer/cache_records.h"

namespace tonesmith {

namespace {

// The record kind an opcode starts, by its length; 0 for none of the file's kinds.
std::size_t recordLength(int op)
{
    switch (op) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump:
        return kProgramDumpLength;
    case opcode::MixDump:
        return kMixDumpLength;
    case opcode::UserEffectsDump:
    case opcode::EditEffectsDump:
        return kEffectsDumpLength;
    case opcode::GlobalDump:
        return kGlobalDumpLength;
    default:
        return 0;
    }
}

// The caller guarantees that bytes holds at least count * recordSize bytes; record k starts at k *
// recordSize.
std::vector<SysexMessage> cut(std::span<const std::uint8_t> bytes, std::size_t recordSize, int count)
{
    std::vector<SysexMessage> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        out.push_back(SysexMessage::fromSpan(bytes.subspan(static_cast<std::size_t>(k) * recordSize, recordSize)));
    return out;
}

}  // namespace

std::optional<std::vector<SysexMessage>> ReadCacheRecords(std::span<const std::uint8_t> bytes, std::size_t recordSize,
                                                          int count, CacheSection section)
{
    if (count <= 0 || recordSize == 0)
        return std::nullopt;
    // With recordSize 10 and count 3, a file of exactly 30 bytes is cut into three 10-byte
    // records.
    const std::size_t whole = recordSize * static_cast<std::size_t>(count);
    if (bytes.size() == whole)
        return cut(bytes, recordSize, count);
    if (bytes.size() != kDumpAllFileLength)
        return std::nullopt;
    // Walk the records; a section is a run of records of one length, in any order in the file.
    std::size_t pos = 0;
    while (pos + kHeaderLength <= bytes.size()) {
        if (bytes[pos] != 0xF0)
            return std::nullopt;
        // Byte 5 is the opcode. The length it implies must end on F7 inside the file, or the file
        // is refused.
        const std::size_t length = recordLength(bytes[pos + 5]);
        if (length == 0 || pos + length > bytes.size() || bytes[pos + length - 1] != 0xF7)
            return std::nullopt;
        // The record size must match, and so must the section's own kind, so a run of another kind
        // that happens to share recordSize is passed over.
        const bool wanted = length == recordSize &&
                            (section != CacheSection::Programs || length == kProgramDumpLength) &&
                            (section != CacheSection::Mixes || length == kMixDumpLength) &&
                            (section != CacheSection::Effects || length == kEffectsDumpLength);
        std::size_t run = pos;
        // The run extends over consecutive well-framed records of the same length and stops at
        // another kind, a broken frame or the file's end.
        while (run + length <= bytes.size() && bytes[run] == 0xF0 && recordLength(bytes[run + 5]) == length &&
               bytes[run + length - 1] == 0xF7)
            run += length;
        // A run longer than needed gives just its first count records.
        if (wanted && run - pos >= whole)
            return cut(bytes.subspan(pos, whole), recordSize, count);
        // An unwanted or short run is skipped whole, and pos always grows by at least one record,
        // so the loop ends.
        pos = run;
    }
    return std::nullopt;
}

}  // namespace tonesmith
