/*
 * Reads and writes the user-bank files, the three cache files and the dump-all file, all of which
 * are plain runs of fixed-size SysEx records. Readers check the byte length first, find the kind's
 * section with the section scan and cut it into records. Each reader's problems go into a
 * RecordsRead and never throw. Writers first build a refusal text through BankRefusal or
 * PatchCacheSlot's checks. They append bytes only when FileBytes::ok() holds. Bank and dump-all
 * writers renumber record k to slot k, while cache writers keep every header as given.
 */
#include "file_formats/bank_files.h"

#include <algorithm>

#include "file_formats/file_paths.h"
#include "file_formats/section_scan.h"

namespace tonesmith {

namespace {

// The number of faulty items ItemFaults spells out; any beyond it are only counted.
constexpr std::size_t kFaultsNamed = 5;

// Picks the singular kind name only for exactly one, so 1 gives "1 program" and 2 gives "2
// programs".
std::string Count(std::size_t n, RecordKind kind)
{
    return std::to_string(n) + " " + std::string(n == 1 ? KindName(kind) : KindPlural(kind));
}

// "program 3: 407 bytes, not the 408 of a program dump; program 9: ..." for the items that are
// not whole, the first few named, the rest counted; empty when all are.
std::string ItemFaults(RecordKind kind, std::span<const SysexMessage> items)
{
    // Indices are 0-based positions in `items`. With seven faulty items, five are named and the
    // text ends "; and 2 more".
    std::string text;
    std::size_t faults = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const std::string fault = ItemFault(kind, items[k].bytes());
        if (fault.empty())
            continue;
        // The counter still rises past the limit so the remainder can be counted afterwards.
        if (++faults <= kFaultsNamed)
            text += (text.empty() ? "" : "; ") + std::string(KindName(kind)) + " " + std::to_string(k) + " is " + fault;
    }
    if (faults > kFaultsNamed)
        text += "; and " + std::to_string(faults - kFaultsNamed) + " more";
    return text;
}

std::string NoSection(RecordKind kind) { return "no " + std::string(KindName(kind)) + " section found"; }

// Records of one section, cut as the kind's items.
void ReadSection(const Section& section, std::span<const std::uint8_t> bytes, RecordsRead& read)
{
    // Only the section's own bytes are cut, and each is taken as one item of the section's kind.
    // The section's offset is passed along with the slice.
    CutRecords(section.kind, bytes.subspan(section.offset, section.length), ItemSize(section.kind), 0, section.offset,
               read.records, read.problems);
}

// `read` applied to the file's bytes, or the reason it could not be read.
template <typename Reader>
RecordsRead FromFile(const std::string& path, Reader read)
{
    // No bank, cache or dump-all file is longer than a dump-all: one byte more tells a file is too long.
    FileRead file = ReadFileBytes(path, kDumpAllLength + 1);
    // rfind(prefix, 0) == 0 is a starts-with test. A read stopped by the size cap gets its own
    // message naming the dump-all length, and any other read problem is passed on as it is.
    if (!file.problem.empty() && file.problem.rfind("too large", 0) == 0)
        return {{}, {{0, std::nullopt, "longer than a dump-all file (" + std::to_string(kDumpAllLength) + " bytes)"}}};
    if (!file.problem.empty())
        return {{}, {{0, std::nullopt, file.problem}}};
    // A readable file goes to the given reader as a whole, so file and in-memory reads report
    // problems the same way.
    return read(std::span<const std::uint8_t>(file.bytes));
}

void AppendNumbered(RecordKind kind, std::span<const SysexMessage> items, std::vector<std::uint8_t>& out)
{
    for (std::size_t k = 0; k < items.size(); ++k) {
        // Record k is rewritten with the kind's user opcode and number k, whatever slot or opcode
        // it had. Sending the file then puts each item in its own slot.
        const SysexMessage record = items[k].retargeted(UserOpcode(kind), static_cast<int>(k));
        out.insert(out.end(), record.bytes().begin(), record.bytes().end());
    }
}

// Why `items` is not a whole bank of `kind`, or empty.
std::string BankRefusal(RecordKind kind, std::span<const SysexMessage> items, std::string_view what)
{
    // Checked in order, and the first failure wins: the kind has no bank, then a wrong item count,
    // then faults in the items themselves.
    if (BankCount(kind) == 0)
        return std::string(KindPlural(kind)) + " have no bank";
    if (items.size() != BankCount(kind))
        return std::string("a ") + std::string(what) + " holds exactly " + Count(BankCount(kind), kind) + ", not " +
               std::to_string(items.size());
    return ItemFaults(kind, items);
}

}  // namespace

// ---- bank files -------------------------------------------------------------------------------

std::string_view BankExtension(RecordKind kind)
{
    // Sound and Global have no bank file. Their empty extension keeps them out of BankKindOfPath's
    // search.
    switch (kind) {
    case RecordKind::Program: return ".qbp";
    case RecordKind::Mix: return ".qbm";
    case RecordKind::Effects: return ".bfx";
    case RecordKind::Sound:
    case RecordKind::Global: return {};
    }
    return {};
}

