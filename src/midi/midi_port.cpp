/*
 * Holds the MIDI port objects, the device registry and the byte-stream parser. Backend threads
 * hand messages to MidiInput::post, which under the port's mutex applies the status filter and the
 * SysEx switch, records to the traffic recorder while it is recording, queues the accepted bytes
 * and posts one queued messageArrived per burst; the receive loop then drains the queue through
 * takeNext. MidiOutput builds short messages, records outgoing bytes before the write and marks a
 * failed write as dropped. The registry joins every backend's port names into one list whose
 * indexes createInput and createOutput map back to a backend and its own port index.
 */
#include "midi/midi_port.h"

#include <QMetaObject>

#include "midi/midi_traffic.h"

namespace tonesmith {

MidiInput::MidiInput(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

MidiInput::~MidiInput() = default;

void MidiInput::setStatusFiltered(std::uint8_t status, bool filtered)
{
    std::lock_guard lock(mutex_);
    // One flag per status byte value; posted messages whose first byte is flagged are dropped.
    filtered_.set(status, filtered);
}

bool MidiInput::isStatusFiltered(std::uint8_t status) const
{
    std::lock_guard lock(mutex_);
    return filtered_.test(status);
}

void MidiInput::setSysexDelivery(bool on)
{
    std::lock_guard lock(mutex_);
    sysexDelivery_ = on;
}

bool MidiInput::sysexDelivery() const
{
    std::lock_guard lock(mutex_);
    return sysexDelivery_;
}

int MidiInput::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

std::optional<MidiBytes> MidiInput::takeNext()
{
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return std::nullopt;
    MidiBytes front = std::move(queue_.front());
    queue_.pop_front();
    return front;
}

void MidiInput::clearQueue()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
}

void MidiInput::post(MidiBytes bytes)
{
    // An empty message is ignored before it is filtered, recorded or queued.
    if (bytes.empty())
        return;
    const bool tapped = traffic_ && traffic_->recording();
    {
        std::lock_guard lock(mutex_);
        // Dropped messages are still recorded, with the dropped mark, so the monitor lists what
        // the port refused.
        const bool dropped = filtered_.test(bytes.front()) || (bytes.front() == 0xF0 && !sysexDelivery_);
        if (tapped)
            traffic_->record(MidiDirection::In, name_, bytes, dropped);
        if (dropped)
            return;
        queue_.push_back(std::move(bytes));
        // A notification already pending will deliver this message too.
        if (notifyQueued_)
            return;
        notifyQueued_ = true;
    }
    // One notification per burst; the receive loop drains everything that is waiting.
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                std::lock_guard lock(mutex_);
                // The flag is cleared before the signal, so a message posted while the loop runs
                // schedules a new notification instead of waiting unseen.
                notifyQueued_ = false;
            }
            emit messageArrived();
        },
        Qt::QueuedConnection);
}

void MidiInput::reportError(const QString& text)
{
    // AutoConnection emits at once on the port's own thread and queues the signal from any other
    // thread.
    QMetaObject::invokeMethod(this, [this, text] { emit errorOccurred(text); }, Qt::AutoConnection);
}

MidiOutput::MidiOutput(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

void MidiOutput::sendShort(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    // Status bytes from F0 up are sent alone; data bytes are masked to 7 bits. 0xC3, 5, 99 sends
    // C3 05; 0x93, 0x3C, 0xFF sends 93 3C 7F.
    MidiBytes bytes{status};
    // Program change and channel pressure carry one data byte.
    const int kind = status & 0xF0;
    if (status < 0xF0) {
        bytes.push_back(data1 & 0x7F);
        if (kind != 0xC0 && kind != 0xD0)
            bytes.push_back(data2 & 0x7F);
    }
    // With the output closed, the message is recorded as dropped, one error is reported, and
    // nothing is written.
    if (!isOpen()) {
        if (traffic_ && traffic_->recording())
            traffic_->record(MidiDirection::Out, name_, bytes, true);
        reportError(QStringLiteral("The MIDI output is not open."));
        return;
    }
    writeTapped(bytes);
}

void MidiOutput::writeTapped(const MidiBytes& bytes)
{
    // Recorded before the write, so that an answer the write brings about is listed after it.
    std::shared_ptr<TrafficEntry> entry;
    if (traffic_ && traffic_->recording())
        entry = traffic_->record(MidiDirection::Out, name_, bytes, false);
    if (!write(bytes) && entry)
        entry->dropped.store(true, std::memory_order_relaxed);
}

void MidiOutput::sendSysex(const SysexMessage& message)
{
    // Kept even when the output is closed or the message is empty.
    lastSysex_ = message;
    if (!isOpen()) {
        if (traffic_ && traffic_->recording() && !message.empty())
            traffic_->record(MidiDirection::Out, name_, message.bytes(), true);
        reportError(QStringLiteral("The MIDI output is not open."));
        return;
    }
    if (message.empty())
        return;
    writeTapped(message.bytes());
}

void MidiOutput::reportError(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] { emit errorOccurred(text); }, Qt::AutoConnection);
}

