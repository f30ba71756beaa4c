/*
 * Shows the system MIDI ports of one RtMidi API as a MidiBackend. refresh creates a short-lived
 * RtMidiIn and RtMidiOut, stores every port name twice (raw, and with the API prefix for display)
 * and collects error texts that are not debug warnings as problems. createInput and createOutput
 * pass the raw name and list position of a listed port to an RtInput or RtOutput. These create
 * their RtMidi client only in open(), which looks the port up by name again, so a port list that
 * changed since refresh still finds the device. Errors during open, close and send go to
 * reportError instead of escaping as exceptions.
 */
#include "midi/rtmidi_backend.h"

namespace tonesmith {

namespace {

// The client name given to every RtMidiIn and RtMidiOut made here, for enumeration as well as for
// opened ports.
const char* const kClientName = "ToneSmith";

// ALSA and JACK get fixed short labels; any other API falls back to RtMidi's own name for it. The
// result starts every display name and problem text.
QString apiPrefix(RtMidi::Api api)
{
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return QStringLiteral("ALSA");
    case RtMidi::UNIX_JACK:
        return QStringLiteral("JACK");
    default:
        return QString::fromStdString(RtMidi::getApiName(api));
    }
}

// Warnings and errors after construction land here instead of being thrown or printed.
struct ErrorSink {
    QStringList texts;
    // Debug warnings are dropped and every other text is appended; `self` must point at an
    // ErrorSink, as refresh passes it.
    static void callback(RtMidiError::Type type, const std::string& text, void* self)
    {
        if (type == RtMidiError::DEBUG_WARNING)
            return;
        static_cast<ErrorSink*>(self)->texts << QString::fromStdString(text);
    }
};

// Finds the port by name (ports shift when devices come and go), else by its old position.
template <class Port>
int findPort(Port& port, const std::string& name, int index)
{
    // The list is read fresh on each call, because the positions from refresh may be stale.
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        if (port.getPortName(i) == name)
            return static_cast<int>(i);
    // Fallback by position, for example with 3 ports and no name match: index 2 gives 2 and index
    // 3 gives -1; callers treat any negative result as not found.
    return index < static_cast<int>(count) ? index : -1;
}

// Opens the device's port. RtMidi opens by position and looks the position up once more while it
// connects, so ports that another program adds or removes in between make it connect to another
// port. The name at the position is read before and after; when they differ the list moved, and
// the port is closed and looked up again. False when the device is gone.
template <class Port>
bool openPortByName(Port& port, const std::string& device, int index, const std::string& localName)
{
    // After five tries with a moving list it gives up; each failed try has already closed the
    // port, so false leaves nothing open.
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int position = findPort(port, device, index);
        if (position < 0)
            return false;
        const auto p = static_cast<unsigned>(position);
        const std::string before = port.getPortName(p);
        // Success is checked through isPortOpen rather than only through exceptions, and a port
        // that did not open ends the search.
        port.openPort(p, localName);
        if (!port.isPortOpen())
            return false;
        // Same name after connecting: nothing moved, so the connection is to the intended device.
        if (port.getPortName(p) == before)
            return true;
        port.closePort();
    }
    return false;
}

// An input for one system port. It keeps the device name and position from the last refresh; a new
// RtMidiIn is made on every open and owned by in_.
class RtInput : public MidiInput {
public:
    RtInput(RtMidi::Api api, std::string device, int index, QString name)
        : MidiInput(std::move(name)), api_(api), device_(std::move(device)), index_(index)
    {
    }
    ~RtInput() override { close(); }

    bool open() override
    {
        // Reopening first drops the old client and its callbacks, so two clients never post for
        // the same object.
        close();
        try {
            auto in = std::make_unique<RtMidiIn>(api_, kClientName);
            // Set straight after construction so later RtMidi errors reach reportError; errors
            // from the constructor itself are caught below.
            in->setErrorCallback(&RtInput::onError, this);
            // An early lookup gives a separate "not found" message, distinct from a port that
            // exists but will not open.
            const int port = findPort(*in, device_, index_);
            if (port < 0) {
                reportError(QStringLiteral("MIDI input not found: ") + name());
                return false;
            }
            // Installed before the port opens, so messages from the very first moment go to
            // onMessage.
            in->setCallback(&RtInput::onMessage, this);
            // SysEx must pass; clock and active sensing are of no use to the editor.
            in->ignoreTypes(false, true, true);
            if (!openPortByName(*in, device_, index_, "ToneSmith In")) {
                reportError(QStringLiteral("MIDI input could not be opened: ") + name());
                return false;
            }
            // Ownership moves only on success; on every false return the local client is
            // destroyed, in_ stays empty and isOpen reports false.
            in_ = std::move(in);
            return true;
        } catch (const RtMidiError& e) {
            reportError(QString::fromStdString(e.getMessage()));
            return false;
        }
    }

    void close() override
    {
        if (!in_)
            return;
        try {
            // The callback is cancelled before the port closes, so onMessage stops posting to this
            // object while it is torn down.
            in_->cancelCallback();
            in_->closePort();
        } catch (const RtMidiError& e) {
            reportError(QString::fromStdString(e.getMessage()));
        }
        // Reset even when closing threw, so the object never keeps a half-closed client.
        in_.reset();
    }

