/*
 * Simulates a drum module on the MIDI wire: it holds a program dump and a set-up dump filled from
 * a seeded random source, answers requests with them, keeps valid dumps sent to it, and plays pad
 * notes. Incoming bytes go through receive, which assembles SysEx messages, on to handle. Outgoing
 * bytes go through answer, which can inject faults, then transmit, which emits send at once or
 * queues them on a paced wire that pumpWire drains with a single-shot timer. Counters track
 * answered and refused messages.
 */
#include "simulator/dm_simulator.h"

#include <algorithm>
#include <utility>

#include "codec/dm_layout.h"

namespace tonesmith {

namespace {

// Every byte starts as random 7-bit data, then the seven header bytes and the closing F7 are
// written over it; byte 5 is the channel, 0 until setChannel.
std::vector<std::uint8_t> Seeded(std::size_t length, int modelByte, int opcode, sim::SimRandom& random)
{
    std::vector<std::uint8_t> m(length);
    for (auto& b : m)
        b = static_cast<std::uint8_t>(random.range(0, 0x7F));
    m[0] = 0xF0;
    m[1] = 0x00;
    m[2] = 0x00;
    m[3] = 0x0E;
    m[4] = static_cast<std::uint8_t>(modelByte);
    m[5] = 0;
    m[6] = static_cast<std::uint8_t>(opcode);
    m.back() = 0xF7;
    return m;
}

} // namespace

DmSimulator::DmSimulator(int modelByte, std::uint32_t seed, QObject* parent)
    : QObject(parent), model_(modelByte & 0x7F), random_(static_cast<std::uint64_t>(seed) ^ 0xD305ull)
{
    program_ = Seeded(dm::kProgramLength, model_, dm::kProgramDump, random_);
    static const char* names[] = {"Rock Kit", "Jazz Brushes", "Big Room", "Electro 808", "Tight Funk"};
    dm::SetName(program_, names[random_.range(0, 4)]);
    dm::SetRoot(program_, random_.range(0, dm::kRootMaximum));
    for (int p = 0; p < dm::kPadCount; ++p)
        dm::SetPadStored(program_, p, random_.range(0, 45));
    // Reseal runs after every edit of the program's bytes.
    dm::Reseal(program_);
    setup_ = Seeded(dm::kSetupLength, model_, dm::kSetupDump, random_);
    dm::Reseal(setup_);
    clock_.start();
    wireTimer_.setSingleShot(true);
    connect(&wireTimer_, &QTimer::timeout, this, &DmSimulator::pumpWire);
}

void DmSimulator::setChannel(int channel)
{
    // Both dumps carry the channel in byte 5, the same byte handle checks on each incoming
    // message.
    channel_ = channel & 0x0F;
    program_[5] = static_cast<std::uint8_t>(channel_);
    setup_[5] = static_cast<std::uint8_t>(channel_);
}

void DmSimulator::receive(const std::vector<std::uint8_t>& bytes)
{
    for (const std::uint8_t b : bytes) {
        // Real-time bytes are skipped even in the middle of a SysEx, so they never split a
        // message.
        if (b >= 0xF8) continue;
        // A new F0 drops any unfinished message without counting a refusal.
        if (b == 0xF0) {
            partial_.assign(1, b);
            inSysex_ = true;
            continue;
        }
        if (!inSysex_) continue;
        if (b == 0xF7) {
            partial_.push_back(b);
            inSysex_ = false;
            handle(std::exchange(partial_, {}));
            continue;
        }
        // A status byte inside a message, or one past kFileLength, aborts it and counts one
        // refusal.
        if ((b & 0x80) || partial_.size() > dm::kFileLength) {
            inSysex_ = false;
            partial_.clear();
            ++refused_;
            continue;
        }
        partial_.push_back(b);
    }
}

void DmSimulator::handle(const std::vector<std::uint8_t>& m)
{
    if (log_.size() < 4096) log_.push_back(m);
    // A message counts only with manufacturer bytes 00 00 0E and this model and channel.
    const bool ours = m.size() >= 8 && m[1] == 0 && m[2] == 0 && m[3] == 0x0E && m[4] == model_ && m[5] == channel_;
    if (!ours) {
        ++refused_;
        return;
    }
    // A request is the seven header bytes plus F7, exactly 8 bytes.
    if (m.size() == 8 && m[6] == dm::kGetProgram) {
        ++answered_;
        answer(program_);
        return;
    }
    if (m.size() == 8 && m[6] == dm::kGetSetup) {
        ++answered_;
        answer(setup_);
        return;
    }
    const dm::Kind kind = dm::Classify(m);
    // A received dump replaces the stored one only when kind, opcode and checksum all agree.
    if (kind == dm::Kind::Program && m[6] == dm::kProgramDump && dm::ChecksumRight(m)) {
        program_ = m;
        return;
    }
    if (kind == dm::Kind::Setup && m[6] == dm::kSetupDump && dm::ChecksumRight(m)) {
        setup_ = m;
        return;
    }
    ++refused_;
}

void DmSimulator::hitPad(int pad, int velocity)
{
    const std::optional<int> note = dm::PadNote(program_, pad);
    if (!note) return;
    const auto status = static_cast<std::uint8_t>(0x90 | channel_);
    // Velocity 0 would read as a note-off, hence the floor of 1.
    transmit({status, static_cast<std::uint8_t>(*note), static_cast<std::uint8_t>(std::clamp(velocity, 1, 127))});
    transmit({static_cast<std::uint8_t>(0x80 | channel_), static_cast<std::uint8_t>(*note), 0x40});
}

void DmSimulator::answer(std::vector<std::uint8_t> bytes)
{
    // A dropped answer was already counted as answered.
    if (random_.chance(faults_.dropRate)) return;
    if (bytes.size() > 2 && random_.chance(faults_.truncateRate)) {
        // Keeps at most size−2 bytes before adding F7, so the cut message is always shorter than
        // the original yet still closed.
        bytes.resize(static_cast<std::size_t>(random_.range(1, static_cast<int>(bytes.size()) - 2)));
        bytes.push_back(0xF7);
    }
    const int copies = random_.chance(faults_.duplicateRate) ? 2 : 1;
    const bool withJunk = random_.chance(faults_.junkRate);
    // Captured by value so a late delivery still works after answer returns: first the
    // active-sensing flood, then a foreign SysEx, then one or two copies.
    auto deliver = [this, bytes, copies, withJunk]() {
        for (int i = 0; i < faults_.activeSensingFlood; ++i)
            transmit({0xFE});
        if (withJunk) transmit({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
        for (int i = 0; i < copies; ++i)
            transmit(bytes);
    };
    if (random_.chance(faults_.lateRate)) {
        QTimer::singleShot(std::max(0, faults_.lateMs), this, deliver);
        return;
    }
    deliver();
}

void DmSimulator::transmit(std::vector<std::uint8_t> bytes)
{
    // Unpaced with nothing queued goes out at once; otherwise it queues so order behind pending
    // bytes holds.
    if (!pacing_ && wire_.empty()) {
        emit send(std::move(bytes));
        return;
    }
    const qint64 now = clock_.nsecsElapsed() / 1000;
    const qint64 start = std::max(now, wireFreeUs_);
    // Due when the wire would finish the message; at k microseconds a byte, a 3-byte note on an
    // idle wire is due 3k microseconds from now.
    wireFreeUs_ = start + static_cast<qint64>(bytes.size()) * (pacing_ ? ModuleSimulator::kMicrosecondsPerByte : 0);
    wire_.push_back({std::move(bytes), wireFreeUs_});
    if (!wireTimer_.isActive()) pumpWire();
}

void DmSimulator::pumpWire()
{
    const qint64 now = clock_.nsecsElapsed() / 1000;
    while (!wire_.empty() && wire_.front().dueUs <= now) {
        auto bytes = std::move(wire_.front().bytes);
        wire_.pop_front();
        emit send(std::move(bytes));
    }
    // Rounds up to whole milliseconds so the timer never fires early: 1500 microseconds ahead
    // waits 2 ms.
    if (!wire_.empty()) wireTimer_.start(static_cast<int>((wire_.front().dueUs - now + 999) / 1000));
}

} // namespace tonesmith
