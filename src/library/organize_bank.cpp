/*
 * Converts records between the forms readers produce and the flat byte records the organize window
 * keeps, and edits them. It renames a record by rewriting its name bits, and rebuilds save text
 * with fresh headers. OrganizeList holds two parallel vectors, records_ and names_, that every
 * edit keeps the same length and order, plus a changed mark that each successful edit sets. Free
 * functions decide which files the open dialog takes, read them into capped record lists, and
 * describe the open and save dialogs.
 */
#include "library/organize_bank.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "codec/field_tables.h"
#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "codec/seven_bit_codec.h"
#include "file_formats/library_files.h"

namespace tonesmith {

namespace {

// Case-insensitive suffix test: ".qlp" matches "BANK.QLP". The size check comes first so the tail
// never starts before the text's beginning.
bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size()) return false;
    return std::equal(
        tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
            // Characters go through unsigned char because std::tolower is undefined for negative
            // char values, such as Latin-1 bytes.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

std::string Padded(std::string_view text, std::size_t width)
{
    // Cuts to width, then pads with blanks: "Strings" at width 10 becomes "Strings" plus three
    // blanks.
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

// Writes the ten name characters through the kind's header table, so the name goes exactly where
// the decoder reads it and no other bit moves.
template<const auto& Header> void WriteName(std::span<std::uint8_t> midi, std::string_view name)
{
    for (const BitField& f : Header) {
        // Only flagged fields with an index below kNameLength are written; index k takes character
        // k of the name, or a blank past its end.
        if (!f.limitOnPack || f.field >= kNameLength) continue;
        const std::size_t k = static_cast<std::size_t>(f.field);
        const char c = k < name.size() ? name[k] : ' ';
        // The character value is clamped to the field's maxValue, so it never needs more bits than
        // firstBit..lastBit hold.
        const int value = std::min<int>(NameCharValue(c), f.maxValue);
        WritePackedBits(midi, f.firstBit, f.lastBit(), static_cast<std::uint32_t>(value));
    }
}

} // namespace

std::size_t OrganizeRecordSize(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program:
        return kProgramDumpLength;
    case RecordKind::Mix:
        return kMixDumpLength;
    case RecordKind::Effects:
        return kEffectsLibraryRecordLength;
    // Kinds the window does not organise get 0, which OrganizeName and OrganizeRenamed treat as a
    // record they leave alone.
    default:
        return 0;
    }
}

std::size_t OrganizeCapacity(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program:
        return kProgramBankCount;
    case RecordKind::Mix:
        return kMixBankCount;
    case RecordKind::Effects:
        return kEffectsBankCount;
    // With a capacity of 0, full() is true from the start, so append and fill add nothing for such
    // a kind.
    default:
        return 0;
    }
}

std::size_t OrganizeNameLength(RecordKind kind)
{
    return kind == RecordKind::Effects ? kEffectsLabelLength : static_cast<std::size_t>(kNameLength);
}

std::string OrganizeName(RecordKind kind, std::span<const std::uint8_t> record)
{
    const std::size_t width = OrganizeNameLength(kind);
    // The empty test also covers kinds whose record size is 0, where an empty record would
    // otherwise pass the size check.
    if (record.size() != OrganizeRecordSize(kind) || record.empty()) return std::string(width, ' ');
    switch (kind) {
    case RecordKind::Program:
        return PeekProgramName(SysexMessage::fromSpan(record));
    case RecordKind::Mix:
        return PeekMixName(SysexMessage::fromSpan(record));
    default: {
        // The label is the record's first kEffectsLabelLength bytes; the size check above
        // guarantees they exist.
        std::string label(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(kEffectsLabelLength));
        std::replace(label.begin(), label.end(), '\0', ' ');
        return label;
    }
    }
}

std::string OrganizeEntryText(std::size_t position, std::string_view name)
{
    std::string number = std::to_string(position);
    // Pads to three digits: 7 gives "007" and 128 stays "128"; a longer number is not cut.
    if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
    return number + "  " + std::string(name);
}

OrganizeRecord OrganizeRenamed(RecordKind kind, std::span<const std::uint8_t> record, std::string_view name)
{
    // The copy comes first so a record of the wrong size is returned unchanged.
    OrganizeRecord renamed(record.begin(), record.end());
    if (record.size() != OrganizeRecordSize(kind) || record.empty()) return renamed;
    // The span drops the header and the final byte, so the header tables' bit positions count from
    // the first byte after the header.
    auto midi = std::span(renamed).subspan(kHeaderLength, renamed.size() - kHeaderLength - 1);
    switch (kind) {
    case RecordKind::Program:
        WriteName<kProgramHeaderFields>(midi, name);
        break;
    case RecordKind::Mix:
        WriteName<kMixHeaderFields>(midi, name);
        break;
    default: {
        const std::string label = Padded(name, kEffectsLabelLength);
        // The padded label overwrites only the leading label bytes; the dump after it is
        // untouched.
        std::copy(label.begin(), label.end(), renamed.begin());
        break;
    }
    }
    return renamed;
}