std::optional<RecordKind> BankKindOfPath(std::string_view path)
{
    // Only the three banked kinds are tried, in this order, and the first matching extension
    // decides.
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects})
        if (HasExtension(path, BankExtension(kind)))
            return kind;
    return std::nullopt;
}

RecordsRead ReadBank(RecordKind kind, std::span<const std::uint8_t> bytes)
{
    RecordsRead read;
    // A bank file is exactly its count of fixed-size items; a zero product means the kind has no
    // bank.
    const std::size_t length = BankCount(kind) * ItemSize(kind);
    if (length == 0) {
        read.problems.push_back({0, std::nullopt, std::string(KindPlural(kind)) + " have no bank"});
        return read;
    }
    // Besides the bank's own length, a whole dump-all file is accepted, and the kind's section is
    // then taken from it.
    if (bytes.size() != length && bytes.size() != kDumpAllLength) {
        read.problems.push_back({0, std::nullopt,
                                 std::to_string(bytes.size()) + " bytes: a " + std::string(KindName(kind)) +
                                     " bank has " + std::to_string(length) + " and a dump-all file " +
                                     std::to_string(kDumpAllLength)});
        return read;
    }
    // Even a file of exactly bank length is scanned rather than cut from offset 0. A section the
    // scan cannot find gives one problem and no records.
    const auto section = FindSection(bytes, kind);
    if (!section) {
        read.problems.push_back({0, std::nullopt, NoSection(kind)});
        return read;
    }
    ReadSection(*section, bytes, read);
    return read;
}

RecordsRead ReadBankFile(RecordKind kind, const std::string& path)
{
    return FromFile(path, [kind](std::span<const std::uint8_t> bytes) { return ReadBank(kind, bytes); });
}

std::optional<std::vector<SysexMessage>> CompleteBank(RecordKind kind, const RecordsRead& read)
{
    const std::size_t count = BankCount(kind);
    // A partial read or a kind with no bank yields nothing, not a short list.
    if (count == 0 || read.records.size() != count)
        return std::nullopt;
    std::vector<SysexMessage> slots;
    slots.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const FileRecord& r = read.records[k];
        // Each record must sit at its own index. If one record was dropped, record k carries index
        // k+1 and the whole bank is rejected.
        if (r.kind != kind || r.index != k || !IsWholeItem(kind, r.message.bytes()))
            return std::nullopt;
        slots.push_back(r.message);
    }
    return slots;
}

FileBytes BankBytes(RecordKind kind, std::span<const SysexMessage> items)
{
    FileBytes file;
    // The refusal is computed first; on refusal the file holds no bytes.
    file.refusal = BankRefusal(kind, items, std::string(KindName(kind)) + " bank");
    if (file.ok())
        AppendNumbered(kind, items, file.bytes);
    return file;
}

// ---- caches -----------------------------------------------------------------------------------

std::string_view CacheFileName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Program: return "usprbk.dat";
    case RecordKind::Mix: return "usmxbk.dat";
    // Unlike the bank extensions, the effects cache name is compared as a whole file name by
    // CacheKindOfPath.
    case RecordKind::Effects: return "0fxbk.syx";
    case RecordKind::Sound:
    case RecordKind::Global: return {};
    }
    return {};
}

std::optional<RecordKind> CacheKindOfPath(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects})
        if (name == CacheFileName(kind))
            return kind;
    return std::nullopt;
}

// Slot 2 of a kind with item size s starts at 2s. The number is not range-checked here.
std::size_t CacheSlotOffset(RecordKind kind, std::size_t number) { return number * ItemSize(kind); }

RecordsRead ReadCache(RecordKind kind, std::span<const std::uint8_t> bytes)
{
    RecordsRead read;
    const std::size_t length = BankCount(kind) * ItemSize(kind);
    if (length == 0) {
        read.problems.push_back({0, std::nullopt, std::string(KindPlural(kind)) + " have no cache"});
        return read;
    }
    // A file of exact cache length is cut from offset 0 with no section scan, so every slot keeps
    // the header it was stored with.
    if (bytes.size() == length) {
        CutRecords(kind, bytes, ItemSize(kind), 0, 0, read.records, read.problems);
        return read;
    }
    // Only a file of dump-all length falls back to the section scan; any other length is a single
    // problem.
    if (bytes.size() == kDumpAllLength) {
        if (const auto section = FindSection(bytes, kind))
            ReadSection(*section, bytes, read);
        else
            read.problems.push_back({0, std::nullopt, NoSection(kind)});
        return read;
    }
    read.problems.push_back({0, std::nullopt,
                             std::to_string(bytes.size()) + " bytes: a " + std::string(KindName(kind)) +
                                 " cache has " + std::to_string(length)});
    return read;
}

RecordsRead ReadCacheFile(RecordKind kind, const std::string& path)
{
    return FromFile(path, [kind](std::span<const std::uint8_t> bytes) { return ReadCache(kind, bytes); });
}

