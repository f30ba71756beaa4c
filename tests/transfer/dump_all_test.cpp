// Dump-all read, check and build, and the bank side of the save-as-bank routine, on the memory of
// the simulated module written out as a dump-all file.

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/effect_rows.h"
#include "codec/initial_data.h"
#include "file_formats/bank_files.h"
#include "file_formats/dump_all.h"
#include "file_formats/section_scan.h"
#include "simulator/module_model.h"

using namespace tonesmith;

namespace {

// The module's user memory in dump-all order: 128 programs, 128 effects, 100 mixes and one global
// dump, as MemoryOf fills it.
struct Memory {
    std::vector<SysexMessage> programs, effects, mixes;
    SysexMessage global;
};

// Reads every user slot of the model in slot order, so element k of each list is slot k; these
// counts give the 79479-byte file that the tests expect.
Memory MemoryOf(const ModuleModel& m)
{
    Memory mem;
    for (int k = 0; k < 128; ++k) mem.programs.push_back(m.userProgram(k));
    for (int k = 0; k < 128; ++k) mem.effects.push_back(m.userEffects(k));
    for (int k = 0; k < 100; ++k) mem.mixes.push_back(m.userMix(k));
    mem.global = m.globalDump();
    return mem;
}

// Keeps only the bytes of the result; the tests judge those bytes through VerifyDumpAll rather
// than through the result itself.
std::vector<std::uint8_t> DumpAllOf(const Memory& mem)
{
    return DumpAllBytes(mem.programs, mem.effects, mem.mixes, mem.global).bytes;
}

// The same sections in another order, as a module may send them.
std::vector<std::uint8_t> Reordered(const std::vector<std::uint8_t>& file, std::vector<RecordKind> order)
{
    std::vector<std::uint8_t> out;
    // Sections are copied whole, in the order of kinds given. For each kind, every scanned section
    // of that kind is copied in file order, and a kind that is not listed or not found adds
    // nothing. The output keeps the input length only when each of the four kinds appears once in
    // both.
    const auto sections = ScanSections(file);
    for (RecordKind kind : order)
        for (const Section& s : sections)
            if (s.kind == kind)
                out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(s.offset),
                           file.begin() + static_cast<std::ptrdiff_t>(s.offset + s.length));
    return out;
}

// Makes count records of one kind, numbered 0 to count-1, cycling through messages: with 128
// programs and count 130, records 128 and 129 carry messages 0 and 1. messages must not be empty,
// since the index is taken modulo its size.
std::vector<FileRecord> Items(RecordKind kind, const std::vector<SysexMessage>& messages, std::size_t count)
{
    std::vector<FileRecord> out;
    for (std::size_t k = 0; k < count; ++k) {
        FileRecord r;
        r.kind = kind;
        r.index = k;
        r.message = messages[k % messages.size()];
        out.push_back(r);
    }
    return out;
}

}  // namespace

TEST(DumpAll, TheModulesMemoryMakesAWholeFileThatReadsBackInAnyOrder)
{
    const Memory mem = MemoryOf(ModuleModel(11));
    const auto file = DumpAllOf(mem);
    // 79479 bytes is 128 programs of 408, 128 effects of 83, 100 mixes of 166 and a 31-byte global
    // dump: 52224 + 10624 + 16600 + 31.
    ASSERT_EQ(file.size(), 79479u);
    // The report's text is printed only when the check fails, to name the faults.
    EXPECT_TRUE(VerifyDumpAll(file).ok()) << VerifyDumpAll(file).text();
    // Program k starts at k * 408.
    for (std::size_t k = 0; k < 128; ++k) EXPECT_EQ(file[k * 408 + 6], k);  // numbered k, as the module does

    // Each order puts a different kind first.
    const std::vector<std::vector<RecordKind>> orders = {
        {RecordKind::Program, RecordKind::Effects, RecordKind::Mix, RecordKind::Global},
        {RecordKind::Mix, RecordKind::Program, RecordKind::Global, RecordKind::Effects},
        {RecordKind::Global, RecordKind::Mix, RecordKind::Effects, RecordKind::Program},
    };
    for (const auto& order : orders) {
        const auto bytes = Reordered(file, order);
        // Reordering moves whole sections only, so the length is unchanged.
        ASSERT_EQ(bytes.size(), 79479u);
        EXPECT_TRUE(VerifyDumpAll(bytes).ok());
        const LoadedLists lists = LoadDumpAllLists(bytes);
        // All four lists must be present before they are dereferenced below.
        ASSERT_TRUE(lists.programs && lists.effects && lists.mixes && lists.global);
        EXPECT_EQ(*lists.programs, mem.programs);
        EXPECT_EQ(*lists.effects, mem.effects);
        EXPECT_EQ(*lists.mixes, mem.mixes);
        EXPECT_EQ(*lists.global, mem.global);
        // Built again from what was read: the same bytes as the first file.
        EXPECT_EQ(DumpAllBytes(*lists.programs, *lists.effects, *lists.mixes, *lists.global).bytes, file);
    }
}

