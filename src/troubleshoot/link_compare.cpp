/*
 * Judges a link test. CompareLink matches each received message to a sent one by the bytes of its
 * key, records a LinkFate for each sent message, and hands the fates to TallyOf, which counts them
 * into a LinkTally. A run of gap steps gives its fastest clean gap, SuggestedIntervalMs turns that
 * gap into a bank interval, and SuggestIntervals fills the three suggestions of a LinkResult.
 * LinkReport then writes the result as indented text lines: mode, each run's verdict, summed
 * faults, throughput and intervals.
 */
#include "troubleshoot/link_compare.h"

#include <algorithm>
#include <map>
#include <set>

namespace tonesmith {

namespace {

// A lone 0xFE is MIDI active sensing; CompareLink counts it apart and matches nothing against it.
constexpr std::uint8_t kActiveSensing = 0xFE;

// Puts commas every three digits from the right, inserting right to left so earlier positions stay
// valid: 1234567 gives 1,234,567 and 3125 gives 3,125. Only positive rates reach it here.
std::string Thousands(std::int64_t n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Lists the nonzero fault counts in a fixed order; for example, 2 lost and 1 late give "2 lost, 1
// late", and a clean tally gives an empty string.
std::string Faults(const LinkTally& t)
{
    std::string out;
    auto add = [&out](int n, const char* what) {
        if (n == 0) return;
        if (!out.empty()) out += ", ";
        out += std::to_string(n) + " " + what;
    };
    add(t.lost, "lost");
    add(t.truncated, "truncated");
    add(t.corrupted, "corrupted");
    add(t.duplicated, "duplicated");
    add(t.reordered, "reordered");
    add(t.late, "late");
    add(t.foreign, "foreign");
    return out;
}

} // namespace

std::vector<std::uint8_t> LoopMessage(int sequence, std::size_t size)
{
    // At least kLoopKeyLength + 1 bytes, so the key and the closing F7 always fit; a requested
    // size of 4 gives five bytes with no pattern.
    const std::size_t n = std::max(size, kLoopKeyLength + 1);
    std::vector<std::uint8_t> m(n);
    m[0] = 0xF0;
    m[1] = 0x7D;
    // Seven bits each, so both sequence bytes stay data bytes; for example, sequence 300 gives 2
    // and 44, and a size-8 message then carries 64, 65, 66 at positions 4 to 6.
    m[2] = static_cast<std::uint8_t>((sequence >> 7) & 0x7F);
    m[3] = static_cast<std::uint8_t>(sequence & 0x7F);
    // A pattern that walks every data value, shifted by the sequence, so a byte swapped between
    // two messages shows.
    for (std::size_t i = kLoopKeyLength; i + 1 < n; ++i)
        m[i] = static_cast<std::uint8_t>((static_cast<std::size_t>(sequence) * 13 + i) & 0x7F);
    m[n - 1] = 0xF7;
    return m;
}

int LinkTally::bytesPerSecond() const
{
    // Zero when nothing was sent, nothing arrived after the first send, or no byte came back
    // whole. For example, 3264 bytes over 1,044,480 us give 3125; the product is formed in 64 bits
    // before dividing.
    if (firstSentUs < 0 || lastArrivalUs <= firstSentUs || wholeBytes == 0) return 0;
    return static_cast<int>(wholeBytes * 1'000'000 / (lastArrivalUs - firstSentUs));
}

LinkTally& LinkTally::operator+=(const LinkTally& o)
{
    expected += o.expected;
    arrived += o.arrived;
    lost += o.lost;
    truncated += o.truncated;
    corrupted += o.corrupted;
    duplicated += o.duplicated;
    reordered += o.reordered;
    late += o.late;
    foreign += o.foreign;
    activeSensing += o.activeSensing;
    wholeBytes += o.wholeBytes;
    // A value of -1 means unset. The earlier real send time wins and an unset one never replaces
    // it, while the later arrival wins by max, since -1 loses to any time. A sum of steps
    // therefore spans the earliest send to the latest arrival.
    if (o.firstSentUs >= 0 && (firstSentUs < 0 || o.firstSentUs < firstSentUs)) firstSentUs = o.firstSentUs;
    lastArrivalUs = std::max(lastArrivalUs, o.lastArrivalUs);
    return *this;
}

LinkTally TallyOf(std::span<const LinkSent> sent, std::span<const LinkFate> fates, std::span<const std::size_t> pick)
{
    LinkTally t;
    for (const std::size_t i : pick) {
        // Indices beyond either span are skipped and do not count as expected.
        if (i >= sent.size() || i >= fates.size()) continue;
        const LinkSent& s = sent[i];
        const LinkFate& f = fates[i];
        ++t.expected;
        if (t.firstSentUs < 0 || s.sentUs < t.firstSentUs) t.firstSentUs = s.sentUs;
        t.duplicated += f.duplicates;
        // A lost message counts only as lost; its other flags are not looked at.
        if (!f.arrived) {
            ++t.lost;
            continue;
        }
        ++t.arrived;
        t.lastArrivalUs = std::max(t.lastArrivalUs, f.arrivalUs);
        t.truncated += f.truncated ? 1 : 0;
        t.corrupted += f.corrupted ? 1 : 0;
        t.late += f.late ? 1 : 0;
        t.reordered += f.reordered ? 1 : 0;
        // Only untruncated, uncorrupted first copies add bytes, counted at the sent length.
        if (!f.truncated && !f.corrupted) t.wholeBytes += static_cast<std::int64_t>(s.length);
    }
    return t;
}

LinkTally CompareLink(
    std::span<const LinkSent> sent, std::span<const LinkReceived> received, std::vector<LinkFate>* fates)
{
    std::map<std::vector<std::uint8_t>, std::size_t> byKey;
    std::set<std::size_t> keyLengths;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const LinkSent& s = sent[i];
        // A key cannot be longer than its message. A sent message with no key, or with fewer bytes
        // than its key, never enters the map, so nothing can match it and it ends up lost.
        const std::size_t k = std::min(s.keyLength, s.length);
        if (k == 0 || s.bytes.size() < k) continue;
        // emplace keeps the first message of a key, so a later message with the same key is never
        // matched.
        byKey.emplace(std::vector<std::uint8_t>(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(k)), i);
        keyLengths.insert(k);
    }

