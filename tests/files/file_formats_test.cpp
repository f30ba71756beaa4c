// Readers of item, library, bank, cache and dump-all files on tables of good and bad files, and
// the section scan that finds dump-all sections in any order.

#include <gtest/gtest.h>

#include "file_formats/bank_files.h"
#include "file_formats/item_files.h"
#include "file_formats/library_files.h"
#include "file_formats/section_scan.h"
#include "file_test_support.h"

namespace tonesmith {
namespace {

using namespace file_test;

// Gives the indexes of the records read, in order, so a gap shows which records were refused.
std::vector<std::size_t> Indexes(const RecordsRead& read)
{
    std::vector<std::size_t> out;
    for (const FileRecord& r : read.records) out.push_back(r.index);
    return out;
}

// Gives one entry per problem. The entry is empty for a problem tied to no record, such as a tail.
std::vector<std::optional<std::size_t>> ProblemIndexes(const RecordsRead& read)
{
    std::vector<std::optional<std::size_t>> out;
    for (const FileProblem& p : read.problems) out.push_back(p.index);
    return out;
}

// ---- library records ----------------------------------------------------------------------------

// `count` library records of `kind`, as a library writer lays them out.
std::vector<std::uint8_t> LibraryOf(RecordKind kind, std::size_t count)
{
    // Sounds go in as SoundRecords labelled "Sound k". The other kinds go in as messages, and only
    // effects get a label ("Hall k"), since an effects library record is a label followed by a
    // dump.
    std::vector<FileRecord> items;
    if (kind == RecordKind::Sound) {
        for (const SoundRecord& s : Sounds(count)) {
            FileRecord r;
            r.kind = kind;
            r.sound = s;
            r.label = "Sound " + std::to_string(items.size());
            items.push_back(r);
        }
    } else {
        for (const SysexMessage& m : Items(kind, count)) {
            FileRecord r;
            r.kind = kind;
            r.message = m;
            if (kind == RecordKind::Effects) r.label = "Hall " + std::to_string(items.size());
            items.push_back(r);
        }
    }
    const FileBytes file = LibraryBytes(kind, items);
    // A writer refusal is reported here, but the bytes are returned anyway.
    EXPECT_TRUE(file.ok()) << file.refusal;
    return file.bytes;
}

struct LibraryCase {
    const char* what;
    RecordKind kind;
    const char* name;
    // Whole records written before `extra` is applied.
    std::size_t records;  // whole records written
    // Added bytes are 0x11. Taking bytes away cuts from the end, so a whole record cut short
    // becomes a tail.
    int extra;            // bytes added (> 0) or taken away (< 0) at the end
    // Whether the name fits a library of `kind`. A name that does not fit gives no records and one
    // problem.
    bool recognised;
    std::vector<std::size_t> expected;  // indexes read
    std::size_t problems;
};

// A short or long file keeps its whole records and reports the rest as one tail. For example, 2
// programs + 1 byte gives records 0 and 1 and one problem, while 1 program − 1 byte gives no
// records and one problem. The extension is judged without regard to case.
TEST(LibraryReader, FilesOfEveryLengthAndName)
{
    const std::vector<LibraryCase> cases = {
        {"exact programs", RecordKind::Program, "a.qlp", 3, 0, true, {0, 1, 2}, 0},
        {"empty library opens with no programs", RecordKind::Program, "a.qlp", 0, 0, true, {}, 0},
        {"short: less than one record", RecordKind::Program, "a.qlp", 1, -1, true, {}, 1},
        {"tailed: the tail is reported, never a record", RecordKind::Program, "a.qlp", 2, 5, true, {0, 1}, 1},
        {"long by one byte", RecordKind::Program, "a.qlp", 2, 1, true, {0, 1}, 1},
        {"upper-case extension", RecordKind::Program, "A.QLP", 2, 0, true, {0, 1}, 0},
        {"mixed-case extension", RecordKind::Program, "a.Qlp", 2, 0, true, {0, 1}, 0},
        {"wrong extension", RecordKind::Program, "a.qlm", 2, 0, false, {}, 1},
        {"no extension", RecordKind::Program, "qlp", 2, 0, false, {}, 1},
        {"exact mixes", RecordKind::Mix, "a.qlm", 4, 0, true, {0, 1, 2, 3}, 0},
        {"empty mixes", RecordKind::Mix, "a.qlm", 0, 0, true, {}, 0},
        {"short mixes", RecordKind::Mix, "a.qlm", 1, -100, true, {}, 1},
        {"tailed mixes", RecordKind::Mix, "a.qlm", 3, 165, true, {0, 1, 2}, 1},
        {"upper-case mixes", RecordKind::Mix, "B.QLM", 1, 0, true, {0}, 0},
        {"mixes under a program name", RecordKind::Mix, "a.qlp", 2, 0, false, {}, 1},
        {"exact effects", RecordKind::Effects, "a.lfx", 3, 0, true, {0, 1, 2}, 0},
        {"empty effects", RecordKind::Effects, "a.lfx", 0, 0, true, {}, 0},
        {"short effects", RecordKind::Effects, "a.lfx", 1, -85, true, {}, 1},
        {"tailed effects: a bare dump after the records is a tail", RecordKind::Effects, "a.lfx", 2, 83, true, {0, 1}, 1},
        {"upper-case effects", RecordKind::Effects, "C.LFX", 2, 0, true, {0, 1}, 0},
        {"effects under a sound name", RecordKind::Effects, "a.qls", 2, 0, false, {}, 1},
        {"exact sounds", RecordKind::Sound, "a.qls", 3, 0, true, {0, 1, 2}, 0},
        {"empty sounds", RecordKind::Sound, "a.qls", 0, 0, true, {}, 0},
        {"short sounds", RecordKind::Sound, "a.qls", 1, -1, true, {}, 1},
        {"tailed sounds", RecordKind::Sound, "a.qls", 3, 80, true, {0, 1, 2}, 1},
        {"upper-case sounds", RecordKind::Sound, "D.QLS", 1, 0, true, {0}, 0},
        {"sounds under an effects name", RecordKind::Sound, "a.lfx", 3, 0, false, {}, 1},
        {"sounds of a bank's length are no bank", RecordKind::Sound, "a.syx", 0, 0, false, {}, 1},
    };
    for (const LibraryCase& c : cases) {
        std::vector<std::uint8_t> bytes = LibraryOf(c.kind, c.records);
        if (c.extra > 0) bytes.insert(bytes.end(), static_cast<std::size_t>(c.extra), 0x11);
        if (c.extra < 0) bytes.resize(bytes.size() - static_cast<std::size_t>(-c.extra));
        const LibraryRead read = ReadLibrary(c.kind, c.name, bytes);
        EXPECT_EQ(read.recognised, c.recognised) << c.what;
        EXPECT_EQ(Indexes(read), c.expected) << c.what;
        EXPECT_EQ(read.problems.size(), c.problems) << c.what;
        // Library records sit back to back, so record i starts at i times the library record size,
        // e.g. 168 for labelled effects.
        for (std::size_t i = 0; i < read.records.size(); ++i)
            EXPECT_EQ(read.records[i].offset, i * LibraryRecordSize(c.kind)) << c.what;
    }
}

TEST(LibraryReader, TailIsNamedWithItsOffsetAndSize)
{
    std::vector<std::uint8_t> bytes = LibraryOf(RecordKind::Program, 2);
    // 407 zero bytes after two programs: a tail at 2 × 408 = 816 with no record index.
    bytes.insert(bytes.end(), 407, 0x00);  // a program short by one byte
    const LibraryRead read = ReadLibrary(RecordKind::Program, "x.qlp", bytes);
    ASSERT_EQ(read.records.size(), 2u);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].offset, 816u);
    EXPECT_FALSE(read.problems[0].index);
    EXPECT_EQ(read.problems[0].text, "a tail of 407 bytes is shorter than a record (408 bytes)");
}

