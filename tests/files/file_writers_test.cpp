// Writers of item, library, bank, cache, dump-all and list files: numbering, labels, refusal of
// odd items (naming them, writing nothing) and round trips through the disk.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "file_formats/bank_files.h"
#include "file_formats/file_survey.h"
#include "file_formats/item_files.h"
#include "file_formats/library_files.h"
#include "file_test_support.h"

namespace tonesmith {
namespace {

using namespace file_test;

std::vector<FileRecord> AsRecords(RecordKind kind, const std::vector<SysexMessage>& messages)
{
    // Only kind and message are set, so each record keeps the default label and sound.
    std::vector<FileRecord> out;
    for (const SysexMessage& m : messages) {
        FileRecord r;
        r.kind = kind;
        r.message = m;
        out.push_back(r);
    }
    return out;
}

// The same item, whatever its header says.
bool SameData(const SysexMessage& a, const SysexMessage& b)
{
    // Skips the first kHeaderLength bytes so that a renumbered item still matches. Messages that
    // differ in size, or that are no longer than the header, never count as the same.
    return a.size() == b.size() && a.size() > kHeaderLength &&
           std::equal(a.bytes().begin() + kHeaderLength, a.bytes().end(), b.bytes().begin() + kHeaderLength);
}

// ---- numbering ----------------------------------------------------------------------------------

struct NumberCase {
    RecordKind kind;
    std::size_t position;
    // Checked against byte 5 of the item in the written file, while number is checked against byte
    // 6.
    int opcode;  // expected
    int number;
};

TEST(LibraryNumbering, RecordKGetsNumberK)
{
    // Items arrive with a foreign header (edit number 9 or the edit mix), so "kept" is visible.
    const std::vector<NumberCase> cases = {
        {RecordKind::Program, 0, 0x00, 0},   {RecordKind::Program, 1, 0x00, 1},
        {RecordKind::Program, 127, 0x00, 127}, {RecordKind::Program, 128, 0x02, 9},
        {RecordKind::Program, 200, 0x02, 9}, {RecordKind::Mix, 0, 0x0E, 0},
        {RecordKind::Mix, 99, 0x0E, 99},     {RecordKind::Mix, 100, 0x0E, 100},
        {RecordKind::Mix, 127, 0x0E, 100},
    };
    std::vector<FileRecord> programs = AsRecords(RecordKind::Program, Programs(201));
    for (FileRecord& r : programs) r.message = r.message.retargeted(0x02, 9);
    std::vector<FileRecord> mixes = AsRecords(RecordKind::Mix, Mixes(128));
    for (FileRecord& r : mixes) r.message = r.message.retargeted(0x0E, 100);
    const FileBytes programLibrary = LibraryBytes(RecordKind::Program, programs);
    const FileBytes mixLibrary = LibraryBytes(RecordKind::Mix, mixes);
    ASSERT_TRUE(programLibrary.ok() && mixLibrary.ok());
    for (const NumberCase& c : cases) {
        const FileBytes& file = c.kind == RecordKind::Program ? programLibrary : mixLibrary;
        // Program and mix libraries hold bare items back to back, so item k starts at k times the
        // item size.
        const std::size_t at = c.position * ItemSize(c.kind);
        EXPECT_EQ(file.bytes[at + 5], c.opcode) << KindName(c.kind) << " " << c.position;
        EXPECT_EQ(file.bytes[at + 6], c.number) << KindName(c.kind) << " " << c.position;
        const auto& items = c.kind == RecordKind::Program ? programs : mixes;
        // LibraryNumbered must give the same number the writer put into the file.
        EXPECT_EQ(LibraryNumbered(c.kind, c.position, items[c.position].message).number(), c.number);
    }
}

TEST(LibraryNumbering, TwoProgramsReadAndSavedBack)
{
    // An 816-byte library opens as two programs; saved back, they carry numbers 0 and 1.
    const std::vector<std::uint8_t> bytes = Concat(Programs(2));
    // Two 408-byte dumps joined together make the 816-byte library.
    const LibraryRead read = ReadLibrary(RecordKind::Program, "two.qlp", bytes);
    ASSERT_EQ(read.records.size(), 2u);
    const FileBytes saved = LibraryBytes(RecordKind::Program, read.records);
    ASSERT_EQ(saved.bytes.size(), 816u);
    EXPECT_EQ(saved.bytes[6], 0);
    EXPECT_EQ(saved.bytes[408 + 6], 1);
    // The 0x00 at byte 5 is the program opcode expected for a renumbered item.
    EXPECT_EQ(saved.bytes[5], 0x00);
}

TEST(BankNumbering, EveryRecordGetsItsSlot)
{
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        std::vector<SysexMessage> items = Items(kind, BankCount(kind));
        // Every item starts with the same foreign header, so a correct number in the bank can only
        // have come from the writer.
        for (SysexMessage& m : items) m = m.retargeted(0x02, 77);  // all one foreign header
        const FileBytes bank = BankBytes(kind, items);
        ASSERT_TRUE(bank.ok()) << bank.refusal;
        const std::size_t size = ItemSize(kind);
        // Checks the first two slots and the last slot of each kind.
        for (const std::size_t k : {std::size_t{0}, std::size_t{1}, BankCount(kind) - 1}) {
            EXPECT_EQ(bank.bytes[k * size + 5], UserOpcode(kind)) << KindName(kind) << " " << k;
            EXPECT_EQ(bank.bytes[k * size + 6], k) << KindName(kind) << " " << k;
        }
    }
}

// ---- refusals ----------------------------------------------------------------------------------

struct RefusalCase {
    const char* what;
    RecordKind kind;
    std::size_t odd;          // which item is spoiled
    // With size 0 the item keeps its length and gets the label "x", since program items may carry
    // no label.
    std::size_t size;         // its new size; 0: keep the size, give it a label instead
    const char* named;        // a part of the refusal
};

TEST(LibraryWriter, RefusesOddItemsNamingThem)
{
    const std::vector<RefusalCase> cases = {
        {"program of 407", RecordKind::Program, 2, 407, "item 2 is 407 bytes, not the 408 of a program dump"},
        {"program of 409", RecordKind::Program, 0, 409, "item 0 is 409 bytes"},
        {"mix of 167", RecordKind::Mix, 1, 167, "item 1 is 167 bytes, not the 166 of a mix dump"},
        {"effects of 84", RecordKind::Effects, 2, 84, "item 2 is 84 bytes, not the 83 of an effects dump"},
        {"effects of 168 (a library record given as a dump)", RecordKind::Effects, 0, 168, "item 0 is 168 bytes"},
        {"a program with a label", RecordKind::Program, 1, 0, "item 1 carries a label"},
    };
    for (const RefusalCase& c : cases) {
        // Three items each time, so odd must be 0, 1 or 2.
        std::vector<FileRecord> items = AsRecords(c.kind, Items(c.kind, 3));
        if (c.size == 0) {
            items[c.odd].label = "x";
        } else {
            std::vector<std::uint8_t> bytes = items[c.odd].message.bytes();
            // resize drops the tail (including the old 0xF7) or pads with zeros; the 0xF7 pushed
            // afterwards keeps the end byte, so only the length is wrong. For example, 408 becomes
            // 406 bytes plus 0xF7, giving 407.
            bytes.resize(c.size - 1, 0x00);
            bytes.push_back(0xF7);
            items[c.odd].message = SysexMessage(bytes);
        }
        const FileBytes file = LibraryBytes(c.kind, items);
        // A refusal must give no bytes at all, never a partial file, and the text must name the
        // spoiled item.
        EXPECT_FALSE(file.ok()) << c.what;
        EXPECT_TRUE(file.bytes.empty()) << c.what;
        EXPECT_NE(file.refusal.find(c.named), std::string::npos) << c.what << ": " << file.refusal;
    }
    // An effects label longer than 85, a sound label longer than 80, a mix in a program library.
    std::vector<FileRecord> effects = AsRecords(RecordKind::Effects, Effects(2));
    // 86 is one over the 85-byte effects label, so only the label is at fault.
    effects[1].label = std::string(86, 'L');
    EXPECT_NE(LibraryBytes(RecordKind::Effects, effects).refusal.find("item 1 has a label of 86 bytes"), std::string::npos);
    FileRecord sound;
    sound.kind = RecordKind::Sound;
    // 81 is one over the 80-byte sound label.
    sound.label = std::string(81, 'S');
    EXPECT_FALSE(LibraryBytes(RecordKind::Sound, std::vector<FileRecord>{sound}).ok());
    std::vector<FileRecord> mixed = AsRecords(RecordKind::Program, Programs(2));
    // Right size but wrong kind; the refusal names the kind it found.
    mixed[1].kind = RecordKind::Mix;
    EXPECT_NE(LibraryBytes(RecordKind::Program, mixed).refusal.find("item 1 is a mix, not a program"), std::string::npos);
}

TEST(LibraryWriter, ManyOddItemsAreCounted)
{
    std::vector<FileRecord> items = AsRecords(RecordKind::Mix, Mixes(20));
    // Twenty 10-byte messages, all of the wrong size.
    for (FileRecord& r : items) r.message = SysexMessage(std::vector<std::uint8_t>(10, 0));
    const std::string refusal = LibraryBytes(RecordKind::Mix, items).refusal;
    // Only items 0 to 4 are named, and the remaining 15 of 20 are only counted.
    EXPECT_NE(refusal.find("item 4 is"), std::string::npos);
    EXPECT_EQ(refusal.find("item 5 is"), std::string::npos);
    EXPECT_NE(refusal.find("and 15 more"), std::string::npos);
}

TEST(BankWriter, RefusesCountsAndOddItems)
{
    // Banks need an exact count, so both one short and one over are refused, with the expected
    // count in the text.
    EXPECT_EQ(BankBytes(RecordKind::Program, Programs(127)).refusal,
              "a program bank holds exactly 128 programs, not 127");
    EXPECT_EQ(BankBytes(RecordKind::Mix, Mixes(101)).refusal, "a mix bank holds exactly 100 mixes, not 101");
    // An empty effects bank is refused too.
    EXPECT_FALSE(BankBytes(RecordKind::Effects, {}).ok());
    std::vector<SysexMessage> effects = Effects(128);
    std::vector<std::uint8_t> odd = effects[40].bytes();
    // 85 label bytes plus the 83-byte dump give the 168 bytes of a library record, which a bank
    // does not accept.
    odd.insert(odd.begin(), 85, ' ');  // a labelled library item is no bank item
    effects[40] = SysexMessage(odd);
    const FileBytes bank = BankBytes(RecordKind::Effects, effects);
    EXPECT_EQ(bank.refusal, "effects 40 is 168 bytes, not the 83 of an effects dump");
    EXPECT_TRUE(bank.bytes.empty());
    // A cache needs a full bank, so three programs are refused.
    EXPECT_FALSE(CacheBytes(RecordKind::Program, Programs(3)).ok());
    // One mix short of 100 is refused, and so is a mix given where the global dump belongs.
    EXPECT_FALSE(DumpAllBytes(Programs(128), Effects(128), Mixes(99), Module().globalDump()).ok());
    EXPECT_FALSE(DumpAllBytes(Programs(128), Effects(128), Mixes(100), Mixes(1)[0]).ok());
}

// ---- labels ---------------------------------------------------------------------------------------

TEST(Labels, Rules)
{
    // The index follows a leading space, and the whole label is padded with blanks to 85 bytes: "
    // 5" plus 83 spaces.
    EXPECT_EQ(EffectsIndexLabel(5), " 5" + std::string(83, ' '));
    EXPECT_EQ(EffectsIndexLabel(127).substr(0, 4), " 127");
    // An empty effects label is 85 zero bytes, not blanks.
    EXPECT_EQ(EmptyEffectsLabel(), std::string(85, '\0'));
    // "Bright (Piano 2)" is 16 bytes and is padded to 80. Longer text is cut to 80 rather than
    // refused.
    EXPECT_EQ(SoundLabel("Bright", "Piano 2"), "Bright (Piano 2)" + std::string(64, ' '));
    EXPECT_EQ(SoundLabel(std::string(90, 'x'), "y").size(), 80u);
    // PaddedLabel pads short text and gives nothing for text over the width, rather than cutting
    // it.
    EXPECT_EQ(PaddedLabel("abc", 5), std::optional<std::string>("abc  "));
    EXPECT_EQ(PaddedLabel("abcdef", 5), std::nullopt);
    // All-zero and all-blank labels both count as having no text.
    EXPECT_FALSE(HasLabelText(EmptyEffectsLabel()));
    EXPECT_FALSE(HasLabelText(std::string(85, ' ')));
    EXPECT_TRUE(HasLabelText(EffectsIndexLabel(0)));
}

TEST(Labels, BareEffectGetsZeroLabelAndTextIsPadded)
{
    std::vector<FileRecord> items = AsRecords(RecordKind::Effects, Effects(3));
    items[1].label = "Big Hall";
    items[2].label = EffectsIndexLabel(2);
    const FileBytes file = LibraryBytes(RecordKind::Effects, items);
    ASSERT_EQ(file.bytes.size(), 3u * 168u);
    // A bare effect is written with the all-zero label in its first 85 bytes.
    EXPECT_TRUE(std::all_of(file.bytes.begin(), file.bytes.begin() + 85, [](std::uint8_t b) { return b == 0; }));
    // The second record starts at byte 168, and its text is padded with blanks to 85 bytes.
    EXPECT_EQ(std::string(file.bytes.begin() + 168, file.bytes.begin() + 168 + 85), "Big Hall" + std::string(77, ' '));
    const LibraryRead read = ReadLibrary(RecordKind::Effects, "x.lfx", file.bytes);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].label, EmptyEffectsLabel());
    // LabelShown shows the all-zero label as empty text.
    EXPECT_EQ(LabelShown(read.records[0].label), "");
    EXPECT_EQ(LabelShown(read.records[1].label), "Big Hall");
    // Effects are not renumbered.
    EXPECT_EQ(read.records[2].message, items[2].message);
}