    bool isOpen() const override { return in_ && in_->isPortOpen(); }

private:
    // The timestamp is ignored, and a null message is skipped; the bytes are copied into a
    // MidiBytes before posting.
    static void onMessage(double, std::vector<unsigned char>* message, void* self)
    {
        if (message)
            static_cast<RtInput*>(self)->post(MidiBytes(message->begin(), message->end()));
    }
    static void onError(RtMidiError::Type type, const std::string& text, void* self)
    {
        if (type != RtMidiError::DEBUG_WARNING)
            static_cast<RtInput*>(self)->reportError(QString::fromStdString(text));
    }

    RtMidi::Api api_;
    std::string device_;
    int index_;
    std::unique_ptr<RtMidiIn> in_;
};

// The output counterpart of RtInput: the same open-by-name and reset-on-close rules, with no
// message callback.
class RtOutput : public MidiOutput {
public:
    RtOutput(RtMidi::Api api, std::string device, int index, QString name)
        : MidiOutput(std::move(name)), api_(api), device_(std::move(device)), index_(index)
    {
    }
    ~RtOutput() override { close(); }

    bool open() override
    {
        close();
        try {
            auto out = std::make_unique<RtMidiOut>(api_, kClientName);
            out->setErrorCallback(&RtOutput::onError, this);
            const int port = findPort(*out, device_, index_);
            if (port < 0) {
                reportError(QStringLiteral("MIDI output not found: ") + name());
                return false;
            }
            if (!openPortByName(*out, device_, index_, "ToneSmith Out")) {
                reportError(QStringLiteral("MIDI output could not be opened: ") + name());
                return false;
            }
            out_ = std::move(out);
            return true;
        } catch (const RtMidiError& e) {
            reportError(QString::fromStdString(e.getMessage()));
            return false;
        }
    }

    void close() override
    {
        if (!out_)
            return;
        try {
            out_->closePort();
        } catch (const RtMidiError& e) {
            reportError(QString::fromStdString(e.getMessage()));
        }
        out_.reset();
    }

    bool isOpen() const override { return out_ && out_->isPortOpen(); }

protected:
    bool write(const MidiBytes& bytes) override
    {
        try {
            // An exception from sendMessage becomes a reported error and a false result.
            out_->sendMessage(bytes.data(), bytes.size());
            return true;
        } catch (const RtMidiError& e) {
            reportError(QString::fromStdString(e.getMessage()));
            return false;
        }
    }

private:
    static void onError(RtMidiError::Type type, const std::string& text, void* self)
    {
        if (type != RtMidiError::DEBUG_WARNING)
            static_cast<RtOutput*>(self)->reportError(QString::fromStdString(text));
    }

    RtMidi::Api api_;
    std::string device_;
    int index_;
    std::unique_ptr<RtMidiOut> out_;
};

}  // namespace

RtMidiBackend::RtMidiBackend(RtMidi::Api api) : api_(api) {}

QString RtMidiBackend::prefix() const { return apiPrefix(api_); }

// Every list is emptied first, so a failed enumeration leaves empty lists rather than stale ones.
void RtMidiBackend::refresh()
{
    inputs_.clear();
    outputs_.clear();
    rawInputs_.clear();
    rawOutputs_.clear();
    problems_.clear();
    // Lives on the stack for this refresh only; the clients that call into it are scoped inside
    // the try and are destroyed before it.
    ErrorSink sink;
    // Raw names are kept for reopening by name; display names get the prefix, for example "ALSA: "
    // followed by the port name.
    auto enumerate = [&](auto& port, std::vector<std::string>& raw, QStringList& names) {
        port.setErrorCallback(&ErrorSink::callback, &sink);
        const unsigned count = port.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            raw.push_back(port.getPortName(i));
            names << prefix() + QStringLiteral(": ") + QString::fromStdString(raw.back());
        }
    };
    // If the input client throws, the output client is never made and the output lists stay empty;
    // the error text becomes a problem.
    try {
        RtMidiIn in(api_, kClientName);
        enumerate(in, rawInputs_, inputs_);
        RtMidiOut out(api_, kClientName);
        enumerate(out, rawOutputs_, outputs_);
    } catch (const RtMidiError& e) {
        sink.texts << QString::fromStdString(e.getMessage());
    }
    // The same text reported by both clients is listed once.
    sink.texts.removeDuplicates();
    for (const QString& t : sink.texts)
        problems_ << prefix() + QStringLiteral(": ") + t;
}

std::unique_ptr<MidiInput> RtMidiBackend::createInput(int index)
{
    if (index < 0 || index >= inputs_.size())
        return nullptr;
    // rawInputs_ and inputs_ are filled together, so an index checked against one is valid for the
    // other; the display name becomes the port's name.
    return std::make_unique<RtInput>(api_, rawInputs_[static_cast<std::size_t>(index)], index, inputs_[index]);
}

std::unique_ptr<MidiOutput> RtMidiBackend::createOutput(int index)
{
    if (index < 0 || index >= outputs_.size())
        return nullptr;
    return std::make_unique<RtOutput>(api_, rawOutputs_[static_cast<std::size_t>(index)], index, outputs_[index]);
}

}  // namespace tonesmith