struct Damage {
    const char* what;
    // Counted from the start of the dump; for effects this is after the 85-byte label.
    std::size_t at;  // byte of the item (after any label)
    std::uint8_t value;
    const char* text;
};

// Every damage is made to record 1, which starts at byte 408. Records have a fixed length, so the
// reader refuses only that record and goes on to record 2.
TEST(LibraryReader, DamagedRecordsAreRefusedAndTheRestKept)
{
    const std::vector<Damage> damages = {
        {"no F0", 0, 0xF1, "byte 0 is 0xF1, not the 0xF0 of the header F0 00 00 0E 0E"},
        {"another maker", 3, 0x0F, "byte 3 is 0x0F, not the 0x0E of the header F0 00 00 0E 0E"},
        {"a status byte inside", 200, 0x90, "byte 200 is 0x90, not a data byte"},
        {"an F7 inside", 9, 0xF7, "byte 9 is 0xF7, not a data byte"},
        {"no F7 at the end", 407, 0x7F, "ends in 0x7F, not F7"},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bytes = LibraryOf(RecordKind::Program, 3);
        bytes[408 + d.at] = d.value;
        const LibraryRead read = ReadLibrary(RecordKind::Program, "x.qlp", bytes);
        EXPECT_EQ(Indexes(read), (std::vector<std::size_t>{0, 2})) << d.what;
        ASSERT_EQ(read.problems.size(), 1u) << d.what;
        EXPECT_EQ(read.problems[0].index, 1u) << d.what;
        EXPECT_EQ(read.problems[0].offset, 408u) << d.what;
        EXPECT_EQ(read.problems[0].text, std::string("program record 1 refused: ") + d.text) << d.what;
    }
    // Effects: the label is never judged, the dump after it is.
    std::vector<std::uint8_t> effects = LibraryOf(RecordKind::Effects, 2);
    // The label's bytes are not checked, so 0xFF there leaves record 0 accepted.
    effects[0] = 0xFF;                  // a label byte
    // Record 1 starts at 168 and its dump 85 bytes later, so this is data byte 40 of that dump.
    // 0x80 is a status byte, so record 1 is refused.
    effects[168 + 85 + 40] = 0x80;      // a data byte of the second dump
    const LibraryRead read = ReadLibrary(RecordKind::Effects, "x.lfx", effects);
    EXPECT_EQ(Indexes(read), (std::vector<std::size_t>{0}));
    EXPECT_EQ(ProblemIndexes(read), (std::vector<std::optional<std::size_t>>{1}));
}