TEST(Labels, Latin1BytesStayBytes)
{
    FileRecord sound;
    sound.kind = RecordKind::Sound;
    sound.sound = Sounds(1)[0];
    // A 12-byte label in Latin-1, passed through as raw bytes.
    sound.label = "Caf\xE9 \xC4rger \xFF";
    const FileBytes file = LibraryBytes(RecordKind::Sound, std::vector<FileRecord>{sound});
    // One sound record is 240 bytes.
    ASSERT_EQ(file.bytes.size(), 240u);
    // The label starts at the record's first byte, so byte 3 is the raw 0xE9, not a UTF-8 form.
    EXPECT_EQ(file.bytes[3], 0xE9);
    const LibraryRead read = ReadLibrary(RecordKind::Sound, "s.qls", file.bytes);
    ASSERT_EQ(read.records.size(), 1u);
    // Only the first 12 bytes are compared; the rest is padding.
    EXPECT_EQ(read.records[0].label.substr(0, 12), sound.label);
    // LabelShown turns each Latin-1 byte above 0x7F into its two-byte UTF-8 form, for example 0xE9
    // into C3 A9.
    EXPECT_EQ(LabelShown(read.records[0].label), "Caf\xC3\xA9 \xC3\x84rger \xC3\xBF");
    EXPECT_EQ(read.records[0].sound, sound.sound);
}

