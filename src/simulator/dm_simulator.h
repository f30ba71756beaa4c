#pragma once
// A simulated DM4 or DM5 drum module: a seeded program buffer and trigger setup, a settable global
// channel, answers to its own two requests, and pad hits as note-on/note-off. It answers only a
// request with its model byte and channel at the exact length, and takes a dump only with its
// header, length and a right checksum; everything else is counted as refused.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <vector>

#include "simulator/dump_bits.h"
#include "simulator/module_simulator.h"

namespace tonesmith {

class DmSimulator : public QObject {
    Q_OBJECT
public:
    // modelByte: 6 for a DM4, 0x13 for a DM5.
    DmSimulator(int modelByte, std::uint32_t seed, QObject* parent = nullptr);

    void receive(const std::vector<std::uint8_t>& bytes);

    int modelByte() const { return model_; }
    int channel() const { return channel_; }
    // Its dumps carry the channel in their header, as the module's own do.
    void setChannel(int channel);
    const std::vector<std::uint8_t>& program() const { return program_; }
    const std::vector<std::uint8_t>& setup() const { return setup_; }
    // Messages it did not take (other model, channel, length, opcode or checksum).
    int refused() const { return refused_; }
    int requestsAnswered() const { return answered_; }
    // Every whole SysEx message received, in order.
    const std::vector<std::vector<std::uint8_t>>& received() const { return log_; }
    void clearReceived() { log_.clear(); }

    void setPacing(bool on) { pacing_ = on; }
    void setFaults(const SimulatorFaults& faults) { faults_ = faults; }

    // Pad p (0..13) is struck: its note-on on the global channel, then its note-off.
    void hitPad(int pad, int velocity);

signals:
    void send(std::vector<std::uint8_t> message);

private:
    void handle(const std::vector<std::uint8_t>& message);
    void answer(std::vector<std::uint8_t> bytes);
    void transmit(std::vector<std::uint8_t> bytes);
    void pumpWire();

    int model_;
    int channel_ = 0;
    std::vector<std::uint8_t> program_;
    std::vector<std::uint8_t> setup_;
    sim::SimRandom random_;
    SimulatorFaults faults_;
    bool pacing_ = false;
    int refused_ = 0;
    int answered_ = 0;
    std::vector<std::vector<std::uint8_t>> log_;
    std::vector<std::uint8_t> partial_;
    bool inSysex_ = false;
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        qint64 dueUs;
    };
    std::deque<Outgoing> wire_;
    qint64 wireFreeUs_ = 0;
    QElapsedTimer clock_;
    QTimer wireTimer_;
};

} // namespace tonesmith
