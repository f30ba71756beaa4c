/*
 * Builds the grid texts, rename results, sort orders and duplicate links for library items of
 * every kind. It also keeps a LibraryItems list whose two vectors stay in step: rows_[i] is always
 * RowText of items_[i]. Each edit that changes an item rebuilds its row, and each member that
 * moves items moves the rows the same way. Effects and sound items are a label followed by a body.
 * ItemLabel and ItemBody split them, and the record converters join and split them for reading and
 * writing files.
 */
#include "library/library_items.h"

#include <algorithm>
#include <cctype>

#include "codec/effect_rows.h"
#include "codec/effects_layout.h"
#include "codec/mix_layout.h"
#include "codec/seven_bit_codec.h"
#include "file_formats/library_files.h"
#include "file_formats/sound_record.h"
#include "library/program_library.h"

namespace tonesmith {

namespace {

constexpr std::size_t kNameCharacters = 10;
// Mix name character k occupies packed bits 5 + 7k to 5 + 7k + 6 of the MIDI data, so the tenth
// character ends at bit 74.
constexpr int kMixNameFirstBit = 5;

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// An empty `part` is found in any non-empty text, because std::search then returns the start.
bool ContainsNoCase(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return Lower(a) == Lower(b);
    }) != text.end();
}

// Compares lowered bytes as unsigned values; when one string is a prefix of the other, the shorter
// is first. Example: "Piano" against "piano2" gives -1.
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

std::string Cell(const LibraryRow& row, SortColumn column)
{
    switch (column) {
    case SortColumn::Name:
    case SortColumn::Label:
        return row.name;
    case SortColumn::Configuration:
        return row.order;
    case SortColumn::Sound1:
    case SortColumn::Sound2:
    case SortColumn::Sound3:
    case SortColumn::Sound4: {
        // Sound1..Sound4 have values 4..7, so subtracting 4 picks cells 0..3, and a row with fewer
        // cells gives an empty cell.
        const std::size_t c = static_cast<std::size_t>(static_cast<int>(column) - 4);
        return c < row.cells.size() ? row.cells[c] : std::string();
    }
    }
    // Reached only for values outside the listed columns.
    return row.name;
}

// Width 11 fits a mix name of 10 characters plus its blank, and the configuration key is one digit
// plus 11 characters, hence 12.
std::size_t SortWidth(SortColumn column)
{
    if (column == SortColumn::Label) return 10;
    if (column == SortColumn::Configuration) return 12;
    return 11;
}

// Labels are shown with their zero bytes as blanks.
std::string ShownLabel(std::string label)
{
    std::replace(label.begin(), label.end(), '\0', ' ');
    return label;
}

std::size_t LabelLength(RecordKind kind)
{
    return LabelSize(kind);
}