    std::vector<LinkFate> fate(sent.size());
    int foreign = 0;
    int sensing = 0;
    std::size_t highest = 0;
    bool any = false;
    for (const LinkReceived& r : received) {
        if (r.bytes.size() == 1 && r.bytes[0] == kActiveSensing) {
            ++sensing;
            continue;
        }
        std::optional<std::size_t> match;
        // keyLengths is sorted ascending, so the shortest key is tried first, and a message too
        // short for one key is too short for every longer one.
        for (const std::size_t k : keyLengths) {
            if (r.bytes.size() < k) break;
            const auto it = byKey.find(
                std::vector<std::uint8_t>(r.bytes.begin(), r.bytes.begin() + static_cast<std::ptrdiff_t>(k)));
            if (it != byKey.end()) {
                match = it->second;
                break;
            }
        }
        if (!match) {
            ++foreign;
            continue;
        }
        const std::size_t i = *match;
        LinkFate& f = fate[i];
        // Only the first copy is judged; later copies just raise its duplicate count.
        if (f.arrived) {
            ++f.duplicates;
            continue;
        }
        f.arrived = true;
        f.arrivalUs = r.atUs;
        // Order is judged by first arrivals: with arrivals 0, 2, 1, message 1 is marked reordered
        // and highest stays at 2.
        if (any && i < highest)
            f.reordered = true;
        else
            highest = i;
        any = true;
        const LinkSent& s = sent[i];
        // Lateness is judged even for truncated or corrupted copies.
        f.late = r.atUs > s.dueUs;
        // A copy shorter than sent is truncated; a longer one, or one of the same length with
        // different bytes, is corrupted. When only a sent message's key is known, a copy of the
        // right length counts as whole.
        if (r.bytes.size() < s.length)
            f.truncated = true;
        else if (r.bytes.size() != s.length || (s.bytes.size() == s.length && r.bytes != s.bytes))
            f.corrupted = true;
    }
    // Every sent message is tallied; foreign and active-sensing counts belong to no sent message
    // and are set afterwards.
    std::vector<std::size_t> all(sent.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    LinkTally t = TallyOf(sent, fate, all);
    t.foreign = foreign;
    t.activeSensing = sensing;
    // Fates are moved out only when the caller asked for them.
    if (fates) *fates = std::move(fate);
    return t;
}

std::optional<int> FastestCleanGap(const GapRun& run)
{
    std::optional<int> fastest;
    for (const GapStep& step : run.steps) {
        // Steps run slowest first, so the last gap before the first unclean step is the fastest
        // clean one: clean at 100, 50 and 30 but not at 20 gives 30.
        if (!step.tally.clean()) break;
        fastest = step.gapMs;
    }
    return fastest;
}

std::optional<int> SuggestedIntervalMs(std::optional<int> fastestClean)
{
    if (!fastestClean) return std::nullopt;
    int gap = *fastestClean;
    const auto it = std::find(kLinkGapsMs.begin(), kLinkGapsMs.end(), gap);
    // One entry back in kLinkGapsMs is one step slower: 30 becomes 50, and 0 becomes 5, then 20
    // through the clamp. A first entry of 100, or a gap not in the table, keeps its value.
    if (it != kLinkGapsMs.end() && it != kLinkGapsMs.begin()) gap = *(it - 1);
    return std::clamp(gap, kLowestIntervalMs, kHighestIntervalMs);
}

void SuggestIntervals(LinkResult& result)
{
    result.suggested = {};
    // Finds a run by its exact name; a missing run leaves that suggestion empty.
    auto from = [&result](const char* what) -> std::optional<int> {
        for (const GapRun& run : result.runs)
            if (run.what == what) return SuggestedIntervalMs(FastestCleanGap(run));
        return std::nullopt;
    };
    // The order in suggested is program, mix, effect. None mode gets no suggestions, and neither
    // does the module when its reference round was incomplete.
    if (result.mode == LinkMode::Loop)
        result.suggested = {from("408 bytes"), from("166 bytes"), from("83 bytes")};
    else if (result.mode == LinkMode::Module && !result.referenceIncomplete)
        result.suggested = {from("Programs"), from("Mixes"), from("Effects")};
}

std::vector<std::string> LinkReport(const LinkResult& result)
{
    std::vector<std::string> lines;
    switch (result.mode) {
    case LinkMode::None:
        // With no mode nothing was measured, so the report stops after the explanation.
        if (result.stopped) {
            lines.push_back("  Stopped before anything answered.");
            return lines;
        }
        lines.push_back("  No answer: neither a loop cable nor the module came back.");
        lines.push_back("  Check the cables, or join MIDI OUT to MIDI IN and test again.");
        return lines;
    case LinkMode::Loop:
        lines.push_back("  Loop cable: what goes out on MIDI OUT comes back on MIDI IN.");
        break;
    case LinkMode::Module:
        lines.push_back("  The module answered: 8 user programs, mixes and effects read, nothing written.");
        break;
    }
    if (result.stopped) lines.push_back("  Stopped: the figures cover the steps done.");
    if (result.referenceIncomplete)
        lines.push_back("  The module missed answers even in the slow first round: check cables and interface.");
    lines.push_back("");

    LinkTally total;
    int bestRate = 0;
    for (const GapRun& run : result.runs) {
        const std::optional<int> fastest = FastestCleanGap(run);
        std::string line = "  " + run.what + ": ";
        // When even the slowest step was unclean, the verdict names that first step's gap; each
        // unclean step then adds its gap and faults.
        if (run.steps.empty())
            line += "not tested";
        else if (!fastest)
            line += "not clean at " + std::to_string(run.steps.front().gapMs) + " mS";
        else
            line += "clean down to " + std::to_string(*fastest) + " mS";
        for (const GapStep& step : run.steps) {
            total += step.tally;
            // Throughput is the best rate among clean steps only.
            if (step.tally.clean()) bestRate = std::max(bestRate, step.tally.bytesPerSecond());
            if (!step.tally.clean()) line += "; at " + std::to_string(step.gapMs) + " mS " + Faults(step.tally);
        }
        lines.push_back(line);
    }
    // Summing steps would count each round's strays once per kind, so the stored strays replace
    // those sums.
    if (result.straysShared) {
        total.foreign = result.strays.foreign;
        total.activeSensing = result.strays.activeSensing;
    }
    lines.push_back("");
    lines.push_back("  Lost " + std::to_string(total.lost) + ", truncated " + std::to_string(total.truncated)
        + ", corrupted " + std::to_string(total.corrupted) + ", duplicated " + std::to_string(total.duplicated) + ",");
    lines.push_back("  reordered " + std::to_string(total.reordered) + ", late " + std::to_string(total.late)
        + ", foreign " + std::to_string(total.foreign) + ", active sensing dropped "
        + std::to_string(total.activeSensing));
    // More than 3125 bytes/s cannot come over a MIDI cable; otherwise the share is shown in whole
    // percent, with 2500 giving 80%.
    if (bestRate > kWireBytesPerSecond)
        lines.push_back("  Throughput: " + Thousands(bestRate) + " bytes/s, more than a MIDI cable's "
            + Thousands(kWireBytesPerSecond) + ": no plain MIDI wire on this link");
    else if (bestRate > 0)
        lines.push_back("  Throughput: " + Thousands(bestRate) + " bytes/s of " + Thousands(kWireBytesPerSecond) + " ("
            + std::to_string(bestRate * 100 / kWireBytesPerSecond) + "%)");
    else
        lines.push_back("  Throughput: not measured");

    const auto& s = result.suggested;
    // With all three suggestions empty, no settings line is written.
    if (!s[0] && !s[1] && !s[2]) {
        lines.push_back("  Nothing was clean at 100 mS: the intervals stay as they are.");
        return lines;
    }
    // A missing value is shown as unchanged, matching useMeasuredValues, which leaves that
    // interval alone.
    auto value = [](const std::optional<int>& v) { return v ? std::to_string(*v) + " mS" : std::string("unchanged"); };
    lines.push_back("  Measured values: User Program Bank " + value(s[0]) + ", Mix Banks " + value(s[1])
        + ", Effect Banks " + value(s[2]) + ".");
    return lines;
}

} // namespace tonesmith