TEST(Labels, EffectsItemsInMemory)
{
    const SysexMessage dump = Effects(1)[0];
    // The 83-byte dump alone is taken as an item with no label.
    const auto bare = EffectsItemFromBytes(dump.bytes());
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->label.empty());
    // An 85-byte label in front of the dump makes a 168-byte labelled item.
    std::vector<std::uint8_t> labelled(85, 'a');
    Append(labelled, dump.bytes());
    const auto withLabel = EffectsItemFromBytes(labelled);
    ASSERT_TRUE(withLabel);
    EXPECT_EQ(withLabel->label, std::string(85, 'a'));
    EXPECT_EQ(withLabel->message, dump);
    // 84 and 167 bytes are neither a bare nor a labelled effects item, so both are rejected.
    EXPECT_FALSE(EffectsItemFromBytes(std::vector<std::uint8_t>(84, 0)));
    EXPECT_FALSE(EffectsItemFromBytes(std::vector<std::uint8_t>(167, 0)));
}

// ---- list files ---------------------------------------------------------------------------------

TEST(ListFiles, Parse)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"CR LF lines in order", "/b/two.qlp\r\n/a/one.qlp\r\n", {"/b/two.qlp", "/a/one.qlp"}},
        {"last line without CR LF", "/a.qlp\r\n/b.qlp", {"/a.qlp", "/b.qlp"}},
        {"bare LF", "/a.qlp\n/b.qlp\n", {"/a.qlp", "/b.qlp"}},
        {"empty lines skipped", "\r\n/a.qlp\r\n\r\n\n/b.qlp\r\n", {"/a.qlp", "/b.qlp"}},
        {"blanks are part of a path", " /a b.qlp \r\n", {" /a b.qlp "}},
        {"a line with a zero byte names no file", std::string("/a\0b.qlp\r\n/c.qlp\r\n", 18), {"/c.qlp"}},
        {"bytes that are no UTF-8 kept", "/m\xFC\x73ik/\xE9t\xE9.qlm\r\n", {"/m\xFC\x73ik/\xE9t\xE9.qlm"}},
    };
    // Empty lines are dropped. CR LF and bare LF both end a line, a last line with no end still
    // counts, blanks and non-UTF-8 bytes are kept, and a line with a zero byte is dropped.
    for (const Case& c : cases) EXPECT_EQ(ParseListFile(Bytes(c.text)), c.paths) << c.what;
    EXPECT_EQ(ListFileName(RecordKind::Program), "qproglib.cfg");
    EXPECT_EQ(ListFileName(RecordKind::Mix), "qmixlib.cfg");
    EXPECT_EQ(ListFileName(RecordKind::Effects), "qfxlib.cfg");
    EXPECT_EQ(ListFileName(RecordKind::Sound), "qsndlib.cfg");
}

