/*
 * Simulates the module on a MIDI port. receive() splits incoming bytes into SysEx frames and
 * channel messages. Frames go to ModuleModel, or straight back in loop mode, and each reply passes
 * through answerBytes(), which applies the configured faults, then transmit(), which emits send()
 * at once or queues the reply on wire_ until its paced due time. Channel messages only update the
 * log and the sounding-note bitsets. All timing reads clock_, and scheduled callbacks carry
 * generation_ or heldId_, so a clock change or an early release makes them do nothing.
 */
#include "simulator/module_simulator.h"

#include <algorithm>
#include <utility>

namespace tonesmith {

namespace {

// Messages the module answers with a dump or its identity.
bool IsRequest(const SysexMessage& message)
{
    const auto& b = message.bytes();
    // A six-byte universal identity request; the device byte at [2] is not checked.
    if (b.size() == 6 && b[1] == 0x7E && b[3] == 0x06 && b[4] == 0x01) return true;
    // Only frames with the family header can be dump requests, and the opcode then decides which.
    const bool family = b.size() >= 7 && b[1] == 0x00 && b[2] == 0x00 && b[3] == 0x0E && b[4] == 0x0E;
    if (!family) return false;
    switch (message.opcode()) {
    case opcode::UserProgramRequest:
    case opcode::EditProgramRequest:
    case opcode::UserEffectsRequest:
    case opcode::EditEffectsRequest:
    case opcode::GlobalRequest:
    case opcode::MixRequest:
        return true;
    default:
        return false;
    }
}

} // namespace

ModuleSimulator::ModuleSimulator(std::uint32_t seed, QObject* parent)
    : QObject(parent), model_(seed), random_(static_cast<std::uint64_t>(seed) ^ 0xFA017ull)
{
}

void ModuleSimulator::setClock(WireClock* clock)
{
    // nullptr falls back to ownClock_; setting the current clock again changes nothing.
    WireClock* next = clock ? clock : &ownClock_;
    if (next == clock_) return;
    // Times kept so far move into the new clock's count.
    const std::int64_t shift = next->nowUs() - clock_->nowUs();
    for (Outgoing& o : wire_)
        o.dueUs += shift;
    wireFreeUs_ += shift;
    bufferEmptyUs_ += shift;
    if (lastAnswerEndUs_ >= 0) lastAnswerEndUs_ += shift;
    clock_ = next;
    // Raising the generation turns pump callbacks already on the old clock into no-ops, so the
    // pump is forgotten and scheduled again on the new clock.
    ++generation_;
    pumpDueUs_ = -1;
    schedulePump();
    // A held answer gets a fresh id and a full hold time on the new clock; its old timer sees a
    // different heldId_ and does nothing.
    if (held_) {
        const int id = ++heldId_;
        clock_->callAfterMs(faults_.reorderHoldMs, this, [this, id]() {
            if (heldId_ == id) releaseHeld();
        });
    }
}

void ModuleSimulator::receive(const std::vector<std::uint8_t>& message)
{
    for (const std::uint8_t b : message) {
        // Every byte, realtime ones included, must get through the receive buffer before it is
        // parsed.
        if (!takeByte()) continue; // lost in a full receive buffer
        if (b >= 0xF8) {
            // Realtime bytes may sit anywhere, even inside a SysEx; a cable passes them on.
            if (loop_ && !recovering()) answerBytes({b});
            continue;
        }
        if (b == 0xF0) {
            // An F0 starts a new frame even inside one, dropping the unfinished bytes, and ends
            // any running status.
            partial_.assign(1, b);
            inSysex_ = true;
            channel_.clear();
            continue;
        }
        // Outside a SysEx every byte is channel traffic; inside one, a channel status byte drops
        // the frame and starts a channel message.
        if (!inSysex_ || (b >= 0x80 && b < 0xF0)) {
            // Notes and controllers are played, never answered; other system bytes are ignored.
            inSysex_ = false;
            partial_.clear();
            channelByte(b);
            continue;
        }
        if (b == 0xF7) {
            partial_.push_back(b);
            inSysex_ = false;
            // partial_ is moved out and left empty for the next frame.
            frameReceived(SysexMessage(std::exchange(partial_, {})));
            continue;
        }
        if (b & 0x80) {
            // Any other status byte ends a SysEx without its F7: the frame is dropped.
            inSysex_ = false;
            partial_.clear();
            continue;
        }
        if (partial_.size() >= kMaxFrame) {
            // Far longer than any dump: an F7 went missing. Wait for the next F0.
            inSysex_ = false;
            partial_.clear();
            continue;
        }
        partial_.push_back(b);
    }
}

bool ModuleSimulator::takeByte()
{
    // With no buffer size set, no byte is lost.
    if (faults_.receiveBuffer <= 0) return true;
    const std::int64_t now = clock_->nowUs();
    const std::int64_t perByte = std::max(1, faults_.readUsPerByte);
    const std::int64_t readFrom = std::max(now, bufferEmptyUs_);
    // Unread bytes are the backlog time divided by the read time, rounded up: at 320 us a byte
    // with the buffer emptying 1,000 us from now, 4 bytes are unread, so a 4-byte buffer drops
    // this one.
    const std::int64_t unread = (readFrom - now + perByte - 1) / perByte;
    if (unread >= faults_.receiveBuffer) {
        ++lostBytes_;
        return false;
    }
    // An accepted byte adds one read time after the backlog, or after now if the buffer was empty.
    bufferEmptyUs_ = readFrom + perByte;
    return true;
}

bool ModuleSimulator::recovering() const
{
    // Recovery lasts recoveryMs past the last answer's end, which for a paced answer lies in the
    // future: with 50 ms and an end at 1,000,000 us, frames before 1,050,000 us are ignored.
    // Before the first answer nothing is ignored.
    return faults_.recoveryMs > 0 && lastAnswerEndUs_ >= 0
        && clock_->nowUs() < lastAnswerEndUs_ + std::int64_t {faults_.recoveryMs} * 1000;
}

void ModuleSimulator::frameReceived(SysexMessage message)
{
    // A cable echoes everything; the module ignores only requests while it recovers.
    if ((loop_ || IsRequest(message)) && recovering()) {
        ++ignoredRequests_;
        return;
    }
    if (loop_) {
        // The echoed frame skips both corruption and the model.
        answerBytes(std::move(message.bytes()));
        return;
    }
    // The corruption happens before the model sees the frame, so the stored copy keeps the altered
    // byte.
    corruptStore(message);
    const auto replies = model_.handle(message);
    for (const auto& reply : replies)
        answer(reply);
}

void ModuleSimulator::corruptStore(SysexMessage& message)
{
    if (faults_.corruptStores <= 0) return;
    const int op = message.opcode();
    // Only stores into user memory count: user programs and effects, and mixes numbered below
    // kEditMixNumber, and only when dumpKind() is not None.
    const bool userStore = (op == opcode::UserProgramDump || op == opcode::UserEffectsDump
                               || (op == opcode::MixDump && message.number() < kEditMixNumber))
        && message.dumpKind() != DumpKind::None;
    if (!userStore) return;
    // Each corrupted store uses up one from the count.
    --faults_.corruptStores;
    // A data byte in the middle of the packed data, changed but still seven bits.
    auto& b = message.bytes()[message.size() / 2];
    b = static_cast<std::uint8_t>(b ^ 0x01);
}

void ModuleSimulator::channelByte(std::uint8_t b)
{
    // A system byte outside a SysEx discards any channel message in progress.
    if (b >= 0xF0) {
        channel_.clear();
        return;
    }
    if (b & 0x80) {
        channel_.assign(1, b);
        return;
    }
    if (channel_.empty()) return; // data without a status
    channel_.push_back(b);
    const int kind = channel_[0] & 0xF0;
    // Program change and channel pressure carry one data byte; the other kinds carry two.
    const std::size_t length = (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
    if (channel_.size() < length) return;
    playChannelMessage(channel_);
    // Keeping only the status lets the next data bytes form another message: 90 3C 40 3E 40 plays
    // two note-ons.
    channel_.resize(1); // running status
}

void ModuleSimulator::playChannelMessage(const std::vector<std::uint8_t>& m)
{
    // A long session on the JACK ports must not grow without end: the older half goes.
    if (channelLog_.size() >= kMaxChannelLog)
        channelLog_.erase(channelLog_.begin(), channelLog_.begin() + kMaxChannelLog / 2);
    // Trimming drops the oldest 4,096 of 8,192 entries at once, so once filled the log stays
    // between half and full.
    channelLog_.push_back(m);
    // In loop mode the rebuilt message goes back with running status written out.
    if (loop_ && !recovering()) answerBytes(m);
    const int kind = m[0] & 0xF0;
    auto& notes = sounding_[static_cast<std::size_t>(m[0] & 0x0F)];
    // A note-on with velocity 0 falls to the next branch and stops the note.
    if (kind == 0x90 && m[2] > 0)
        notes.set(m[1]);
    else if (kind == 0x80 || kind == 0x90)
        notes.reset(m[1]);
    else if (kind == 0xB0 && (m[1] == 123 || m[1] == 120))
        notes.reset();
}

bool ModuleSimulator::sounding(int channel, int note) const
{
    // Out-of-range arguments answer false instead of indexing past the arrays.
    if (channel < 0 || channel > 15 || note < 0 || note > 127) return false;
    return sounding_[static_cast<std::size_t>(channel)].test(static_cast<std::size_t>(note));
}

std::vector<int> ModuleSimulator::soundingNotes(int channel) const
{
    std::vector<int> out;
    for (int n = 0; n < 128; ++n)
        if (sounding(channel, n)) out.push_back(n);
    return out;
}

int ModuleSimulator::soundingCount() const
{
    int count = 0;
    for (const auto& notes : sounding_)
        count += static_cast<int>(notes.count());
    return count;
}

void ModuleSimulator::answer(const SysexMessage& reply)
{
    answerBytes(reply.bytes());
}

void ModuleSimulator::answerBytes(std::vector<std::uint8_t> bytes)
{
    // The fault draws come from the seeded generator in this fixed order: drop, truncate,
    // duplicate, late, junk, reorder.
    if (random_.chance(faults_.dropRate)) return;
    if (bytes.size() > 2 && bytes.front() == 0xF0 && random_.chance(faults_.truncateRate)) {
        // Keep the header and part of the data, then close the frame.
        const int keep = random_.range(1, static_cast<int>(bytes.size()) - 2);
        bytes.resize(static_cast<std::size_t>(keep));
        bytes.push_back(0xF7);
    }
    const int copies = random_.chance(faults_.duplicateRate) ? 2 : 1;
    const bool late = random_.chance(faults_.lateRate);
    const bool withJunk = random_.chance(faults_.junkRate);
    // Only a pair swaps: the answer after a held one releases it.
    const bool hold = !late && !held_ && random_.chance(faults_.reorderRate);

    // deliver holds its own copy of the possibly truncated bytes, so it can run later from a timer
    // or from held_; each run sends the flood and any junk first.
    auto deliver = [this, bytes, copies, withJunk]() {
        for (int i = 0; i < faults_.activeSensingFlood; ++i)
            transmit({0xFE});
        if (withJunk) transmit(junk());
        for (int i = 0; i < copies; ++i)
            transmit(bytes);
    };
    if (late) {
        // lateCount_ keeps the answer counted by pendingAnswers() until its timer fires; a late
        // answer does not release a held one.
        ++lateCount_;
        clock_->callAfterMs(std::max(0, faults_.lateMs), this, [this, deliver]() {
            --lateCount_;
            deliver();
        });
        return;
    }
    if (hold) {
        held_ = deliver;
        // The id lets releaseHeld() disarm this timer: an earlier release raises heldId_ and the
        // timer then does nothing.
        const int id = ++heldId_;
        clock_->callAfterMs(std::max(0, faults_.reorderHoldMs), this, [this, id]() {
            if (heldId_ == id) releaseHeld();
        });
        return;
    }
    deliver();
    // Releasing after delivering is what swaps the pair: the held answer goes out after this one.
    releaseHeld();
}

void ModuleSimulator::releaseHeld()
{
    if (!held_) return;
    ++heldId_;
    // held_ is cleared before its bytes go out, so pendingAnswers() no longer counts it.
    const auto deliver = std::exchange(held_, nullptr);
    deliver();
}

void ModuleSimulator::transmit(std::vector<std::uint8_t> bytes)
{
    if (bytes.empty()) return;
    const std::int64_t now = clock_->nowUs();
    // Unpaced with nothing queued, the bytes go out during this call and the answer ends now.
    if (!pacing_ && wire_.empty()) {
        lastAnswerEndUs_ = now;
        emit send(std::move(bytes));
        return;
    }
    // A message starts when the wire is free and is due when its last byte has crossed: 100 bytes
    // on an idle wire at t=0 are due at 32,000 us. Unpaced messages queue behind paced ones with
    // zero length, keeping their order.
    const std::int64_t start = std::max(now, wireFreeUs_);
    wireFreeUs_ = start + static_cast<std::int64_t>(bytes.size()) * (pacing_ ? kMicrosecondsPerByte : 0);
    lastAnswerEndUs_ = wireFreeUs_;
    wire_.push_back({std::move(bytes), wireFreeUs_});
    // With no pump scheduled, pumpWire() sends what is already due and schedules the rest.
    if (pumpDueUs_ < 0) pumpWire();
}

void ModuleSimulator::schedulePump()
{
    if (wire_.empty()) return;
    const std::int64_t due = wire_.front().dueUs;
    if (pumpDueUs_ >= 0 && pumpDueUs_ <= due) return; // one comes in time already
    pumpDueUs_ = due;
    // The callback is ignored if the clock has changed since or another pump time has replaced
    // this one.
    clock_->callAt(due, this, [this, due, generation = generation_]() {
        if (generation != generation_ || pumpDueUs_ != due) return;
        pumpDueUs_ = -1;
        pumpWire();
    });
}

void ModuleSimulator::pumpWire()
{
    const std::int64_t now = clock_->nowUs();
    // Due times never decrease along wire_, since each starts at or after wireFreeUs_, so stopping
    // at the first future entry leaves nothing due behind it.
    while (!wire_.empty() && wire_.front().dueUs <= now) {
        auto bytes = std::move(wire_.front().bytes);
        wire_.pop_front();
        emit send(std::move(bytes));
    }
    schedulePump();
}

std::vector<std::uint8_t> ModuleSimulator::junk()
{
    // The kind and then its contents are drawn from the same seeded generator as the faults.
    switch (random_.range(0, 3)) {
    case 0: {
        // Data bytes without a status byte.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(random_.range(1, 6)));
        for (auto& b : out)
            b = static_cast<std::uint8_t>(random_.range(0, 0x7F));
        return out;
    }
    case 1:
        // A note-on with velocity 64 on the first channel, its key drawn from 36..96.
        return {0x90, static_cast<std::uint8_t>(random_.range(36, 96)), 0x40};
    case 2: {
        // Another maker's SysEx, long enough to reach the editor's recognition.
        std::vector<std::uint8_t> out {0xF0, 0x43, 0x10, 0x4C};
        for (int i = 0; i < 16; ++i)
            out.push_back(static_cast<std::uint8_t>(random_.range(0, 0x7F)));
        out.push_back(0xF7);
        return out;
    }
    default: {
        // The family's header with an opcode the catalogue does not have.
        std::vector<std::uint8_t> out {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x7A, 0x00};
        for (int i = 0; i < 12; ++i)
            out.push_back(static_cast<std::uint8_t>(random_.range(0, 0x7F)));
        out.push_back(0xF7);
        return out;
    }
    }
}

} // namespace tonesmith
