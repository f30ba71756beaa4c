// The link test's judge on arbitrary streams: the first byte splits the input into what was sent
// and what came back, each cut into messages at F7 and stamped a byte time apart. Traps when a
// count goes negative, when more arrive than were sent, or when more whole bytes are counted than
// came back.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "file_recipe.h"
#include "troubleshoot/link_compare.h"

using namespace tonesmith;
using namespace tonesmith::fuzz;

namespace {

std::vector<std::vector<std::uint8_t>> Cut(std::span<const std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>> out(1);
    for (const std::uint8_t b : bytes) {
        out.back().push_back(b);
        if (b == 0xF7 || b == 0xFE) out.emplace_back();
    }
    if (out.back().empty()) out.pop_back();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(data[0] * 4u, size - 1);
    const std::span<const std::uint8_t> all(data + 1, size - 1);
    std::vector<LinkSent> sent;
    std::int64_t t = 0;
    for (auto& m : Cut(all.first(split))) {
        LinkSent s;
        s.length = m.size();
        s.keyLength = (m.size() & 1) ? kLoopKeyLength : 7;
        s.bytes = std::move(m);
        s.sentUs = t;
        s.dueUs = t + 5000;
        t += static_cast<std::int64_t>(s.length) * kWireUsPerByte;
        sent.push_back(std::move(s));
    }
    std::vector<LinkReceived> got;
    std::int64_t received = 0;
    t = 0;
    for (auto& m : Cut(all.subspan(split))) {
        t += static_cast<std::int64_t>(m.size()) * kWireUsPerByte;
        received += static_cast<std::int64_t>(m.size());
        got.push_back({std::move(m), t});
    }
    const LinkTally r = CompareLink(sent, got);
    Check(r.expected == static_cast<int>(sent.size()));
    Check(r.arrived >= 0 && r.arrived <= r.expected && r.lost == r.expected - r.arrived);
    Check(r.truncated + r.corrupted <= r.arrived && r.late <= r.arrived && r.reordered <= r.arrived);
    Check(r.arrived + r.duplicated + r.foreign + r.activeSensing == static_cast<int>(got.size()));
    Check(r.wholeBytes >= 0 && r.wholeBytes <= received);
    Check(r.bytesPerSecond() >= 0);

    GapRun run {"fuzz", {}};
    for (const int gap : kLinkGapsMs)
        run.steps.push_back({gap, r});
    const auto interval = SuggestedIntervalMs(FastestCleanGap(run));
    Check(!interval || (*interval >= kLowestIntervalMs && *interval <= kHighestIntervalMs));
    LinkResult result;
    result.mode = LinkMode::Loop;
    result.runs = {run};
    SuggestIntervals(result);
    Check(!LinkReport(result).empty());
    return 0;
}
