#pragma once
// Every MIDI message that crosses a port, for the MIDI monitor: the inputs' post and the output's
// sends tap it. Not recording, a tap costs one atomic load; recording, it copies the bytes, a time,
// the direction and the port into a bounded ring under a short lock (any thread may record).
// The device registry owns the one recorder and hands it to every port it makes.

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tonesmith {

enum class MidiDirection : std::uint8_t { In, Out };

struct TrafficEntry {
    std::uint64_t sequence = 0;
    std::int64_t msecsSinceEpoch = 0;
    MidiDirection direction = MidiDirection::In;
    QString port;
    std::vector<std::uint8_t> bytes;
    // Set when the port discarded the message (status filter, SysEx delivery off, closed output,
    // failed write); an output learns it after the entry is recorded.
    std::atomic<bool> dropped {false};
};
using TrafficEntryPtr = std::shared_ptr<const TrafficEntry>;

class MidiTraffic {
public:
    static constexpr std::size_t kMaxMessages = 50000;
    static constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;

    MidiTraffic() = default;
    MidiTraffic(const MidiTraffic&) = delete;
    MidiTraffic& operator=(const MidiTraffic&) = delete;

    bool recording() const { return recording_.load(std::memory_order_relaxed); }
    void setRecording(bool on) { recording_.store(on, std::memory_order_relaxed); }

    // Returns the entry so that a sender can mark it dropped when its write fails.
    std::shared_ptr<TrafficEntry> record(
        MidiDirection direction, const QString& port, const std::vector<std::uint8_t>& bytes, bool dropped);

    struct Batch {
        std::uint64_t firstKept = 0; // older sequences were pushed out by the bounds or cleared
        std::vector<TrafficEntryPtr> added;
    };
    // The entries from sequence `next` on.
    Batch since(std::uint64_t next) const;
    void clear();
    std::size_t count() const;
    // What the bounds count: the bytes plus each entry's own size.
    std::size_t byteCount() const;
    // Tests narrow the bounds; 0 restores the default of either.
    void setLimits(std::size_t messages, std::size_t bytes);

private:
    static std::size_t cost(const TrafficEntry& e) { return e.bytes.size() + sizeof(TrafficEntry); }

    std::atomic<bool> recording_ {false};
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<TrafficEntry>> ring_;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t firstKept_ = 0;
    std::size_t bytes_ = 0;
    std::size_t maxMessages_ = kMaxMessages;
    std::size_t maxBytes_ = kMaxBytes;
};

} // namespace tonesmith
