/*
 * Reads and changes program dump records for the librarian: a record's name and four sound slots
 * become a display row, its name is rewritten, records with matching sound data are found, and
 * records are made ready for saving. The data after the header is packed into MIDI bytes; reading
 * unpacks it into plain bytes first, while renaming writes into the packed form bit by bit.
 */
#include "library/program_library.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "codec/initial_data.h"
#include "codec/program_layout.h"
#include "codec/seven_bit_codec.h"
#include "codec/wave_names.h"
#include "file_formats/bank_files.h"
#include "file_formats/library_files.h"

namespace tonesmith {

namespace {

// In the unpacked data the four sound blocks start at byte 10 and lie 85 bytes apart;
// FindDuplicates ignores the bytes before them.
constexpr std::size_t kSoundBlockFirstByte = 10;
constexpr std::size_t kSoundBlockBytes = 85;

bool IsProgram(const SysexMessage& record)
{
    return record.size() == kProgramDumpLength;
}

std::span<const std::uint8_t> PackedData(const SysexMessage& record)
{
    return std::span(record.bytes()).subspan(kHeaderLength, kProgramMidiBytes);
}

} // namespace

ProgramRow ProgramRowText(const SysexMessage& record)
{
    ProgramRow row;
    // A record of any other length shows one blank as its name and no cells.
    if (!IsProgram(record)) {
        row.name = " ";
        return row;
    }
    std::array<std::uint8_t, kProgramDataBytes> data {};
    UnpackBits(PackedData(record), data);
    std::string name = PeekProgramName(record);
    name.resize(kNameLength, ' ');
    row.name = name + ' ';
    row.cells.reserve(4);
    for (std::size_t s = 0; s < 4; ++s) {
        const std::uint8_t first = data[kSoundBlockFirstByte + kSoundBlockBytes * s];
        const std::uint8_t second = data[kSoundBlockFirstByte + kSoundBlockBytes * s + 1];
        // Bit 0 of a block's first byte marks a drum slot, shown by the fixed drum cell.
        if (first & 1) {
            row.cells.push_back(std::string(kDrumCell));
            continue;
        }
        // Group is bits 1-6 of the first byte; voice is bit 7 of the first byte joined with the
        // second's low six bits shifted up one. Example: first 0x84, second 0x03 gives group 2,
        // voice 1 | 6 = 7.
        const int group = (first >> 1) & 0x3F;
        const int voice = ((first >> 7) & 1) | ((second & 0x3F) << 1);
        row.cells.push_back(KeyboardVoiceName(group, voice));
    }
    return row;
}

SysexMessage RenamedProgram(const SysexMessage& record, std::string_view name)
{
    if (!IsProgram(record)) return record;
    SysexMessage renamed = record;
    auto midi = std::span(renamed.bytes()).subspan(kHeaderLength, kProgramMidiBytes);
    for (int k = 0; k < kNameLength; ++k) {
        const int code
            = k < static_cast<int>(name.size()) ? static_cast<unsigned char>(name[static_cast<std::size_t>(k)]) : ' ';
        // Stored as code minus 32, kept in 0..95: 'A' (65) becomes 33, and positions past the
        // name's end take a blank, which becomes 0.
        const int value = std::clamp(code - 32, 0, 95);
        // Character k fills bits 8+7k through 14+7k: k = 0 uses 8..14, k = 1 uses 15..21.
        WritePackedBits(midi, 8 + 7 * k, 14 + 7 * k, static_cast<std::uint32_t>(value));
    }
    return renamed;
}

bool ProgramLibraryAccepts(std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    return LibraryAccepts(RecordKind::Program, path, fileSize);
}

std::vector<std::optional<std::size_t>> FindDuplicates(std::span<const SysexMessage> items)
{
    std::vector<std::optional<std::size_t>> result(items.size());
    std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> sounds;
    sounds.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!IsProgram(items[i])) continue;
        std::array<std::uint8_t, kProgramDataBytes> data {};
        UnpackBits(PackedData(items[i]), data);
        sounds.emplace_back(std::vector<std::uint8_t>(data.begin() + kSoundBlockFirstByte, data.end()), i);
    }
    // Sorting by content, then by index, puts each group together with its first item in front.
    std::sort(sounds.begin(), sounds.end());
    for (std::size_t j = 1; j < sounds.size(); ++j) {
        if (sounds[j].first != sounds[j - 1].first) continue;
        // Chains through a group: items 0, 3 and 5 alike sort as (..,0), (..,3), (..,5), so 3 gets
        // 0 and 5 takes 3's answer, also 0. The first of each group and every non-program stay
        // empty.
        const std::size_t first = result[sounds[j - 1].second].value_or(sounds[j - 1].second);
        result[sounds[j].second] = first;
    }
    return result;
}

// ---- saving -------------------------------------------------------------------------------------

char SaveLetter(SaveKind kind)
{
    // Any value outside these three falls through to 'l'.
    switch (kind) {
    case SaveKind::Bank:
        return 'b';
    case SaveKind::Library:
        return 'l';
    case SaveKind::Sysex:
        return 's';
    }
    return 'l';
}

std::vector<FileRecord> ProgramRecords(std::span<const SysexMessage> items)
{
    std::vector<FileRecord> records(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        records[k].kind = RecordKind::Program;
        // Each record keeps its position in the list as its index.
        records[k].index = k;
        records[k].message = items[k];
    }
    return records;
}

} // namespace tonesmith