OrganizeRecord OrganizeRecordOf(RecordKind kind, const FileRecord& record)
{
    OrganizeRecord out;
    if (kind == RecordKind::Effects) {
        // A label of any other length is replaced, so every effects record starts with exactly
        // kEffectsLabelLength bytes before the dump.
        const std::string label = record.label.size() == kEffectsLabelLength ? record.label : EmptyEffectsLabel();
        out.assign(label.begin(), label.end());
    }
    out.insert(out.end(), record.message.bytes().begin(), record.message.bytes().end());
    return out;
}

std::optional<OrganizeRecord> OrganizeBlank(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program:
        // The initial record is passed through OrganizeRenamed so its name bits hold the blank's
        // name.
        return OrganizeRenamed(kind, MakeInitialProgram().bytes(), "IniProgram");
    case RecordKind::Mix:
        return OrganizeRenamed(kind, MakeInitialMix().bytes(), "InitialMix");
    default:
        return std::nullopt;
    }
}

// ---- the list ---------------------------------------------------------------------------------------

void OrganizeList::load(RecordKind kind, std::vector<OrganizeRecord> records)
{
    kind_ = kind;
    records_ = std::move(records);
    names_.clear();
    // Names are rebuilt from the records so both vectors match in length and order, which
    // exchange, remove and name(i) rely on.
    for (const OrganizeRecord& r : records_)
        names_.push_back(OrganizeName(kind_, r));
    changed_ = false;
}

void OrganizeList::clear()
{
    records_.clear();
    names_.clear();
    changed_ = false;
}

bool OrganizeList::exchange(std::size_t a, std::size_t b)
{
    // Exchanging a row with itself returns false and leaves the changed mark as it was.
    if (a == b || a >= records_.size() || b >= records_.size()) return false;
    std::swap(records_[a], records_[b]);
    std::swap(names_[a], names_[b]);
    changed_ = true;
    return true;
}

bool OrganizeList::append(const OrganizeRecord& record)
{
    // The size test keeps records of another kind out, so every stored record passes
    // OrganizeName's size check.
    if (full() || record.size() != OrganizeRecordSize(kind_)) return false;
    records_.push_back(record);
    names_.push_back(OrganizeName(kind_, record));
    changed_ = true;
    return true;
}

bool OrganizeList::remove(std::size_t i)
{
    if (i >= records_.size()) return false;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
    changed_ = true;
    return true;
}

bool OrganizeList::rename(std::size_t i, std::string_view name)
{
    if (i >= records_.size()) return false;
    records_[i] = OrganizeRenamed(kind_, records_[i], name);
    // The name is read back from the renamed record, not taken from the argument, so it shows what
    // was stored after cutting, padding and clamping.
    names_[i] = OrganizeName(kind_, records_[i]);
    changed_ = true;
    return true;
}

std::size_t OrganizeList::fill()
{
    const std::optional<OrganizeRecord> blank = OrganizeBlank(kind_);
    if (!blank) return 0;
    std::size_t added = 0;
    // The loop stops when append refuses, which for a matching blank means the list is full: 40
    // mixes of a 100-mix capacity gain 60.
    while (append(*blank))
        ++added;
    return added;
}

std::vector<std::uint8_t> OrganizeList::saveText() const
{
    std::vector<std::uint8_t> text;
    text.reserve(records_.size() * OrganizeRecordSize(kind_));
    // Every kind other than Mix takes the program opcode; effects never reach the header below.
    const int op = kind_ == RecordKind::Mix ? opcode::MixDump : opcode::UserProgramDump;
    for (std::size_t k = 0; k < records_.size(); ++k) {
        const OrganizeRecord& r = records_[k];
        // Effects records and records shorter than a header are copied byte for byte.
        if (kind_ == RecordKind::Effects || r.size() < kHeaderLength) {
            text.insert(text.end(), r.begin(), r.end());
            continue;
        }
        // Each record's own header is replaced; the last byte is its list position k masked to
        // seven bits, so position 5 gives 0x05.
        const std::uint8_t header[kHeaderLength]
            = {0xF0, 0x00, 0x00, 0x0E, 0x0E, static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(k & 0x7F)};
        text.insert(text.end(), std::begin(header), std::end(header));
        // Everything after the record's header, the final byte included, is copied unchanged.
        text.insert(text.end(), r.begin() + kHeaderLength, r.end());
    }
    return text;
}

