// tonesmith-cli info and convert: what each file kind is told to be, and every refusal of
// convert (naming what does not fit, writing nothing, leaving an old OUT as it was).

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "cli/cli_files.h"
#include "cli/cli_json.h"
#include "file_formats/bank_files.h"
#include "file_formats/file_survey.h"
#include "file_formats/item_files.h"
#include "file_formats/library_files.h"
#include "file_test_support.h"

namespace tonesmith {
namespace {

using namespace file_test;
using cli::Json;

// Holds the outcome of one in-process run of the command line: the exit status and everything
// written to the output and error streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Calls cli::RunCli with string streams in place of the console, so each test can compare the
// exact text the tool prints and the status it returns, without starting a process.
Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Wraps each message as a FileRecord of `kind` with only the kind and message set; the two numeric
// fields stay zero and the last two stay empty.
std::vector<FileRecord> AsRecords(RecordKind kind, const std::vector<SysexMessage>& messages)
{
    std::vector<FileRecord> out;
    for (const SysexMessage& m : messages) out.push_back({kind, 0, 0, m, {}, {}});
    return out;
}

// Builds the bytes of a library file of `kind` from bare messages; only `.bytes` is taken, and the
// writer's refusal text is not consulted.
std::vector<std::uint8_t> Library(RecordKind kind, const std::vector<SysexMessage>& items)
{
    return LibraryBytes(kind, AsRecords(kind, items)).bytes;
}

// A full dump-all built in the order programs, effects, mixes, global: 128 × 408 + 128 × 83 + 100
// × 166 + 31 = 52224 + 10624 + 16600 + 31 = 79479 bytes, so the mix section starts at byte 62848.
std::vector<std::uint8_t> DumpAll()
{
    return DumpAllBytes(Programs(128), Effects(128), Mixes(100), Module().globalDump()).bytes;
}

// An effects library whose records carry the labels "Room 0", "Room 1", … The convert refusals
// rely on these labels being present, because a bank or .syx cannot keep them.
std::vector<std::uint8_t> LabelledEffects(std::size_t count)
{
    std::vector<FileRecord> items = AsRecords(RecordKind::Effects, Effects(count));
    for (std::size_t k = 0; k < items.size(); ++k) items[k].label = "Room " + std::to_string(k);
    return LibraryBytes(RecordKind::Effects, items).bytes;
}

// A sound library of `count` records that all share the label SoundLabel("Pad", "Warm"), which
// DescribeRecord later shows as "Pad (Warm)".
std::vector<std::uint8_t> SoundLibrary(std::size_t count)
{
    std::vector<FileRecord> items;
    for (const SoundRecord& s : Sounds(count)) {
        FileRecord r;
        r.kind = RecordKind::Sound;
        r.sound = s;
        r.label = SoundLabel("Pad", "Warm");
        items.push_back(r);
    }
    return LibraryBytes(RecordKind::Sound, items).bytes;
}

// ---- what a file is -----------------------------------------------------------------------------

struct InspectCase {
    // The path handed to InspectBytes; its extension, or a cache file name such as usprbk.dat,
    // takes part in choosing the shape.
    const char* name;
    std::vector<std::uint8_t> bytes;
    FileShape shape;
    // Empty for shapes that mix kinds (dump-all, plain sysex).
    std::optional<RecordKind> kind;
    // The text CountSummary makes from the contents, e.g. "2 programs, 1 mix".
    std::string summary;
    // How many problems the inspection reports, not which ones.
    std::size_t problems;
};

// The name picks the shape and the bytes must then fit it. "b.qbp" holding three library programs
// is still a Bank, but it yields 0 programs and 1 problem. "usprbk.dat" holding one program is
// still a Cache that fails in the same way.
TEST(Inspect, EveryFileKind)
{
    using K = RecordKind;
    using S = FileShape;
    const std::vector<std::uint8_t> program = Programs(1)[0].bytes();
    // Two programs, one mix and a 7-byte request that is not a dump. The plain sysex reader keeps
    // the three dumps and reports the request as its single problem.
    std::vector<std::uint8_t> mixed = Concat(Programs(2));
    Append(mixed, Mixes(1)[0].bytes());
    Append(mixed, {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0B, 0xF7});  // a global request: no dump
    // 0x90 is a status byte. Placed at byte 300 inside the data, it makes the only message
    // unreadable, so no records come back.
    std::vector<std::uint8_t> damagedProgram = program;
    damagedProgram[300] = 0x90;
    // A lone F0 after two whole mix records forms a tail. The two mixes are kept and the tail is
    // reported as one problem.
    std::vector<std::uint8_t> tailed = Library(K::Mix, Mixes(2));
    tailed.push_back(0xF0);
    // Kept so the "short._qs" row can drop the last byte. A dump-all one byte short of 79479 gives
    // no records at all.
    const std::vector<std::uint8_t> all = DumpAll();
    const std::vector<InspectCase> cases = {
        {"p.qsp", program, S::Item, K::Program, "1 program", 0},
        {"P.QSP", {program.begin(), program.end() - 1}, S::Item, K::Program, "0 programs", 1},
        {"m.qsm", AsSavedItem(K::Mix, Mixes(1)[0]).bytes(), S::Item, K::Mix, "1 mix", 0},
        {"e.qfx", AsSavedItem(K::Effects, Effects(1)[0]).bytes(), S::Item, K::Effects, "1 effects", 0},
        {"p.syx", program, S::Item, K::Program, "1 program", 0},
        {"m.syx", Mixes(1)[0].bytes(), S::Item, K::Mix, "1 mix", 0},
        {"e.syx", Effects(1)[0].bytes(), S::Item, K::Effects, "1 effects", 0},
        {"l.qlp", Library(K::Program, Programs(3)), S::Library, K::Program, "3 programs", 0},
        {"l.qlm", tailed, S::Library, K::Mix, "2 mixes", 1},
        {"l.lfx", LabelledEffects(2), S::Library, K::Effects, "2 effects", 0},
        {"l.QLS", SoundLibrary(3), S::Library, K::Sound, "3 sounds", 0},
        {"empty.qlp", {}, S::Library, K::Program, "0 programs", 0},
        {"b.qbp", BankBytes(K::Program, Programs(128)).bytes, S::Bank, K::Program, "128 programs", 0},
        {"b.qbm", BankBytes(K::Mix, Mixes(100)).bytes, S::Bank, K::Mix, "100 mixes", 0},
        {"b.BFX", BankBytes(K::Effects, Effects(128)).bytes, S::Bank, K::Effects, "128 effects", 0},
        {"b.qbp", Library(K::Program, Programs(3)), S::Bank, K::Program, "0 programs", 1},
        {"b.syx", BankBytes(K::Mix, Mixes(100)).bytes, S::Bank, K::Mix, "100 mixes", 0},
        {"all._qs", DumpAll(), S::DumpAll, std::nullopt, "128 programs, 128 effects, 100 mixes, 1 global dump", 0},
        {"all.syx", DumpAll(), S::DumpAll, std::nullopt, "128 programs, 128 effects, 100 mixes, 1 global dump", 0},
        {"short._qs", {all.begin(), all.end() - 1}, S::DumpAll, std::nullopt, "no records", 1},
        {"/x/usprbk.dat", CacheBytes(K::Program, Programs(128)).bytes, S::Cache, K::Program, "128 programs", 0},
        {"usmxbk.dat", CacheBytes(K::Mix, Mixes(100)).bytes, S::Cache, K::Mix, "100 mixes", 0},
        {"0fxbk.syx", CacheBytes(K::Effects, Effects(128)).bytes, S::Cache, K::Effects, "128 effects", 0},
        {"usprbk.dat", program, S::Cache, K::Program, "0 programs", 1},
        {"mixed.syx", mixed, S::PlainSysex, std::nullopt, "2 programs, 1 mix", 1},
        {"empty.syx", {}, S::PlainSysex, std::nullopt, "no records", 1},
        {"damaged.syx", damagedProgram, S::PlainSysex, std::nullopt, "no records", 1},
        {"text.mid", Bytes("hello"), S::PlainSysex, std::nullopt, "no records", 1},
        {"g.syx", Module().globalDump().bytes(), S::PlainSysex, std::nullopt, "1 global dump", 0},
    };
    // Each expectation streams the case's name, so a failing row is named in the report. Two rows
    // share the name "b.qbp", so their bytes tell them apart.
    for (const InspectCase& c : cases) {
        const FileContents contents = InspectBytes(c.name, c.bytes);
        EXPECT_EQ(contents.shape, c.shape) << c.name;
        EXPECT_EQ(contents.kind, c.kind) << c.name;
        EXPECT_EQ(CountSummary(contents), c.summary) << c.name;
        EXPECT_EQ(contents.problems.size(), c.problems) << c.name;
    }
}

// DescribeRecord's line has the index right-aligned in five columns, the kind padded, the record's
// number (a "-" for a sound, which has none), then the quoted name or label. An effects record
// shows its label in place of a name.
TEST(Inspect, RecordLines)
{
    const FileContents library = InspectBytes("l.qlp", Library(RecordKind::Program, Programs(2)));
    ASSERT_EQ(library.records.size(), 2u);
    EXPECT_EQ(DescribeRecord(library.records[1]), "    1  program     1  \"Rave Knave\"");
    const FileContents effects = InspectBytes("l.lfx", LabelledEffects(1));
    EXPECT_EQ(DescribeRecord(effects.records[0]), "    0  effects     0  \"Room 0\"");
    const FileContents sounds = InspectBytes("s.qls", SoundLibrary(1));
    EXPECT_EQ(DescribeRecord(sounds.records[0]), "    0  sound       -  \"Pad (Warm)\"");
}

// ---- the command line -----------------------------------------------------------------------------

class CliFiles : public ScratchFolder {};

TEST_F(CliFiles, InfoText)
{
    // Ten zero bytes after two 408-byte programs. The tail starts at 2 × 408 = 816 and is shorter
    // than a record.
    std::vector<std::uint8_t> tailed = Library(RecordKind::Program, Programs(2));
    tailed.insert(tailed.end(), 10, 0x00);
    Write("t.qlp", tailed);
    const Result r = RunTool({"info", Path("t.qlp")});
    // The records are still listed on stdout. The tail alone makes the status a failure, and its
    // message goes to stderr after the path.
    EXPECT_EQ(r.status, cli::kExitFailure);
    EXPECT_EQ(r.out, Path("t.qlp") + ": program library, 2 programs\n"
                                     "    0  program     0  \"PureStereo\"\n"
                                     "    1  program     1  \"Rave Knave\"\n");
    EXPECT_EQ(r.err, Path("t.qlp") + ": offset 816: a tail of 10 bytes is shorter than a record (408 bytes)\n");

    // A file with nothing wrong exits with kExitOk and leaves stderr empty.
    Write("ok.qlp", Library(RecordKind::Program, Programs(1)));
    const Result ok = RunTool({"info", Path("ok.qlp")});
    EXPECT_EQ(ok.status, cli::kExitOk);
    EXPECT_EQ(ok.err, "");
}

// In an effects library each record is an 85-byte label followed by an 83-byte dump, so record 1
// starts at offset 85 + 83 = 168.
TEST_F(CliFiles, InfoJson)
{
    Write("x.lfx", LabelledEffects(2));
    const Result r = RunTool({"info", Path("x.lfx"), "--json"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["format"], "effects library");
    EXPECT_EQ(j["kind"], "effects");
    EXPECT_EQ(j["count"], 2);
    EXPECT_EQ(j["records"][1]["label"], "Room 1");
    EXPECT_EQ(j["records"][1]["offset"], 168);
    EXPECT_EQ(j["records"][1]["opcode"], 6);
    EXPECT_TRUE(j["problems"].empty());

    std::vector<std::uint8_t> all = DumpAll();
    // 62848 is where the mix section starts (52224 + 10624). Adding 166 × 3 reaches mix 3, and 20
    // more lands on one of its data bytes. 0xFF is not a data byte, so that mix is refused.
    all[62848 + 166 * 3 + 20] = 0xFF;  // mix 3 damaged
    Write("all.syx", all);
    const Result d = RunTool({"info", Path("all.syx"), "--json"});
    EXPECT_EQ(d.status, cli::kExitFailure);
    const Json dj = Json::parse(d.out);
    EXPECT_EQ(dj["format"], "dump-all file");
    // A dump-all holds several kinds, so "kind" is null. The count below is 99 mixes because the
    // damaged one is left out.
    EXPECT_TRUE(dj["kind"].is_null());
    EXPECT_EQ(dj["count"], 128 + 128 + 99 + 1);
    ASSERT_EQ(dj["problems"].size(), 1u);
    // The problem carries the record's index inside the mix section and the byte offset where that
    // record starts in the file.
    EXPECT_EQ(dj["problems"][0]["index"], 3);
    EXPECT_EQ(dj["problems"][0]["offset"], 62848 + 166 * 3);

    // A path that is not UTF-8 still gives valid JSON; a Latin-1 label comes out as UTF-8.
    std::vector<FileRecord> sounds(1);
    sounds[0].kind = RecordKind::Sound;
    // 0xE9 here is a Latin-1 byte. The JSON must carry it as the UTF-8 pair C3 A9, and the path's
    // 0xFF byte must not make the output unparsable.
    sounds[0].label = "Caf\xE9";
    Write("s\xFF.qls", LibraryBytes(RecordKind::Sound, sounds).bytes);
    const Result s = RunTool({"info", Path("s\xFF.qls"), "--json"});
    ASSERT_EQ(s.status, cli::kExitOk) << s.err;
    EXPECT_EQ(Json::parse(s.out)["records"][0]["label"], "Caf\xC3\xA9");
}

// A name holding DEL: the text shows the windows' mark where the letter is, the JSON keeps the
// code itself as an escape.
TEST_F(CliFiles, NamesWithCodesWithoutAGlyph)
{
    // A real program is unpacked so that only its name changes before it is packed again.
    ProgramData program;
    ASSERT_TRUE(UnpackProgram(Programs(1)[0], program));
    // Ten characters, one of them DEL (0x7F). Each is stored as its code minus 32, so a space
    // becomes 0 and DEL becomes 95.
    const std::string name = "Odd\x7F" "Name  ";
    for (std::size_t i = 0; i < program.ProgramName.size(); ++i)
        program.ProgramName[i] = static_cast<std::int16_t>(name[i] - 32);
    // The repacked program becomes the library's only record.
    Write("odd.qlp", Library(RecordKind::Program, {PackProgram(program, 0x01, 0, 2)}));

    const Result text = RunTool({"info", Path("odd.qlp")});
    ASSERT_EQ(text.status, cli::kExitOk) << text.err;
    // In the text output the DEL shows as C2 B7, the UTF-8 bytes of a middle dot, while the
    // trailing spaces are kept inside the quotes.
    EXPECT_NE(text.out.find("\"Odd\xC2\xB7Name  \""), std::string::npos) << text.out;

    const Result json = RunTool({"info", Path("odd.qlp"), "--json"});
    ASSERT_EQ(json.status, cli::kExitOk) << json.err;
    EXPECT_NE(json.out.find("\"Odd\\u007fName  \""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find('\x7F'), std::string::npos);
    EXPECT_EQ(Json::parse(json.out)["records"][0]["name"], name);
}

// A dump-all file numbers its records once through; each keeps its place in its own section.
TEST_F(CliFiles, InfoNumbersRecordsOnceThroughTheFile)
{
    Write("all._qs", DumpAll());
    const Result r = RunTool({"info", Path("all._qs"), "--json"});
    ASSERT_EQ(r.status, cli::kExitOk) << r.err;
    const Json j = Json::parse(r.out);
    const Json& records = j["records"];
    // 128 programs, 128 effects, 100 mixes and 1 global dump make 357 records.
    ASSERT_EQ(records.size(), 128u + 128u + 100u + 1u);
    std::map<std::string, std::size_t> perKind;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // "index" counts through the whole file, while "section_index" counts within each kind.
        // The map starts each kind at zero, and the post-increment moves it on.
        EXPECT_EQ(records[i]["index"], i);
        const std::string kind = records[i]["kind"];
        EXPECT_EQ(records[i]["section_index"], perKind[kind]++) << i;
    }
    // Record 128 begins the second section, so its section index restarts at 0 and its kind
    // differs from record 127's.
    EXPECT_EQ(records[128]["section_index"], 0);
    EXPECT_NE(records[128]["kind"], records[127]["kind"]);

    // The text lines count the same way.
    const Result t = RunTool({"info", Path("all._qs")});
    std::istringstream lines(t.out);
    std::string line;
    // The first text line is the summary, and the record lines follow it.
    std::getline(lines, line);  // the summary
    for (std::size_t i = 0; std::getline(lines, line); ++i) {
        char head[8];
        // "%5zu " gives six characters. The 8-byte buffer holds them and the terminator for any
        // index below 100000.
        std::snprintf(head, sizeof head, "%5zu ", i);
        EXPECT_EQ(line.substr(0, 6), head) << line;
    }
}

TEST_F(CliFiles, InfoRefusals)
{
    // Wrong argument counts and an unknown option end with kExitUsage. The `--yaml` case names a
    // file that does not exist, so options are judged before any file is read.
    EXPECT_EQ(RunTool({"info"}).status, cli::kExitUsage);
    EXPECT_EQ(RunTool({"info", "a", "b"}).status, cli::kExitUsage);
    EXPECT_EQ(RunTool({"info", Path("x.qlp"), "--yaml"}).status, cli::kExitUsage);
    // A file that is absent, or a folder given as the file, is a failure rather than a usage
    // error, and stderr names the reason.
    const Result missing = RunTool({"info", Path("missing.qlp")});
    EXPECT_EQ(missing.status, cli::kExitFailure);
    EXPECT_NE(missing.err.find("missing.qlp: cannot be read"), std::string::npos);
    const Result folder = RunTool({"info", dir_.string()});
    EXPECT_EQ(folder.status, cli::kExitFailure);
    EXPECT_NE(folder.err.find("is a folder"), std::string::npos);
}

// One successful conversion: IN and OUT are names in the scratch folder, the options follow them,
// and `bytes` is OUT's expected size, which the "wrote" message also reports.
struct ConvertCase {
    const char* what;
    std::string in;
    std::string out;
    std::vector<std::string> options;
    std::size_t bytes;  // of OUT
};

// The expected sizes are record counts times record sizes: programs 408 (128 → 52224), mixes 166
// (100 → 16600), effects 83 in a bank (128 → 10624) or 168 with a label, and sounds 240 (3 → 720).
// The global dump is 31 bytes.
TEST_F(CliFiles, ConvertWritesEachFormat)
{
    Write("three.qlp", Library(RecordKind::Program, Programs(3)));
    Write("full.qlp", Library(RecordKind::Program, Programs(128)));
    Write("bank.qbp", BankBytes(RecordKind::Program, Programs(128)).bytes);
    Write("all._qs", DumpAll());
    Write("fx.lfx", LabelledEffects(128));
    Write("one.qlm", Library(RecordKind::Mix, Mixes(1)));
    Write("p.qsp", Programs(1)[0].bytes());
    Write("s.qls", SoundLibrary(3));
    Write("g.syx", Module().globalDump().bytes());
    const std::vector<ConvertCase> cases = {
        {"a few programs to .syx, headers as read", "three.qlp", "three.syx", {}, 3 * 408},
        {"a whole bank to .syx", "full.qlp", "full.syx", {}, 52224},
        {"a library of 128 to a bank", "full.qlp", "full.QBP", {}, 52224},
        {"a bank to a library", "bank.qbp", "bank.qlp", {}, 52224},
        {"the mixes of a dump-all", "all._qs", "mixes.qbm", {"--kind", "mix"}, 16600},
        {"the effects of a dump-all to a library", "all._qs", "fx-all.lfx", {"--kind", "effects"}, 128 * 168},
        {"labelled effects to a bank, labels dropped", "fx.lfx", "fx.bfx", {"--drop-labels"}, 10624},
        {"labelled effects to .syx, labels dropped", "fx.lfx", "fx.syx", {"--drop-labels"}, 10624},
        {"one item into a library", "p.qsp", "p.qlp", {}, 408},
        {"a library of one mix to an item", "one.qlm", "one.qsm", {}, 166},
        {"sounds to a sound library", "s.qls", "s2.qls", {}, 720},
        {"the global dump to .syx", "g.syx", "g2.syx", {"--kind", "global"}, 31},
        {"--kind takes the plural too", "three.qlp", "x.qlp", {"--kind", "programs"}, 3 * 408},
    };
    // The options go after IN and OUT on the command line, in the order the case lists them.
    for (const ConvertCase& c : cases) {
        std::vector<std::string> args = {"convert", Path(c.in), Path(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, cli::kExitOk) << c.what << ": " << r.err;
        EXPECT_EQ(Read(c.out).size(), c.bytes) << c.what;
        EXPECT_EQ(r.out, "wrote " + std::to_string(c.bytes) + " bytes to " + Path(c.out) + "\n") << c.what;
    }
    // As read: the recorded edit headers stay; a whole bank is numbered 0..127.
    EXPECT_EQ(Read("three.syx"), Read("three.qlp"));
    // Byte 5 is the opcode and byte 6 the number. A whole bank comes out with opcode 0x00 and
    // numbers 0 to 127, e.g. the last record has 127 at 127 × 408 + 6.
    const std::vector<std::uint8_t> full = Read("full.syx");
    EXPECT_EQ(full[127 * 408 + 5], 0x00);
    EXPECT_EQ(full[127 * 408 + 6], 127);
    EXPECT_EQ(full[0 * 408 + 6], 0);
    // An item gets the header the editor saves: the edit mix.
    const std::vector<std::uint8_t> item = Read("one.qsm");
    EXPECT_EQ(item[5], 0x0E);
    EXPECT_EQ(item[6], 100);
    // Effects from a dump-all are labelled with their index, as the library labels them.
    const LibraryRead fx = ReadLibrary(RecordKind::Effects, "x.lfx", Read("fx-all.lfx"));
    ASSERT_EQ(fx.records.size(), 128u);
    EXPECT_EQ(fx.records[5].label, EffectsIndexLabel(5));
    // The bank holds the library's dumps, numbered.
    const auto bank = CompleteBank(RecordKind::Effects, ReadBank(RecordKind::Effects, Read("fx.bfx")));
    ASSERT_TRUE(bank);
    EXPECT_EQ((*bank)[7], Effects(128)[7].retargeted(0x06, 7));
    // After every conversion, no file whose name contains ".tmp-" remains in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

struct RefusalCase {
    const char* what;
    std::string in;
    std::vector<std::string> options;
    std::string out;
    // A fragment that must appear somewhere in stderr.
    std::string named;  // a part of the complaint
};

// Each refusal must fail, name the reason, begin with IN's path, say OUT was not written, leave
// OUT byte for byte as before, and print nothing on stdout.
TEST_F(CliFiles, ConvertRefusesWritingNothing)
{
    Write("three.qlp", Library(RecordKind::Program, Programs(3)));
    Write("all._qs", DumpAll());
    Write("fx.lfx", LabelledEffects(128));
    Write("s.qls", SoundLibrary(2));
    std::vector<std::uint8_t> tailed = Library(RecordKind::Mix, Mixes(2));
    tailed.push_back(0x00);
    Write("tailed.qlm", tailed);
    std::vector<std::uint8_t> damaged = BankBytes(RecordKind::Program, Programs(128)).bytes;
    // 0x80 is a status byte placed at byte 100 of record 9, so the bank reader refuses that
    // record.
    damaged[408 * 9 + 100] = 0x80;
    Write("damaged.qbp", damaged);
    Write("g.syx", Module().globalDump().bytes());
    // The label refusal lists the first five labelled effects and counts the rest: 128 − 5 = 123.
    // The tail in "tailed.qlm" starts at 2 × 166 = 332.
    const std::vector<RefusalCase> cases = {
        {"a count a bank cannot hold", "three.qlp", {}, "b.qbp", "a program bank holds exactly 128 programs, not 3"},
        {"a count a mix bank cannot hold", "all._qs", {"--kind", "program"}, "b.qbm",
         "holds programs, which a mix bank cannot hold"},
        {"several kinds without --kind", "all._qs", {}, "x.syx", "holds programs, effects, mixes and global data; choose one with --kind"},
        {"several kinds into a library", "all._qs", {}, "x.qlp", "choose one with --kind"},
        {"sounds outside .qls: .syx", "s.qls", {}, "x.syx", "sounds can only be written to a sound library (.qls)"},
        {"sounds outside .qls: a program library", "s.qls", {}, "x.qlp", "sounds can only be written"},
        {"labels without --drop-labels: a bank", "fx.lfx", {}, "x.bfx",
         "effects 0, 1, 2, 3, 4 and 123 more carry labels that an effects bank cannot keep; --drop-labels drops them"},
        {"labels without --drop-labels: .syx", "fx.lfx", {}, "x.syx", "--drop-labels drops them"},
        {"another kind", "three.qlp", {}, "x.qlm", "holds programs, which a mix library cannot hold"},
        {"several items into one", "three.qlp", {}, "x.qsp", "a single-program file holds one program, not 3"},
        {"a tail in the input", "tailed.qlm", {}, "x.qlm", "offset 332: a tail of 1 byte is shorter than a record"},
        {"a damaged record in the input", "damaged.qbp", {}, "x.qlp", "program record 9 refused"},
        {"a kind the input lacks", "three.qlp", {"--kind", "mix"}, "x.qlm", "holds no mixes"},
        {"the global data into a library", "g.syx", {}, "x.qlp", "holds global data, which a program library"},
        {"an extension convert does not write", "three.qlp", {}, "x.txt", "names no format convert writes"},
        {"no dump-all output", "all._qs", {"--kind", "program"}, "x._qs", "names no format convert writes"},
    };
    for (const RefusalCase& c : cases) {
        // OUT is first filled with "old", so the check below proves a refusal leaves an existing
        // file untouched.
        Write(c.out, Bytes("old"));
        std::vector<std::string> args = {"convert", Path(c.in), Path(c.out)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, cli::kExitFailure) << c.what;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
        // rfind with position 0 can only match at the very start, so this checks that stderr
        // begins with IN's path and ": ".
        EXPECT_EQ(r.err.rfind(Path(c.in) + ": ", 0), 0u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(Path(c.out) + " not written"), std::string::npos) << c.what;
        EXPECT_EQ(Read(c.out), Bytes("old")) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
    }
    // Refused: no new file appears either.
    EXPECT_EQ(RunTool({"convert", Path("three.qlp"), Path("new.qbp")}).status, cli::kExitFailure);
    EXPECT_FALSE(Exists("new.qbp"));
}

TEST_F(CliFiles, ConvertCommandLine)
{
    Write("three.qlp", Library(RecordKind::Program, Programs(3)));
    // A missing OUT, `--kind` with no value, an unknown kind and an unknown option (`--labels`)
    // all end with kExitUsage.
    EXPECT_EQ(RunTool({"convert", Path("three.qlp")}).status, cli::kExitUsage);
    EXPECT_EQ(RunTool({"convert", Path("three.qlp"), Path("x.syx"), "--kind"}).status, cli::kExitUsage);
    const Result kind = RunTool({"convert", Path("three.qlp"), Path("x.syx"), "--kind", "drums"});
    EXPECT_EQ(kind.status, cli::kExitUsage);
    EXPECT_NE(kind.err.find("\"drums\" is none of"), std::string::npos);
    EXPECT_EQ(RunTool({"convert", Path("three.qlp"), Path("x.syx"), "--labels"}).status, cli::kExitUsage);
    // OUT names the input through "/./". It is still recognised as the same file and refused as a
    // usage error, and the input keeps its 3 × 408 bytes.
    const Result self = RunTool({"convert", Path("three.qlp"), dir_.string() + "/./three.qlp"});
    EXPECT_EQ(self.status, cli::kExitUsage);
    EXPECT_NE(self.err.find("is the input file itself"), std::string::npos);
    EXPECT_EQ(Read("three.qlp").size(), 3u * 408u);
    // A missing input is a failure, not a usage error.
    EXPECT_EQ(RunTool({"convert", Path("missing.qlp"), Path("x.syx")}).status, cli::kExitFailure);
    // A folder that is not there: the write fails and names the path.
    const Result unwritable = RunTool({"convert", Path("three.qlp"), Path("no/dir/x.syx")});
    EXPECT_EQ(unwritable.status, cli::kExitFailure);
    EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos);
    // /dev/full: every byte fails to land, and the tool says so.
    std::filesystem::create_symlink("/dev/full", Path("full.syx"));
    const Result full = RunTool({"convert", Path("three.qlp"), Path("full.syx")});
    EXPECT_EQ(full.status, cli::kExitFailure);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    // The help text lists the convert synopsis.
    EXPECT_NE(RunTool({"--help"}).out.find("tonesmith-cli convert IN OUT"), std::string::npos);
}

}  // namespace
}  // namespace tonesmith