std::string PaddedTo(std::string_view text, std::size_t width)
{
    // Example: "Hall" at width 6 gives "Hall  ", and "Cathedral" at width 6 gives "Cathed".
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

LibraryRow MixRow(const SysexMessage& item)
{
    LibraryRow row;
    MixData mix;
    // An item that is not whole or does not unpack shows a single blank and no cells.
    if (!IsWholeItem(RecordKind::Mix, item.bytes()) || !UnpackMix(item, mix)) {
        row.name = " ";
        return row;
    }
    row.name = PaddedTo(PeekMixName(item), kNameCharacters) + ' ';
    // One cell per channel: element 14 of the channel's data, a colon, then element 13.
    for (std::size_t c = 0; c < static_cast<std::size_t>(kMixChannelCount); ++c)
        row.cells.push_back(std::to_string(mix.MixChannel[c][14]) + ':' + std::to_string(mix.MixChannel[c][13]));
    return row;
}

LibraryRow EffectsRow(const SysexMessage& item)
{
    LibraryRow row;
    if (!IsWholeLibraryItem(RecordKind::Effects, item)) {
        row.name = " ";
        return row;
    }
    row.name = ShownLabel(ItemLabel(RecordKind::Effects, item)) + ' ';
    EffectsData effects {};
    const auto body = ItemBody(RecordKind::Effects, item);
    DecodeEffects(SysexMessage::fromSpan(body), effects);
    // Received banks are labelled by number only; the effect itself tells them apart.
    row.cells.push_back(EffectSummary(effects));
    // Clamping to 0..9 keeps the digit single, so the key is 12 characters, the configuration's
    // sort width. A configuration of 3 and the label "Hall" give "3Hall" followed by blanks up to
    // 12.
    row.order = std::to_string(std::clamp<int>(effects[static_cast<std::size_t>(kEffectsConfigurationIndex)], 0, 9))
        + PaddedTo(row.name, 11);
    return row;
}

LibraryRow SoundRow(const SysexMessage& item)
{
    LibraryRow row;
    if (!IsWholeLibraryItem(RecordKind::Sound, item)) {
        row.name = " ";
        return row;
    }
    // Sound rows carry no cells, so sorting them by a sound column compares only row numbers.
    row.name = ShownLabel(ItemLabel(RecordKind::Sound, item)) + ' ';
    return row;
}

// What two items must share to be duplicates; empty for an item that is not whole.
std::vector<std::uint8_t> DuplicateKey(RecordKind kind, const SysexMessage& item)
{
    if (!IsWholeLibraryItem(kind, item)) return {};
    switch (kind) {
    case RecordKind::Mix: {
        // Renaming to "" writes ten blanks into the name bits, so mixes differing only by name get
        // equal keys; the header bytes are then dropped.
        const SysexMessage unnamed = RenamedItem(kind, item, "");
        return {unnamed.bytes().begin() + kHeaderLength, unnamed.bytes().end()};
    }
    case RecordKind::Effects: {
        const auto body = ItemBody(kind, item);
        return {body.begin() + kHeaderLength, body.end()};
    }
    case RecordKind::Sound: {
        const auto body = ItemBody(kind, item);
        // A sound's key is its whole record, because ItemBody leaves out the label.
        return {body.begin(), body.end()};
    }
    case RecordKind::Program:
    case RecordKind::Global:
        break;
    }
    return {};
}

} // namespace

LibraryRow RowText(RecordKind kind, const SysexMessage& item)
{
    switch (kind) {
    case RecordKind::Program:
        return ProgramRowText(item);
    case RecordKind::Mix:
        return MixRow(item);
    case RecordKind::Effects:
        return EffectsRow(item);
    case RecordKind::Sound:
        return SoundRow(item);
    case RecordKind::Global:
        break;
    }
    // Global items, and any other kind, show a single blank.
    return {" ", {}, {}};
}

bool IsWholeLibraryItem(RecordKind kind, const SysexMessage& item)
{
    switch (kind) {
    case RecordKind::Program:
    case RecordKind::Mix:
        return IsWholeItem(kind, item.bytes());
    case RecordKind::Effects:
        // Effects must have the exact record length and a whole dump after the label; sounds are
        // checked by length alone.
        return item.size() == kEffectsLibraryRecordLength && IsWholeItem(kind, ItemBody(kind, item));
    case RecordKind::Sound:
        return item.size() == kSoundLibraryRecordLength;
    case RecordKind::Global:
        break;
    }
    return false;
}