// ---- files ------------------------------------------------------------------------------------------

bool OrganizeAccepts(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    switch (kind) {
    case RecordKind::Program:
        // Either test suffices; an unknown size (nullopt) never equals the bank length, so an
        // unreadable file can still pass by its name.
        return EndsWithNoCase(path, ".qlp") || fileSize == kProgramBankLength;
    case RecordKind::Mix:
        return EndsWithNoCase(path, ".qlm") || fileSize == kMixBankLength;
    case RecordKind::Effects:
        return EndsWithNoCase(path, ".lfx");
    default:
        return false;
    }
}

std::string OrganizeRefusal(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    if (OrganizeAccepts(kind, path, fileSize))
        return {};
    // An unknown size is reported as unreadable before any kind-specific reason.
    if (!fileSize)
        return "cannot be read";
    switch (kind) {
    case RecordKind::Program:
        return "is not a program library (\".qlp\") or a program bank (" + std::to_string(kProgramBankLength) +
               " bytes)";
    case RecordKind::Mix:
        return "is not a mix library (\".qlm\") or a mix bank (" + std::to_string(kMixBankLength) + " bytes)";
    case RecordKind::Effects:
        return "is not an effects library (\".lfx\")";
    default:
        return "cannot be organized";
    }
}

OrganizeRead ReadOrganizeFile(RecordKind kind, const std::string& path)
{
    OrganizeRead read;
    const LibraryRead file = ReadLibraryFile(kind, path);
    read.refused = RefusalText(file);
    read.found = file.records.size();
    // Programs and mixes are cut to one bank while effects keep every record; found stays the full
    // count, so 300 programs give 128 records and found 300.
    const std::size_t keep = kind == RecordKind::Effects ? read.found : std::min(read.found, OrganizeCapacity(kind));
    for (std::size_t k = 0; k < keep; ++k)
        read.records.push_back(OrganizeRecordOf(kind, file.records[k]));
    return read;
}

std::string OrganizeLoadedText(std::string_view path, std::size_t kept, std::size_t found)
{
    std::string text(path);
    // With kept 128 and found 300 this gives the path followed by "  (first 128 of 300)"; nothing
    // is added when all were kept.
    if (found > kept) text += "  (first " + std::to_string(kept) + " of " + std::to_string(found) + ")";
    return text;
}

std::string OrganizeCaption(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Mix:
        return "Organize Mixes";
    case RecordKind::Effects:
        return "Organize Effects";
    // Any kind other than Mix or Effects is captioned as programs.
    default:
        return "Organize Programs";
    }
}

OrganizeDialog OrganizeOpenDialog(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Mix:
        return {"Load Mix Bank/Library", "qbm",
            {"OX Mix Banks (*.qbm)", "OX Mix Library (*.qlm)", "Mix Bank Sysex (*.syx)", "All files (*.*)"}};
    case RecordKind::Effects:
        return {"Load FX Bank/Library", "lfx", {"Effect library Files(*.lfx)"}};
    default:
        return {"Load Program Bank/Library", "qbp",
            {"OX Program Banks (*.qbp)", "OX Program Library (*.qlp)", "Program Bank Sysex (*.syx)",
                "All files (*.*)"}};
    }
}

OrganizeDialog OrganizeSaveDialog(RecordKind kind, std::size_t textLength, bool destination)
{
    OrganizeDialog dialog;
    dialog.title = destination ? "Save Destination Bank" : "Save Source Bank";
    switch (kind) {
    case RecordKind::Program:
        // Only a text of exactly one bank's length is offered as a bank; any other length gets the
        // library suffix and filter.
        if (textLength == kProgramBankLength) {
            dialog.defaultSuffix = "qbp";
            dialog.filters = {"OX Program Bank (*.qbp)", "OX Bank Sysex (*.syx)"};
        } else {
            dialog.defaultSuffix = "qlp";
            dialog.filters = {"Program Library (*.qlp)"};
        }
        break;
    case RecordKind::Mix:
        if (textLength == kMixBankLength) {
            dialog.defaultSuffix = "qbm";
            dialog.filters = {"OX Mix Bank (*.qbm)", "OX Bank Sysex (*.syx)"};
        } else {
            dialog.defaultSuffix = "qlm";
            dialog.filters = {"Mix Library (*.qlm)"};
        }
        break;
    default:
        dialog.defaultSuffix = "lfx";
        dialog.filters = {"EFFECT Library (*.lfx)"};
        break;
    }
    return dialog;
}

} // namespace tonesmith