TEST(DumpAll, TheCheckNamesEachFaultByPlace)
{
    const auto good = DumpAllOf(MemoryOf(ModuleModel(5)));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::vector<DumpFault> faults;
    };
    // Section starts: effects at 128 * 408 = 52224, mixes at 52224 + 128 * 83 = 62848, and the
    // global dump at 62848 + 100 * 166 = 79448. Effects record 5, byte 20, thus lies at 52224 +
    // 415 + 20 = 52659.
    const std::size_t fx = 52224, mx = 62848, gl = 79448;
    // Each case damages one spot and lists the first faults expected, as offset, kind, record
    // number, expected and found; std::nullopt marks a fault tied to no kind or no record.
    const std::vector<Case> cases = {
        {"a data byte above 0x7F in effects record 5",
         [&](auto& b) { b[fx + 5 * 83 + 20] = 0x93; },
         {{fx + 5 * 83 + 20, RecordKind::Effects, 5, "a data byte (below 0x80)", "0x93"}}},
        {"a mix record without its F7",
         [&](auto& b) { b[mx + 3 * 166 + 165] = 0x05; },
         {{mx + 3 * 166 + 165, RecordKind::Mix, 3, "F7", "0x05"}}},
        {"a program record carrying a mix opcode",
         [&](auto& b) { b[7 * 408 + 5] = 0x0E; },
         {{7 * 408 + 5, RecordKind::Program, 7, "opcode 0x00 or 0x02", "0x0E"}}},
        {"a foreign global header: the section is missing and its bytes are left over",
         [&](auto& b) { b[gl + 3] = 0x10; },
         {{gl, std::nullopt, std::nullopt, "a section header", "F0 00 00 10 0E 0A"}}},
        {"a second effects section in place of the mixes",
         [&](auto& b) {
             // The whole effects section, 10624 bytes, is copied over the first 10624 bytes of the
             // mix section, so the fault names a second effects section at 62848.
             std::vector<std::uint8_t> copy(b.begin() + fx, b.begin() + mx);
             std::copy(copy.begin(), copy.end(), b.begin() + mx);
         },
         {{mx, RecordKind::Effects, std::nullopt, "one effects section", "a second"}}},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        const DumpReport report = VerifyDumpAll(bytes);
        // The report may hold more faults than listed, caused by the damage further on; only the
        // first ones are compared, in order.
        ASSERT_GE(report.faults.size(), c.faults.size()) << c.what;
        for (std::size_t i = 0; i < c.faults.size(); ++i) EXPECT_EQ(report.faults[i], c.faults[i]) << c.what;
    }
    // Missing sections are named after what was found.
    auto foreign = good;
    // This is the same damage as the foreign-header case. The missing global section is reported
    // last, at offset 0, not where the section should lie.
    foreign[gl + 3] = 0x10;
    EXPECT_EQ(FaultText(VerifyDumpAll(foreign).faults.back()), "offset 0, global section: expected a global section, found none");
    // Cut short: one fault for the length, and no byte is read past the end.
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - 10);
    const DumpReport report = VerifyDumpAll(cut);
    // A short file gives a single length fault rather than a fault for each record past the end.
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_EQ(FaultText(report.faults[0]), "offset 0: expected 79479 bytes, found 79469 bytes");
    const LoadedLists lists = LoadDumpAllLists(cut);
    // Programs, effects and mixes end by byte 79448 and still load. The global dump needs bytes
    // 79448 to 79478, and only 79469 - 79448 = 21 of them remain.
    EXPECT_TRUE(lists.programs && lists.effects && lists.mixes);
    EXPECT_FALSE(lists.global) << "the global dump no longer lies inside the file";
}

