// decode on damaged files: what is recognised, what is named on stderr, the status, and the
// memory it takes on large input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "cli/cli_json.h"
#include "cli_test_support.h"
#include "protocol/sysex_scanner.h"

namespace tonesmith::cli {
namespace {

namespace fs = std::filesystem;

// An address-sanitizer build keeps freed memory in quarantine: peak figures mean nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasuresMemory = false;
#else
// Clang signals the sanitizer through __has_feature, while GCC defines __SANITIZE_ADDRESS__, which
// is tested first.
constexpr bool kMeasuresMemory = true;
#endif
#else
constexpr bool kMeasuresMemory = true;
#endif

using Bytes = std::vector<std::uint8_t>;
using test::DataPath;
using test::ReadBytes;

// Concatenates the parts in the order given, so each part starts at the sum of the lengths before
// it, which is how the expected offsets below are counted.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Returned by value, so each caller may cut or alter its own copy of the 408-byte dump.
Bytes Program() { return ReadBytes(DataPath(test::kRealDumps[1])); }  // "Rave Knave"
// 31 bytes from F0 to F7, so whatever follows it starts at offset 31, as several expected fault
// messages count.
const Bytes kGlobal = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x0A, 0x00, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                       5,    5,    5,    5,    5,    5,    5,    5, 5, 5, 5, 5, 5, 0xF7};
// An 11-byte edit message; cli_run_test builds the same bytes with message sound --field 9 --value
// -99 --sound 2 --channel 3.
const Bytes kEdit = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x43, 0x40, 0x1D, 0x1D, 0xF7};