FileBytes CacheBytes(RecordKind kind, std::span<const SysexMessage> slots)
{
    FileBytes file;
    // Uses the same whole-bank check as BankBytes, but the slots are concatenated with their
    // headers untouched, with no renumbering.
    file.refusal = BankRefusal(kind, slots, std::string(KindName(kind)) + " cache");
    if (file.ok())
        for (const SysexMessage& slot : slots)
            file.bytes.insert(file.bytes.end(), slot.bytes().begin(), slot.bytes().end());
    return file;
}

FileBytes PatchCacheSlot(RecordKind kind, std::span<const std::uint8_t> cache, std::size_t number,
                         const SysexMessage& item)
{
    FileBytes file;
    // The checks run in order and stop at the first refusal: the kind has no cache, then the cache
    // length, then the slot number, then the item itself.
    const std::size_t length = BankCount(kind) * ItemSize(kind);
    if (length == 0)
        file.refusal = std::string(KindPlural(kind)) + " have no cache";
    else if (cache.size() != length)
        file.refusal = "the " + std::string(KindName(kind)) + " cache has " + std::to_string(cache.size()) +
                       " bytes, not " + std::to_string(length);
    else if (number >= BankCount(kind))
        file.refusal = "slot " + std::to_string(number) + " is past the last (" + std::to_string(BankCount(kind) - 1) + ")";
    else if (std::string fault = ItemFault(kind, item.bytes()); !fault.empty())
        file.refusal = "the " + std::string(KindName(kind)) + " for slot " + std::to_string(number) + " is " + fault;
    if (!file.ok())
        return file;
    // The result starts as a full copy of `cache`, and the item's bytes then overwrite it in place
    // from the slot's offset.
    file.bytes.assign(cache.begin(), cache.end());
    std::copy(item.bytes().begin(), item.bytes().end(),
              file.bytes.begin() + static_cast<std::ptrdiff_t>(CacheSlotOffset(kind, number)));
    return file;
}

// ---- dump-all ---------------------------------------------------------------------------------

RecordsRead ReadDumpAll(std::span<const std::uint8_t> bytes)
{
    RecordsRead read;
    if (bytes.size() != kDumpAllLength) {
        read.problems.push_back({0, std::nullopt,
                                 std::to_string(bytes.size()) + " bytes: a dump-all file has " +
                                     std::to_string(kDumpAllLength)});
        return read;
    }
    // Sections come in scan order, so the kinds may lie in any order in the file.
    const std::vector<Section> sections = ScanSections(bytes);
    std::vector<RecordKind> seen;
    for (const Section& s : sections) {
        // Only the first section of each kind is read. A later duplicate is reported at its own
        // offset and none of its records are taken.
        if (std::find(seen.begin(), seen.end(), s.kind) != seen.end()) {
            read.problems.push_back({s.offset, std::nullopt,
                                     "a second " + std::string(KindName(s.kind)) + " section is left out"});
            continue;
        }
        seen.push_back(s.kind);
        ReadSection(s, bytes, read);
    }
    // Each of the four kinds not seen gives its own problem, so a file with no sections reports
    // four.
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Effects, RecordKind::Mix, RecordKind::Global})
        if (std::find(seen.begin(), seen.end(), kind) == seen.end())
            read.problems.push_back({0, std::nullopt, NoSection(kind)});
    return read;
}

RecordsRead ReadDumpAllFile(const std::string& path)
{
    return FromFile(path, [](std::span<const std::uint8_t> bytes) { return ReadDumpAll(bytes); });
}

FileBytes DumpAllBytes(std::span<const SysexMessage> programs, std::span<const SysexMessage> effects,
                       std::span<const SysexMessage> mixes, const SysexMessage& global)
{
    FileBytes file;
    // The banks are checked in the order they are written, and the first refusal stops the rest
    // from being checked.
    std::string refusal = BankRefusal(RecordKind::Program, programs, "dump-all file");
    if (refusal.empty())
        refusal = BankRefusal(RecordKind::Effects, effects, "dump-all file");
    if (refusal.empty())
        refusal = BankRefusal(RecordKind::Mix, mixes, "dump-all file");
    if (refusal.empty()) {
        if (std::string fault = ItemFault(RecordKind::Global, global.bytes()); !fault.empty())
            refusal = "the global dump is " + fault;
    }
    file.refusal = refusal;
    if (!file.ok())
        return file;
    file.bytes.reserve(kDumpAllLength);
    AppendNumbered(RecordKind::Program, programs, file.bytes);
    AppendNumbered(RecordKind::Effects, effects, file.bytes);
    AppendNumbered(RecordKind::Mix, mixes, file.bytes);
    // The global dump is appended as given, without being renumbered, after the three numbered
    // banks.
    file.bytes.insert(file.bytes.end(), global.bytes().begin(), global.bytes().end());
    return file;
}

}  // namespace tonesmith