TEST(ListFiles, Serialize)
{
    const std::vector<std::string> paths = {"/z.qlp", "/a/\xE9.qlp"};
    // Each path is followed by CR LF, with its bytes written unchanged.
    EXPECT_EQ(ListFileBytes(paths).bytes, Bytes("/z.qlp\r\n/a/\xE9.qlp\r\n"));
    EXPECT_TRUE(ListFileBytes({}).bytes.empty());
    // Paths with LF, CR or a zero byte, and the empty path, are each refused, and the refusal
    // names index 1.
    for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3), std::string()}) {
        const FileBytes file = ListFileBytes(std::vector<std::string>{"/ok", bad});
        EXPECT_FALSE(file.ok());
        EXPECT_TRUE(file.bytes.empty());
        EXPECT_NE(file.refusal.find("path 1"), std::string::npos);
    }
}

class ListFilesOnDisk : public ScratchFolder {};

TEST_F(ListFilesOnDisk, MissingIsEmptyAndWritesRoundTrip)
{
    // A list file that is not there reads as an empty list, not an error.
    EXPECT_TRUE(ReadListFile(Path("qproglib.cfg")).empty());
    const std::vector<std::string> paths = {Path("b.qlp"), Path("a.qlp"), "/weird/\x80\xFF.qlp"};
    // An empty string from a writer means success.
    ASSERT_EQ(WriteListFile(Path("qproglib.cfg"), paths), "");
    EXPECT_EQ(ReadListFile(Path("qproglib.cfg")), paths);
    // A refused list leaves the old file.
    EXPECT_NE(WriteListFile(Path("qproglib.cfg"), std::vector<std::string>{"x\ny"}), "");
    EXPECT_EQ(ReadListFile(Path("qproglib.cfg")), paths);
}