// What a window says after the path: the files and records a library window refuses, and why.
TEST(LibraryReader, RefusalsAreSaidInOneText)
{
    struct Case {
        const char* what;
        RecordKind kind;
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    // Record 1 gets a status byte at byte 100, record 3 loses its F0, and 5 tail bytes follow. The
    // text counts the refused records (2) and the kept ones (2), quotes only the first refusal,
    // then adds the tail.
    std::vector<std::uint8_t> twoBad = LibraryOf(RecordKind::Program, 4);
    twoBad[408 + 100] = 0x93;
    twoBad[3 * 408] = 0x00;
    twoBad.insert(twoBad.end(), 5, 0x7F);
    // 0x55 throughout: every 408-byte record fails at byte 0, so all three are refused.
    std::vector<std::uint8_t> allBad(3 * 408, 0x55);
    const std::vector<Case> cases = {
        {"nothing refused", RecordKind::Program, "x.qlp", LibraryOf(RecordKind::Program, 2), ""},
        {"an empty library", RecordKind::Program, "x.qlp", {}, ""},
        {"some records and a tail refused", RecordKind::Program, "x.qlp", twoBad,
            "2 records refused, 2 kept; the first: program record 1 refused: byte 100 is 0x93, not a data byte; "
            "a tail of 5 bytes is shorter than a record (408 bytes)"},
        {"every record refused", RecordKind::Program, "x.qlp", allBad,
            "3 records refused, 0 kept; the first: program record 0 refused: byte 0 is 0x55, not the 0xF0 of the "
            "header F0 00 00 0E 0E"},
        {"no library, bank or dump-all", RecordKind::Mix, "x.syx", std::vector<std::uint8_t>(50000),
            "is not a mix library (\".qlm\"), a mix bank (16600 bytes) or a dump-all file (79479 bytes)"},
        {"sounds come only as a library", RecordKind::Sound, "x.qbs", std::vector<std::uint8_t>(240),
            "is not a sound library (\".qls\")"},
    };
    // RefusalText is empty when nothing was refused, including for an empty library.
    for (const Case& c : cases)
        EXPECT_EQ(RefusalText(ReadLibrary(c.kind, c.name, c.bytes)), c.text) << c.what;

    // Judged by name and size before a byte is read: the same words.
    EXPECT_EQ(LibraryRefusal(RecordKind::Effects, "x.LFX", 1), "");
    EXPECT_EQ(LibraryRefusal(RecordKind::Effects, "x.syx", kEffectsBankLength), "");
    EXPECT_EQ(LibraryRefusal(RecordKind::Program, "x.syx", 408),
        "is not a program library (\".qlp\"), a program bank (52224 bytes) or a dump-all file (79479 bytes)");
    EXPECT_EQ(LibraryRefusal(RecordKind::Program, "x.syx", std::nullopt), "cannot be read");
}

TEST(LibraryReader, HeadersOpcodeAndNumberAreNotJudged)
{
    std::vector<SysexMessage> programs = Programs(3);
    // Record 1 gets opcode 0x55 and number 0x7F. The library reader keeps it unchanged, so a
    // header is never grounds for refusal.
    programs[1] = programs[1].retargeted(0x55, 0x7F);
    const std::vector<std::uint8_t> bytes = Concat(programs);
    const LibraryRead read = ReadLibrary(RecordKind::Program, "x.qlp", bytes);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[1].message, programs[1]);
}

