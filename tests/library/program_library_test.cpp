// The program librarian's items and edits, row texts, sort keys, duplicates and saves, on the
// recorded programs and the simulator's user programs.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/initial_data.h"
#include "codec/program_layout.h"
#include "codec/wave_names.h"
#include "file_formats/bank_files.h"
#include "file_formats/dump_all.h"
#include "file_formats/library_files.h"
#include "library/program_library.h"
#include "simulator/module_model.h"
#include "support/test_data.h"

namespace tonesmith {
namespace {

// Loads every recorded dump listed in the test data, in list order.
std::vector<SysexMessage> RealPrograms()
{
    std::vector<SysexMessage> out;
    for (const char* file : test_data::kRealDumps)
        out.push_back(test_data::ReadDump(file));
    return out;
}

// `count` programs, each renamed to "P<k>" so every row can be told apart.
std::vector<SysexMessage> Numbered(std::size_t count)
{
    // Cycles through the recorded programs with k % size, so any count can be built from the few
    // fixtures.
    const std::vector<SysexMessage> real = RealPrograms();
    std::vector<SysexMessage> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(RenamedProgram(real[k % real.size()], "P" + std::to_string(k)));
    return out;
}

// Row names with their padding stripped, so expectations can say "P3" and not "P3         ".
std::vector<std::string> Names(const ProgramLibrary& library)
{
    std::vector<std::string> names;
    for (const ProgramRow& row : library.rows())
        names.push_back(RenameStartText(row.name));
    return names;
}

TEST(ProgramRows, RecordedProgramsShowNameAndWaves)
{
    for (const SysexMessage& program : RealPrograms()) {
        const ProgramRow row = ProgramRowText(program);
        std::string name = PeekProgramName(program);
        // A row name is the ten-character program name plus one blank, eleven characters in all.
        EXPECT_EQ(row.name, name + " ");
        EXPECT_EQ(row.name.size(), 11u);
        ProgramData data;
        ASSERT_TRUE(UnpackProgram(program, data));
        for (std::size_t s = 0; s < 4; ++s)
            EXPECT_EQ(row.cells[s], KeyboardVoiceName(data.SoundParams[s][1], data.SoundParams[s][2])) << row.name << s;
    }
    // A message holding only F0 F7 still gives a row, with a name of a single blank.
    EXPECT_EQ(ProgramRowText(SysexMessage {0xF0, 0xF7}).name, " ");
}

TEST(ProgramRows, DrumSoundShowsDrum)
{
    // A drum set somewhere among the simulator's user programs shows "   DRUM" in its column.
    const ModuleModel module(11);
    bool sawDrum = false;
    for (int k = 0; k < kUserProgramCount && !sawDrum; ++k) {
        const SysexMessage program = module.userProgram(k);
        ProgramData data;
        ASSERT_TRUE(UnpackProgram(program, data));
        const ProgramRow row = ProgramRowText(program);
        for (std::size_t s = 0; s < 4; ++s) {
            // Sound parameter 0 equal to 1 marks a drum sound. That cell must show kDrumCell, and
            // a non-drum cell must not.
            const bool drum = data.SoundParams[s][0] == 1;
            EXPECT_EQ(row.cells[s] == kDrumCell, drum) << k << " sound " << s;
            sawDrum = sawDrum || drum;
        }
    }
}

TEST(ProgramRename, PadIsPaddedAndTheRestKept)
{
    const SysexMessage original = RealPrograms()[1];
    ProgramLibrary library;
    library.load(std::vector<SysexMessage> {original});
    ASSERT_TRUE(library.rename(0, "Pad"));
    EXPECT_TRUE(library.changed());
    // The stored name is padded to ten characters, while the row adds its extra blank.
    EXPECT_EQ(PeekProgramName(library.item(0)), "Pad       ");
    EXPECT_EQ(library.row(0).name, "Pad        ");
    // Only the name changed, so the wave cells stay those of the original.
    EXPECT_EQ(library.row(0).cells, ProgramRowText(original).cells);
    // Renaming back restores the record bit for bit: nothing but the name moved.
    EXPECT_EQ(RenamedProgram(library.item(0), PeekProgramName(original)), original);
    // Cut to ten characters; a code above 127 is capped at 95 + 32.
    EXPECT_EQ(PeekProgramName(RenamedProgram(original, "ABCDEFGHIJKLMN")), "ABCDEFGHIJ");
    EXPECT_EQ(PeekProgramName(RenamedProgram(original, "\xC4")).substr(0, 1), "\x7F");
}

TEST(ProgramRename, BoxStartsWithTheWholeName)
{
    // Trailing blanks are dropped and inner ones kept. A name of blanks only opens the box empty.
    EXPECT_EQ(RenameStartText("Pad        "), "Pad");
    EXPECT_EQ(RenameStartText("Rave Knave "), "Rave Knave");
    EXPECT_EQ(RenameStartText(" "), "");
}

TEST(ProgramEdits, CopyTakesAReversedRangeInAscendingOrder)
{
    ProgramLibrary library;
    library.load(Numbered(8));
    // The range is built from either end: (5, 2) gives rows 2 to 5 in ascending order.
    const auto rows = ProgramLibrary::Range(5, 2, library.size());
    EXPECT_EQ(rows, (std::vector<std::size_t> {2, 3, 4, 5}));
    const std::vector<SysexMessage> copied = library.copy(rows);
    ASSERT_EQ(copied.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(copied[i], library.item(2 + i));
    // Copying leaves the library unchanged.
    EXPECT_FALSE(library.changed());
}

TEST(ProgramEdits, PasteAtRowFourShiftsTheRest)
{
    ProgramLibrary library;
    library.load(Numbered(6));
    const std::vector<SysexMessage> clip = library.copy(std::vector<std::size_t> {0, 1, 2});
    // The insert returns the row where the clip starts, and the old rows 4 and 5 move down after
    // the three copies.
    EXPECT_EQ(library.insert(4, clip), 4u);
    EXPECT_EQ(Names(library), (std::vector<std::string> {"P0", "P1", "P2", "P3", "P0", "P1", "P2", "P4", "P5"}));
    EXPECT_TRUE(library.changed());
    // Into an empty library, and past the end: appended.
    ProgramLibrary empty;
    // A position past the end is clamped, so in an empty library the clip lands at row 0.
    EXPECT_EQ(empty.insert(3, clip), 0u);
    EXPECT_EQ(empty.size(), 3u);
}

TEST(ProgramEdits, DeleteAndExchange)
{
    struct Case {
        const char* what;
        std::size_t items;
        std::size_t a, b;
        bool exchanged;
    };
    const Case cases[] = {
        {"two distinct rows", 5, 1, 3, true},
        {"the same row", 5, 2, 2, false},
        {"a row past the end", 5, 1, 5, false},
        {"a library of exactly two", 2, 0, 1, false},
    };
    for (const Case& c : cases) {
        ProgramLibrary library;
        library.load(Numbered(c.items));
        const std::vector<std::string> before = Names(library);
        EXPECT_EQ(library.exchange(c.a, c.b), c.exchanged) << c.what;
        EXPECT_EQ(library.changed(), c.exchanged) << c.what;
        if (c.exchanged) {
            EXPECT_EQ(Names(library)[c.a], before[c.b]) << c.what;
            EXPECT_EQ(Names(library)[c.b], before[c.a]) << c.what;
        }
    }
    ProgramLibrary library;
    library.load(Numbered(6));
    // Duplicate indexes and ones past the end are ignored. Rows 1 and 4 go, and the rest keep
    // their order.
    EXPECT_TRUE(library.remove(std::vector<std::size_t> {4, 1, 1, 9}));
    EXPECT_EQ(Names(library), (std::vector<std::string> {"P0", "P2", "P3", "P5"}));
    EXPECT_TRUE(library.changed());
}

TEST(ProgramSort, EqualNamesOrderByRowNumberAsText)
{
    ProgramLibrary library;
    std::vector<SysexMessage> items = Numbered(12);
    items[9] = RenamedProgram(items[9], "Strings");
    items[10] = RenamedProgram(RealPrograms()[2], "strings");
    library.load(items);
    library.sort(SortColumn::Name);
    const std::vector<std::string> names = Names(library);
    // "P0", "P1", "P11", "P2".. then the two strings: row 10 before row 9.
    EXPECT_EQ(names.front(), "P0");
    EXPECT_EQ(names[1], "P1");
    EXPECT_EQ(names[2], "P11");
    EXPECT_EQ(names[10], "strings");
    EXPECT_EQ(names[11], "Strings");
    // Sorting counts as an edit.
    EXPECT_TRUE(library.changed());
    // The sort key is the 11-character row name followed by the number passed in.
    EXPECT_EQ(SortKey(library.row(0), SortColumn::Name, 12), "P0         12");
}

TEST(ProgramSort, WaveColumnsSortByTheirCells)
{
    ProgramLibrary library;
    library.load(Numbered(40));
    for (SortColumn column : {SortColumn::Sound1, SortColumn::Sound4}) {
        library.sort(column);
        // Sound columns follow four other columns, so Sound1 maps to cell 0 and Sound4 to cell 3.
        const int c = static_cast<int>(column) - 4;
        for (std::size_t i = 1; i < library.size(); ++i) {
            std::string a = library.row(i - 1).cells[c], b = library.row(i).cells[c];
            for (auto& ch : a)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            for (auto& ch : b)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // Cells are lower-cased and padded to eleven characters, matching how the sort
            // compares them.
            a.resize(11, ' ');
            b.resize(11, ' ');
            EXPECT_LE(a, b) << i;
        }
    }
}

TEST(ProgramFilter, NameOrWaveWithoutCase)
{
    const ProgramRow row {"Rave Knave ", {"  Saw", "   DRUM", "", "  Piano"}, {}};
    // An empty filter matches every row. Otherwise a case-free substring of the name or of any
    // wave cell matches.
    EXPECT_TRUE(RowMatches(row, ""));
    EXPECT_TRUE(RowMatches(row, "knave"));
    EXPECT_TRUE(RowMatches(row, "PIAN"));
    EXPECT_TRUE(RowMatches(row, "drum"));
    EXPECT_FALSE(RowMatches(row, "strings"));
}

TEST(ProgramDuplicates, RenamedCopyIsMarkedAgainstTheFirst)
{
    std::vector<SysexMessage> items = RealPrograms();
    // The fixtures' second program is "Rave Knave"; a renamed copy with another header follows.
    items.push_back(RenamedProgram(items[1], "Rave Copy").retargeted(opcode::UserProgramDump, 17));
    items.push_back(items[1]);
    // Each entry holds the index of the first earlier item with the same sound data, ignoring name
    // and header, or nullopt if none exists. Here the four recorded programs are distinct, and
    // both the renamed, re-addressed copy and the exact copy point at 1.
    const auto duplicates = FindDuplicates(items);
    const std::vector<std::optional<std::size_t>> expected {
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1u, 1u};
    EXPECT_EQ(duplicates, expected);
    // One changed sound byte is no duplicate.
    SysexMessage changed = items[1];
    // Flips the lowest bit of one byte past the header, a change outside the name.
    changed.bytes()[kHeaderLength + 30] ^= 0x01;
    EXPECT_FALSE(FindDuplicates(std::vector<SysexMessage> {items[1], changed})[1]);
}

TEST(ProgramLibraryList, AcceptsLibrariesBanksAndDumpAlls)
{
    // A library file is accepted by extension alone. A bank must have exactly the bank length, and
    // a .syx file the dump-all length, so 408 bytes is refused.
    EXPECT_TRUE(ProgramLibraryAccepts("/x/a.QLP", std::nullopt));
    EXPECT_TRUE(ProgramLibraryAccepts("/x/a.qbp", kProgramBankLength));
    EXPECT_TRUE(ProgramLibraryAccepts("/x/a.syx", kDumpAllLength));
    EXPECT_FALSE(ProgramLibraryAccepts("/x/a.syx", 408u));
    EXPECT_FALSE(ProgramLibraryAccepts("/x/a.qbp", std::nullopt));
}

TEST(ProgramSave, BanksFillOrCutAndNumberEveryRecordK)
{
    struct Case {
        const char* path;
        std::size_t items;
        std::size_t length;
        bool asked;
    };
    // Bank saves hold exactly one full bank: 3 items are filled up and 130 are cut. The user is
    // asked only when the count is not 128. A .qlp library keeps just the items, with no fill.
    const Case cases[] = {
        {"a.qbp", 3, kProgramBankLength, true},
        {"a.SYX", 130, kProgramBankLength, true},
        {"a.qbp", 128, kProgramBankLength, false},
        {"a.qlp", 3, 3 * kProgramDumpLength, false},
    };
    for (const Case& c : cases) {
        const std::vector<SysexMessage> items = Numbered(c.items);
        const FileBytes file = SaveAsBankBytes(RecordKind::Program, ProgramRecords(items), c.path);
        ASSERT_TRUE(file.ok()) << c.path << file.refusal;
        EXPECT_EQ(file.bytes.size(), c.length) << c.path;
        EXPECT_EQ(SavesAsBank(RecordKind::Program, c.path) && QuestionFor(RecordKind::Program, c.items) != BankQuestion::None,
            c.asked) << c.path;
        for (std::size_t k = 0; k * kProgramDumpLength < file.bytes.size(); ++k) {
            // Every record in the saved bytes is renumbered: byte 5 is 0 and byte 6 is its
            // position k, whatever slot the item came from.
            EXPECT_EQ(file.bytes[k * kProgramDumpLength + 5], 0x00) << c.path << k;
            EXPECT_EQ(file.bytes[k * kProgramDumpLength + 6], k) << c.path << k;
        }
    }
    // The fill is initial programs.
    const FileBytes filled = SaveAsBankBytes(RecordKind::Program, ProgramRecords(Numbered(3)), "a.qbp");
    const SysexMessage last(std::vector<std::uint8_t>(filled.bytes.end() - kProgramDumpLength, filled.bytes.end()));
    // The last filled slot holds the initial program addressed as a user program dump to slot 127.
    EXPECT_EQ(last, MakeInitialProgram().retargeted(opcode::UserProgramDump, 127));
    EXPECT_EQ(QuestionText(RecordKind::Program, QuestionFor(RecordKind::Program, 3)),
        "You selected Save as Bank or SYX option!\r\nInitial programs will be added to complete Program Bank!");
    EXPECT_EQ(QuestionText(RecordKind::Program, QuestionFor(RecordKind::Program, 130)),
        "You selected Save as Bank or SYX option!\r\nOnly first 128 programs will be saved in this file!");
}

} // namespace
} // namespace tonesmith