// Takes the bytes by value and replaces one; at() throws if the index lies past the end, so a
// mistyped case fails at once.
Bytes With(Bytes bytes, std::size_t at, std::uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

// Keeps the first length bytes, giving a message that stops before its F7.
Bytes Cut(Bytes bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// Seeded with 7, so every run sees the same bytes; each byte keeps the low eight bits of one draw.
Bytes Random(std::size_t n)
{
    std::mt19937 random(7);
    Bytes bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

class CliDecodeFiles : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs and different tests in separate
    // directories; anything left from an earlier run is cleared first.
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("tonesmith-cli-decode-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes in binary, closes the file at the end of the statement, and returns the full path to
    // pass on the command line.
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

struct Decoded {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in-process with captured streams; lenient appends --lenient.
Decoded Decode(const std::string& path, bool lenient = false)
{
    std::ostringstream out, err;
    std::vector<std::string> args{"decode", path};
    if (lenient) args.push_back("--lenient");
    const int status = RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

TEST_F(CliDecodeFiles, BadFilesAreNamedAndFailTheRun)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::string fault;       // the first stderr line after "<path>: "; empty for a clean file
        std::size_t recognised;  // messages still printed
    };
    // Offsets follow from the part lengths. In "F7 too early" the cut dump starts at 31 and its
    // byte 299 becomes F7, so the F7 sits at 31 + 299 = 330 with 299 bytes before it. In "byte of
    // 0x80 or more" byte 112 of the dump sits at 31 + 112 = 143.
    const std::vector<Case> cases = {
        {"clean", Join({Program(), kGlobal, kEdit}), "", 3},
        {"empty", {}, "empty file, no messages", 0},
        {"text", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, "13 bytes outside any message at offset 0", 0},
        {"cut short", Cut(Program(), 407),
         "cut short at offset 407: edit program dump from offset 0 has 407 of 408 bytes; the file ends there", 0},
        {"cut short then good", Join({Cut(Program(), 407), Program()}),
         "cut short at offset 407: edit program dump from offset 0 has 407 of 408 bytes; a new message starts there", 1},
        {"F7 too early", Join({kGlobal, With(Cut(Program(), 300), 299, 0xF7)}),
         "cut short at offset 330: edit program dump from offset 31 has 299 of 408 bytes", 1},
        {"wrong header byte", Join({With(Program(), 3, 0x0F), kGlobal}),
         "header byte 0x0F at offset 3, expected 0x0E: message from offset 0 skipped", 1},
        {"unknown opcode", Join({kEdit, With(kEdit, 5, 0x20)}),
         "unknown opcode 0x20 at offset 16: message from offset 11 skipped", 1},
        {"byte of 0x80 or more", Join({kGlobal, With(Program(), 112, 0x93)}),
         "data byte 0x93 at offset 143: edit program dump from offset 31 skipped", 1},
        {"no F7", Join({With(kGlobal, 30, 0x05), kEdit}),
         "no F7 at offset 30 (found 0x05): global dump from offset 0 should end there; skipped", 1},
        {"F0 F7", {0xF0, 0xF7}, "cut short at offset 1: message from offset 0 has 1 byte, too few for the header", 0},
        {"identity request", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
         "header byte 0x7E at offset 1, expected 0x00: message from offset 0 skipped", 0},
        {"random bytes", Random(4096), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("case.syx", c.bytes);
        const Decoded strict = Decode(path);
        const Decoded lenient = Decode(path, true);
        // Only the clean case succeeds in strict mode. Lenient mode must return kExitOk with
        // exactly the same stdout and stderr, so it changes the status alone.
        const bool clean = std::string(c.name) == "clean";
        EXPECT_EQ(strict.status, clean ? kExitOk : kExitFailure) << strict.err;
        EXPECT_EQ(lenient.status, kExitOk);
        EXPECT_EQ(lenient.err, strict.err);
        EXPECT_EQ(lenient.out, strict.out);
        if (clean) {
            EXPECT_EQ(strict.err, "");
        } else if (!c.fault.empty()) {
            // The first stderr line must match exactly; later lines may carry further faults.
            EXPECT_EQ(strict.err.substr(0, strict.err.find('\n')), path + ": " + c.fault) << strict.err;
        } else {
            // Faults in random bytes depend on the generator's output, so only the path prefix and
            // an offset are checked.
            EXPECT_NE(strict.err.find(path + ": "), std::string::npos);
            EXPECT_NE(strict.err.find(" at offset "), std::string::npos) << strict.err;
        }
        // What was recognised is printed whole, as the codec decodes it, in valid JSON.
        const Json printed = Json::parse(strict.out);
        // The count shows that faults drop only the damaged messages. Each printed entry must then
        // equal the codec's decoding of the message ScanSysex finds at the same position, which
        // ties the command's output order to the scanner's.
        ASSERT_EQ(printed.size(), c.recognised) << strict.out;
        const SysexScan scan = ScanSysex(c.bytes);
        for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], DecodeMessage(scan.messages[i]));
    }
}

TEST(CliDecodeScanner, PiecesMakeNoDifference)
{
    // The file arrives in pieces of any size: a message split across them is found all the same,
    // and offsets count from the start of the file.
    const Bytes all = Join({{0x01}, Cut(Program(), 200), Program(), kGlobal, {0xF0, 0xF7}, With(kEdit, 7, 0x80), kEdit,
                            Random(600), Program(), Cut(kGlobal, 12)});
    const SysexScan whole = ScanSysex(all);
    ASSERT_EQ(whole.messages.size(), 4u);
    // The leading 0x01 and the 200-byte cut dump hold no message, so the first one found is the
    // dump at 1 + 200 = 201. That dump, the global, the last good edit and the final dump make
    // four.
    EXPECT_EQ(whole.offsets[0], 201u);
    // The file is 1684 bytes: one-byte pieces split everything, 7 splits headers, 407 is one short
    // of a dump, and 4096 delivers the whole file in one piece.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{407}, std::size_t{4096}}) {
        SysexScan split;
        SysexScanner scanner(
            [&](const SysexMessage& m, std::uint64_t offset) {
                split.messages.push_back(m);
                split.offsets.push_back(offset);
            },
            [&](const SysexFaultReport& f) { split.faults.push_back(f); });
        // min shortens the last piece so subspan stays inside the buffer.
        for (std::size_t i = 0; i < all.size(); i += piece)
            scanner.feed(std::span(all).subspan(i, std::min(piece, all.size() - i)));
        // finish marks the end of the stream, where the trailing 12-byte global is reported as cut
        // short by EndOfStream.
        scanner.finish();
        EXPECT_EQ(split.messages, whole.messages) << piece;
        EXPECT_EQ(split.offsets, whole.offsets) << piece;
        EXPECT_EQ(split.faults, whole.faults) << piece;
    }
    EXPECT_EQ(whole.faults.back().kind, SysexFault::CutShort);
    EXPECT_EQ(whole.faults.back().cutBy, CutBy::EndOfStream);
}

TEST_F(CliDecodeFiles, ManyFaultsAreCountedAfterTheFirstHundred)
{
    Bytes pairs;
    // Each pair is two bytes, so pair i sits at offset 2i: the hundredth, i = 99, starts at 198
    // with its F7 at 199.
    for (int i = 0; i < 250; ++i) {
        pairs.push_back(0xF0);
        pairs.push_back(0xF7);
    }
    const std::string path = Write("pairs.syx", Join({pairs, kGlobal}));
    const Decoded r = Decode(path);
    EXPECT_EQ(r.status, kExitFailure);
    std::istringstream lines(r.err);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    // One line for each shown fault, kFaultsShown of them, then one summary counting the 150 of
    // 250 left out; the global after the pairs is still printed.
    ASSERT_EQ(all.size(), kFaultsShown + 1);
    EXPECT_EQ(all[99], path + ": cut short at offset 199: message from offset 198 has 1 byte, too few for the header");
    EXPECT_EQ(all[100], path + ": 150 more faults not shown (250 in all)");
    EXPECT_EQ(Json::parse(r.out).size(), 1u);
}

TEST_F(CliDecodeFiles, OversizedInputIsRefused)
{
    // A sparse file one byte past the limit: refused before anything is read.
    const std::string path = Path("huge.syx");
    std::ofstream(path).close();
    // kMaxInputBytes + 1 is 67108865, the size the message must quote.
    fs::resize_file(path, kMaxInputBytes + 1);
    const Decoded r = Decode(path);
    EXPECT_EQ(r.status, kExitFailure);
    EXPECT_EQ(r.err, path + ": too large (67108865 bytes); files of at most 64 MB are read\n");
    EXPECT_EQ(r.out, "");
}

// The executable in a child process: peak memory as the kernel counted it.
TEST_F(CliDecodeFiles, StreamsLargeFilesInLittleMemory)
{
    // About 50 MB: whole dumps and small messages among damaged frames and stray text, so both
    // printed JSON and reported faults grow with the file.
    const Bytes unit = Join({Program(), kGlobal, kGlobal, kEdit, kEdit, {0xF0, 0xF7}, {0xF0, 0xF7}, Bytes(7000, 'x')});
    // One unit more than 50 MiB divided by the unit size, so the file reaches at least 50 MiB, as
    // the assertion confirms.
    const std::size_t units = 50 * 1024 * 1024 / unit.size() + 1;
    const std::string big = Path("big.syx");
    {
        std::ofstream out(big, std::ios::binary);
        for (std::size_t i = 0; i < units; ++i)
            out.write(reinterpret_cast<const char*>(unit.data()), static_cast<std::streamsize>(unit.size()));
    }
    ASSERT_GE(fs::file_size(big), 50u * 1024 * 1024);
    // A single unit decoded strictly. It fails on its faults but still gives a peak to compare
    // with the big run.
    const std::string small = Write("small.syx", unit);

    const auto smallRun = test::RunExecutable({"decode", small}, "/dev/null", Path("small.err"));
    // Lenient, so the big run exits with kExitOk despite its faults; its JSON and its fault report
    // go to files that grow with the input.
    const auto bigRun = test::RunExecutable({"decode", big, "--lenient"}, Path("big.json"), Path("big.err"));
    EXPECT_EQ(smallRun.status, kExitFailure);
    EXPECT_EQ(bigRun.status, kExitOk);
    if (kMeasuresMemory) {
        EXPECT_LT(bigRun.peakKiB, 100 * 1024) << "peak " << bigRun.peakKiB << " KiB";
        // Independent of the file's size: a 50 MB file takes hardly more than one of 7 KB.
        EXPECT_LT(bigRun.peakKiB - smallRun.peakKiB, 16 * 1024) << bigRun.peakKiB << " vs " << smallRun.peakKiB << " KiB";
    }
    RecordProperty("peak_kib_50mb", std::to_string(bigRun.peakKiB));
    std::cout << "decode of " << fs::file_size(big) << " bytes: peak " << bigRun.peakKiB << " KiB (small file "
              << smallRun.peakKiB << " KiB)\n";

    // Everything was printed: one program, two globals and two edits per unit.
    std::ifstream printed(Path("big.json"));
    std::size_t lines = 0;
    for (std::string line; std::getline(printed, line);) ++lines;
    // Five messages per unit, one per line, and two lines more.
    EXPECT_EQ(lines, units * 5 + 2);
    // Three faults per unit, the two F0 F7 pairs and the 7000 bytes of text, and the summary must
    // carry the full count.
    EXPECT_NE(Read("big.err").find("more faults not shown (" + std::to_string(units * 3) + " in all)"), std::string::npos);
    fs::remove(Path("big.json"));
    fs::remove(big);

    // A device that never ends is read only up to the limit.
    if (fs::exists("/dev/zero")) {
        // /dev/zero gives no size to check in advance, so the limit is met while reading. The
        // message says "more than 64 MB" instead of a byte count, and an empty array is still
        // printed.
        const auto zero = test::RunExecutable({"decode", "/dev/zero"}, Path("zero.json"), Path("zero.err"));
        EXPECT_EQ(zero.status, kExitFailure);
        EXPECT_EQ(Read("zero.err"), "/dev/zero: too large (more than 64 MB); files of at most 64 MB are read\n");
        EXPECT_EQ(Read("zero.json"), "[]\n");
        if (kMeasuresMemory) {
            EXPECT_LT(zero.peakKiB, 100 * 1024);
        }
    }
}

}  // namespace
}  // namespace tonesmith::cli