TEST(LibraryReader, BankAndDumpAllInput)
{
    const std::vector<SysexMessage> programs = Items(RecordKind::Program, 128);
    const std::vector<SysexMessage> mixes = Items(RecordKind::Mix, 100);
    const std::vector<SysexMessage> effects = Items(RecordKind::Effects, 128);
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        // Each kind's bank must be recognised by its length alone. "bank.qbp" works for mixes and
        // effects too, because only the library's own extension is taken as a library.
        const std::vector<SysexMessage> items = Items(kind, BankCount(kind));
        const FileBytes bank = BankBytes(kind, items);
        ASSERT_TRUE(bank.ok());
        // A bank under any name but the library's, ".syx" or none.
        for (const char* name : {"bank.syx", "bank.qbp", "bank"}) {
            const LibraryRead read = ReadLibrary(kind, name, bank.bytes);
            EXPECT_TRUE(read.recognised) << name;
            EXPECT_EQ(read.format, std::string(KindName(kind)) + " bank");
            ASSERT_EQ(read.records.size(), BankCount(kind)) << name;
            EXPECT_TRUE(read.problems.empty());
        }
    }
    // Reading one kind from a dump-all gives that section's records. Each comes back with the user
    // opcode of its kind and its position as its number.
    const FileBytes all = DumpAllBytes(programs, effects, mixes, Module().globalDump());
    ASSERT_TRUE(all.ok()) << all.refusal;
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        const LibraryRead read = ReadLibrary(kind, "all._qs", all.bytes);
        EXPECT_EQ(read.format, "dump-all file");
        ASSERT_EQ(read.records.size(), BankCount(kind));
        const std::vector<SysexMessage> items = Items(kind, BankCount(kind));
        for (std::size_t k = 0; k < items.size(); ++k)
            EXPECT_EQ(read.records[k].message, items[k].retargeted(UserOpcode(kind), static_cast<int>(k)));
    }
}

// A bank has no labels, so each effects record is labelled with its index: a space, the digits,
// then spaces up to 85 characters.
TEST(LibraryReader, EffectsFromABankAreLabelledWithTheirIndex)
{
    const FileBytes bank = BankBytes(RecordKind::Effects, Effects(128));
    const LibraryRead read = ReadLibrary(RecordKind::Effects, "fx.bfx", bank.bytes);
    ASSERT_EQ(read.records.size(), 128u);
    EXPECT_EQ(read.records[5].label, " 5" + std::string(83, ' '));
    EXPECT_EQ(read.records[127].label.size(), 85u);
    // LabelShown drops the padding, leaving " 127".
    EXPECT_EQ(LabelShown(read.records[127].label), " 127");
    // Saved into a library and read again: the label stays.
    const FileBytes library = LibraryBytes(RecordKind::Effects, read.records);
    const LibraryRead again = ReadLibrary(RecordKind::Effects, "fx.lfx", library.bytes);
    ASSERT_EQ(again.records.size(), 128u);
    EXPECT_EQ(again.records[5].label, read.records[5].label);
}

// ---- single items -------------------------------------------------------------------------------

struct ItemCase {
    const char* what;
    RecordKind kind;
    std::vector<std::uint8_t> bytes;
    bool accepted;
};