TEST(DumpAll, ListsAboutToBeSavedOrSentAreCheckedWhereTheyWouldLie)
{
    Memory mem = MemoryOf(ModuleModel(2));
    // A full memory checks with no fault.
    EXPECT_TRUE(VerifyLists(&mem.programs, &mem.effects, &mem.mixes, &mem.global).ok());
    // Drops program 127, leaving 127 records.
    mem.programs.pop_back();
    mem.mixes[3].bytes().pop_back();  // a wrong-size slot, which a joined length would not see
    // A null pointer leaves that list unchecked, so only the shortened programs and the mixes are
    // judged.
    const DumpReport report = VerifyLists(&mem.programs, nullptr, &mem.mixes, nullptr);
    ASSERT_EQ(report.faults.size(), 2u);
    // Offsets follow the fixed dump-all layout, not the shortened lists: mix record 3 lies at
    // 62848 + 3 * 166 = 63346 even though one program is gone.
    EXPECT_EQ(FaultText(report.faults[0]), "offset 0, program section: expected 128 records, found 127 records");
    EXPECT_EQ(FaultText(report.faults[1]), "offset 63346, mix record 3: expected 166 bytes, found 165 bytes");
    // A default-constructed message counts as no global dump and gives one fault.
    const SysexMessage noGlobal;
    EXPECT_EQ(VerifyLists(nullptr, nullptr, nullptr, &noGlobal).faults.size(), 1u);
}

TEST(DumpAll, ABankLoadFindsItsSectionOrNothing)
{
    const Memory mem = MemoryOf(ModuleModel(4));
    const auto file = DumpAllOf(mem);
    // A bank file built from the 100 mixes alone.
    const auto mixBank = BankBytes(RecordKind::Mix, mem.mixes).bytes;
    struct Case {
        const char* what;
        RecordKind kind;
        std::vector<std::uint8_t> bytes;
        bool found;
    };
    // A section is found wherever it lies in the file; a file without one of the kind asked for
    // yields no list. The foreign file is 10624 bytes, the length of an effects section, yet has
    // no section in it.
    const std::vector<Case> cases = {
        {"mixes from a mix bank", RecordKind::Mix, mixBank, true},
        {"mixes from a dump-all", RecordKind::Mix, file, true},
        {"effects from a dump-all, mixes first", RecordKind::Effects,
         Reordered(file, {RecordKind::Mix, RecordKind::Effects, RecordKind::Program, RecordKind::Global}), true},
        {"the global dump from a dump-all", RecordKind::Global, file, true},
        {"programs from a mix bank", RecordKind::Program, mixBank, false},
        {"effects from a foreign file", RecordKind::Effects, std::vector<std::uint8_t>(10624, 0x41), false},
    };
    for (const Case& c : cases) {
        const LoadedLists lists = LoadSectionList(c.kind, c.bytes);
        // Any list counts, so a load that filled the wrong kind would also show as found.
        const bool any = lists.programs || lists.effects || lists.mixes || lists.global;
        EXPECT_EQ(any, c.found) << c.what;
        // A failed search must show in the report, and a successful one must leave it without
        // faults.
        EXPECT_EQ(lists.report.ok(), c.found) << c.what << lists.report.text();
    }
    // The mixes read back from the bank equal those written to it.
    EXPECT_EQ(*LoadSectionList(RecordKind::Mix, mixBank).mixes, mem.mixes);
}

