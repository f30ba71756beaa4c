/*
 * Reads, checks and writes libraries, which are fixed-size records of one kind, each an optional
 * label followed by the item. ReadLibrary lets the library extension win over file length: such a
 * file is cut into records, and otherwise a program, mix or effects bank, or a dump-all file, of
 * exact length goes through ReadBank. LibraryBytes checks every item with ItemRefusal before it
 * writes anything, then writes each label through AppendLabel and each item, with programs and
 * mixes renumbered by position. LibraryAccepts and LibraryRefusal judge only a path and a size.
 * List files are lines of paths that ParseListFile and ListFileBytes convert in both directions.
 */
#include "file_formats/library_files.h"

#include <algorithm>

#include "file_formats/bank_files.h"
#include "file_formats/file_paths.h"

namespace tonesmith {

namespace {

// LibraryBytes names at most this many refusals; with eight bad items the text holds five of them,
// then "; and 3 more".
constexpr std::size_t kFaultsNamed = 5;
constexpr std::size_t kMaxLibraryBytes = 64u * 1024 * 1024;
// A list of paths is small; anything near this is no list file.
constexpr std::size_t kMaxListBytes = 4u * 1024 * 1024;

std::string LibraryName(RecordKind kind) { return std::string(KindName(kind)) + " library"; }

// For sounds only the library form is named, because the sound kind has no bank or dump-all form
// in these readers.
std::string NotALibrary(RecordKind kind)
{
    std::string expected = "a " + LibraryName(kind) + " (\"" + std::string(LibraryExtension(kind)) + "\")";
    if (kind != RecordKind::Sound)
        expected += ", a " + std::string(KindName(kind)) + " bank (" +
                    std::to_string(BankCount(kind) * ItemSize(kind)) + " bytes) or a dump-all file (" +
                    std::to_string(kDumpAllLength) + " bytes)";
    return "is not " + expected;
}

// Why item k cannot go into a library of `kind`, or empty.
std::string ItemRefusal(RecordKind kind, std::size_t k, const FileRecord& item)
{
    const std::string which = "item " + std::to_string(k);
    if (item.kind != kind)
        return which + " is a " + std::string(KindName(item.kind)) + ", not a " + std::string(KindName(kind));
    // Sounds skip ItemFault because their data is in item.sound, which LibraryBytes writes for
    // sounds in place of item.message.
    const std::string fault = kind == RecordKind::Sound ? std::string() : ItemFault(kind, item.message.bytes());
    if (!fault.empty())
        return which + " is " + fault;
    const std::size_t labelSize = LabelSize(kind);
    // Programs and mixes have a label size of 0, so a label on one of them is refused rather than
    // dropped without a word.
    if (labelSize == 0 && !item.label.empty())
        return which + " carries a label, which a " + LibraryName(kind) + " cannot keep";
    // A label exactly as long as the label size passes, and it is kept without padding.
    if (item.label.size() > labelSize)
        return which + " has a label of " + std::to_string(item.label.size()) + " bytes, more than " +
               std::to_string(labelSize);
    return {};
}

void AppendLabel(RecordKind kind, const std::string& label, std::vector<std::uint8_t>& out)
{
    // ItemRefusal has already limited each label to this size, so PaddedLabel gives a value here.
    const std::size_t size = LabelSize(kind);
    if (size == 0)
        return;
    // A bare effect never labelled keeps the zero label; a text is padded with blanks.
    const std::string full = kind == RecordKind::Effects && label.empty() ? EmptyEffectsLabel()
                                                                          : PaddedLabel(label, size).value_or(label);
    out.insert(out.end(), full.begin(), full.end());
}

}  // namespace

std::string_view LibraryExtension(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return ".qlp";
    case RecordKind::Mix: return ".qlm";
    case RecordKind::Effects: return ".lfx";
    case RecordKind::Sound: return ".qls";
    case RecordKind::Global: return {};
    }
    return {};
}

std::optional<RecordKind> LibraryKindOfPath(std::string_view path)
{
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects, RecordKind::Sound})
        if (HasExtension(path, LibraryExtension(kind)))
            return kind;
    return std::nullopt;
}

std::size_t LabelSize(RecordKind kind)
{
    if (kind == RecordKind::Effects)
        return kEffectsLabelLength;
    if (kind == RecordKind::Sound)
        return kSoundLabelLength;
    return 0;
}

std::size_t LibraryRecordSize(RecordKind kind)
{
    if (kind == RecordKind::Global)
        return 0;
    return LabelSize(kind) + ItemSize(kind);
}