MidiDeviceRegistry::MidiDeviceRegistry() = default;
MidiDeviceRegistry::~MidiDeviceRegistry() = default;

MidiBackend& MidiDeviceRegistry::addBackend(std::unique_ptr<MidiBackend> backend)
{
    backends_.push_back(std::move(backend));
    // Only the new one is read: re-reading the others would open every system client once more
    // for each backend added at start.
    append(*backends_.back());
    return *backends_.back();
}

void MidiDeviceRegistry::refresh()
{
    // Both lists are rebuilt from scratch, so a list index taken before a refresh may name another
    // port after it.
    inputs_.clear();
    outputs_.clear();
    for (auto& b : backends_)
        append(*b);
}

// Each backend's ports follow those of the backends before it. With two inputs on backend A and
// three on B, list index 3 is B's port 1.
void MidiDeviceRegistry::append(MidiBackend& b)
{
    b.refresh();
    const QStringList ins = b.inputNames();
    for (int i = 0; i < ins.size(); ++i)
        inputs_.push_back({&b, i, ins[i]});
    const QStringList outs = b.outputNames();
    for (int i = 0; i < outs.size(); ++i)
        outputs_.push_back({&b, i, outs[i]});
}

QStringList MidiDeviceRegistry::inputNames() const
{
    QStringList out;
    for (const auto& e : inputs_)
        out << e.name;
    return out;
}

QStringList MidiDeviceRegistry::outputNames() const
{
    QStringList out;
    for (const auto& e : outputs_)
        out << e.name;
    return out;
}

QStringList MidiDeviceRegistry::problems() const
{
    QStringList out;
    for (const auto& b : backends_)
        out << b->problems();
    return out;
}

std::unique_ptr<MidiInput> MidiDeviceRegistry::createInput(int listIndex)
{
    if (listIndex < 0 || listIndex >= static_cast<int>(inputs_.size()))
        return nullptr;
    const auto& e = inputs_[static_cast<std::size_t>(listIndex)];
    std::unique_ptr<MidiInput> port = e.backend->createInput(e.index);
    // The port is given the registry's traffic recorder, so its traffic reaches the monitor.
    if (port)
        port->setTraffic(&traffic_);
    return port;
}

std::unique_ptr<MidiOutput> MidiDeviceRegistry::createOutput(int listIndex)
{
    if (listIndex < 0 || listIndex >= static_cast<int>(outputs_.size()))
        return nullptr;
    const auto& e = outputs_[static_cast<std::size_t>(listIndex)];
    std::unique_ptr<MidiOutput> port = e.backend->createOutput(e.index);
    if (port)
        port->setTraffic(&traffic_);
    return port;
}

// State carries over between calls, so a message split across two buffers is finished by the next
// feed.
std::vector<MidiBytes> MidiStreamParser::feed(const std::uint8_t* bytes, std::size_t count)
{
    std::vector<MidiBytes> out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // Real-time bytes are put out at once, even in the middle of a SysEx frame or a channel
        // message, and leave that message unchanged.
        if (b >= 0xF8) {
            out.push_back({b});
            continue;
        }
        if (b == 0xF7) {
            // A SysEx frame is put out only when it did not run over kMaxSysex; an F7 outside a
            // frame just discards any partial message.
            if (inSysex_ && !sysexTooLong_) {
                current_.push_back(b);
                out.push_back(std::move(current_));
            }
            current_.clear();
            inSysex_ = false;
            continue;
        }
        if (b & 0x80) {
            // Any other status ends an unfinished frame.
            inSysex_ = false;
            current_.clear();
            if (b == 0xF0) {
                inSysex_ = true;
                sysexTooLong_ = false;
                current_.push_back(b);
                running_ = 0;
                continue;
            }
            if (b < 0xF0) {
                running_ = b;
                const int kind = b & 0xF0;
                needed_ = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                current_.push_back(b);
                continue;
            }
            // System common status clears running status: F1 and F3 take one data byte, F2 two, F6
            // goes out alone, and other status bytes start nothing.
            running_ = 0;
            needed_ = (b == 0xF1 || b == 0xF3) ? 1 : b == 0xF2 ? 2 : 0;
            if (b == 0xF6)
                out.push_back({b});
            else if (needed_ > 0)
                current_.push_back(b);
            continue;
        }
        if (inSysex_) {
            if (current_.size() >= kMaxSysex)
                sysexTooLong_ = true;
            else
                current_.push_back(b);
            continue;
        }
        if (current_.empty()) {
            if (running_ == 0)
                continue;  // stray data byte
            // Running status: 90 3C 64 3C 00 gives 90 3C 64 and then 90 3C 00.
            current_.push_back(running_);
        }
        current_.push_back(b);
        // needed_ + 1 counts the status byte; the finished message goes out and collection starts
        // anew.
        if (current_.size() == needed_ + 1)
            out.push_back(std::move(current_)), current_.clear();
    }
    return out;
}

}  // namespace tonesmith
