#include "library/program_library.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "codec/initial_data.h"
#include "codec/program_layout.h"
#include "codec/seven_bit_codec.h"
#include "library/library_files.h"
#include "program_editor/wave_names.h"
#include "transfer/bank_files.h"

namespace tonesmith {

namespace {

constexpr std::size_t kSoundBlockFirstByte = 10;
constexpr std::size_t kSoundBlockBytes = 85;
constexpr std::size_t kSortCellWidth = 11;

bool IsProgram(const SysexMessage& record)
{
    return record.size() == kProgramDumpLength;
}

std::span<const std::uint8_t> PackedData(const SysexMessage& record)
{
    return std::span(record.bytes()).subspan(kHeaderLength, kProgramMidiBytes);
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size()) return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    return std::equal(end.begin(), end.end(), tail.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return Lower(a) == Lower(b);
    }) != text.end();
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        const unsigned char y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const std::string& Cell(const ProgramRow& row, SortColumn column)
{
    const int c = static_cast<int>(column);
    return c == 1 ? row.name : row.waves[static_cast<std::size_t>(std::clamp(c - 4, 0, 3))];
}

} // namespace

ProgramRow ProgramRowText(const SysexMessage& record)
{
    ProgramRow row;
    if (!IsProgram(record)) {
        row.name = " ";
        return row;
    }
    std::array<std::uint8_t, kProgramDataBytes> data {};
    UnpackBits(PackedData(record), data);
    std::string name = PeekProgramName(record);
    name.resize(kNameLength, ' ');
    row.name = name + ' ';
    for (std::size_t s = 0; s < 4; ++s) {
        const std::uint8_t first = data[kSoundBlockFirstByte + kSoundBlockBytes * s];
        const std::uint8_t second = data[kSoundBlockFirstByte + kSoundBlockBytes * s + 1];
        if (first & 1) {
            row.waves[s] = std::string(kDrumCell);
            continue;
        }
        const int group = (first >> 1) & 0x3F;
        const int voice = ((first >> 7) & 1) | ((second & 0x3F) << 1);
        row.waves[s] = KeyboardVoiceName(group, voice);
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
        const int value = std::clamp(code - 32, 0, 95);
        WritePackedBits(midi, 8 + 7 * k, 14 + 7 * k, static_cast<std::uint32_t>(value));
    }
    return renamed;
}

std::string RenameStartText(std::string_view nameCell)
{
    const std::size_t end = nameCell.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(nameCell.substr(0, end + 1));
}

bool ProgramLibraryAccepts(std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    if (EndsWithNoCase(path, ".qlp")) return true;
    return fileSize && (*fileSize == kProgramBankLength || *fileSize == kDumpAllLength);
}

std::string SortKey(const ProgramRow& row, SortColumn column, std::size_t rowNumber)
{
    std::string key = Cell(row, column);
    key.resize(kSortCellWidth, ' ');
    return key + std::to_string(rowNumber);
}

std::vector<std::size_t> SortedOrder(std::span<const ProgramRow> rows, SortColumn column)
{
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.push_back(SortKey(rows[i], column, i));
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Keys are unique (they end in the row number), so the order is fully decided.
    std::sort(order.begin(), order.end(),
        [&keys](std::size_t a, std::size_t b) { return CompareNoCase(keys[a], keys[b]) < 0; });
    return order;
}

bool RowMatches(const ProgramRow& row, std::string_view text)
{
    if (text.empty()) return true;
    if (ContainsNoCase(row.name, text)) return true;
    return std::any_of(
        row.waves.begin(), row.waves.end(), [text](const std::string& w) { return ContainsNoCase(w, text); });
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
        const std::size_t first = result[sounds[j - 1].second].value_or(sounds[j - 1].second);
        result[sounds[j].second] = first;
    }
    return result;
}

// ---- the items ------------------------------------------------------------------------------------