LibraryRead ReadLibrary(RecordKind kind, std::string_view path, std::span<const std::uint8_t> bytes)
{
    LibraryRead read;
    if (kind == RecordKind::Global) {
        read.problems.push_back({0, std::nullopt, "the global data has no library"});
        return read;
    }
    // The extension is checked first: a ".qlp" file of a bank's exact length is still cut as
    // library records.
    if (HasExtension(path, LibraryExtension(kind))) {
        read.recognised = true;
        read.format = LibraryName(kind);
        CutRecords(kind, bytes, LibraryRecordSize(kind), LabelSize(kind), 0, read.records, read.problems);
        return read;
    }
    const std::size_t bankLength = BankCount(kind) * ItemSize(kind);
    // Any length other than these two, and any sound file without the library extension, ends in
    // the single NotALibrary problem.
    if (kind != RecordKind::Sound && (bytes.size() == bankLength || bytes.size() == kDumpAllLength)) {
        read.recognised = true;
        read.format = bytes.size() == bankLength ? std::string(KindName(kind)) + " bank" : "dump-all file";
        RecordsRead bank = ReadBank(kind, bytes);
        read.records = std::move(bank.records);
        read.problems = std::move(bank.problems);
        // Bank records carry no label, so index 7 gets " 7" padded with blanks to
        // kEffectsLabelLength.
        if (kind == RecordKind::Effects)
            for (FileRecord& r : read.records)
                r.label = EffectsIndexLabel(r.index);
        return read;
    }
    read.problems.push_back({0, std::nullopt, NotALibrary(kind)});
    return read;
}

LibraryRead ReadLibraryFile(RecordKind kind, const std::string& path)
{
    FileRead file = ReadFileBytes(path, kMaxLibraryBytes);
    // A read failure becomes the only problem, with no index, and no records are returned.
    if (!file.problem.empty()) {
        LibraryRead read;
        read.problems.push_back({0, std::nullopt, file.problem});
        return read;
    }
    return ReadLibrary(kind, path, file.bytes);
}

std::string RefusalText(const RecordsRead& read)
{
    if (read.problems.empty())
        return {};
    // A read that kept nothing and has one complaint gives that complaint word for word.
    if (read.records.empty() && read.problems.size() == 1)
        return read.problems.front().text;
    std::size_t refused = 0;
    const FileProblem* first = nullptr;
    const FileProblem* other = nullptr;
    // Problems with an index count as refused records, and the first of them is quoted; the first
    // problem without an index, such as a short tail, is added after. Ten records kept, with
    // problems on records 3 and 5 and a tail problem, give "2 records refused, 10 kept; the first:
    // <record 3 text>; <tail text>".
    for (const FileProblem& p : read.problems) {
        if (p.index) {
            ++refused;
            if (!first)
                first = &p;
        } else if (!other) {
            other = &p;
        }
    }
    std::string text;
    if (refused != 0)
        text = std::to_string(refused) + (refused == 1 ? " record" : " records") + " refused, " +
               std::to_string(read.records.size()) + " kept; the first: " + first->text;
    if (other)
        text += (text.empty() ? "" : "; ") + other->text;
    if (text.empty())
        text = read.problems.front().text;
    return text;
}

bool LibraryAccepts(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    if (kind == RecordKind::Global) return false;
    if (HasExtension(path, LibraryExtension(kind))) return true;
    if (kind == RecordKind::Sound) return false;
    // Without a size, a path without the library extension is never accepted.
    return fileSize && (*fileSize == BankCount(kind) * ItemSize(kind) || *fileSize == kDumpAllLength);
}

std::string LibraryRefusal(RecordKind kind, std::string_view path, std::optional<std::uintmax_t> fileSize)
{
    if (kind == RecordKind::Global)
        return "the global data has no library";
    if (LibraryAccepts(kind, path, fileSize))
        return {};
    // This is reached only when the extension did not match, so no size means nothing can be
    // judged.
    if (!fileSize)
        return "cannot be read";
    return NotALibrary(kind);
}

// ---- labels -----------------------------------------------------------------------------------

std::optional<std::string> PaddedLabel(std::string_view text, std::size_t width)
{
    // A longer text is not cut; the caller gets nothing and decides.
    if (text.size() > width)
        return std::nullopt;
    std::string label(text);
    label.resize(width, ' ');
    return label;
}

std::string EffectsIndexLabel(std::size_t index)
{
    // Index 12 gives " 12" followed by blanks up to kEffectsLabelLength.
    return *PaddedLabel(" " + std::to_string(index), kEffectsLabelLength);
}

std::string EmptyEffectsLabel() { return std::string(kEffectsLabelLength, '\0'); }

std::string SoundLabel(std::string_view waveCaption, std::string_view groupCaption)
{
    std::string label = std::string(waveCaption) + " (" + std::string(groupCaption) + ")";
    // resize both pads and cuts, so unlike PaddedLabel an overlong caption is truncated.
    label.resize(kSoundLabelLength, ' ');
    return label;
}

bool HasLabelText(std::string_view label)
{
    // Both the zero-byte label from EmptyEffectsLabel and an all-blank padded label count as
    // having no text.
    return std::any_of(label.begin(), label.end(), [](char c) { return c != '\0' && c != ' '; });
}

