#pragma once
// The simulated module as a QObject: bytes in through receive(), answers out through send().
// Without pacing and without a late-answer fault, answers are emitted before receive() returns;
// a port adapter that must not be re-entered connects to send() with Qt::QueuedConnection.
// In loop mode it is a cable from the editor's output to its input instead: every message comes
// back, paced and faulted as answers are. All its timing reads one WireClock, which tests replace.

#include <QObject>

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "simulator/dump_bits.h"
#include "simulator/module_model.h"
#include "simulator/wire_clock.h"

namespace tonesmith {

// Faults applied to the module's answers. Rates are probabilities 0..1 drawn from the seeded
// generator (1 = every answer); the flood count is exact.
struct SimulatorFaults {
    double dropRate = 0.0; // the answer is not sent
    double truncateRate = 0.0; // the answer loses part of its data (still ends with F7)
    double duplicateRate = 0.0; // the answer is sent twice
    double lateRate = 0.0; // the answer comes lateMs later
    int lateMs = 1500;
    double junkRate = 0.0; // stray bytes and foreign messages go out ahead of the answer
    int activeSensingFlood = 0; // this many single-byte 0xFE messages ahead of each answer
    int corruptStores = 0; // the next this many user-memory stores keep one data byte altered
    double reorderRate = 0.0; // the answer is held back and goes out after the next one
    int reorderHoldMs = 200; // a held answer no other follows goes out this much later
    // Bytes arriving faster than the module reads them (one per readUsPerByte) fill a buffer of
    // this many bytes; what arrives while it is full is lost. 0: no limit.
    int receiveBuffer = 0;
    int readUsPerByte = 320;
    int recoveryMs = 0; // requests within this long after an answer has left are ignored
};

class ModuleSimulator : public QObject {
    Q_OBJECT
public:
    // MIDI wire speed: 31,250 baud, 10 bits a byte.
    static constexpr int kMicrosecondsPerByte = 320;

    explicit ModuleSimulator(std::uint32_t seed = 1, QObject* parent = nullptr);

    // The clock of the wire, late and held answers and the recovery time; nullptr goes back to
    // the simulator's own steady clock. Set it before any traffic: answers already waiting are
    // moved to the new clock.
    void setClock(WireClock* clock);
    WireClock& clock() const { return *clock_; }

    // A loop cable instead of the module: messages come back unchanged but for the faults.
    void setLoop(bool on) { loop_ = on; }
    bool loop() const { return loop_; }

    // Bytes from the editor: one or more whole messages, or pieces of one; realtime bytes and
    // channel messages are accepted and ignored.
    void receive(const std::vector<std::uint8_t>& message);

    // Paced answers leave one by one, each when its last byte would have crossed a MIDI cable.
    void setPacing(bool on) { pacing_ = on; }
    bool pacing() const { return pacing_; }
    void setFaults(const SimulatorFaults& faults) { faults_ = faults; }
    const SimulatorFaults& faults() const { return faults_; }

    const ModuleModel& model() const { return model_; }
    ModuleMode mode() const { return model_.mode(); }
    const SysexMessage& editProgram(int buffer) const { return model_.editProgram(buffer); }
    const SysexMessage& editMix() const { return model_.editMix(); }
    const SysexMessage& editEffects(int buffer) const { return model_.editEffects(buffer); }
    const SysexMessage& globalDump() const { return model_.globalDump(); }
    const SysexMessage& userProgram(int n) const { return model_.userProgram(n); }
    const SysexMessage& userMix(int n) const { return model_.userMix(n); }
    const SysexMessage& userEffects(int n) const { return model_.userEffects(n); }

    // Answers still waiting for the wire, for a late fault or held for a reorder.
    int pendingAnswers() const { return static_cast<int>(wire_.size()) + lateCount_ + (held_ ? 1 : 0); }
    // Bytes the receive buffer lost and requests the recovery time ignored, since construction.
    int lostBytes() const { return lostBytes_; }
    int ignoredRequests() const { return ignoredRequests_; }

    // Notes the module is sounding: a note-on with a velocity starts one, a note-off, a note-on
    // with velocity 0, all notes off (123) or all sound off (120) on its channel stops it.
    bool sounding(int channel, int note) const;
    std::vector<int> soundingNotes(int channel) const;
    int soundingCount() const;
    // The channel messages received, whole, in order (running status written out); the latest
    // kMaxChannelLog at most.
    static constexpr std::size_t kMaxChannelLog = 8192;
    const std::vector<std::vector<std::uint8_t>>& channelMessages() const { return channelLog_; }
    void clearChannelMessages() { channelLog_.clear(); }

signals:
    void send(std::vector<std::uint8_t> message);

private:
    bool takeByte();
    void frameReceived(SysexMessage message);
    bool recovering() const;
    void answer(const SysexMessage& reply);
    void answerBytes(std::vector<std::uint8_t> bytes);
    void releaseHeld();
    void transmit(std::vector<std::uint8_t> bytes);
    void schedulePump();
    void pumpWire();
    void channelByte(std::uint8_t b);
    void playChannelMessage(const std::vector<std::uint8_t>& m);
    std::vector<std::uint8_t> junk();
    void corruptStore(SysexMessage& message);

    ModuleModel model_;
    sim::SimRandom random_;
    SimulatorFaults faults_;
    bool pacing_ = false;
    static constexpr std::size_t kMaxFrame = 4096;
    std::vector<std::uint8_t> partial_; // an unfinished F0 ... frame
    bool inSysex_ = false;
    std::vector<std::uint8_t> channel_; // the channel message being read; [0] is its status
    std::array<std::bitset<128>, 16> sounding_ {};
    std::vector<std::vector<std::uint8_t>> channelLog_;

    bool loop_ = false;

    SteadyWireClock ownClock_;
    WireClock* clock_ = &ownClock_;
    // Calls scheduled on a clock carry the generation they were made in; a change of clock
    // leaves the old ones without effect.
    int generation_ = 0;

    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        std::int64_t dueUs;
    };
    std::deque<Outgoing> wire_;
    std::int64_t wireFreeUs_ = 0;
    std::int64_t pumpDueUs_ = -1; // when the scheduled pump runs; -1 none
    int lateCount_ = 0;
    std::function<void()> held_; // a reordered answer waiting for the next
    int heldId_ = 0;
    std::int64_t bufferEmptyUs_ = 0; // when the receive buffer has been read to the end
    std::int64_t lastAnswerEndUs_ = -1;
    int lostBytes_ = 0;
    int ignoredRequests_ = 0;
};

} // namespace tonesmith
