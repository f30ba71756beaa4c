#pragma once
// The link test's judge: what was sent against what came back, with the times of both. Each sent
// message is known by a key (its first bytes); every received one is matched by that key and
// counted as it deserves. Also the gap steps, the interval they suggest and the report texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tonesmith {

// A MIDI cable carries 31,250 baud, 10 bits a byte.
inline constexpr int kWireBytesPerSecond = 3125;
inline constexpr std::int64_t kWireUsPerByte = 320;

// Gaps between messages, slowest first; each run steps down them until its first unclean step.
inline constexpr std::array<int, 7> kLinkGapsMs = {100, 50, 30, 20, 10, 5, 0};
// Sizes sent round a loop cable; 408, 166 and 83 are program, mix and effect dumps.
inline constexpr std::array<std::size_t, 5> kLoopSizes = {8, 83, 166, 408, 2048};
inline constexpr int kLoopBurst = 8;
// The bank intervals a measured value may set.
inline constexpr int kLowestIntervalMs = 20;
inline constexpr int kHighestIntervalMs = 100;

// The loop test's own messages: F0 7D, a 14-bit sequence number, a pattern, F7.
std::vector<std::uint8_t> LoopMessage(int sequence, std::size_t size);
inline constexpr std::size_t kLoopKeyLength = 4;

struct LinkSent {
    // What must come back; when shorter than length, only its key and the length are known.
    std::vector<std::uint8_t> bytes;
    std::size_t length = 0; // the whole message's length
    std::size_t keyLength = 0; // the first keyLength bytes tell it from every other
    std::int64_t dueUs = 0; // arriving after this is late
    std::int64_t sentUs = 0;
};

struct LinkReceived {
    std::vector<std::uint8_t> bytes;
    std::int64_t atUs = 0;
};

struct LinkTally {
    int expected = 0;
    int arrived = 0; // first copies of sent messages, whole or not
    int lost = 0;
    int truncated = 0;
    int corrupted = 0;
    int duplicated = 0;
    int reordered = 0;
    int late = 0;
    int foreign = 0;
    int activeSensing = 0; // set aside: the module's "still here" byte is no fault
    std::int64_t wholeBytes = 0; // bytes of first copies that came back as sent
    std::int64_t firstSentUs = -1;
    std::int64_t lastArrivalUs = -1;

    bool clean() const
    {
        return lost == 0 && truncated == 0 && corrupted == 0 && duplicated == 0 && reordered == 0 && late == 0
            && foreign == 0;
    }
    // Whole bytes over the time from the first send to the last arrival; 0 when nothing came.
    int bytesPerSecond() const;
    LinkTally& operator+=(const LinkTally& other);
};

// What became of one sent message.
struct LinkFate {
    bool arrived = false;
    bool truncated = false;
    bool corrupted = false;
    bool late = false;
    bool reordered = false;
    int duplicates = 0;
    std::int64_t arrivalUs = -1;
};

// Fates, when asked for, get one entry per sent message: a caller can tally a part of the stream
// (one kind of dump) with the order judged over the whole of it.
LinkTally CompareLink(
    std::span<const LinkSent> sent, std::span<const LinkReceived> received, std::vector<LinkFate>* fates = nullptr);
// The tally of some of the sent messages: the ones `pick` names.
LinkTally TallyOf(std::span<const LinkSent> sent, std::span<const LinkFate> fates, std::span<const std::size_t> pick);

struct GapStep {
    int gapMs = 0;
    LinkTally tally;
};

// One size (loop) or one kind (module) stepped down the gaps.
struct GapRun {
    std::string what; // "408 bytes", "Programs"
    std::vector<GapStep> steps;
};

// The fastest gap of a run before its first unclean step; nothing when the first step was unclean.
std::optional<int> FastestCleanGap(const GapRun& run);
// That gap one step up (slower), 20..100 ms; nothing when nothing was clean.
std::optional<int> SuggestedIntervalMs(std::optional<int> fastestClean);

enum class LinkMode { None, Loop, Module };

struct LinkResult {
    LinkMode mode = LinkMode::None;
    bool stopped = false; // the user pressed Stop
    bool referenceIncomplete = false; // the module missed answers even in the slow round
    std::vector<GapRun> runs;
    // Module: foreign messages and active sensing belong to no kind; each kind's steps carry them
    // (they spoil every kind) and the totals count them once, from here.
    bool straysShared = false;
    LinkTally strays;
    // Program, mix and effect intervals to use; nothing where nothing was measured clean.
    std::array<std::optional<int>, 3> suggested {};
};

// Programs from 408 bytes, mixes from 166, effects from 83 (loop); or by kind (module).
void SuggestIntervals(LinkResult& result);

std::vector<std::string> LinkReport(const LinkResult& result);

} // namespace tonesmith