SysexMessage RenamedItem(RecordKind kind, const SysexMessage& item, std::string_view name)
{
    switch (kind) {
    case RecordKind::Program:
        return RenamedProgram(item, name);
    case RecordKind::Mix: {
        // A mix of any other length is returned unchanged.
        if (item.size() != kMixDumpLength) return item;
        SysexMessage renamed = item;
        auto midi = std::span(renamed.bytes()).subspan(kHeaderLength, kMixMidiBytes);
        for (std::size_t k = 0; k < kNameCharacters; ++k) {
            // Missing characters are written as blanks. Each code is stored minus 32 and clamped
            // to 0..95, so 'A' (65) is stored as 33 and a blank as 0. Codes below 32 become 0 and
            // codes above 127 become 95.
            const int code = k < name.size() ? static_cast<unsigned char>(name[k]) : ' ';
            const int first = kMixNameFirstBit + 7 * static_cast<int>(k);
            WritePackedBits(midi, first, first + 6, static_cast<std::uint32_t>(std::clamp(code - 32, 0, 95)));
        }
        return renamed;
    }
    case RecordKind::Effects:
        if (!IsWholeLibraryItem(kind, item)) return item;
        return EffectsLibraryItem(PaddedTo(name, kEffectsLabelLength), SysexMessage::fromSpan(ItemBody(kind, item)));
    case RecordKind::Sound:
        if (!IsWholeLibraryItem(kind, item)) return item;
        return SoundLibraryItem(name, ItemBody(kind, item));
    case RecordKind::Global:
        break;
    }
    return item;
}

std::size_t RenameLength(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Effects:
        return kEffectsLabelLength;
    case RecordKind::Sound:
        return kSoundLabelLength;
    case RecordKind::Program:
    case RecordKind::Mix:
    case RecordKind::Global:
        break;
    }
    // Programs and mixes, and any other kind, take the 10 name characters.
    return kNameCharacters;
}

std::string RenameStartText(std::string_view nameCell)
{
    // An empty or all-blank cell gives an empty start text; "Bass  " gives "Bass".
    const std::size_t end = nameCell.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(nameCell.substr(0, end + 1));
}

std::string SortKey(const LibraryRow& row, SortColumn column, std::size_t rowNumber)
{
    std::string key = Cell(row, column);
    // The cell is cut or padded before the row number is added, so cells that agree up to the
    // width tie and then order by row number as text. Example: column Name, row 12 and name
    // "Piano" give "Piano" padded to 11, then "12".
    key.resize(SortWidth(column), ' ');
    return key + std::to_string(rowNumber);
}

std::vector<std::size_t> SortedOrder(std::span<const LibraryRow> rows, SortColumn column)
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

bool RowMatches(const LibraryRow& row, std::string_view text)
{
    if (text.empty()) return true;
    // Only the name and cells are searched; `order` is not.
    if (ContainsNoCase(row.name, text)) return true;
    return std::any_of(
        row.cells.begin(), row.cells.end(), [text](const std::string& c) { return ContainsNoCase(c, text); });
}

std::vector<std::optional<std::size_t>> FindDuplicates(RecordKind kind, std::span<const SysexMessage> items)
{
    // Programs use the program librarian's own duplicate search.
    if (kind == RecordKind::Program) return FindDuplicates(items);
    std::vector<std::optional<std::size_t>> result(items.size());
    std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<std::uint8_t> key = DuplicateKey(kind, items[i]);
        // Items that are not whole give an empty key and are left out, so they never link to or
        // from others.
        if (!key.empty()) keys.emplace_back(std::move(key), i);
    }
    // Sorting by content, then by index, puts each group together with its first item in front.
    std::sort(keys.begin(), keys.end());
    for (std::size_t j = 1; j < keys.size(); ++j) {
        if (keys[j].first != keys[j - 1].first) continue;
        // Each later member links to the group's first through the previous member's link.
        // Example: with items 0, 3 and 5 equal, result[3] = 0, then result[5] takes result[3],
        // also 0.
        result[keys[j].second] = result[keys[j - 1].second].value_or(keys[j - 1].second);
    }
    return result;
}

// ---- records --------------------------------------------------------------------------------------