void ProgramLibrary::load(std::vector<SysexMessage> items)
{
    items_ = std::move(items);
    rows_.clear();
    rows_.reserve(items_.size());
    for (const SysexMessage& item : items_)
        rows_.push_back(ProgramRowText(item));
    changed_ = false;
}

void ProgramLibrary::load(std::span<const FileRecord> records)
{
    std::vector<SysexMessage> items;
    items.reserve(records.size());
    for (const FileRecord& record : records)
        items.push_back(record.message);
    load(std::move(items));
}

void ProgramLibrary::clear()
{
    items_.clear();
    rows_.clear();
    changed_ = false;
}

std::vector<std::size_t> ProgramLibrary::Range(std::size_t from, std::size_t to, std::size_t size)
{
    std::vector<std::size_t> rows;
    if (size == 0) return rows;
    const std::size_t low = std::min(std::min(from, to), size - 1);
    const std::size_t high = std::min(std::max(from, to), size - 1);
    for (std::size_t i = low; i <= high; ++i)
        rows.push_back(i);
    return rows;
}

namespace {
std::vector<std::size_t> Ascending(std::span<const std::size_t> indexes, std::size_t size)
{
    std::vector<std::size_t> sorted;
    for (std::size_t i : indexes)
        if (i < size) sorted.push_back(i);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}
} // namespace

std::vector<SysexMessage> ProgramLibrary::copy(std::span<const std::size_t> indexes) const
{
    std::vector<SysexMessage> records;
    for (std::size_t i : Ascending(indexes, items_.size()))
        records.push_back(items_[i]);
    return records;
}

bool ProgramLibrary::remove(std::span<const std::size_t> indexes)
{
    const std::vector<std::size_t> gone = Ascending(indexes, items_.size());
    if (gone.empty()) return false;
    std::vector<bool> drop(items_.size(), false);
    for (std::size_t i : gone)
        drop[i] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (drop[i]) continue;
        if (kept != i) {
            items_[kept] = std::move(items_[i]);
            rows_[kept] = std::move(rows_[i]);
        }
        ++kept;
    }
    items_.resize(kept);
    rows_.resize(kept);
    changed_ = true;
    return true;
}

std::size_t ProgramLibrary::insert(std::size_t at, std::span<const SysexMessage> records)
{
    at = std::min(at, items_.size());
    std::vector<ProgramRow> rows;
    rows.reserve(records.size());
    for (const SysexMessage& record : records)
        rows.push_back(ProgramRowText(record));
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
    if (!records.empty()) changed_ = true;
    return at;
}

bool ProgramLibrary::rename(std::size_t i, std::string_view name)
{
    if (i >= items_.size() || !IsProgram(items_[i])) return false;
    items_[i] = RenamedProgram(items_[i], name);
    rows_[i] = ProgramRowText(items_[i]);
    changed_ = true;
    return true;
}

bool ProgramLibrary::exchange(std::size_t a, std::size_t b)
{
    if (a == b || a >= items_.size() || b >= items_.size() || items_.size() == 2) return false;
    std::swap(items_[a], items_[b]);
    std::swap(rows_[a], rows_[b]);
    changed_ = true;
    return true;
}

void ProgramLibrary::sort(SortColumn column)
{
    const std::vector<std::size_t> order = SortedOrder(rows_, column);
    std::vector<SysexMessage> items;
    std::vector<ProgramRow> rows;
    items.reserve(order.size());
    rows.reserve(order.size());
    for (std::size_t i : order) {
        items.push_back(std::move(items_[i]));
        rows.push_back(std::move(rows_[i]));
    }
    items_ = std::move(items);
    rows_ = std::move(rows);
    changed_ = true;
}

// ---- saving -------------------------------------------------------------------------------------

char SaveLetter(SaveKind kind)
{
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
        records[k].index = k;
        records[k].message = items[k];
    }
    return records;
}

} // namespace tonesmith
