/*
 * Checks dump-all files and slot lists record by record and loads sections into slot lists. It
 * also prepares the save-as-bank dialog, the fill or cut question and the bytes that routine
 * writes. RecordFault is the single per-record check. CheckSection applies it to records inside a
 * file, and CheckList applies it to lists at the offsets WrittenOffset gives them in a written
 * file. VerifyDumpAll and LoadDumpAllLists both run ScanSections and keep only the first section
 * of each kind, so a loaded list matches the section that was checked. Faults collect in a
 * DumpReport and are rendered by FaultText.
 */
#include "file_formats/dump_all.h"

#include <algorithm>
#include <cstdio>

#include "codec/effect_rows.h"
#include "codec/initial_data.h"
#include "file_formats/bank_files.h"
#include "file_formats/file_paths.h"
#include "file_formats/library_files.h"
#include "file_formats/section_scan.h"

namespace tonesmith {

namespace {

constexpr std::array<std::uint8_t, 5> kHeader{0xF0, 0x00, 0x00, 0x0E, 0x0E};
constexpr std::array<RecordKind, 4> kSections{RecordKind::Program, RecordKind::Effects, RecordKind::Mix,
                                              RecordKind::Global};

// Only the low byte is printed, so 14 gives "0x0E" and -1 gives "0xFF"; eight characters hold that
// and its terminator.
std::string Hex(int byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte & 0xFF);
    return text;
}

// The global section is one record; every other kind has a full bank's count.
std::size_t SectionCount(RecordKind kind) { return kind == RecordKind::Global ? 1 : BankCount(kind); }

// The opcodes a record of `kind` may carry in a file: its user dump and its edit dump.
bool OpcodeFits(RecordKind kind, int op)
{
    switch (kind) {
    case RecordKind::Program: return op == 0x00 || op == 0x02;
    case RecordKind::Effects: return op == 0x06 || op == 0x08;
    case RecordKind::Mix: return op == 0x0E;
    case RecordKind::Global: return op == 0x0A;
    case RecordKind::Sound: return false;
    }
    return false;
}

std::string OpcodesText(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return "opcode 0x00 or 0x02";
    case RecordKind::Effects: return "opcode 0x06 or 0x08";
    case RecordKind::Mix: return "opcode 0x0E";
    case RecordKind::Global: return "opcode 0x0A";
    case RecordKind::Sound: break;
    }
    return "no opcode";
}

// Where each section lies in a file as this editor writes it.
std::size_t WrittenOffset(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return 0;
    case RecordKind::Effects: return kProgramBankLength;
    case RecordKind::Mix: return kProgramBankLength + kEffectsBankLength;
    case RecordKind::Global: return kProgramBankLength + kEffectsBankLength + kMixBankLength;
    case RecordKind::Sound: break;
    }
    return 0;
}

std::vector<SysexMessage> Slices(const Section& s, std::span<const std::uint8_t> bytes)
{
    std::vector<SysexMessage> out;
    const std::size_t size = ItemSize(s.kind);
    // Records are cut at fixed strides from the section's start and copied as they lie, good or
    // bad.
    for (std::size_t k = 0; k < SectionCount(s.kind); ++k)
        out.push_back(SysexMessage::fromSpan(bytes.subspan(s.offset + k * size, size)));
    return out;
}

void CheckSection(const Section& s, std::span<const std::uint8_t> bytes, DumpReport& report)
{
    const std::size_t size = ItemSize(s.kind);
    for (std::size_t k = 0; k < SectionCount(s.kind); ++k) {
        // The offset is counted from the start of the file, not the section, so faults name
        // positions in the file.
        const std::size_t offset = s.offset + k * size;
        if (auto fault = RecordFault(s.kind, bytes.subspan(offset, size), offset, k))
            report.faults.push_back(*fault);
    }
}

void Assign(LoadedLists& lists, const Section& s, std::span<const std::uint8_t> bytes)
{
    std::vector<SysexMessage> slots = Slices(s, bytes);
    switch (s.kind) {
    case RecordKind::Program: lists.programs = std::move(slots); break;
    case RecordKind::Effects: lists.effects = std::move(slots); break;
    case RecordKind::Mix: lists.mixes = std::move(slots); break;
    // The global list is a single message, so only the first slice is kept.
    case RecordKind::Global: lists.global = slots.front(); break;
    case RecordKind::Sound: break;
    }
}

void CheckList(RecordKind kind, const std::vector<SysexMessage>& items, DumpReport& report)
{
    const std::size_t count = SectionCount(kind);
    const std::size_t base = WrittenOffset(kind);
    // A count mismatch is reported once at the section's base. The records that are present are
    // still checked up to the smaller count.
    if (items.size() != count)
        report.faults.push_back({base, kind, std::nullopt, std::to_string(count) + " records",
                                 std::to_string(items.size()) + " records"});
    for (std::size_t k = 0; k < std::min(count, items.size()); ++k)
        if (auto fault = RecordFault(kind, items[k].bytes(), base + k * ItemSize(kind), k))
            report.faults.push_back(*fault);
}

}  // namespace