TEST(SaveAsBank, FillsCutsAndNumbersRecordKWithK)
{
    const Memory mem = MemoryOf(ModuleModel(8));
    struct Case {
        const char* what;
        RecordKind kind;
        std::size_t count;
        const char* path;
        BankQuestion question;
        std::size_t length;
    };
    // Lengths are 128 * 408 = 52224 for a program bank, 100 * 166 = 16600 for mixes, and 128 * 83
    // = 10624 for effects, while the .qlp library keeps its 3 programs, 3 * 408 = 1224. Fewer
    // items than a bank holds ask Fill, and more ask Cut. An exact count or a non-bank suffix asks
    // nothing, and suffixes match without regard to case.
    const std::vector<Case> cases = {
        {"3 programs as .qbp", RecordKind::Program, 3, "a.qbp", BankQuestion::Fill, 52224},
        {"100 mixes as .qbm", RecordKind::Mix, 100, "m.QBM", BankQuestion::None, 16600},
        {"130 programs as .syx", RecordKind::Program, 130, "p.syx", BankQuestion::Cut, 52224},
        {"3 effects as .bfx", RecordKind::Effects, 3, "f.bfx", BankQuestion::Fill, 10624},
        {"3 programs as .qlp", RecordKind::Program, 3, "a.qlp", BankQuestion::None, 1224},
    };
    for (const Case& c : cases) {
        // Effects are used for any kind other than Program and Mix.
        const auto& source = c.kind == RecordKind::Program ? mem.programs : c.kind == RecordKind::Mix ? mem.mixes : mem.effects;
        const auto items = Items(c.kind, source, c.count);
        // The question only arises for a bank suffix; other paths save the items as they are.
        const BankQuestion question = SavesAsBank(c.kind, c.path) ? QuestionFor(c.kind, c.count) : BankQuestion::None;
        EXPECT_EQ(question, c.question) << c.what;
        const FileBytes file = SaveAsBankBytes(c.kind, items, c.path);
        ASSERT_TRUE(file.ok()) << c.what << file.refusal;
        ASSERT_EQ(file.bytes.size(), c.length) << c.what;
        const std::size_t size = ItemSize(c.kind);
        // Every record, kept or filled, carries its slot number in byte 6, so the 130 programs cut
        // to 128 are numbered 0 to 127.
        for (std::size_t k = 0; k < file.bytes.size() / size; ++k)
            EXPECT_EQ(file.bytes[k * size + 6], k) << c.what << " record " << k;
    }
    // The fill is the initial item; the items before it keep their data.
    const FileBytes filled = SaveAsBankBytes(RecordKind::Program, Items(RecordKind::Program, mem.programs, 3), "a.qbp");
    const SysexMessage initial = MakeInitialProgram();
    // Bytes 0 to 6 hold the header and slot number, so data are compared from byte 7. Record 3,
    // the first fill, starts at 3 * 408 = 1224.
    EXPECT_TRUE(std::equal(initial.bytes().begin() + 7, initial.bytes().end(), filled.bytes.begin() + 3 * 408 + 7));
    // The last record starts at 52224 - 408, so its byte 7 lies 401 bytes before the end; the fill
    // reaches slot 127.
    EXPECT_TRUE(std::equal(initial.bytes().begin() + 7, initial.bytes().end(), filled.bytes.end() - 401));
    // Item 2 keeps its own data at 2 * 408 + 7.
    EXPECT_TRUE(std::equal(mem.programs[2].bytes().begin() + 7, mem.programs[2].bytes().end(), filled.bytes.begin() + 2 * 408 + 7));
    // A damaged item refuses the whole bank.
    auto items = Items(RecordKind::Mix, mem.mixes, 100);
    // 0xA0 is above 0x7F and so is no data byte; one such byte in mix 40 refuses the bank.
    items[40].message.bytes()[30] = 0xA0;
    EXPECT_FALSE(SaveAsBankBytes(RecordKind::Mix, items, "m.qbm").ok());
}

