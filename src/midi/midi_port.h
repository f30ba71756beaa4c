#pragma once
// The MIDI facility as the editor sees it: ports that open and close by list index, an output that
// sends short and SysEx messages, inputs with a receive queue read on the UI thread, and a registry
// that merges the device lists of every backend.

#include <QObject>
#include <QString>
#include <QStringList>

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "codec/sysex_message.h"
#include "midi/midi_traffic.h"

namespace tonesmith {

// One message as it crosses a port: a whole SysEx (F0 ... F7) or a short message of 1..3 bytes.
using MidiBytes = std::vector<std::uint8_t>;

class MidiInput : public QObject {
    Q_OBJECT
public:
    explicit MidiInput(QString name, QObject* parent = nullptr);
    ~MidiInput() override;

    QString name() const { return name_; }
    // Errors are reported through errorOccurred and the result; nothing is thrown.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Messages whose status byte is marked are discarded on arrival (clock, active sensing).
    void setStatusFiltered(std::uint8_t status, bool filtered);
    bool isStatusFiltered(std::uint8_t status) const;
    // Off: SysEx messages are dropped on arrival. Short messages always pass.
    void setSysexDelivery(bool on);
    bool sysexDelivery() const;

    // The receive queue, read on the UI thread.
    int pendingCount() const;
    // Removes and returns the oldest waiting message.
    std::optional<MidiBytes> takeNext();
    void clearQueue();

    // The one place where received bytes enter the editor. Callable from any thread: the message is
    // queued and messageArrived follows on this object's (the UI) thread.
    void post(MidiBytes bytes);
    // Where post records what arrives while the MIDI monitor listens; set before the port opens.
    void setTraffic(MidiTraffic* traffic) { traffic_ = traffic; }

signals:
    void messageArrived();
    void errorOccurred(const QString& text);

protected:
    // Callable from any thread as well.
    void reportError(const QString& text);

private:
    QString name_;
    mutable std::mutex mutex_;
    std::deque<MidiBytes> queue_;
    std::bitset<256> filtered_;
    bool sysexDelivery_ = true;
    bool notifyQueued_ = false;
    MidiTraffic* traffic_ = nullptr;
};

class MidiOutput : public QObject {
    Q_OBJECT
public:
    explicit MidiOutput(QString name, QObject* parent = nullptr);

    QString name() const { return name_; }
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // A closed output reports an error and sends nothing.
    void sendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void sendSysex(const SysexMessage& message);
    // The last SysEx handed to this output (shown by the last-command window).
    const SysexMessage& lastSysex() const { return lastSysex_; }
    // Where sends are recorded while the MIDI monitor listens.
    void setTraffic(MidiTraffic* traffic) { traffic_ = traffic; }

signals:
    void errorOccurred(const QString& text);

protected:
    // Sends the bytes on an open port; returns false after reporting a failure.
    virtual bool write(const MidiBytes& bytes) = 0;
    void reportError(const QString& text);

private:
    // write, seen by the MIDI monitor when it records.
    void writeTapped(const MidiBytes& bytes);

    QString name_;
    SysexMessage lastSysex_;
    MidiTraffic* traffic_ = nullptr;
};

// One source of ports (a system MIDI API or the built-in simulator).
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // Re-reads the device lists; failures go to problems().
    virtual void refresh() = 0;
    virtual QStringList inputNames() const = 0;
    virtual QStringList outputNames() const = 0;
    virtual std::unique_ptr<MidiInput> createInput(int index) = 0;
    virtual std::unique_ptr<MidiOutput> createOutput(int index) = 0;
    // Texts about what could not be reached at the last refresh (no sequencer, no server).
    virtual QStringList problems() const { return {}; }
};

// Merges the backends' lists in the order they were added; list index = position in the merged list.
class MidiDeviceRegistry {
public:
    MidiDeviceRegistry();
    ~MidiDeviceRegistry();
    MidiDeviceRegistry(const MidiDeviceRegistry&) = delete;
    MidiDeviceRegistry& operator=(const MidiDeviceRegistry&) = delete;

    MidiBackend& addBackend(std::unique_ptr<MidiBackend> backend);
    void refresh();

    QStringList inputNames() const;
    QStringList outputNames() const;
    QStringList problems() const;

    // Null for an index outside the list. The port records into traffic().
    std::unique_ptr<MidiInput> createInput(int listIndex);
    std::unique_ptr<MidiOutput> createOutput(int listIndex);

    // What crosses this registry's ports, for the MIDI monitor.
    MidiTraffic& traffic() { return traffic_; }

private:
    // Re-reads `backend` and adds its ports at the end of the lists.
    void append(MidiBackend& backend);

    struct Entry {
        MidiBackend* backend;
        int index;
        QString name;
    };
    std::vector<std::unique_ptr<MidiBackend>> backends_;
    std::vector<Entry> inputs_;
    std::vector<Entry> outputs_;
    MidiTraffic traffic_;
};

// Cuts a raw MIDI byte stream into messages the way a driver does: SysEx frames, channel messages
// (with running status), system common and real-time bytes (which may sit inside a SysEx frame).
class MidiStreamParser {
public:
    // Every message completed by these bytes, in order.
    std::vector<MidiBytes> feed(const std::uint8_t* bytes, std::size_t count);
    std::vector<MidiBytes> feed(const MidiBytes& bytes) { return feed(bytes.data(), bytes.size()); }

    // A SysEx frame longer than this is dropped.
    static constexpr std::size_t kMaxSysex = 65536;

private:
    MidiBytes current_;
    bool inSysex_ = false;
    bool sysexTooLong_ = false;
    std::uint8_t running_ = 0;
    std::size_t needed_ = 0;
};

// The status bytes both inputs discard while open.
inline constexpr std::uint8_t kFilteredStatus[] = {0xF8, 0xF9, 0xFE};

}  // namespace tonesmith