std::string FaultText(const DumpFault& fault)
{
    std::string text = "offset " + std::to_string(fault.offset);
    if (fault.section) {
        text += ", " + std::string(KindName(*fault.section));
        // A fault without a section shows only its offset. A section fault without a record reads
        // " section", as in "offset 0, mixes section: expected ...".
        text += fault.record ? " record " + std::to_string(*fault.record) : std::string(" section");
    }
    return text + ": expected " + fault.expected + ", found " + fault.found;
}

std::string DumpReport::text(std::size_t shown) const
{
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < shown; ++i)
        out += (i ? "\r\n" : "") + FaultText(faults[i]);
    if (faults.size() > shown)
        out += "\r\nand " + std::to_string(faults.size() - shown) + " more";
    return out;
}

std::optional<DumpFault> RecordFault(RecordKind kind, std::span<const std::uint8_t> bytes, std::size_t offset,
                                     std::size_t record)
{
    const std::size_t size = ItemSize(kind);
    // Each check reports only its first failure, and its position is `offset` plus the byte's
    // place in the record.
    auto fault = [&](std::size_t at, std::string expected, std::string found) {
        return DumpFault{offset + at, kind, record, std::move(expected), std::move(found)};
    };
    if (bytes.size() != size)
        return fault(0, std::to_string(size) + " bytes", std::to_string(bytes.size()) + " bytes");
    // The five fixed header bytes are compared one at a time so the fault names the first byte
    // that differs.
    for (std::size_t i = 0; i < kHeader.size(); ++i)
        if (bytes[i] != kHeader[i])
            return fault(i, Hex(kHeader[i]) + " of the header F0 00 00 0E 0E", Hex(bytes[i]));
    if (!OpcodeFits(kind, bytes[5]))
        return fault(5, OpcodesText(kind), Hex(bytes[5]));
    // The scan starts at the opcode byte and stops before the last byte, which must be F7 and so
    // is checked separately.
    for (std::size_t i = 5; i + 1 < size; ++i)
        if (bytes[i] >= 0x80)
            return fault(i, "a data byte (below 0x80)", Hex(bytes[i]));
    if (bytes[size - 1] != 0xF7)
        return fault(size - 1, "F7", Hex(bytes[size - 1]));
    return std::nullopt;
}

DumpReport VerifyDumpAll(std::span<const std::uint8_t> bytes)
{
    DumpReport report;
    if (bytes.size() != kDumpAllLength) {
        report.faults.push_back({0, std::nullopt, std::nullopt, std::to_string(kDumpAllLength) + " bytes",
                                 std::to_string(bytes.size()) + " bytes"});
        return report;
    }
    std::vector<RecordKind> seen;
    // This holds the end of the last section in scan order; with no sections it stays 0, and the
    // whole file is reported as unclaimed.
    std::size_t end = 0;
    for (const Section& s : ScanSections(bytes)) {
        end = s.offset + s.length;
        if (std::find(seen.begin(), seen.end(), s.kind) != seen.end()) {
            report.faults.push_back({s.offset, s.kind, std::nullopt, "one " + std::string(KindName(s.kind)) + " section",
                                     "a second"});
            continue;
        }
        seen.push_back(s.kind);
        CheckSection(s, bytes, report);
    }
    if (end < bytes.size()) {
        std::string found;
        // Up to six bytes past the end are shown as bare hex pairs, with the "0x" cut off, to show
        // what sits there instead of a header.
        for (std::size_t i = end; i < end + 6 && i < bytes.size(); ++i)
            found += (found.empty() ? "" : " ") + Hex(bytes[i]).substr(2);
        report.faults.push_back({end, std::nullopt, std::nullopt, "a section header", found});
    }
    for (const RecordKind kind : kSections)
        if (std::find(seen.begin(), seen.end(), kind) == seen.end())
            report.faults.push_back({0, kind, std::nullopt, "a " + std::string(KindName(kind)) + " section", "none"});
    return report;
}

DumpReport VerifyLists(const std::vector<SysexMessage>* programs, const std::vector<SysexMessage>* effects,
                       const std::vector<SysexMessage>* mixes, const SysexMessage* global)
{
    DumpReport report;
    if (programs)
        CheckList(RecordKind::Program, *programs, report);
    if (effects)
        CheckList(RecordKind::Effects, *effects, report);
    if (mixes)
        CheckList(RecordKind::Mix, *mixes, report);
    if (global)
        CheckList(RecordKind::Global, {*global}, report);
    return report;
}

LoadedLists LoadDumpAllLists(std::span<const std::uint8_t> bytes)
{
    LoadedLists lists;
    // The lists are loaded even when the report has faults. The caller decides whether to use
    // them.
    lists.report = VerifyDumpAll(bytes);
    std::vector<RecordKind> seen;
    for (const Section& s : ScanSections(bytes)) {
        // This skips duplicate kinds just as VerifyDumpAll does, so the report and the lists agree
        // on which section was taken.
        if (std::find(seen.begin(), seen.end(), s.kind) != seen.end())
            continue;
        seen.push_back(s.kind);
        Assign(lists, s, bytes);
    }
    return lists;
}