TEST(ItemReader, OnlyAWholeMessageOfTheRightLength)
{
    const std::vector<std::uint8_t> program = Programs(1)[0].bytes();
    // The mix and effects are given the headers a saved item carries, (0x0E, 100) and (0x08, 0),
    // as AsSavedItem sets them.
    const std::vector<std::uint8_t> mix = Mixes(1)[0].retargeted(0x0E, 100).bytes();
    const std::vector<std::uint8_t> effects = Effects(1)[0].retargeted(0x08, 0).bytes();
    // Both lambdas take the vector by value, so each case changes its own copy.
    auto changed = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    auto resized = [](std::vector<std::uint8_t> b, std::size_t size) {
        b.resize(size, 0x00);
        return b;
    };
    std::vector<std::uint8_t> tailed = program;
    tailed.push_back(0xF7);
    // 166 bytes is a mix's length, but 0x41 is not F0, so length alone does not make a mix.
    std::vector<std::uint8_t> any166(166, 0x41);  // 166 bytes of anything: never mix data
    const std::vector<ItemCase> cases = {
        {"exact program", RecordKind::Program, program, true},
        {"exact mix", RecordKind::Mix, mix, true},
        {"exact effects", RecordKind::Effects, effects, true},
        {"empty", RecordKind::Program, {}, false},
        {"short by one", RecordKind::Program, resized(program, 407), false},
        {"long by one", RecordKind::Program, resized(program, 409), false},
        {"tailed", RecordKind::Program, tailed, false},
        {"a mix as a program", RecordKind::Program, mix, false},
        {"a program as a mix", RecordKind::Mix, program, false},
        {"166 bytes of text", RecordKind::Mix, any166, false},
        {"no F0", RecordKind::Mix, changed(mix, 0, 0x00), false},
        {"a status byte inside", RecordKind::Mix, changed(mix, 100, 0xC0), false},
        {"no F7", RecordKind::Effects, changed(effects, 82, 0x00), false},
        {"another opcode is fine", RecordKind::Effects, changed(effects, 5, 0x06), true},
    };
    // An item is accepted exactly when the problem text is empty, and an accepted item keeps the
    // input bytes unchanged.
    for (const ItemCase& c : cases) {
        const ItemRead read = ReadItem(c.kind, c.bytes);
        EXPECT_EQ(read.item.has_value(), c.accepted) << c.what << ": " << read.problem;
        EXPECT_EQ(read.problem.empty(), c.accepted) << c.what;
        if (read.item) {
            EXPECT_EQ(read.item->bytes(), c.bytes) << c.what;
        }
    }
}

TEST(ItemReader, ExtensionsWithoutRegardToCase)
{
    // Only the extension after the last dot counts, in any case. ".syx" carries no kind, and "qsp"
    // with no dot is no extension.
    EXPECT_EQ(ItemKindOfPath("a.qsp"), RecordKind::Program);
    EXPECT_EQ(ItemKindOfPath("/x/A.QSM"), RecordKind::Mix);
    EXPECT_EQ(ItemKindOfPath("b.QfX"), RecordKind::Effects);
    EXPECT_EQ(ItemKindOfPath("b.syx"), std::nullopt);
    EXPECT_EQ(ItemKindOfPath("qsp"), std::nullopt);
}

TEST(ItemReader, SavedHeaders)
{
    // Programs(5)[4] has opcode 0, a user program. Saved as an item it takes the edit opcode 0x02
    // with number 0, while a program already at 0x02 keeps its number (9).
    const SysexMessage user = Programs(5)[4];  // a user program, opcode 0
    EXPECT_EQ(AsSavedItem(RecordKind::Program, user).opcode(), 0x02);
    EXPECT_EQ(AsSavedItem(RecordKind::Program, user).number(), 0);
    EXPECT_EQ(AsSavedItem(RecordKind::Program, user.retargeted(0x02, 9)).number(), 9);  // edit number kept
    // Mixes are saved as 0x0E/100 and effects as opcode 0x08.
    EXPECT_EQ(AsSavedItem(RecordKind::Mix, Mixes(8)[7]).number(), 100);
    EXPECT_EQ(AsSavedItem(RecordKind::Mix, Mixes(8)[7]).opcode(), 0x0E);
    EXPECT_EQ(AsSavedItem(RecordKind::Effects, Effects(3)[2]).opcode(), 0x08);
    // Only the header changes.
    const SysexMessage saved = AsSavedItem(RecordKind::Program, user);
    // Bytes 0 to 6 are the header. From byte 7 on, the saved item equals the source.
    EXPECT_TRUE(std::equal(saved.bytes().begin() + 7, saved.bytes().end(), user.bytes().begin() + 7));
}

// ---- banks and the section scan ---------------------------------------------------------------

std::vector<std::uint8_t> Section(RecordKind kind)
{
    // The global section is the 31-byte global dump itself. Every other section is a full bank of
    // its kind.
    if (kind == RecordKind::Global) return Module().globalDump().bytes();
    return BankBytes(kind, Items(kind, BankCount(kind))).bytes;
}

