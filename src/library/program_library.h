#pragma once
// The program librarian's items: an ordered list of 408-byte program dumps with the grid text of
// each, and every edit the librarian makes (copy, delete, insert, rename, exchange, sort). Every
// edit sets the changed flag; loading, clearing and a successful save clear it. Row texts are
// made once per item, so a library of ten thousand programs lists and sorts without re-decoding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/sysex_message.h"
#include "transfer/file_records.h"

namespace tonesmith {

// The text of a program's grid row: the name (10 characters and a blank) and, per sound, its
// wave name or "   DRUM".
struct ProgramRow {
    std::string name;
    std::array<std::string, 4> waves;
    friend bool operator==(const ProgramRow&, const ProgramRow&) = default;
};
inline constexpr std::string_view kDrumCell = "   DRUM";

// Row text of a record; a record that is not 408 bytes shows a single blank and no waves.
ProgramRow ProgramRowText(const SysexMessage& record);

// The record with its name replaced: `name` cut or padded with blanks to 10 characters, each
// stored as code - 32 and capped at 95. The rest of the record is kept bit for bit.
SysexMessage RenamedProgram(const SysexMessage& record, std::string_view name);
// What the rename box starts with: the whole name, trailing blanks removed.
std::string RenameStartText(std::string_view nameCell);

// Whether the program librarian takes a file into its list: a ".qlp" name (any case), or a file
// of a program bank's or a dump-all's length.
bool ProgramLibraryAccepts(std::string_view path, std::optional<std::uintmax_t> fileSize);

// Grid columns the librarian sorts by: 1 the name, 4..7 the waves of sounds 1..4.
enum class SortColumn { Name = 1, Sound1 = 4, Sound2 = 5, Sound3 = 6, Sound4 = 7 };
// The key of a row: the cell cut or padded to 11 characters, then the row number in decimal.
std::string SortKey(const ProgramRow& row, SortColumn column, std::size_t rowNumber);
// Row numbers in the order of their keys compared as text without regard to case (as a sorted
// list box sorts: equal cells order "12" before "5").
std::vector<std::size_t> SortedOrder(std::span<const ProgramRow> rows, SortColumn column);

// Whether a row's name or one of its wave names holds `text`, without regard to case; an empty
// text matches every row.
bool RowMatches(const ProgramRow& row, std::string_view text);

// Duplicates: for each item, the index of the first earlier item whose sound data (unpacked bytes
// 10..349: the four sound blocks) is the same, or nothing. Header, name and model bit do not count.
// Items that are not 408 bytes are never duplicates.
std::vector<std::optional<std::size_t>> FindDuplicates(std::span<const SysexMessage> items);

class ProgramLibrary {
public:
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<SysexMessage>& items() const { return items_; }
    const SysexMessage& item(std::size_t i) const { return items_[i]; }
    const std::vector<ProgramRow>& rows() const { return rows_; }
    const ProgramRow& row(std::size_t i) const { return rows_[i]; }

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
    // Renames item `i`; false when there is no such 408-byte item.
    bool rename(std::size_t i, std::string_view name);
    // Exchanges items `a` and `b`. Nothing happens when they are equal, either is past the end,
    // or the library holds exactly two items.
    bool exchange(std::size_t a, std::size_t b);
    void sort(SortColumn column);

private:
    std::vector<SysexMessage> items_;
    std::vector<ProgramRow> rows_;
    bool changed_ = false;
};

// ---- saving -------------------------------------------------------------------------------------

// The save dialog's first filter: "b" bank, "l" library, "s" SysEx. The dialog, the bank question
// and the bytes are the save-as-bank routine's (transfer/dump_all.h), shared by every kind.
enum class SaveKind { Bank, Library, Sysex };
char SaveLetter(SaveKind kind);
// The items as the routine's records.
std::vector<FileRecord> ProgramRecords(std::span<const SysexMessage> items);

} // namespace tonesmith