// ---- round trips through the disk ---------------------------------------------------------------

class RoundTrip : public ScratchFolder {};

TEST_F(RoundTrip, SingleItems)
{
    // Recorded dumps are written unchanged, byte for byte.
    for (const char* real : test_data::kRealDumps) {
        const SysexMessage program = test_data::ReadDump(real);
        ASSERT_EQ(WriteItemFile(RecordKind::Program, Path("p.qsp"), program), "");
        EXPECT_EQ(Read("p.qsp"), program.bytes()) << real;
        EXPECT_EQ(ReadItemFile(RecordKind::Program, Path("p.qsp")).item, program) << real;
    }
    // A mix saved through AsSavedItem round-trips, and the file name's upper-case extension makes
    // no difference.
    const SysexMessage mix = AsSavedItem(RecordKind::Mix, Mixes(3)[2]);
    ASSERT_EQ(WriteItemFile(RecordKind::Mix, Path("m.QSM"), mix), "");
    EXPECT_EQ(ReadItemFile(RecordKind::Mix, Path("m.QSM")).item, mix);
    const SysexMessage effects = AsSavedItem(RecordKind::Effects, Effects(9)[8]);
    ASSERT_EQ(WriteItemFile(RecordKind::Effects, Path("e.syx"), effects), "");
    EXPECT_EQ(ReadItemFile(RecordKind::Effects, Path("e.syx")).item, effects);
}

