#pragma once
// The organize window's two banks: records of one kind (programs, mixes or effects) in list order,
// each shown as its position ("007"), two blanks and its name. Positions are the list order, so an
// exchange moves records and names while the numbers stay where they were. Every edit marks the
// list changed; loading, clearing and a successful save clear the mark.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_formats/file_records.h"

namespace tonesmith {

// One record as the window keeps it: a program dump (408), a mix dump (166), or an effect's
// 85-byte label followed by its 83-byte dump (168).
using OrganizeRecord = std::vector<std::uint8_t>;

// 408, 166, 168; 0 for kinds the window does not organise.
std::size_t OrganizeRecordSize(RecordKind kind);
// What a destination holds at most: 128 programs, 100 mixes, 128 effects.
std::size_t OrganizeCapacity(RecordKind kind);
// The name part: 10 characters for programs and mixes, 85 for an effect's label.
std::size_t OrganizeNameLength(RecordKind kind);

// The name part of a record (Latin-1): the program or mix name, or the label with zero bytes as
// blanks. A record of another size has a blank name.
std::string OrganizeName(RecordKind kind, std::span<const std::uint8_t> record);
// The position in three digits with leading zeros, two blanks, then the name.
std::string OrganizeEntryText(std::size_t position, std::string_view name);
// `record` with its name replaced by `name` cut or padded with blanks to the kind's length: encoded
// into the name bits of a program or mix (nothing else changes), or as an effect's label.
OrganizeRecord OrganizeRenamed(RecordKind kind, std::span<const std::uint8_t> record, std::string_view name);
// A record a reader accepted, as the window keeps it.
OrganizeRecord OrganizeRecordOf(RecordKind kind, const FileRecord& record);
// An initial program named "IniProgram" or an initial mix named "InitialMix"; nothing for effects.
std::optional<OrganizeRecord> OrganizeBlank(RecordKind kind);

class OrganizeList {
public:
    explicit OrganizeList(RecordKind kind = RecordKind::Program) : kind_(kind) { }

    RecordKind kind() const { return kind_; }
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    bool full() const { return records_.size() >= OrganizeCapacity(kind_); }
    const std::vector<OrganizeRecord>& records() const { return records_; }
    const OrganizeRecord& record(std::size_t i) const { return records_[i]; }
    const std::string& name(std::size_t i) const { return names_[i]; }
    std::string entryText(std::size_t i) const { return OrganizeEntryText(i, names_[i]); }

    bool changed() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    // Replaces kind and records (a file was read); the mark is cleared.
    void load(RecordKind kind, std::vector<OrganizeRecord> records);
    // Empties the list (the kind stays); the mark is cleared.
    void clear();
    // Exchanges the records (and names) at `a` and `b`; false when they are equal or outside.
    bool exchange(std::size_t a, std::size_t b);
    // Appends a record of the list's kind; false when the list is full or the record is not one.
    bool append(const OrganizeRecord& record);
    // Removes entry `i`; the entries after it move up a number.
    bool remove(std::size_t i);
    bool rename(std::size_t i, std::string_view name);
    // Appends blanks until the list is full; how many went in (none for effects).
    std::size_t fill();

    // The file text: programs and mixes each under the user header numbered by position from 0
    // (F0 00 00 0E 0E 00 k, F0 00 00 0E 0E 0E k), effects' 168-byte records as they are.
    std::vector<std::uint8_t> saveText() const;

private:
    RecordKind kind_;
    std::vector<OrganizeRecord> records_;
    std::vector<std::string> names_;
    bool changed_ = false;
};

// ---- files ------------------------------------------------------------------------------------

// Whether the open dialog takes a file: programs a ".qlp" name or 52,224 bytes, mixes a ".qlm"
// name or 16,600 bytes, effects a ".lfx" name; names compared without regard to case.
bool OrganizeAccepts(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize);
// Why the open dialog does not take a file, for a message after its path; empty when it does.
std::string OrganizeRefusal(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize);

struct OrganizeRead {
    std::vector<OrganizeRecord> records; // at most 128 programs or 100 mixes; every effect
    std::size_t found = 0; // records the file held
    std::string refused; // what the reader refused (RefusalText), empty when nothing
};
// The records of a file the open dialog took, in file order.
OrganizeRead ReadOrganizeFile(RecordKind kind, const std::string& path);

// Status panel 2 after a file was read: the path, and what was left out when the file held more
// than a bank.
std::string OrganizeLoadedText(std::string_view path, std::size_t kept, std::size_t found);

// "Organize Programs", "Organize Mixes", "Organize Effects".
std::string OrganizeCaption(RecordKind kind);

struct OrganizeDialog {
    std::string title;
    std::string defaultSuffix;
    std::vector<std::string> filters; // "OX Program Banks (*.qbp)", ...
};
// The open dialog of a kind.
OrganizeDialog OrganizeOpenDialog(RecordKind kind);
// The save dialog for a text of `textLength` bytes: a whole bank is offered as a bank, anything
// else as a library.
OrganizeDialog OrganizeSaveDialog(RecordKind kind, std::size_t textLength, bool destination);

} // namespace tonesmith