std::optional<FileRecord> EffectsItemFromBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kEffectsDumpLength && bytes.size() != kEffectsLibraryRecordLength)
        return std::nullopt;
    // A bare dump gives a label size of 0; a library record gives its length minus
    // kEffectsDumpLength, which is 168 - 83 = 85 with the sizes the header names.
    const std::size_t labelSize = bytes.size() - kEffectsDumpLength;
    FileRecord item;
    item.kind = RecordKind::Effects;
    item.label.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(labelSize));
    item.message = SysexMessage::fromSpan(bytes.subspan(labelSize));
    return item;
}

// ---- writers ----------------------------------------------------------------------------------

SysexMessage LibraryNumbered(RecordKind kind, std::size_t position, const SysexMessage& item)
{
    // Positions past the bank count, and all effects and sounds, keep the header they came with.
    if ((kind == RecordKind::Program || kind == RecordKind::Mix) && position < BankCount(kind))
        return item.retargeted(UserOpcode(kind), static_cast<int>(position));
    return item;
}

FileBytes LibraryBytes(RecordKind kind, std::span<const FileRecord> items)
{
    FileBytes file;
    if (kind == RecordKind::Global) {
        file.refusal = "the global data has no library";
        return file;
    }
    std::size_t faults = 0;
    // Every item is checked before any byte is written, so one bad item refuses the whole file.
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::string refusal = ItemRefusal(kind, k, items[k]);
        if (refusal.empty())
            continue;
        if (++faults <= kFaultsNamed)
            file.refusal += (file.refusal.empty() ? "" : "; ") + refusal;
    }
    if (faults > kFaultsNamed)
        file.refusal += "; and " + std::to_string(faults - kFaultsNamed) + " more";
    // When any refusal has been named, the file returns with no bytes.
    if (!file.ok())
        return file;
    file.bytes.reserve(items.size() * LibraryRecordSize(kind));
    for (std::size_t k = 0; k < items.size(); ++k) {
        AppendLabel(kind, items[k].label, file.bytes);
        // A sound record is its label followed by the raw item.sound bytes; other kinds write the
        // renumbered message.
        if (kind == RecordKind::Sound) {
            file.bytes.insert(file.bytes.end(), items[k].sound.begin(), items[k].sound.end());
        } else {
            const SysexMessage record = LibraryNumbered(kind, k, items[k].message);
            file.bytes.insert(file.bytes.end(), record.bytes().begin(), record.bytes().end());
        }
    }
    return file;
}

std::string WriteLibraryFile(RecordKind kind, const std::string& path, std::span<const FileRecord> items)
{
    return WriteFileBytes(path, LibraryBytes(kind, items));
}

// ---- list files ---------------------------------------------------------------------------------

std::string_view ListFileName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return "qproglib.cfg";
    case RecordKind::Mix: return "qmixlib.cfg";
    case RecordKind::Effects: return "qfxlib.cfg";
    case RecordKind::Sound: return "qsndlib.cfg";
    case RecordKind::Global: return {};
    }
    return {};
}

std::vector<std::string> ParseListFile(std::span<const std::uint8_t> bytes)
{
    std::vector<std::string> paths;
    std::size_t start = 0;
    // Lines split at LF, a CR just before the LF is dropped, and a last line without an LF is
    // still taken: "a\r\n\r\nb" gives "a" and "b".
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        // No path holds a zero byte; such a line names no file.
        const bool named = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(stop), 0) ==
                           bytes.begin() + static_cast<std::ptrdiff_t>(stop);
        if (stop > start && named)
            paths.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                               bytes.begin() + static_cast<std::ptrdiff_t>(stop));
        // On the last line end equals the size, so start moves past it and the loop ends.
        start = end + 1;
    }
    return paths;
}

FileBytes ListFileBytes(std::span<const std::string> paths)
{
    FileBytes file;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        // The string_view is built with length 3 so that the zero byte is part of the searched
        // set; the literal alone would stop at that zero.
        if (path.empty() || path.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            file.refusal = "path " + std::to_string(i) + (path.empty() ? " is empty" : " holds a line break or a zero byte") +
                           ", which a list file cannot keep";
            // One bad path refuses the whole list and drops the bytes already appended.
            file.bytes.clear();
            return file;
        }
        file.bytes.insert(file.bytes.end(), path.begin(), path.end());
        file.bytes.push_back('\r');
        file.bytes.push_back('\n');
    }
    return file;
}

std::vector<std::string> ReadListFile(const std::string& path)
{
    FileRead file = ReadFileBytes(path, kMaxListBytes);
    // A missing file and an unreadable one both give an empty list, which cannot be told apart
    // from an empty file.
    if (!file.problem.empty())
        return {};
    return ParseListFile(file.bytes);
}

std::string WriteListFile(const std::string& path, std::span<const std::string> paths)
{
    return WriteFileBytes(path, ListFileBytes(paths));
}

}  // namespace tonesmith