SysexMessage EffectsLibraryItem(std::string_view label, const SysexMessage& dump)
{
    std::vector<std::uint8_t> bytes(
        label.begin(), label.begin() + static_cast<std::ptrdiff_t>(std::min(label.size(), kEffectsLabelLength)));
    // The label is cut to 85 bytes or padded with blanks, and the bytes inside it, zero bytes
    // included, are kept.
    bytes.resize(kEffectsLabelLength, ' ');
    bytes.insert(bytes.end(), dump.bytes().begin(), dump.bytes().end());
    return SysexMessage(std::move(bytes));
}

SysexMessage SoundLibraryItem(std::string_view label, std::span<const std::uint8_t> record)
{
    std::vector<std::uint8_t> bytes(
        label.begin(), label.begin() + static_cast<std::ptrdiff_t>(std::min(label.size(), kSoundLabelLength)));
    // Same layout as effects, with the 80-byte label in front of the record.
    bytes.resize(kSoundLabelLength, ' ');
    bytes.insert(bytes.end(), record.begin(), record.end());
    return SysexMessage(std::move(bytes));
}

std::string ItemLabel(RecordKind kind, const SysexMessage& item)
{
    // The length is clipped to the item, so an item shorter than its label yields all its bytes as
    // label and an empty body.
    const std::size_t length = std::min(LabelLength(kind), item.size());
    return std::string(item.bytes().begin(), item.bytes().begin() + static_cast<std::ptrdiff_t>(length));
}

std::span<const std::uint8_t> ItemBody(RecordKind kind, const SysexMessage& item)
{
    const std::size_t length = std::min(LabelLength(kind), item.size());
    // The span points into `item`'s bytes and is valid only while that item lives unchanged.
    return std::span(item.bytes()).subspan(length);
}

SysexMessage LibraryItemOf(const FileRecord& record)
{
    switch (record.kind) {
    case RecordKind::Effects: {
        std::string label = record.label;
        // A bare dump's label is 85 zero bytes.
        if (label.empty()) label.assign(kEffectsLabelLength, '\0');
        return EffectsLibraryItem(label, record.message);
    }
    case RecordKind::Sound:
        return SoundLibraryItem(record.label, record.sound);
    case RecordKind::Program:
    case RecordKind::Mix:
    case RecordKind::Global:
        break;
    }
    // Programs, mixes and global records are used as their message unchanged.
    return record.message;
}

std::vector<FileRecord> LibraryRecordsOf(RecordKind kind, std::span<const SysexMessage> items)
{
    std::vector<FileRecord> records(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        FileRecord& r = records[k];
        r.kind = kind;
        r.index = k;
        if (kind == RecordKind::Effects || kind == RecordKind::Sound) {
            r.label = ItemLabel(kind, items[k]);
            // An all-zero effects label is cleared, the reverse of LibraryItemOf's zero label.
            if (kind == RecordKind::Effects && r.label == std::string(kEffectsLabelLength, '\0')) r.label.clear();
            const auto body = ItemBody(kind, items[k]);
            if (kind == RecordKind::Effects)
                r.message = SysexMessage::fromSpan(body);
            else if (body.size() == r.sound.size())
                std::copy(body.begin(), body.end(), r.sound.begin());
        } else {
            r.message = items[k];
        }
    }
    return records;
}

// ---- the items ------------------------------------------------------------------------------------

void LibraryItems::load(std::vector<SysexMessage> items)
{
    items_ = std::move(items);
    // Rows are rebuilt from scratch so they match the new items one for one.
    rows_.clear();
    rows_.reserve(items_.size());
    for (const SysexMessage& item : items_)
        rows_.push_back(RowText(kind_, item));
    // Loading clears the changed flag, and successful edits set it.
    changed_ = false;
}

void LibraryItems::load(std::span<const FileRecord> records)
{
    std::vector<SysexMessage> items;
    items.reserve(records.size());
    for (const FileRecord& record : records)
        items.push_back(LibraryItemOf(record));
    // Each record becomes an item first, then the vector load builds the rows.
    load(std::move(items));
}

