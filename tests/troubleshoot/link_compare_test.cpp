// The link test's judge on hand-made streams: one row per fault, the gap a run ends on and the
// interval it suggests, and the report a person reads.

#include <gtest/gtest.h>

#include <functional>

#include "troubleshoot/link_compare.h"

namespace tonesmith {
namespace {

// Each loop message is 16 bytes; messages go out 10 ms apart, and each may take up to 10 ms to
// come back.
constexpr std::size_t kSize = 16;
constexpr std::int64_t kStepUs = 10'000;

// Builds four loop messages: message i is sent at i*10000 µs and is due 10000 µs later, so message
// 2 goes out at 20000 and is due at 30000.
std::vector<LinkSent> FourSent()
{
    std::vector<LinkSent> sent;
    for (int i = 0; i < 4; ++i) {
        LinkSent s;
        s.bytes = LoopMessage(i, kSize);
        s.length = kSize;
        s.keyLength = kLoopKeyLength;
        s.sentUs = i * kStepUs;
        s.dueUs = s.sentUs + kStepUs;
        sent.push_back(s);
    }
    return sent;
}

// A perfect echo: each message comes back unchanged half a step after sending, well before its due
// time.
std::vector<LinkReceived> Echo(const std::vector<LinkSent>& sent)
{
    std::vector<LinkReceived> got;
    for (const LinkSent& s : sent)
        got.push_back({s.bytes, s.sentUs + kStepUs / 2});
    return got;
}

struct FaultCase {
    const char* name;
    std::function<void(std::vector<LinkReceived>&)> spoil;
    LinkTally expected; // only the counts are compared
    // Whether clean() must hold; it stays true when only active sensing was seen.
    bool clean;
};

TEST(LinkCompare, EachFaultIsNamed)
{
    // Builds a tally from counts in a fixed order, so each case below reads as one row of numbers.
    auto tally = [](int lost, int truncated, int corrupted, int duplicated, int reordered, int late, int foreign,
                     int sensing) {
        LinkTally t;
        t.lost = lost;
        t.truncated = truncated;
        t.corrupted = corrupted;
        t.duplicated = duplicated;
        t.reordered = reordered;
        t.late = late;
        t.foreign = foreign;
        t.activeSensing = sensing;
        return t;
    };
    // Each case spoils a perfect echo in one way and names the single count it must raise.
    const std::vector<FaultCase> cases = {
        {"clean", [](auto&) {}, tally(0, 0, 0, 0, 0, 0, 0, 0), true},
        {"lost", [](auto& g) { g.erase(g.begin() + 2); }, tally(1, 0, 0, 0, 0, 0, 0, 0), false},
        {"truncated, still ending in F7",
            [](auto& g) {
                // Message 2 is cut to nine bytes, then ends in F7 again so it still looks like a
                // whole message; it counts as truncated, not lost.
                g[2].bytes.resize(9);
                g[2].bytes.back() = 0xF7;
            },
            tally(0, 1, 0, 0, 0, 0, 0, 0), false},
        {"corrupted data byte", [](auto& g) { g[1].bytes[7] ^= 0x01; }, tally(0, 0, 1, 0, 0, 0, 0, 0), false},
        {"longer than sent", [](auto& g) { g[1].bytes.insert(g[1].bytes.begin() + 5, 0x11); },
            tally(0, 0, 1, 0, 0, 0, 0, 0), false},
        {"duplicated", [](auto& g) { g.insert(g.begin() + 2, g[1]); }, tally(0, 0, 0, 1, 0, 0, 0, 0), false},
        {"reordered", [](auto& g) { std::swap(g[1], g[2]); }, tally(0, 0, 0, 0, 1, 0, 0, 0), false},
        {"late past its due time", [](auto& g) { g[3].atUs = 3 * kStepUs + kStepUs + 1; },
            tally(0, 0, 0, 0, 0, 1, 0, 0), false},
        {"foreign message",
            [](auto& g) {
                // A message whose content matches no sent key counts as foreign and leaves the
                // others clean.
                g.insert(g.begin() + 1, LinkReceived {{0xF0, 0x43, 0x10, 0x00, 0xF7}, 0});
            },
            tally(0, 0, 0, 0, 0, 0, 1, 0), false},
        {"cut before its key is whole",
            [](auto& g) {
                // Cut shorter than its key, message 0 cannot be matched: it counts once as lost
                // and once as foreign.
                g[0].bytes = {0xF0, 0x7D, 0xF7};
            },
            tally(1, 0, 0, 0, 0, 0, 1, 0), false},
        {"active sensing set aside",
            [](auto& g) {
                // Active sensing bytes 0xFE are counted apart and still leave the run clean.
                g.insert(g.begin() + 1, LinkReceived {{0xFE}, 0});
                g.push_back(LinkReceived {{0xFE}, 0});
            },
            tally(0, 0, 0, 0, 0, 0, 0, 2), true},
        {"nothing came back", [](auto& g) { g.clear(); }, tally(4, 0, 0, 0, 0, 0, 0, 0), false},
    };
    // Each case starts from a fresh send list and echo, so no spoil leaks into the next case.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LinkSent> sent = FourSent();
        std::vector<LinkReceived> got = Echo(sent);
        c.spoil(got);
        const LinkTally t = CompareLink(sent, got);
        // Four messages are always expected, whatever was received.
        EXPECT_EQ(t.expected, 4);
        EXPECT_EQ(t.lost, c.expected.lost);
        EXPECT_EQ(t.truncated, c.expected.truncated);
        EXPECT_EQ(t.corrupted, c.expected.corrupted);
        EXPECT_EQ(t.duplicated, c.expected.duplicated);
        EXPECT_EQ(t.reordered, c.expected.reordered);
        EXPECT_EQ(t.late, c.expected.late);
        EXPECT_EQ(t.foreign, c.expected.foreign);
        EXPECT_EQ(t.activeSensing, c.expected.activeSensing);
        EXPECT_EQ(t.clean(), c.clean);
    }
}

TEST(LinkCompare, LengthOnlyExpectationsJudgeLengthNotContent)
{
    // The module's slow first round: only the header and the dump's length are known.
    LinkSent s;
    // Only the seven-byte header is known, together with a total length of 12, so five bytes
    // follow it, including F7.
    s.bytes = {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x00, 0x03};
    s.length = 12;
    s.keyLength = 7;
    s.dueUs = 100;
    std::vector<std::uint8_t> answer = s.bytes;
    // Header plus four arbitrary bytes plus F7 makes 12 bytes, which is clean whatever the data
    // bytes are.
    answer.insert(answer.end(), {1, 2, 3, 4, 0xF7});
    EXPECT_TRUE(CompareLink(std::vector {s}, std::vector {LinkReceived {answer, 50}}).clean());
    // Removing one byte leaves 11 of 12, which counts as truncated.
    answer.erase(answer.begin() + 8);
    EXPECT_EQ(CompareLink(std::vector {s}, std::vector {LinkReceived {answer, 50}}).truncated, 1);
}

TEST(LinkCompare, ThroughputIsWholeBytesOverTheTimeTaken)
{
    // Two 2048-byte messages sent at 0, back at wire speed: 4096 bytes in 1.31 s.
    std::vector<LinkSent> sent;
    std::vector<LinkReceived> got;
    for (int i = 0; i < 2; ++i) {
        // The ten-second value in the struct makes sure neither message is late.
        LinkSent s {LoopMessage(i, 2048), 2048, kLoopKeyLength, 10'000'000, 0};
        // Arrivals come after 2048 and 4096 byte-times on the wire.
        got.push_back({s.bytes, (i + 1) * 2048 * kWireUsPerByte});
        sent.push_back(s);
    }
    const LinkTally t = CompareLink(sent, got);
    EXPECT_EQ(t.wholeBytes, 4096);
    // 4096 bytes over 4096 byte-times gives the wire rate exactly.
    EXPECT_EQ(t.bytesPerSecond(), kWireBytesPerSecond);
    // The corrupted second message drops out, leaving only the first message's 2048 bytes.
    got[1].bytes[100] ^= 1; // a corrupted message carries no throughput
    EXPECT_EQ(CompareLink(sent, got).wholeBytes, 2048);
}

// Walks kLinkGapsMs in order, counting one loss at each gap below fastestClean. It stops after the
// first unclean step, so a value of 1000 leaves a single failed step at 100.
GapRun RunCleanDownTo(int fastestClean, const char* what = "408 bytes")
{
    GapRun run {what, {}};
    for (const int gap : kLinkGapsMs) {
        GapStep step {gap, {}};
        if (gap < fastestClean) step.tally.lost = 1;
        run.steps.push_back(step);
        // A run ends at its first unclean gap, and the last step is the one that failed.
        if (!step.tally.clean()) break;
    }
    return run;
}

TEST(LinkCompare, TheIntervalIsTheFastestCleanGapOneStepUp)
{
    struct Row {
        int fastestClean; // 1000: not clean even at 100
        std::optional<int> fastest;
        std::optional<int> suggested;
    };
    // Suggestions are the next larger gap after the fastest clean one, kept between 20 and 100: 10
    // gives 20 and 30 gives 50.
    const std::vector<Row> rows = {
        {0, 0, 20}, // 5 is below the floor
        {5, 5, 20},
        {10, 10, 20},
        {20, 20, 30},
        {30, 30, 50},
        {50, 50, 100},
        {100, 100, 100}, // nothing above 100
        {1000, std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fastestClean);
        const GapRun run = RunCleanDownTo(r.fastestClean);
        EXPECT_EQ(FastestCleanGap(run), r.fastest);
        EXPECT_EQ(SuggestedIntervalMs(FastestCleanGap(run)), r.suggested);
    }
}

TEST(LinkCompare, LoopReportNamesFaultsAndTheMeasuredValues)
{
    LinkResult result;
    result.mode = LinkMode::Loop;
    result.runs = {RunCleanDownTo(0, "8 bytes"), RunCleanDownTo(10, "83 bytes"), RunCleanDownTo(30, "166 bytes"),
        RunCleanDownTo(1000, "408 bytes")};
    // The three active sensing bytes added here appear in the report's last count line; Lost 3
    // comes from one loss in each of the other three runs.
    result.runs[0].steps.back().tally.activeSensing = 3;
    SuggestIntervals(result);
    // The 408-byte run was never clean, so this suggestion stays empty. The runs clean at 30 mS
    // and at 10 mS give 50 and 20.
    EXPECT_EQ(result.suggested[0], std::nullopt);
    EXPECT_EQ(result.suggested[1], 50);
    EXPECT_EQ(result.suggested[2], 20);
    const std::vector<std::string> expected = {
        "  Loop cable: what goes out on MIDI OUT comes back on MIDI IN.",
        "",
        "  8 bytes: clean down to 0 mS",
        "  83 bytes: clean down to 10 mS; at 5 mS 1 lost",
        "  166 bytes: clean down to 30 mS; at 20 mS 1 lost",
        "  408 bytes: not clean at 100 mS; at 100 mS 1 lost",
        "",
        "  Lost 3, truncated 0, corrupted 0, duplicated 0,",
        "  reordered 0, late 0, foreign 0, active sensing dropped 3",
        "  Throughput: not measured",
        "  Measured values: User Program Bank unchanged, Mix Banks 50 mS, Effect Banks 20 mS.",
    };
    EXPECT_EQ(LinkReport(result), expected);
}

TEST(LinkCompare, NothingCleanChangesNothing)
{
    LinkResult result;
    result.mode = LinkMode::Module;
    result.runs = {RunCleanDownTo(1000, "Programs"), RunCleanDownTo(1000, "Mixes"), RunCleanDownTo(1000, "Effects")};
    SuggestIntervals(result);
    // With nothing clean, all three suggestions stay empty.
    EXPECT_EQ(result.suggested, (std::array<std::optional<int>, 3> {}));
    EXPECT_EQ(LinkReport(result).back(), "  Nothing was clean at 100 mS: the intervals stay as they are.");

    LinkResult none;
    // An empty result that was not stopped reports that nothing answered.
    EXPECT_EQ(LinkReport(none).front(), "  No answer: neither a loop cable nor the module came back.");
    none.stopped = true;
    // A stopped result with no runs gives one line only.
    EXPECT_EQ(LinkReport(none), std::vector<std::string> {"  Stopped before anything answered."});
}

} // namespace
} // namespace tonesmith