TEST_F(RoundTrip, ItemWritesRefuseAndKeepTheOldFile)
{
    const SysexMessage program = Programs(1)[0];
    ASSERT_EQ(WriteItemFile(RecordKind::Program, Path("p.qsp"), program), "");
    std::vector<std::uint8_t> shorter = program.bytes();
    shorter.erase(shorter.begin() + 100);
    // Erasing one byte gives 407 bytes, and the refusal names the path and the size.
    const std::string refusal = WriteItemFile(RecordKind::Program, Path("p.qsp"), SysexMessage(shorter));
    EXPECT_EQ(refusal, Path("p.qsp") + ": the program is 407 bytes, not the 408 of a program dump; nothing written");
    EXPECT_EQ(Read("p.qsp"), program.bytes());
    // A program in a mix file is refused before any file is created.
    EXPECT_NE(WriteItemFile(RecordKind::Mix, Path("new.qsm"), program), "");
    EXPECT_FALSE(Exists("new.qsm"));
    // A folder that is not there: the write fails and says so.
    EXPECT_NE(WriteItemFile(RecordKind::Program, Path("no/such/p.qsp"), program), "");
}

TEST_F(RoundTrip, ItemReadsJudgeSizeBeforeReading)
{
    // A 100000-byte file is rejected on its size, with a problem that states the 166-byte limit.
    Write("long.qsm", std::vector<std::uint8_t>(100000, 0x41));
    const ItemRead read = ReadItemFile(RecordKind::Mix, Path("long.qsm"));
    EXPECT_FALSE(read.item);
    EXPECT_EQ(read.problem, "is not a single mix: longer than 166 bytes");
    EXPECT_FALSE(ReadItemFile(RecordKind::Mix, Path("missing.qsm")).item);
    // A folder, like a missing file, gives no item.
    EXPECT_FALSE(ReadItemFile(RecordKind::Mix, dir_.string()).item);  // a folder
}