void LibraryItems::clear()
{
    items_.clear();
    rows_.clear();
    changed_ = false;
}

std::vector<std::size_t> LibraryItems::Range(std::size_t from, std::size_t to, std::size_t size)
{
    std::vector<std::size_t> rows;
    // Without the guard, size - 1 would wrap around for an empty list.
    if (size == 0) return rows;
    // Both ends are clipped to the last row. Example: from 7 to 2 with 5 items gives 2, 3, 4, and
    // from 9 to 8 gives only 4.
    const std::size_t low = std::min(std::min(from, to), size - 1);
    const std::size_t high = std::min(std::max(from, to), size - 1);
    for (std::size_t i = low; i <= high; ++i)
        rows.push_back(i);
    return rows;
}

namespace {
// Drops indexes past `size`, then sorts and removes repeats: {4, 1, 4, 9} with size 5 gives {1,
// 4}.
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

std::vector<SysexMessage> LibraryItems::copy(std::span<const std::size_t> indexes) const
{
    std::vector<SysexMessage> records;
    for (std::size_t i : Ascending(indexes, items_.size()))
        records.push_back(items_[i]);
    return records;
}

bool LibraryItems::remove(std::span<const std::size_t> indexes)
{
    const std::vector<std::size_t> gone = Ascending(indexes, items_.size());
    // Nothing valid to remove leaves the list and the flag unchanged.
    if (gone.empty()) return false;
    std::vector<bool> drop(items_.size(), false);
    for (std::size_t i : gone)
        drop[i] = true;
    std::size_t kept = 0;
    // Compacts in one pass, moving each kept item and its row down to the next free slot, so the
    // survivors keep their order.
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

std::size_t LibraryItems::insert(std::size_t at, std::span<const SysexMessage> records)
{
    at = std::min(at, items_.size());
    std::vector<LibraryRow> rows;
    rows.reserve(records.size());
    // Rows are built before either vector grows, so both insert the same count at the same place.
    for (const SysexMessage& record : records)
        rows.push_back(RowText(kind_, record));
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
    // An empty insert leaves the flag alone but still returns the clipped position.
    if (!records.empty()) changed_ = true;
    return at;
}

bool LibraryItems::rename(std::size_t i, std::string_view name)
{
    // Refuses items that are not whole; the row is rebuilt from the renamed item.
    if (i >= items_.size() || !IsWholeLibraryItem(kind_, items_[i])) return false;
    items_[i] = RenamedItem(kind_, items_[i], name);
    rows_[i] = RowText(kind_, items_[i]);
    changed_ = true;
    return true;
}

bool LibraryItems::replace(std::size_t i, SysexMessage item)
{
    // No wholeness check here: a broken item is stored and shown with a single-blank row.
    if (i >= items_.size()) return false;
    items_[i] = std::move(item);
    rows_[i] = RowText(kind_, items_[i]);
    changed_ = true;
    return true;
}

bool LibraryItems::exchange(std::size_t a, std::size_t b)
{
    // A refused exchange leaves the flag unchanged.
    if (a == b || a >= items_.size() || b >= items_.size() || items_.size() == 2) return false;
    std::swap(items_[a], items_[b]);
    std::swap(rows_[a], rows_[b]);
    changed_ = true;
    return true;
}

void LibraryItems::sort(SortColumn column)
{
    // Items and rows are moved into new vectors in sorted order and then assigned back, so they
    // stay paired.
    const std::vector<std::size_t> order = SortedOrder(rows_, column);
    std::vector<SysexMessage> items;
    std::vector<LibraryRow> rows;
    items.reserve(order.size());
    rows.reserve(order.size());
    for (std::size_t i : order) {
        items.push_back(std::move(items_[i]));
        rows.push_back(std::move(rows_[i]));
    }
    items_ = std::move(items);
    rows_ = std::move(rows);
    // The flag is set even when the order did not change.
    changed_ = true;
}

} // namespace tonesmith
