#pragma once
// The items of a library window, whatever their kind: programs (408-byte dumps), mixes (166-byte
// dumps), effects (an 85-byte label and the 83-byte dump, 168 bytes) and sounds (an 80-byte label
// and the 160-byte sound record, 240 bytes), each kept whole as one byte string. What differs
// between the kinds (row texts, rename, which files a window takes, duplicates, sort keys) is
// chosen here by the kind; every edit is the same for all and sets the changed flag.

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

// The texts of one grid row. `name` is column 1: the name or label and a blank, or a single blank
// for an item that is not whole. `cells` are the columns after the pictures (column 4 on): the
// programs' wave names, the mixes' "bank:program" per channel. `order` is a key no column shows
// (the effects' configuration, then the label).
struct LibraryRow {
    std::string name;
    std::vector<std::string> cells;
    std::string order;
    friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};

// Grid columns the windows sort by: 1 the name, 4..7 the programs' waves of sounds 1..4, the
// effects' configuration (ties as the name), the sounds' label (its first 10 characters).
enum class SortColumn { Name = 1, Sound1 = 4, Sound2 = 5, Sound3 = 6, Sound4 = 7, Configuration = 8, Label = 9 };

LibraryRow RowText(RecordKind kind, const SysexMessage& item);
// Whether `item` is a whole item of the kind (a whole dump after its label, for effects).
bool IsWholeLibraryItem(RecordKind kind, const SysexMessage& item);
// The item with its name or label replaced by `name`: programs and mixes re-encode their 10 name
// characters (only the name bits change), effects and sounds pad the label with blanks.
SysexMessage RenamedItem(RecordKind kind, const SysexMessage& item, std::string_view name);
// The longest name the rename box takes: 10, 10, 85, 80.
std::size_t RenameLength(RecordKind kind);
// What the rename box starts with: the whole name, trailing blanks removed.
std::string RenameStartText(std::string_view nameCell);

// The key of a row: the cell cut or padded (11 characters; 10 for the label, 12 for the
// configuration), then the row number in decimal.
std::string SortKey(const LibraryRow& row, SortColumn column, std::size_t rowNumber);
// Row numbers in the order of their keys compared as text without regard to case (as a sorted
// list box sorts: equal cells order "12" before "5").
std::vector<std::size_t> SortedOrder(std::span<const LibraryRow> rows, SortColumn column);
// Whether a row's name or one of its cells holds `text`, without regard to case; an empty text
// matches every row.
bool RowMatches(const LibraryRow& row, std::string_view text);

// For each item, the first earlier item with the same content, or nothing: programs their sounds,
// mixes their data without the name, effects their data after the header, sounds their record.
// Headers and labels do not count; items that are not whole are never duplicates.
std::vector<std::optional<std::size_t>> FindDuplicates(RecordKind kind, std::span<const SysexMessage> items);

// ---- records --------------------------------------------------------------------------------------

// An effects item: `label` (cut or padded with blanks to 85; zero bytes kept) and the dump.
SysexMessage EffectsLibraryItem(std::string_view label, const SysexMessage& dump);
// A sound item: `label` (cut or padded with blanks to 80) and the record.
SysexMessage SoundLibraryItem(std::string_view label, std::span<const std::uint8_t> record);
// The label bytes in front of an effects or sound item; empty for the others.
std::string ItemLabel(RecordKind kind, const SysexMessage& item);
// What follows the label: the dump, or the sound record.
std::span<const std::uint8_t> ItemBody(RecordKind kind, const SysexMessage& item);

// A read record as an item, and the items as records for the writers and the save routine.
SysexMessage LibraryItemOf(const FileRecord& record);
std::vector<FileRecord> LibraryRecordsOf(RecordKind kind, std::span<const SysexMessage> items);

class LibraryItems {
public:
    explicit LibraryItems(RecordKind kind) : kind_(kind) { }

    RecordKind kind() const { return kind_; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<SysexMessage>& items() const { return items_; }
    const SysexMessage& item(std::size_t i) const { return items_[i]; }
    const std::vector<LibraryRow>& rows() const { return rows_; }
    const LibraryRow& row(std::size_t i) const { return rows_[i]; }

    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    // Replaces the items (a file opened, a bank received); the flag is cleared.
    void load(std::vector<SysexMessage> items);
    void load(std::span<const FileRecord> records);
    void clear();

    // The items at `indexes` (any order, repeats taken once), in ascending order.
    std::vector<SysexMessage> copy(std::span<const std::size_t> indexes) const;
    // Rows `from`..`to` in either direction, clipped to the items.
    static std::vector<std::size_t> Range(std::size_t from, std::size_t to, std::size_t size);
    // Removes the items at `indexes`; true when any went.
    bool remove(std::span<const std::size_t> indexes);
    // Inserts `records` before `at` in order (appends when `at` is past the end); returns where the
    // first went.
    std::size_t insert(std::size_t at, std::span<const SysexMessage> records);
    // Renames item `i`; false when there is no such whole item.
    bool rename(std::size_t i, std::string_view name);
    // Puts `item` in place of item `i`; false when there is none.
    bool replace(std::size_t i, SysexMessage item);
    // Exchanges items `a` and `b`. Nothing happens when they are equal, either is past the end,
    // or the library holds exactly two items.
    bool exchange(std::size_t a, std::size_t b);
    void sort(SortColumn column);

private:
    RecordKind kind_;
    std::vector<SysexMessage> items_;
    std::vector<LibraryRow> rows_;
    bool changed_ = false;
};

} // namespace tonesmith
