/*
 * Finds dump sections laid back to back from the start of a buffer. SectionAt matches the family
 * header and a known opcode at an offset, and it accepts a section only when the remaining bytes
 * cover that kind's whole length. ScanSections chains these from offset 0 and stops at the first
 * miss or after four sections. FindSection returns the first section found of the wanted kind.
 */
#include "file_formats/section_scan.h"

#include <algorithm>
#include <array>

namespace tonesmith {

namespace {

constexpr std::array<std::uint8_t, 5> kFamilyHeader{0xF0, 0x00, 0x00, 0x0E, 0x0E};
// A dump-all file holds four sections; the scan never looks further.
constexpr int kMostSections = 4;

std::optional<RecordKind> SectionKindOf(int op)
{
    switch (op) {
    case opcode::UserProgramDump:
    case opcode::EditProgramDump: return RecordKind::Program;
    case opcode::UserEffectsDump:
    case opcode::EditEffectsDump: return RecordKind::Effects;
    case opcode::MixDump: return RecordKind::Mix;
    case opcode::GlobalDump: return RecordKind::Global;
    default: return std::nullopt;
    }
}

}  // namespace

std::size_t SectionLength(RecordKind kind)
{
    if (kind == RecordKind::Global)
        return kGlobalDumpLength;
    // The global data is one dump; every other kind is a whole bank of items.
    return BankCount(kind) * ItemSize(kind);
}

std::optional<Section> SectionAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // The offset is checked before the subtraction so that it cannot wrap, and at least the header
    // plus the opcode byte must remain.
    if (offset > bytes.size() || bytes.size() - offset < kFamilyHeader.size() + 1)
        return std::nullopt;
    if (!std::equal(kFamilyHeader.begin(), kFamilyHeader.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)))
        return std::nullopt;
    const auto kind = SectionKindOf(bytes[offset + kFamilyHeader.size()]);
    if (!kind)
        return std::nullopt;
    const std::size_t length = SectionLength(*kind);
    // A section that would run past the end is not returned, so a truncated file ends the scan
    // there.
    if (bytes.size() - offset < length)
        return std::nullopt;
    return Section{*kind, offset, length};
}

std::vector<Section> ScanSections(std::span<const std::uint8_t> bytes)
{
    std::vector<Section> found;
    std::size_t position = 0;
    for (int i = 0; i < kMostSections; ++i) {
        const auto section = SectionAt(bytes, position);
        // Bytes after the first unrecognised offset are never examined, even if sections follow
        // them.
        if (!section)
            break;
        found.push_back(*section);
        position += section->length;
    }
    return found;
}

std::optional<Section> FindSection(std::span<const std::uint8_t> bytes, RecordKind kind)
{
    for (const Section& s : ScanSections(bytes))
        if (s.kind == kind)
            return s;
    return std::nullopt;
}

}  // namespace tonesmith
