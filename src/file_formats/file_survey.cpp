/*
 * Decides which format a file is in and reads it into FileContents, then writes those contents out
 * in another format. InspectBytes tries the path's file name and extension first, then the exact
 * length, then treats the bytes as plain SysEx. ConvertContents refuses any input with problems.
 * It narrows the records to one kind, takes the output shape from the output path's extension,
 * checks that shape can hold them and their labels, and hands them to the item, library or bank
 * writers. DescribeRecord and CountSummary format records and totals for text output.
 */
#include "file_formats/file_survey.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "file_formats/file_paths.h"
#include "file_formats/item_files.h"
#include "file_formats/library_files.h"
#include "file_formats/section_scan.h"
#include "protocol/sysex_scanner.h"

namespace tonesmith {

namespace {

// The order ByLength tries kinds in; each kind's single-item length is checked before its bank
// length.
constexpr RecordKind kBankKinds[] = {RecordKind::Program, RecordKind::Mix, RecordKind::Effects};
// How many indexes Listed writes out before summing up the rest.
constexpr std::size_t kNamed = 5;

// A message that is no dump maps to nothing, and PlainSysex reports it as a problem.
std::optional<RecordKind> KindOfDump(const SysexMessage& message)
{
    switch (message.dumpKind()) {
    case DumpKind::Program: return RecordKind::Program;
    case DumpKind::Mix: return RecordKind::Mix;
    case DumpKind::Effects: return RecordKind::Effects;
    case DumpKind::Global: return RecordKind::Global;
    case DumpKind::None: break;
    }
    return std::nullopt;
}

// Effects always take the plural word, since "effects" is both forms. Count(1, Program) gives "1
// program", and the global data counts as "global dump(s)".
std::string Count(std::size_t n, RecordKind kind)
{
    if (kind == RecordKind::Global)
        return std::to_string(n) + (n == 1 ? " global dump" : " global dumps");
    return std::to_string(n) + " " + std::string(n == 1 && kind != RecordKind::Effects ? KindName(kind) : KindPlural(kind));
}

FileContents FromRead(RecordsRead read, FileShape shape, std::optional<RecordKind> kind, std::string format)
{
    FileContents contents;
    contents.records = std::move(read.records);
    contents.problems = std::move(read.problems);
    contents.shape = shape;
    contents.kind = kind;
    contents.format = std::move(format);
    return contents;
}

FileContents PlainSysex(std::span<const std::uint8_t> bytes)
{
    FileContents contents;
    contents.shape = FileShape::PlainSysex;
    contents.format = "plain SysEx";
    if (bytes.empty()) {
        contents.problems.push_back({0, std::nullopt, "empty file, no messages"});
        return contents;
    }
    std::size_t index = 0;
    SysexScanner scanner(
        [&](const SysexMessage& message, std::uint64_t offset) {
            const auto kind = KindOfDump(message);
            if (!kind) {
                contents.problems.push_back({static_cast<std::size_t>(offset), std::nullopt,
                                             "a " + std::string(CatalogueName(message.opcode())) + " is no dump"});
                return;
            }
            FileRecord r;
            r.kind = *kind;
            // Counts only accepted dumps, so a record's index skips over refused messages.
            r.index = index++;
            r.offset = static_cast<std::size_t>(offset);
            r.message = message;
            contents.records.push_back(std::move(r));
        },
        [&](const SysexFaultReport& fault) {
            contents.problems.push_back({static_cast<std::size_t>(fault.offset), std::nullopt, DescribeFault(fault)});
        });
    // The whole file goes in one feed, and finish follows it.
    scanner.feed(bytes);
    scanner.finish();
    return contents;
}

// A ".syx" (or any other name) that is exactly one item, a whole bank or a dump-all file.
std::optional<FileContents> ByLength(std::span<const std::uint8_t> bytes)
{
    for (const RecordKind kind : kBankKinds) {
        // IsWholeItem is checked before ReadItem, which is why item.item is dereferenced without
        // its own check.
        if (bytes.size() == ItemSize(kind) && IsWholeItem(kind, bytes)) {
            ItemRead item = ReadItem(kind, bytes);
            RecordsRead read;
            // Index and offset 0; the sound and label are left empty.
            read.records.push_back({kind, 0, 0, *item.item, {}, {}});
            return FromRead(std::move(read), FileShape::Item, kind, "single " + std::string(KindName(kind)));
        }
        // The length alone is not enough: FindSection must also find a section of the kind.
        if (bytes.size() == BankCount(kind) * ItemSize(kind) && FindSection(bytes, kind))
            return FromRead(ReadBank(kind, bytes), FileShape::Bank, kind, std::string(KindName(kind)) + " bank");
    }
    // All four sections must be found for the dump-all length to count.
    if (bytes.size() == kDumpAllLength && ScanSections(bytes).size() == 4)
        return FromRead(ReadDumpAll(bytes), FileShape::DumpAll, std::nullopt, "dump-all file");
    return std::nullopt;
}

// The kinds of `records` in order of first appearance.
std::vector<RecordKind> KindsOf(const std::vector<FileRecord>& records)
{
    std::vector<RecordKind> kinds;
    for (const FileRecord& r : records)
        if (std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end())
            kinds.push_back(r.kind);
    return kinds;
}

std::string Listed(const std::vector<std::size_t>& indexes)
{
    std::string text;
    // Seven indexes 1 to 7 give "1, 2, 3, 4, 5 and 2 more".
    for (std::size_t i = 0; i < indexes.size() && i < kNamed; ++i)
        text += (i ? ", " : "") + std::to_string(indexes[i]);
    if (indexes.size() > kNamed)
        text += " and " + std::to_string(indexes.size() - kNamed) + " more";
    return text;
}

std::vector<SysexMessage> Messages(const std::vector<FileRecord>& records)
{
    std::vector<SysexMessage> messages;
    messages.reserve(records.size());
    for (const FileRecord& r : records)
        messages.push_back(r.message);
    return messages;
}

FileBytes Refused(std::string why) { return FileBytes{{}, std::move(why)}; }

// The wording for refusals; effects take "an", and plain SysEx or dump-all output is "this file".
std::string OutputName(FileShape shape, RecordKind kind)
{
    const std::string article = kind == RecordKind::Effects ? "an " : "a ";
    switch (shape) {
    case FileShape::Item: return "a single-" + std::string(KindName(kind)) + " file";
    case FileShape::Library: return article + std::string(KindName(kind)) + " library";
    case FileShape::Bank: return article + std::string(KindName(kind)) + " bank";
    default: return "this file";
    }
}

}  // namespace

// The name decides before the length does, so a bank-named file is read as a bank whatever its
// size, and its reader reports any mismatch as problems.
FileContents InspectBytes(std::string_view path, std::span<const std::uint8_t> bytes)
{
    if (const auto kind = CacheKindOfPath(path))
        return FromRead(ReadCache(*kind, bytes), FileShape::Cache, kind, std::string(KindName(*kind)) + " cache");
    if (const auto kind = ItemKindOfPath(path)) {
        RecordsRead read;
        ItemRead item = ReadItem(*kind, bytes);
        if (item.item)
            read.records.push_back({*kind, 0, 0, *item.item, {}, {}});
        else
            read.problems.push_back({0, std::nullopt, item.problem});
        return FromRead(std::move(read), FileShape::Item, kind, "single " + std::string(KindName(*kind)));
    }
    if (const auto kind = LibraryKindOfPath(path)) {
        LibraryRead read = ReadLibrary(*kind, path, bytes);
        return FromRead(std::move(read), FileShape::Library, kind, std::string(KindName(*kind)) + " library");
    }
    if (const auto kind = BankKindOfPath(path))
        return FromRead(ReadBank(*kind, bytes), FileShape::Bank, kind, std::string(KindName(*kind)) + " bank");
    // The dump-all extension is compared with HasExtension, so its case is ignored.
    if (HasExtension(path, kDumpAllExtension))
        return FromRead(ReadDumpAll(bytes), FileShape::DumpAll, std::nullopt, "dump-all file");
    // Only when no name matches are the exact lengths tried, and plain SysEx is the last resort.
    if (auto known = ByLength(bytes))
        return std::move(*known);
    return PlainSysex(bytes);
}

FileBytes ConvertContents(const FileContents& in, std::string_view outPath, const ConvertOptions& options)
{
    // Only the first problem is quoted. With three problems the refusal reads "offset N: text (and
    // 2 more problems); ...".
    if (!in.problems.empty()) {
        const FileProblem& first = in.problems.front();
        std::string why = "offset " + std::to_string(first.offset) + ": " + first.text;
        if (in.problems.size() > 1)
            why += " (and " + std::to_string(in.problems.size() - 1) + " more problems)";
        return Refused(why + "; convert takes only a file without problems");
    }
    std::vector<FileRecord> records;
    // Without a chosen kind every record is kept, and the check below then demands a single kind.
    for (const FileRecord& r : in.records)
        if (!options.kind || r.kind == *options.kind)
            records.push_back(r);
    if (records.empty())
        return Refused(options.kind ? "holds no " + std::string(KindPlural(*options.kind)) : "holds nothing to convert");
    const std::vector<RecordKind> kinds = KindsOf(records);
    // Three kinds give "holds programs, effects and mixes; choose one with --kind".
    if (kinds.size() > 1) {
        std::string names;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            names += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + std::string(KindPlural(kinds[i]));
        return Refused("holds " + names + "; choose one with --kind");
    }
    const RecordKind kind = kinds.front();

    // What the output is.
    FileShape shape;
    // Every branch below either sets shape or returns, so shape is always set past this chain;
    // outKind stays kind only for ".syx".
    RecordKind outKind = kind;
    if (const auto k = ItemKindOfPath(outPath)) {
        shape = FileShape::Item;
        outKind = *k;
    } else if (const auto k = LibraryKindOfPath(outPath)) {
        shape = FileShape::Library;
        outKind = *k;
    } else if (const auto k = BankKindOfPath(outPath)) {
        shape = FileShape::Bank;
        outKind = *k;
    } else if (HasExtension(outPath, ".syx")) {
        shape = FileShape::PlainSysex;
    } else {
        return Refused("the output's extension names no format convert writes: a single item (.qsp .qsm .qfx), a "
                       "library (.qlp .qlm .lfx .qls), a bank (.qbp .qbm .bfx) or .syx");
    }
    // Sounds are refused before the kind check, so a sound file going to a program library gets
    // this message rather than the kind mismatch.
    if (kind == RecordKind::Sound && !(shape == FileShape::Library && outKind == RecordKind::Sound))
        return Refused("sounds can only be written to a sound library (.qls)");
    if (outKind != kind)
        return Refused("holds " + std::string(KindPlural(kind)) + ", which " + OutputName(shape, outKind) +
                       " cannot hold");
    // For ".syx" outKind equals kind, so the global data reaches here only through this check.
    if (kind == RecordKind::Global && shape != FileShape::PlainSysex)
        return Refused("the global data can only be written to .syx");

    // Labels: kept by effect and sound libraries only.
    const bool keepsLabels = shape == FileShape::Library && LabelSize(kind) > 0;
    // Only labels with text count, and indexes are the records' places in the input.
    if (!keepsLabels && !options.dropLabels) {
        std::vector<std::size_t> labelled;
        for (const FileRecord& r : records)
            if (HasLabelText(r.label))
                labelled.push_back(r.index);
        if (!labelled.empty())
            return Refused(std::string(KindPlural(kind)) + " " + Listed(labelled) +
                           (labelled.size() == 1 ? " carries a label" : " carry labels") + " that " +
                           OutputName(shape, kind) + " cannot keep; --drop-labels drops them");
    }
    // Records from bank-like inputs carry their bank position as index, which the effects label
    // below is built from.
    const bool fromBank = in.shape == FileShape::Bank || in.shape == FileShape::DumpAll || in.shape == FileShape::Cache;
    // Labels are cleared when dropped or not kept, and effects going to a library from a bank get
    // a label built from their index.
    for (FileRecord& r : records) {
        if (options.dropLabels || !keepsLabels)
            r.label.clear();
        // As the effect library labels what it takes from a bank.
        if (keepsLabels && kind == RecordKind::Effects && r.label.empty() && fromBank && !options.dropLabels)
            r.label = EffectsIndexLabel(r.index);
    }

    switch (shape) {
    case FileShape::Item: {
        // An item file takes exactly one record; 128 programs into a ".qsp" are refused, not cut
        // down.
        if (records.size() != 1)
            return Refused(OutputName(shape, kind) + " holds one " + std::string(KindName(kind)) + ", not " +
                           std::to_string(records.size()));
        FileBytes file;
        // The message's header is rewritten as the editor saves items, and the result is checked
        // again before it is written.
        const SysexMessage item = AsSavedItem(kind, records.front().message);
        if (std::string fault = ItemFault(kind, item.bytes()); !fault.empty())
            return Refused("the " + std::string(KindName(kind)) + " is " + fault);
        file.bytes = item.bytes();
        return file;
    }
    case FileShape::Library: return LibraryBytes(kind, records);
    case FileShape::Bank: return BankBytes(kind, Messages(records));
    default: break;
    }
    // ".syx": a whole bank numbered as the module numbers it, anything else as read.
    const std::vector<SysexMessage> messages = Messages(records);
    // Only an exactly full bank is renumbered through BankBytes; a partial one is joined as read.
    if (BankCount(kind) != 0 && messages.size() == BankCount(kind))
        return BankBytes(kind, messages);
    FileBytes file;
    for (const SysexMessage& m : messages)
        file.bytes.insert(file.bytes.end(), m.bytes().begin(), m.bytes().end());
    return file;
}

std::string DescribeRecord(const FileRecord& record, std::optional<std::size_t> position)
{
    char head[64];
    // A position given by the caller overrides the record's own index.
    const std::size_t index = position.value_or(record.index);
    // Sounds show "-" under the number column; both formats give a 5-wide index, a 7-wide kind and
    // a 6-wide number field. For example "    3  program     3".
    if (record.kind == RecordKind::Sound)
        std::snprintf(head, sizeof head, "%5zu  %-7s     -", index, std::string(KindName(record.kind)).c_str());
    else
        std::snprintf(head, sizeof head, "%5zu  %-7s  %4d", index, std::string(KindName(record.kind)).c_str(),
                      record.message.number());
    std::string line = head;
    // The windows' mark for codes without a glyph: a DEL in a name must not vanish from the line.
    const std::string name = record.kind == RecordKind::Program || record.kind == RecordKind::Mix
                                 ? ShownText(RecordName(record))
                                 : ShownText(LabelText(record.label));
    // A record with no name or label text gets no quoted part.
    if (!name.empty())
        line += "  \"" + name + "\"";
    return line;
}

std::string CountSummary(const FileContents& contents)
{
    const std::vector<RecordKind> kinds = KindsOf(contents.records);
    // An empty file of a known format reads "0 programs"; dump-all and plain SysEx read "no
    // records".
    if (kinds.empty())
        return contents.kind ? "0 " + std::string(KindPlural(*contents.kind)) : "no records";
    std::string text;
    // Kinds are counted in order of first appearance, giving for example "3 programs, 1 global
    // dump".
    for (const RecordKind kind : kinds) {
        const auto n = static_cast<std::size_t>(std::count_if(contents.records.begin(), contents.records.end(),
                                                              [&](const FileRecord& r) { return r.kind == kind; }));
        text += (text.empty() ? "" : ", ") + Count(n, kind);
    }
    return text;
}

}  // namespace tonesmith