std::vector<std::uint8_t> DumpAllIn(std::initializer_list<RecordKind> order)
{
    std::vector<std::uint8_t> bytes;
    // Sections are placed back to back in the order given, with nothing between them.
    for (const RecordKind kind : order) Append(bytes, Section(kind));
    return bytes;
}

TEST(SectionScan, DumpAllSectionsInThreeOrders)
{
    using K = RecordKind;
    const std::vector<std::vector<std::uint8_t>> files = {
        DumpAllIn({K::Program, K::Effects, K::Mix, K::Global}),  // as the editor writes it
        DumpAllIn({K::Program, K::Mix, K::Effects, K::Global}),  // as a module sends it
        DumpAllIn({K::Global, K::Mix, K::Effects, K::Program}),  // backwards
    };
    // Each order adds up to kDumpAllLength. The scan must find all four sections, and the bank and
    // cache readers must pull out each kind wherever it lies.
    for (std::size_t f = 0; f < files.size(); ++f) {
        ASSERT_EQ(files[f].size(), kDumpAllLength);
        EXPECT_EQ(ScanSections(files[f]).size(), 4u) << f;
        for (const K kind : {K::Program, K::Mix, K::Effects}) {
            const std::vector<SysexMessage> expected = *CompleteBank(kind, ReadBank(kind, Section(kind)));
            EXPECT_EQ(CompleteBank(kind, ReadBank(kind, files[f])), expected) << f << " " << KindName(kind);
            EXPECT_EQ(CompleteBank(kind, ReadCache(kind, files[f])), expected) << f << " " << KindName(kind);
        }
        const RecordsRead all = ReadDumpAll(files[f]);
        EXPECT_TRUE(all.problems.empty()) << f;
        // 128 programs, 100 mixes, 128 effects and 1 global record.
        EXPECT_EQ(all.records.size(), 128u + 100u + 128u + 1u) << f;
        const auto global = std::find_if(all.records.begin(), all.records.end(),
                                         [](const FileRecord& r) { return r.kind == K::Global; });
        ASSERT_NE(global, all.records.end());
        EXPECT_EQ(global->message, Module().globalDump());
    }
}

TEST(SectionScan, HeadersAndBounds)
{
    std::vector<std::uint8_t> programs = Section(RecordKind::Program);
    // The edit header counts as a program section (a cache updated in slot 0 starts with it).
    std::vector<std::uint8_t> edit = programs;
    // Byte 5 set to the edit opcode 0x02 still counts as a program section spanning the whole
    // program bank.
    edit[5] = 0x02;
    EXPECT_EQ(FindSection(edit, RecordKind::Program), (tonesmith::Section{RecordKind::Program, 0, kProgramBankLength}));
    // A section that would run past the end is none.
    std::vector<std::uint8_t> cut(programs.begin(), programs.end() - 1);
    EXPECT_FALSE(FindSection(cut, RecordKind::Program));
    EXPECT_TRUE(ScanSections(cut).empty());
    // An unknown opcode ends the scan; so does another maker's header.
    std::vector<std::uint8_t> unknown = DumpAllIn({RecordKind::Program, RecordKind::Effects, RecordKind::Mix,
                                                   RecordKind::Global});
    // An unknown opcode at the second section's header stops the scan after the first section. The
    // mix section lies after that point and is never reached.
    unknown[kProgramBankLength + 5] = 0x33;
    EXPECT_EQ(ScanSections(unknown).size(), 1u);
    EXPECT_FALSE(FindSection(unknown, RecordKind::Mix));
    unknown[5] = 0x00;
    // A wrong byte 3 in the very first header ends the scan before any section.
    unknown[3] = 0x0F;
    EXPECT_TRUE(ScanSections(unknown).empty());
    // Nothing, or less than a header.
    EXPECT_TRUE(ScanSections({}).empty());
    const std::vector<std::uint8_t> header{0xF0, 0x00, 0x00, 0x0E, 0x0E};
    EXPECT_TRUE(ScanSections(header).empty());
    EXPECT_EQ(SectionLength(RecordKind::Global), 31u);
}

struct BankCase {
    const char* what;
    RecordKind kind;
    int extra;  // bytes added or taken away
    std::size_t records;
    std::size_t problems;
};