TEST(SaveAsBank, ALibrarysSysexBankPutsItemKInSlotK)
{
    const Memory source = MemoryOf(ModuleModel(21));
    ModuleModel module(22);
    // The 128 programs of a .syx bank are split into messages and handled one by one by a module
    // of another seed.
    const FileBytes syx = SaveAsBankBytes(RecordKind::Program, Items(RecordKind::Program, source.programs, 128), "lib.syx");
    ASSERT_TRUE(syx.ok());
    for (const SysexMessage& m : SplitSysex(syx.bytes)) module.handle(m);  // sent raw, as any SysEx tool would
    // Slot k must hold item k. The comparison skips bytes 0 to 6, the header and slot number, and
    // checks data from byte 7.
    for (int k = 0; k < 128; ++k)
        EXPECT_TRUE(std::equal(source.programs[k].bytes().begin() + 7, source.programs[k].bytes().end(),
                               module.userProgram(k).bytes().begin() + 7))
            << "slot " << k;
}

TEST(SaveAsBank, DialogsAndQuestions)
{
    struct Case {
        RecordKind kind;
        char letter;
        const char* suffix;
        std::vector<std::string> filters;
    };
    // For each kind and letter, the chosen format's filter comes first, then the kind's other two
    // formats, then all files.
    const std::vector<Case> cases = {
        {RecordKind::Program, 'b', "qbp", {"OX Program Bank(*.qbp)", "Programs Library (*.qlp)", "Sysex bank(*.syx)", "All files (*.*)"}},
        {RecordKind::Program, 'l', "qlp", {"Programs Library (*.qlp)", "OX Program Bank(*.qbp)", "Sysex bank(*.syx)", "All files (*.*)"}},
        {RecordKind::Program, 's', "syx", {"Sysex bank(*.syx)", "Programs Library (*.qlp)", "OX Program Bank(*.qbp)", "All files (*.*)"}},
        {RecordKind::Mix, 'b', "qbm", {"OX Mix Bank(*.qbm)", "OX Mix Library(*.qlm)", "Sysex bank(*.syx)", "All files (*.*)"}},
        {RecordKind::Mix, 's', "syx", {"Sysex bank(*.syx)", "OX Mix Library(*.qlm)", "OX Mix Bank(*.qbm)", "All files (*.*)"}},
        {RecordKind::Effects, 'l', "lfx", {"Effect Library (*.lfx)", "Effect Bank (*.bfx)", "Sysex Bank(*.syx)", "All files (*.*)"}},
        {RecordKind::Effects, 'b', "bfx", {"Effect Bank (*.bfx)", "Effect Library (*.lfx)", "Sysex Bank(*.syx)", "All files (*.*)"}},
        {RecordKind::Effects, 's', "syx", {"Sysex Bank(*.syx)", "Effect Library (*.lfx)", "Effect Bank (*.bfx)", "All files (*.*)"}},
    };
    for (const Case& c : cases) {
        const SaveDialogText d = SaveAsBankDialog(c.kind, c.letter);
        EXPECT_EQ(d.defaultSuffix, c.suffix) << c.letter;
        EXPECT_EQ(d.filters, c.filters) << c.letter;
        // Only mixes get their own title; programs and effects share "Save OX Programs".
        EXPECT_EQ(d.title, c.kind == RecordKind::Mix ? "Save OX Mixes" : "Save OX Programs");
    }
    // Texts are compared verbatim, including the CR LF and the double space in the Cut texts.
    EXPECT_EQ(QuestionText(RecordKind::Program, BankQuestion::Fill),
              "You selected Save as Bank or SYX option!\r\nInitial programs will be added to complete Program Bank!");
    EXPECT_EQ(QuestionText(RecordKind::Mix, BankQuestion::Cut),
              "You selected Save as Bank or  SYX option!\r\nOnly first 100 Mixes will be saved in this file!");
    EXPECT_EQ(QuestionText(RecordKind::Effects, BankQuestion::Cut),
              "You selected Save as Bank or  SYX option!\r\nOnly first 128 programs will be saved in this file!");
    // A suffix counts as a bank only for its own kind: .qbp is no effects bank, while .BFX matches
    // in upper case.
    EXPECT_FALSE(SavesAsBank(RecordKind::Effects, "x.qbp"));
    EXPECT_TRUE(SavesAsBank(RecordKind::Effects, "x.BFX"));
}
