/*
 * Keeps a bounded ring of recorded messages, each given a sequence number. record appends under
 * the lock and then evicts from the front until both bounds hold. since hands out shared pointers
 * to the entries from a given sequence on. clear empties the ring but keeps the counter running,
 * so a reader's next sequence stays meaningful.
 */
#include "midi/midi_traffic.h"

#include <QDateTime>

namespace tonesmith {

std::shared_ptr<TrafficEntry> MidiTraffic::record(
    MidiDirection direction, const QString& port, const std::vector<std::uint8_t>& bytes, bool dropped)
{
    // Copying and the clock stay outside the lock; evicted entries are freed outside it as well.
    auto entry = std::make_shared<TrafficEntry>();
    entry->msecsSinceEpoch = QDateTime::currentMSecsSinceEpoch();
    entry->direction = direction;
    entry->port = port;
    entry->bytes = bytes;
    entry->dropped.store(dropped, std::memory_order_relaxed);
    std::vector<std::shared_ptr<TrafficEntry>> evicted;
    {
        std::lock_guard lock(mutex_);
        entry->sequence = nextSequence_++;
        bytes_ += cost(*entry);
        ring_.push_back(entry);
        // Example: with a bound of 3 messages and sequences 0..2 held, recording 3 evicts 0 and
        // firstKept_ becomes 1. An entry whose cost alone exceeds the byte bound evicts
        // everything, itself included, and is still returned.
        while (!ring_.empty() && (ring_.size() > maxMessages_ || bytes_ > maxBytes_)) {
            bytes_ -= cost(*ring_.front());
            evicted.push_back(std::move(ring_.front()));
            ring_.pop_front();
        }
        firstKept_ = ring_.empty() ? nextSequence_ : ring_.front()->sequence;
    }
    return entry;
}

MidiTraffic::Batch MidiTraffic::since(std::uint64_t next) const
{
    Batch batch;
    std::lock_guard lock(mutex_);
    batch.firstKept = firstKept_;
    if (ring_.empty() || next >= nextSequence_) return batch;
    const std::uint64_t from = std::max(next, firstKept_);
    batch.added.reserve(static_cast<std::size_t>(nextSequence_ - from));
    // Sequences in the ring are consecutive, so an entry's position is its sequence minus
    // firstKept_. Example: with firstKept_ 10, next 12 starts at index 2, and next 5 starts at 0.
    for (auto it = ring_.begin() + static_cast<std::ptrdiff_t>(from - firstKept_); it != ring_.end(); ++it)
        batch.added.push_back(*it);
    return batch;
}

void MidiTraffic::clear()
{
    // Declared before the lock, so the old entries are destroyed after the lock is released.
    std::deque<std::shared_ptr<TrafficEntry>> gone;
    std::lock_guard lock(mutex_);
    gone.swap(ring_);
    bytes_ = 0;
    firstKept_ = nextSequence_;
}

std::size_t MidiTraffic::count() const
{
    std::lock_guard lock(mutex_);
    return ring_.size();
}

std::size_t MidiTraffic::byteCount() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

void MidiTraffic::setLimits(std::size_t messages, std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    maxMessages_ = messages ? messages : kMaxMessages;
    maxBytes_ = bytes ? bytes : kMaxBytes;
}

} // namespace tonesmith