TEST_F(RoundTrip, Libraries)
{
    // Programs: the recorded ones first; written, read, the same items byte for byte.
    const std::vector<SysexMessage> programs = Programs(130);
    ASSERT_EQ(WriteLibraryFile(RecordKind::Program, Path("p.qlp"), AsRecords(RecordKind::Program, programs)), "");
    const LibraryRead p = ReadLibraryFile(RecordKind::Program, Path("p.qlp"));
    ASSERT_EQ(p.records.size(), programs.size());
    for (std::size_t k = 0; k < programs.size(); ++k) {
        EXPECT_TRUE(SameData(p.records[k].message, programs[k])) << k;
        EXPECT_EQ(p.records[k].message, LibraryNumbered(RecordKind::Program, k, programs[k])) << k;
    }
    const std::vector<SysexMessage> mixes = Mixes(7);
    ASSERT_EQ(WriteLibraryFile(RecordKind::Mix, Path("m.qlm"), AsRecords(RecordKind::Mix, mixes)), "");
    const LibraryRead m = ReadLibraryFile(RecordKind::Mix, Path("m.qlm"));
    ASSERT_EQ(m.records.size(), mixes.size());
    for (std::size_t k = 0; k < mixes.size(); ++k) EXPECT_TRUE(SameData(m.records[k].message, mixes[k]));

    std::vector<FileRecord> effects = AsRecords(RecordKind::Effects, Effects(5));
    // A label with a Latin-1 byte comes back padded to 85 bytes.
    effects[3].label = "Plate \xB0";
    ASSERT_EQ(WriteLibraryFile(RecordKind::Effects, Path("e.lfx"), effects), "");
    const LibraryRead e = ReadLibraryFile(RecordKind::Effects, Path("e.lfx"));
    ASSERT_EQ(e.records.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(e.records[k].message, effects[k].message);
    EXPECT_EQ(e.records[3].label, *PaddedLabel("Plate \xB0", 85));

    std::vector<FileRecord> sounds;
    for (const SoundRecord& s : Sounds(3)) {
        FileRecord r;
        r.kind = RecordKind::Sound;
        r.sound = s;
        r.label = SoundLabel("Warm", "Keys");
        sounds.push_back(r);
    }
    ASSERT_EQ(WriteLibraryFile(RecordKind::Sound, Path("s.qls"), sounds), "");
    // Three sounds at 240 bytes each make 720 bytes.
    EXPECT_EQ(Read("s.qls").size(), 720u);
    const LibraryRead s = ReadLibraryFile(RecordKind::Sound, Path("s.qls"));
    ASSERT_EQ(s.records.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.records[k].sound, sounds[k].sound);
        EXPECT_EQ(s.records[k].label, sounds[k].label);
    }
}

