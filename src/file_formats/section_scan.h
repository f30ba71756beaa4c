#pragma once
// Finds the sections of a bank or dump-all file by their headers, in whatever order they come:
// a module sends its dump-all in another order than the editor writes it, so nobody reads a
// section from a fixed offset. A section counts only when all of it lies inside the file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "file_formats/file_records.h"

namespace tonesmith {

struct Section {
    RecordKind kind = RecordKind::Program;
    std::size_t offset = 0;
    std::size_t length = 0;  // count × item size

    friend bool operator==(const Section&, const Section&) = default;
};

// The length of a whole section of `kind`: a user bank, or the 31-byte global dump.
std::size_t SectionLength(RecordKind kind);

// The section a family header F0 00 00 0E 0E op at `offset` starts: programs for 0x00 or 0x02,
// effects for 0x06 or 0x08, mixes for 0x0E, the global data for 0x0A. Nothing for another
// header, or when the section would run past the end of `bytes`.
std::optional<Section> SectionAt(std::span<const std::uint8_t> bytes, std::size_t offset);

// Every section from the first byte on, one after the other, at most four; stops at the first
// header that starts no section.
std::vector<Section> ScanSections(std::span<const std::uint8_t> bytes);

// The first section of `kind` the scan finds; nothing when the scan does not reach one.
std::optional<Section> FindSection(std::span<const std::uint8_t> bytes, RecordKind kind);

}  // namespace tonesmith
