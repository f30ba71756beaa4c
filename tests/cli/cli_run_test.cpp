// The command line: through RunCli, and a few cases through the real executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/cli_json.h"
#include "cli_test_support.h"

namespace tonesmith::cli {
namespace {

namespace fs = std::filesystem;
using test::DataPath;
using test::ReadBytes;

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in-process and captures both streams.
Result RunTool(std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep each test's files apart; leftovers from an earlier
        // run are removed first.
        dir_ = fs::temp_directory_path() /
               ("tonesmith-cli-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const
    {
        // Writes the text as it is; the temporary stream is flushed and closed at the end of the
        // statement.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

TEST_F(CliRun, DecodeThenEncodeReproducesTheFile)
{
    for (const char* file : test::kRealDumps) {
        const auto decoded = RunTool({"decode", DataPath(file)});
        ASSERT_EQ(decoded.status, 0) << decoded.err;
        // decode prints a JSON array even for a single dump.
        EXPECT_TRUE(Json::parse(decoded.out).is_array());
        Write("p.json", decoded.out);
        const auto encoded = RunTool({"encode", Path("p.json"), "-o", Path("p.syx")});
        ASSERT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(ReadBytes(Path("p.syx")), ReadBytes(DataPath(file))) << file;
        // No file with .tmp- in its name may remain beside the output after a successful encode.
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
    }
    // --model is accepted only by encode; given to decode it is a usage error.
    EXPECT_EQ(RunTool({"decode", DataPath(test::kRealDumps[0]), "--model", "3"}).status, kExitUsage);
}

TEST_F(CliRun, BadInput)
{
    Write("bad.json", "[{\"kind\": \"program\",");
    Write("empty.syx", "");
    // range.json makes sound 2 a keyboard sound with field 12 at -100, below its range. sizes.json
    // restores that value and empties the drums, a count checked even on a keyboard sound.
    auto program = Json::parse(RunTool({"decode", DataPath(test::kRealDumps[0])}).out);
    program[0]["sounds"][2]["fields"][0] = 0;
    program[0]["sounds"][2]["fields"][12] = -100;
    Write("range.json", program.dump());
    program[0]["sounds"][2]["fields"][12] = 0;
    program[0]["sounds"][2]["drums"] = Json::array();
    Write("sizes.json", program.dump());

    struct Case { std::vector<std::string> args; int status; std::string err; };
    // Each case gives an exit status, a fragment of stderr and an empty stdout. Argument errors
    // give kExitUsage, file and content errors kExitFailure, and an edit with no address
    // kExitNoAddress. empty.syx/x fails with "Not a directory" because empty.syx is a file.
    const std::vector<Case> cases = {
        {{"decode", Path("missing.syx")}, kExitFailure, Path("missing.syx") + ": cannot be read (No such file or directory)"},
        {{"decode", Path("empty.syx") + "/x"}, kExitFailure, "empty.syx/x: cannot be read (Not a directory)"},
        {{"decode", dir_.string()}, kExitFailure, "is a folder"},
        {{"encode", Path("missing.json"), "-o", Path("x.syx")}, kExitFailure, "missing.json: cannot be read (No such file or directory)"},
        {{"encode", Path("bad.json"), "-o", Path("x.syx")}, kExitFailure, "bad.json: not valid JSON at line 1, column 21: "},
        {{"encode", Path("range.json"), "-o", Path("x.syx")}, kExitFailure,
         "range.json: [0].sounds[2].fields[12]: -100 is too small for \"Pitch AfterTMod\""},
        {{"encode", Path("sizes.json"), "-o", Path("x.syx")}, kExitFailure, "[0].sounds[2].drums: expected 10 entries, found 0"},
        {{"encode", Path("range.json")}, kExitUsage, "encode needs -o OUT"},
        {{"encode", Path("range.json"), "-o", Path("x.syx"), "--model", "9"}, kExitUsage, "--model: 9 is too large (at most 4)"},
        {{"encode", Path("range.json"), "-o"}, kExitUsage, "-o needs a value"},
        {{"decode", Path("empty.syx"), "--frob"}, kExitUsage, "unknown option --frob"},
        {{"decode"}, kExitUsage, "decode needs exactly one FILE"},
        {{"transmogrify"}, kExitUsage, "unknown command transmogrify"},
        {{}, kExitUsage, "usage:"},
        {{"message", "sound", "--field", "9"}, kExitUsage, "message sound needs --value"},
        {{"message", "sound", "--field", "nine", "--value", "1"}, kExitUsage, "--field: \"nine\" is not a whole number"},
        {{"message", "sound", "--field", "9", "--value", "200"}, kExitUsage, "--value: 200 is too large (at most 127)"},
        {{"message", "sound", "--field", "9", "--value", "99999999999"}, kExitUsage, "--value: 99999999999 is too large"},
        {{"message", "sound", "--field", "9", "--value", "-99999999999"}, kExitUsage, "--value: -99999999999 is too small"},
        {{"message", "sound", "--field", "9", "--value", "1", "--sound", "4"}, kExitUsage, "--sound: 4 is too large (at most 3)"},
        {{"message", "sound", "--field", "1", "--value", "5"}, kExitNoAddress, "no edit address"},
        {{"message", "global", "--entry", "14", "--value", "0"}, kExitNoAddress, "no edit address"},
        {{"message", "request", "--kind", "5", "--number", "128"}, kExitUsage, "out of range for kind 5"},
        {{"message", "chord"}, kExitUsage, "unknown message kind chord"},
    };
    for (const auto& c : cases) {
        const auto r = RunTool(c.args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << joined << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << joined;
    }
    // None of the failing encodes created x.syx.
    EXPECT_FALSE(fs::exists(Path("x.syx")));
}

// A stream that refuses every byte, as a full disk does.
class RefusingBuffer : public std::streambuf {
protected:
    // With no put area set, every character goes to overflow, which returns eof, so the stream
    // sets badbit on the first write.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(CliRun, FailedWritesAreReported)
{
    Write("p.json", RunTool({"decode", DataPath(test::kRealDumps[0])}).out);
    // The folder does not exist, so opening the output fails with the "No such file or directory"
    // text.
    const auto r = RunTool({"encode", Path("p.json"), "-o", Path("no-such-folder/out.syx")});
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_NE(r.err.find("out.syx: cannot be written (No such file or directory)"), std::string::npos) << r.err;
    // An existing file is replaced whole.
    Write("out.syx", std::string(5000, 'x'));
    // Replacing the 5000-byte file leaves exactly the 408 bytes of one dump and none of the old
    // tail.
    ASSERT_EQ(RunTool({"encode", Path("p.json"), "-o", Path("out.syx")}).status, 0);
    EXPECT_EQ(fs::file_size(Path("out.syx")), 408u);

    // Output that cannot be written ends the run with a failing status, whatever the command.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"decode", DataPath(test::kRealDumps[0])},
             {"decode", DataPath(test::kRealDumps[0]), "--lenient"},
             {"encode", Path("p.json"), "-o", Path("again.syx")},
             {"message", "request", "--kind", "4"},
             {"--help"}}) {
        // Every command here writes to stdout: decode its JSON, encode its summary line, message
        // its hex and --help its usage. A refusing stream must therefore give kExitFailure and a
        // note on stderr.
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        EXPECT_EQ(RunCli(args, out, err), kExitFailure) << args[0];
        EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
    }
}

TEST_F(CliRun, DeviceTargetsAreWrittenInPlace)
{
    if (!fs::is_character_file("/dev/full") || !fs::is_character_file("/dev/null")) GTEST_SKIP() << "no /dev/full";
    Write("p.json", RunTool({"decode", DataPath(test::kRealDumps[0])}).out);
    // Renaming a finished file over a device would replace the device: it is written directly.
    const auto full = RunTool({"encode", Path("p.json"), "-o", "/dev/full"});
    EXPECT_EQ(full.status, kExitFailure);
    // /dev/full fails every write with "No space left on device". The exact stderr and the empty
    // stdout show the failure is reported once and no success line follows.
    EXPECT_EQ(full.err, "/dev/full: cannot be written (No space left on device)\n");
    EXPECT_EQ(full.out, "");  // no "wrote 1 message"
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    const auto null = RunTool({"encode", Path("p.json"), "-o", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // The executable's own standard output on a full device.
    const auto decode = test::RunExecutable({"decode", DataPath(test::kRealDumps[0])}, "/dev/full", Path("err.txt"));
    EXPECT_EQ(decode.status, kExitFailure);
    // The executable reports the failed stdout with the system's error text.
    EXPECT_NE(Read("err.txt").find("cannot write the output (No space left on device)"), std::string::npos);
    const auto encode = test::RunExecutable({"encode", Path("p.json"), "-o", Path("q.syx")}, "/dev/full", Path("err.txt"));
    // encode fails too, because its summary line goes to the same full device.
    EXPECT_EQ(encode.status, kExitFailure);
}

TEST_F(CliRun, FailedFileWriteLeavesTheOldFile)
{
    // Four dumps (1632 bytes) into a file system that takes only 1000 bytes per file.
    std::string all;
    for (const char* file : test::kRealDumps) {
        const auto bytes = ReadBytes(DataPath(file));
        all.append(bytes.begin(), bytes.end());
    }
    Write("all.syx", all);
    Write("all.json", RunTool({"decode", Path("all.syx")}).out);
    Write("out.syx", "old contents");
    const auto r = test::RunExecutable({"encode", Path("all.json"), "-o", Path("out.syx")}, Path("stdout.txt"),
                                       Path("err.txt"), 1000);
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_EQ(Read("err.txt"), Path("out.syx") + ": cannot be written (File too large)\n");
    // Nothing reaches stdout when the file write fails.
    EXPECT_EQ(Read("stdout.txt"), "");
    // The old contents survive and no temporary remains, so the failed write went to a separate
    // file, and that file was removed.
    EXPECT_EQ(Read("out.syx"), "old contents");
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(CliRun, OutputThroughALinkKeepsTheLink)
{
    Write("p.json", RunTool({"decode", DataPath(test::kRealDumps[2])}).out);
    Write("real.syx", "old");
    // Owner read-write and group read; the last check expects the same mode after encoding.
    fs::permissions(Path("real.syx"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(Path("real.syx"), Path("link.syx"));
    // Writing through the link replaces the file it points to, while the link itself stays a
    // symlink.
    ASSERT_EQ(RunTool({"encode", Path("p.json"), "-o", Path("link.syx")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(Path("link.syx")));
    EXPECT_EQ(ReadBytes(Path("real.syx")), ReadBytes(DataPath(test::kRealDumps[2])));
    // The replaced file keeps its permissions.
    EXPECT_EQ(fs::status(Path("real.syx")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CliRun, EncodeRefusesToOverwriteItsInput)
{
    const std::string json = RunTool({"decode", DataPath(test::kRealDumps[1])}).out;
    Write("p.json", json);
    fs::create_directories(dir_ / "sub");
    fs::create_symlink(dir_ / "p.json", dir_ / "link.json");
    fs::create_hard_link(dir_ / "p.json", dir_ / "hard.json");
    // Five ways to name the input: the path itself, with /./, with sub/../, a symlink and a hard
    // link. The hard link shares no path with p.json, so only a comparison of the files themselves
    // can catch it.
    for (const std::string& target : {Path("p.json"), dir_.string() + "/./p.json", dir_.string() + "/sub/../p.json",
                                      Path("link.json"), Path("hard.json")}) {
        const auto r = RunTool({"encode", Path("p.json"), "-o", target});
        EXPECT_EQ(r.status, kExitUsage) << target;
        // The refusal is a usage error and leaves the input unchanged.
        EXPECT_EQ(r.err, "encode: " + target + " is the input file itself; write to another file\n");
        EXPECT_EQ(Read("p.json"), json) << target;
    }
    // The link itself as input, the real file as output: the same file again.
    EXPECT_EQ(RunTool({"encode", Path("link.json"), "-o", Path("p.json")}).status, kExitUsage);
    EXPECT_EQ(Read("p.json"), json);
}

TEST_F(CliRun, Messages)
{
    struct Case { std::vector<std::string> args; std::string hex; };
    // Each message prints as upper-case hex bytes separated by blanks and ended by a newline. A
    // value may carry a plus sign, as "+5" shows. Request kind 0 is the one header that differs
    // here; the decode tests skip those same bytes as an "identity request".
    const std::vector<Case> cases = {
        {{"sound", "--field", "9", "--value", "-99", "--sound", "2", "--channel", "3"}, "F0 00 00 0E 0E 10 43 40 1D 1D F7"},
        {{"sound", "--field", "3", "--value", "+5"}, "F0 00 00 0E 0E 10 41 00 00 05 F7"},
        {{"voice-group", "--value", "5"}, "F0 00 00 0E 0E 10 40 00 00 05 F7"},
        {{"mix", "--channel", "4", "--field", "22", "--value", "-12"}, "F0 00 00 0E 0E 10 23 00 25 74 F7"},
        {{"drum", "--entry", "17", "--value", "3", "--sound", "1"}, "F0 00 00 0E 0E 10 48 20 06 03 F7"},
        {{"global", "--entry", "1", "--value", "-1"}, "F0 00 00 0E 0E 10 00 00 05 7F F7"},
        {{"effect-config", "--value", "2", "--channel", "1"}, "F0 00 00 0E 0E 10 62 00 08 02 F7"},
        {{"request", "--kind", "1", "--number", "15"}, "F0 00 00 0E 0E 03 10 F7"},
        {{"request", "--kind", "0"}, "F0 7E 7F 06 01 F7"},
        {{"request", "--kind", "4"}, "F0 00 00 0E 0E 0B F7"},
        {{"request", "--kind", "6", "--number", "99"}, "F0 00 00 0E 0E 0F 63 F7"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"message"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 0) << c.hex << "\n" << r.err;
        EXPECT_EQ(r.out, c.hex + "\n");
    }
}

TEST(CliHelp, PrintsUsage)
{
    // Both the top-level --help and message --help print the full usage, including the encode
    // line, with status 0.
    for (auto args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"message", "--help"}}) {
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("tonesmith-cli encode JSONFILE -o OUT [--model N] [--validate]"), std::string::npos);
    }
}

// The executable itself: status and streams as a shell sees them.
int System(const std::string& command)
{
    // std::system returns a wait status. WEXITSTATUS gives the exit code only when the child
    // exited normally; otherwise the result is -1.
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST_F(CliRun, Executable)
{
    // TONESMITH_CLI_EXE is the executable's path, fixed at compile time. The commands go through
    // the shell, so redirections work as typed.
    const std::string exe = TONESMITH_CLI_EXE;
    EXPECT_EQ(System(exe + " message sound --field 1 --value 0 2>" + Path("err.txt")), kExitNoAddress);
    std::ifstream err(Path("err.txt"));
    std::string line;
    std::getline(err, line);
    // The first stderr line is the message alone, with no path before it.
    EXPECT_EQ(line, "no edit address");

    // A full round trip through the shell: decode to a file, encode it back, and compare with the
    // source.
    EXPECT_EQ(System(exe + " decode " + DataPath(test::kRealDumps[2]) + " >" + Path("p.json")), 0);
    EXPECT_EQ(System(exe + " encode " + Path("p.json") + " -o " + Path("p.syx") + " >/dev/null"), 0);
    EXPECT_EQ(ReadBytes(Path("p.syx")), ReadBytes(DataPath(test::kRealDumps[2])));
    // Exit codes as a shell sees them: a missing file gives kExitFailure and an unknown option
    // kExitUsage.
    EXPECT_EQ(System(exe + " decode " + Path("nothing-here") + " 2>/dev/null"), kExitFailure);
    EXPECT_EQ(System(exe + " decode --frob 2>/dev/null"), kExitUsage);
}

}  // namespace
}  // namespace tonesmith::cli