TEST_F(RoundTrip, BanksCachesAndDumpAll)
{
    for (const RecordKind kind : {RecordKind::Program, RecordKind::Mix, RecordKind::Effects}) {
        const std::vector<SysexMessage> items = Items(kind, BankCount(kind));
        const std::string bank = Path("bank" + std::string(BankExtension(kind)));
        ASSERT_EQ(WriteFileBytes(bank, BankBytes(kind, items)), "");
        // CompleteBank turns what ReadBank found into a full list, or nothing.
        const auto back = CompleteBank(kind, ReadBank(kind, Read("bank" + std::string(BankExtension(kind)))));
        ASSERT_TRUE(back) << KindName(kind);
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_TRUE(SameData((*back)[k], items[k]));
            // Whatever number the item had, bank slot k comes back numbered k.
            EXPECT_EQ((*back)[k].number(), static_cast<int>(k));
        }
        const std::string cache(CacheFileName(kind));
        ASSERT_EQ(WriteFileBytes(Path(cache), CacheBytes(kind, items)), "");
        // Unlike the bank, the cache gives back the simulator's user items exactly, header
        // included.
        EXPECT_EQ(CompleteBank(kind, ReadCache(kind, Read(cache))), items) << KindName(kind);
    }
    const std::vector<SysexMessage> programs = Programs(128), effects = Effects(128), mixes = Mixes(100);
    ASSERT_EQ(WriteFileBytes(Path("all._qs"), DumpAllBytes(programs, effects, mixes, Module().globalDump())), "");
    const std::vector<std::uint8_t> bytes = Read("all._qs");
    // A dump-all file has one fixed length, kDumpAllLength.
    ASSERT_EQ(bytes.size(), kDumpAllLength);
    const RecordsRead all = ReadDumpAll(bytes);
    ASSERT_TRUE(all.problems.empty());
    std::size_t p = 0, e = 0, m = 0;
    for (const FileRecord& r : all.records) {
        // Each record is matched to the next input item of its kind, so order within each kind
        // must be kept. A record of any other kind gets nullptr and is not compared.
        const SysexMessage* expected = r.kind == RecordKind::Program ? &programs[p++]
                                       : r.kind == RecordKind::Effects ? &effects[e++]
                                       : r.kind == RecordKind::Mix     ? &mixes[m++]
                                                                       : nullptr;
        EXPECT_TRUE(expected == nullptr || SameData(r.message, *expected)) << r.offset;
    }
    // 128 programs, 128 effects and 100 mixes make 356.
    EXPECT_EQ(p + e + m, 356u);
}

TEST_F(RoundTrip, FileReadersJudgeLengthFirst)
{
    // A cache that is not there, one cut short, one far too long: problems, no records.
    EXPECT_FALSE(ReadCacheFile(RecordKind::Program, Path("usprbk.dat")).problems.empty());
    std::vector<std::uint8_t> cache = CacheBytes(RecordKind::Program, Programs(128)).bytes;
    // One byte short of a full cache gives no records.
    cache.pop_back();
    Write("usprbk.dat", cache);
    EXPECT_TRUE(ReadCacheFile(RecordKind::Program, Path("usprbk.dat")).records.empty());
    // 200000 bytes is more than the 79479 of a dump-all file, so the reader gives one problem
    // based on size alone.
    Write("huge.qbp", std::vector<std::uint8_t>(200000, 0xF0));
    const RecordsRead huge = ReadBankFile(RecordKind::Program, Path("huge.qbp"));
    ASSERT_EQ(huge.problems.size(), 1u);
    EXPECT_EQ(huge.problems[0].text, "longer than a dump-all file (79479 bytes)");
    Write("all._qs", DumpAllBytes(Programs(128), Effects(128), Mixes(100), Module().globalDump()).bytes);
    // 357 is one more than the 356 programs, effects and mixes counted above.
    EXPECT_EQ(ReadDumpAllFile(Path("all._qs")).records.size(), 357u);
    // The bank and cache readers also take a dump-all file and pick out their own kind: 100 mixes
    // and 128 effects.
    EXPECT_EQ(ReadBankFile(RecordKind::Mix, Path("all._qs")).records.size(), 100u);
    EXPECT_EQ(ReadCacheFile(RecordKind::Effects, Path("all._qs")).records.size(), 128u);
}

TEST_F(RoundTrip, AWriteKeepsTheFilesPermissions)
{
    ASSERT_EQ(WriteFileBytes(Path("x.qlp"), LibraryBytes(RecordKind::Program, AsRecords(RecordKind::Program, Programs(1)))), "");
    // After the first write the mode is set to 0600. The rewrite must keep that mode and also hold
    // the new contents, 2 × 408 = 816 bytes.
    ASSERT_EQ(::chmod(Path("x.qlp").c_str(), 0600), 0);
    ASSERT_EQ(WriteFileBytes(Path("x.qlp"), LibraryBytes(RecordKind::Program, AsRecords(RecordKind::Program, Programs(2)))), "");
    struct stat info {};
    ASSERT_EQ(::stat(Path("x.qlp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Read("x.qlp").size(), 816u);
}

}  // namespace
}  // namespace tonesmith