// A bank is read only at its exact length. Any other length, even exactly one record short, gives
// no records and one problem, and CompleteBank has a value only when all the kind's records are
// present.
TEST(BankReader, ExactLengthOnly)
{
    const std::vector<BankCase> cases = {
        {"exact programs", RecordKind::Program, 0, 128, 0},
        {"short programs", RecordKind::Program, -1, 0, 1},
        {"long programs", RecordKind::Program, 1, 0, 1},
        {"programs short by a record", RecordKind::Program, -408, 0, 1},
        {"exact mixes", RecordKind::Mix, 0, 100, 0},
        {"short mixes", RecordKind::Mix, -1, 0, 1},
        {"long mixes", RecordKind::Mix, 166, 0, 1},
        {"exact effects", RecordKind::Effects, 0, 128, 0},
        {"short effects", RecordKind::Effects, -83, 0, 1},
        {"long effects", RecordKind::Effects, 7, 0, 1},
    };
    for (const BankCase& c : cases) {
        std::vector<std::uint8_t> bytes = Section(c.kind);
        if (c.extra > 0) bytes.insert(bytes.end(), static_cast<std::size_t>(c.extra), 0x00);
        if (c.extra < 0) bytes.resize(bytes.size() - static_cast<std::size_t>(-c.extra));
        const RecordsRead read = ReadBank(c.kind, bytes);
        EXPECT_EQ(read.records.size(), c.records) << c.what;
        EXPECT_EQ(read.problems.size(), c.problems) << c.what;
        EXPECT_EQ(CompleteBank(c.kind, read).has_value(), c.records == BankCount(c.kind)) << c.what;
    }
    EXPECT_EQ(ReadBank(RecordKind::Program, {}).problems.size(), 1u);
    // A mix bank's length given to the program reader.
    EXPECT_TRUE(ReadBank(RecordKind::Program, Section(RecordKind::Mix)).records.empty());
}

TEST(BankReader, MalformedRecordsLeaveAHole)
{
    std::vector<std::uint8_t> bytes = Section(RecordKind::Mix);
    // Record 5 gets 0xA0, a status byte. Record 99 loses its final F7.
    bytes[5 * 166 + 50] = 0xA0;
    bytes[99 * 166 + 165] = 0x00;
    const RecordsRead read = ReadBank(RecordKind::Mix, bytes);
    // 100 − 2 = 98 records are kept with the two refused ones missing, so the bank is not
    // complete.
    EXPECT_EQ(read.records.size(), 98u);
    EXPECT_EQ(ProblemIndexes(read), (std::vector<std::optional<std::size_t>>{5, 99}));
    EXPECT_FALSE(CompleteBank(RecordKind::Mix, read));
    // A damaged first header: the scan finds no section at all.
    bytes = Section(RecordKind::Mix);
    // The first record's opcode is zeroed, so no mix section is recognised at all, and the single
    // problem says so.
    bytes[5] = 0x00;
    const RecordsRead none = ReadBank(RecordKind::Mix, bytes);
    EXPECT_TRUE(none.records.empty());
    ASSERT_EQ(none.problems.size(), 1u);
    EXPECT_EQ(none.problems[0].text, "no mix section found");
}

TEST(BankReader, DumpAllWithoutTheKind)
{
    // Four global dumps would not fill 79,479 bytes; a dump-all with a section missing has a
    // foreign section in its place.
    std::vector<std::uint8_t> bytes = DumpAllIn({RecordKind::Program, RecordKind::Effects, RecordKind::Mix,
                                                 RecordKind::Global});
    // The mix section starts after programs and effects. An unknown opcode at its header hides the
    // mixes, while the program section before it still reads fully.
    bytes[kProgramBankLength + kEffectsBankLength + 5] = 0x40;  // the mix section's header
    EXPECT_TRUE(ReadBank(RecordKind::Mix, bytes).records.empty());
    EXPECT_EQ(ReadBank(RecordKind::Program, bytes).records.size(), 128u);
    const RecordsRead all = ReadDumpAll(bytes);
    EXPECT_FALSE(all.problems.empty());
}

// ---- caches -----------------------------------------------------------------------------------