LoadedLists LoadSectionList(RecordKind kind, std::span<const std::uint8_t> bytes)
{
    LoadedLists lists;
    if (const auto s = FindSection(bytes, kind)) {
        Assign(lists, *s, bytes);
        // The report covers only this section's records, not the file's length or its other
        // sections.
        CheckSection(*s, bytes, lists.report);
    } else {
        lists.report.faults.push_back({0, kind, std::nullopt, "a " + std::string(KindName(kind)) + " section", "none"});
    }
    return lists;
}

// ---- save-as-bank -----------------------------------------------------------------------------

SaveDialogText SaveAsBankDialog(RecordKind kind, char letter)
{
    struct Format {
        char letter;
        std::string suffix;
        std::string filter;
    };
    std::vector<Format> formats;
    SaveDialogText text;
    switch (kind) {
    case RecordKind::Program:
        text.title = "Save OX Programs";
        formats = {{'b', "qbp", "OX Program Bank(*.qbp)"}, {'l', "qlp", "Programs Library (*.qlp)"},
                   {'s', "syx", "Sysex bank(*.syx)"}};
        break;
    case RecordKind::Mix:
        text.title = "Save OX Mixes";
        formats = {{'b', "qbm", "OX Mix Bank(*.qbm)"}, {'l', "qlm", "OX Mix Library(*.qlm)"},
                   {'s', "syx", "Sysex bank(*.syx)"}};
        break;
    case RecordKind::Effects:
        text.title = "Save OX Programs";
        formats = {{'b', "bfx", "Effect Bank (*.bfx)"}, {'l', "lfx", "Effect Library (*.lfx)"},
                   {'s', "syx", "Sysex Bank(*.syx)"}};
        break;
    case RecordKind::Sound:
    case RecordKind::Global: return text;
    }
    // The letter's format first; the others keep the order each kind's dialogs have always had.
    const auto first = std::find_if(formats.begin(), formats.end(), [letter](const Format& f) { return f.letter == letter; });
    if (first != formats.end())
        std::rotate(formats.begin(), first, first + 1);
    // For 's', the remaining two are then swapped, so the order s, b, l becomes s, l, b.
    if (letter == 's' && formats.size() == 3)
        std::swap(formats[1], formats[2]);  // SysEx, library, bank
    text.defaultSuffix = formats.front().suffix;
    for (const Format& f : formats)
        text.filters.push_back(f.filter);
    text.filters.push_back("All files (*.*)");
    return text;
}

bool SavesAsBank(RecordKind kind, std::string_view path)
{
    // A ".syx" name counts as a bank for every kind, alongside the kind's own extension.
    return HasExtension(path, BankExtension(kind)) || HasExtension(path, ".syx");
}

BankQuestion QuestionFor(RecordKind kind, std::size_t count)
{
    const std::size_t n = BankCount(kind);
    // Fewer items than the bank holds ask to fill, more ask to cut, and an exact count asks
    // nothing.
    return count < n ? BankQuestion::Fill : count > n ? BankQuestion::Cut : BankQuestion::None;
}

std::string QuestionText(RecordKind kind, BankQuestion question)
{
    if (question == BankQuestion::None)
        return {};
    // The first line is shared by every question, and the second line depends on the kind and on
    // whether the bank is filled or cut.
    std::string text = kind == RecordKind::Program ? "You selected Save as Bank or SYX option!"
                                                   : "You selected Save as Bank or  SYX option!";
    text += "\r\n";
    if (question == BankQuestion::Fill) {
        text += kind == RecordKind::Program ? "Initial programs will be added to complete Program Bank!"
                : kind == RecordKind::Mix   ? "Initial Mixes will be added to complete Program Bank!"
                                            : "Initial Effects will be added to complete Program Bank!";
    } else {
        text += kind == RecordKind::Mix ? "Only first 100 Mixes will be saved in this file!"
                                        : "Only first 128 programs will be saved in this file!";
    }
    return text;
}

FileBytes SaveAsBankBytes(RecordKind kind, std::span<const FileRecord> items, std::string_view path)
{
    // Any other name writes every item as a library, with no count limit.
    if (!SavesAsBank(kind, path))
        return LibraryBytes(kind, items);
    const std::size_t n = BankCount(kind);
    std::vector<SysexMessage> bank;
    bank.reserve(n);
    // Items beyond the bank's count are dropped. With 3 items and a count of n, the first 3 are
    // kept and n - 3 initial items follow.
    for (std::size_t k = 0; k < items.size() && k < n; ++k)
        bank.push_back(items[k].message);
    // Every kind other than programs and mixes is padded with the initial effects dump.
    const SysexMessage initial = kind == RecordKind::Program ? MakeInitialProgram()
                                 : kind == RecordKind::Mix   ? MakeInitialMix()
                                                             : InitialEffectsDump();
    while (bank.size() < n)
        bank.push_back(initial);
    // BankBytes renumbers record k to slot k and still refuses the bank if any kept item is not
    // whole.
    return BankBytes(kind, bank);
}

}  // namespace tonesmith