TEST(CacheReader, BothHeadersAreValid)
{
    std::vector<SysexMessage> slots = Programs(128);
    // Every slot first gets the user opcode 0x00 and its own number. Slots 0 and 127 then get the
    // edit opcode 0x02 with other numbers.
    for (std::size_t k = 0; k < slots.size(); ++k) slots[k] = slots[k].retargeted(0x00, static_cast<int>(k));
    slots[0] = slots[0].retargeted(0x02, 1);     // updated from an edit buffer
    slots[127] = slots[127].retargeted(0x02, 16);
    const FileBytes cache = CacheBytes(RecordKind::Program, slots);
    ASSERT_TRUE(cache.ok()) << cache.refusal;
    ASSERT_EQ(cache.bytes.size(), 52224u);
    // The cache reader accepts both headers and returns every slot exactly as written.
    EXPECT_EQ(CompleteBank(RecordKind::Program, ReadCache(RecordKind::Program, cache.bytes)), slots);
}

TEST(CacheReader, Lengths)
{
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        const std::vector<SysexMessage> slots = Items(kind, BankCount(kind));
        const FileBytes cache = CacheBytes(kind, slots);
        ASSERT_TRUE(cache.ok());
        EXPECT_EQ(CompleteBank(kind, ReadCache(kind, cache.bytes)), slots) << KindName(kind);
        // A cache one byte short gives no records and one problem, and an empty cache gives no
        // records.
        std::vector<std::uint8_t> shorter(cache.bytes.begin(), cache.bytes.end() - 1);
        const RecordsRead read = ReadCache(kind, shorter);
        EXPECT_TRUE(read.records.empty()) << KindName(kind);
        EXPECT_EQ(read.problems.size(), 1u) << KindName(kind);
        EXPECT_TRUE(ReadCache(kind, {}).records.empty());
    }
}

TEST(CacheWriter, SlotUpdateKeepsTheLength)
{
    const std::vector<SysexMessage> slots = Programs(128);
    const FileBytes cache = CacheBytes(RecordKind::Program, slots);
    const SysexMessage edited = Programs(2)[1].retargeted(0x02, 3);
    // Each patch writes one slot and keeps the file at 52224 bytes. Only that slot changes, and
    // the rest still equal the original slots.
    for (const std::size_t number : {0u, 1u, 127u}) {
        const FileBytes patched = PatchCacheSlot(RecordKind::Program, cache.bytes, number, edited);
        ASSERT_TRUE(patched.ok()) << patched.refusal;
        EXPECT_EQ(patched.bytes.size(), 52224u) << number;
        const auto read = CompleteBank(RecordKind::Program, ReadCache(RecordKind::Program, patched.bytes));
        ASSERT_TRUE(read) << number;
        for (std::size_t k = 0; k < 128; ++k) EXPECT_EQ((*read)[k], k == number ? edited : slots[k]) << number << " " << k;
    }
    // Cache slots sit back to back, so a slot starts at its number times the record size: 408 for
    // programs, 166 for mixes and 83 for effects, which carry no label.
    EXPECT_EQ(CacheSlotOffset(RecordKind::Program, 127), 127u * 408u);
    EXPECT_EQ(CacheSlotOffset(RecordKind::Mix, 99), 99u * 166u);
    EXPECT_EQ(CacheSlotOffset(RecordKind::Effects, 5), 5u * 83u);
    // Slot 128 is past the last program slot, a mix message does not fit a program slot, and a
    // cache one byte too long is refused.
    EXPECT_FALSE(PatchCacheSlot(RecordKind::Program, cache.bytes, 128, edited).ok());
    EXPECT_FALSE(PatchCacheSlot(RecordKind::Program, cache.bytes, 3, Mixes(1)[0]).ok());
    std::vector<std::uint8_t> grown = cache.bytes;
    grown.push_back(0);
    EXPECT_FALSE(PatchCacheSlot(RecordKind::Program, grown, 3, edited).ok());
}

TEST(CacheNames, ByFileName)
{
    // The kind comes from the exact file name after the last separator. A longer name
    // ("xusprbk.dat") gives no kind, and so does that name used as a folder ("usprbk.dat/x").
    EXPECT_EQ(CacheKindOfPath("/opt/ts/usprbk.dat"), RecordKind::Program);
    EXPECT_EQ(CacheKindOfPath("usmxbk.dat"), RecordKind::Mix);
    EXPECT_EQ(CacheKindOfPath("dir/0fxbk.syx"), RecordKind::Effects);
    EXPECT_EQ(CacheKindOfPath("xusprbk.dat"), std::nullopt);
    EXPECT_EQ(CacheKindOfPath("usprbk.dat/x"), std::nullopt);
}

}  // namespace
}  // namespace tonesmith
