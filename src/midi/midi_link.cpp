#include "midi/midi_link.h"

#include "session/option_names.h"

#include <algorithm>
#include <utility>

#include "midi/compare_mode.h"
#include "midi/midi_traffic.h"
#include "protocol/message_catalogue.h"
#include "protocol/message_describer.h"
#include "session/session.h"

namespace tonesmith {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString tagText(const char* tag) { return QString::fromLatin1(tag); }

// The error texts `port` reports while `action` runs.
template <class Port, class Action>
QStringList errorsDuring(Port& port, Action action)
{
    QStringList texts;
    const auto collect =
        QObject::connect(&port, &Port::errorOccurred, &port, [&texts](const QString& t) { texts << t; });
    action();
    QObject::disconnect(collect);
    return texts;
}

}  // namespace

QString DescribeRequest(const SysexMessage& request) { return QString::fromStdString(RequestCaption(request)); }

MidiLink::MidiLink(Session& session, MidiDeviceRegistry& registry, QObject* parent)
    : QObject(parent), s_(session), registry_(registry)
{
    noteTm_.setInterval(1);
    noteTm_.setSingleShot(true);
    connect(&noteTm_, &QTimer::timeout, this, &MidiLink::DrainNoteQueue);
    timerMM_.setSingleShot(true);
    // A coarse timer may fire up to 5 % late: a millisecond lost on each of a bank's requests.
    timerMM_.setTimerType(Qt::PreciseTimer);
    connect(&timerMM_, &QTimer::timeout, this, &MidiLink::FirePacedSend);
    chainTimer_.setSingleShot(true);
    chainTimer_.setInterval(kDefaultChainTimeoutMs);
    connect(&chainTimer_, &QTimer::timeout, this, &MidiLink::ChainTimedOut);
    requestTimer_.setSingleShot(true);
    requestTimer_.setInterval(kDefaultChainTimeoutMs);
    connect(&requestTimer_, &QTimer::timeout, this, &MidiLink::RequestTimedOut);
}

MidiLink::~MidiLink()
{
    ClosePorts();
}

void MidiLink::OpenPorts()
{
    closeAll();
    stopped_ = false;
    if (s_.Settings.KeyboardInEnabled)
        OpenKeyboardIn();
    if (s_.Settings.SysexInEnabled)
        OpenSysexIn();
    if (s_.Settings.OutEnabled)
        OpenOut();
    emit s_.portsChanged();
}

void MidiLink::ClosePorts()
{
    closeAll();
    stopped_ = true;
    emit s_.portsChanged();
}

void MidiLink::closeAll()
{
    CloseKeyboardIn();
    CloseSysexIn();
    CloseOut();
    // Nothing asked before can be answered through ports that are gone.
    awaited_.clear();
    requestTimer_.stop();
}

bool MidiLink::ready() const { return out_ && out_->isOpen() && sysexIn_ && sysexIn_->isOpen(); }

QString MidiLink::notReadyReason() const
{
    auto portName = [](const QStringList& names, int index) {
        return index >= 0 && index < names.size() ? QStringLiteral(" \"") + names[index] + QLatin1Char('"') : QString();
    };
    if (ready())
        return {};
    if (stopped_)
        return QStringLiteral("The MIDI ports are stopped: press Start to open them.");
    QStringList why;
    if (!(out_ && out_->isOpen())) {
        why << (s_.Settings.OutEnabled
                    ? QStringLiteral("The MIDI output") + portName(registry_.outputNames(), s_.Settings.OutPort) +
                          QStringLiteral(" could not be opened.")
                    : QStringLiteral("The MIDI output is switched off (\"Enable Midi OUT interface\")."));
    }
    if (!(sysexIn_ && sysexIn_->isOpen())) {
        why << (s_.Settings.SysexInEnabled
                    ? QStringLiteral("The MIDI input") + portName(registry_.inputNames(), s_.Settings.SysexInPort) +
                          QStringLiteral(" could not be opened.")
                    : QStringLiteral("The MIDI input is switched off (\"Enable Midi IN interface\")."));
    }
    return why.join(QLatin1Char(' '));
}

void MidiLink::reportPortFailure(const char* tag, const QStringList& details)
{
    emit s_.messageToShow(tagText(tag) + kCrLf + QStringLiteral("Interface could not be set!"));
    if (!details.isEmpty())
        emit s_.statusText(details.join(QStringLiteral("; ")));
}

bool MidiLink::openInput(std::unique_ptr<MidiInput>& port, int listIndex, const char* tag, bool sysexPort)
{
    closeInput(port, tag);
    std::unique_ptr<MidiInput> in = registry_.createInput(listIndex);
    if (!in) {
        reportPortFailure(tag, {});
        return false;
    }
    for (std::uint8_t status : kFilteredStatus)
        in->setStatusFiltered(status, true);
    bool ok = false;
    const QStringList details = errorsDuring(*in, [&] { ok = in->open(); });
    if (!ok) {
        reportPortFailure(tag, details);
        return false;
    }
    const QString prefix = sysexPort ? QStringLiteral("MIDI IN OX. - ") : tagText(tag);
    connect(in.get(), &MidiInput::errorOccurred, this,
            [this, prefix](const QString& t) { emit s_.messageToShow(prefix + kCrLf + t); });
    if (sysexPort)
        connect(in.get(), &MidiInput::messageArrived, this, &MidiLink::ProcessSysexInput);
    else
        connect(in.get(), &MidiInput::messageArrived, this, &MidiLink::ProcessKeyboardInput);
    port = std::move(in);
    return true;
}

void MidiLink::closeInput(std::unique_ptr<MidiInput>& port, const char* tag)
{
    if (!port)
        return;
    port->disconnect(this);
    const QStringList details = errorsDuring(*port, [&] { port->close(); });
    for (std::uint8_t status : kFilteredStatus)
        port->setStatusFiltered(status, false);
    port.reset();
    if (!details.isEmpty())
        reportPortFailure(tag, details);
}

bool MidiLink::OpenKeyboardIn()
{
    return openInput(keyboardIn_, s_.Settings.KeyboardInPort, kKeyboardInTag, false);
}

bool MidiLink::OpenSysexIn()
{
    return openInput(sysexIn_, s_.Settings.SysexInPort, kSysexInTag, true);
}

bool MidiLink::OpenOut()
{
    CloseOut();
    std::unique_ptr<MidiOutput> o = registry_.createOutput(s_.Settings.OutPort);
    if (!o) {
        reportPortFailure(kOutTag, {});
        return false;
    }
    bool ok = false;
    const QStringList details = errorsDuring(*o, [&] { ok = o->open(); });
    if (!ok) {
        reportPortFailure(kOutTag, details);
        return false;
    }
    connect(o.get(), &MidiOutput::errorOccurred, this,
            [this](const QString& t) { emit s_.messageToShow(tagText(kOutTag) + kCrLf + t); });
    out_ = std::move(o);
    closedOutputReported_ = false;
    return true;
}

void MidiLink::CloseKeyboardIn()
{
    closeInput(keyboardIn_, kKeyboardInTag);
    noteQueue_.clear();
    noteTm_.stop();
}

void MidiLink::CloseSysexIn() { closeInput(sysexIn_, kSysexInTag); }

void MidiLink::CloseOut()
{
    if (!out_)
        return;
    out_->disconnect(this);
    const QStringList details = errorsDuring(*out_, [&] { out_->close(); });
    out_.reset();
    if (!details.isEmpty())
        reportPortFailure(kOutTag, details);
}

void MidiLink::SetSysexDelivery(bool on)
{
    if (sysexIn_)
        sysexIn_->setSysexDelivery(on);
}

void MidiLink::setSysexOwner(std::function<void(MidiBytes)> owner)
{
    owner_ = std::move(owner);
    // The owner counts the module's active sensing; the editor otherwise has no use for it.
    if (sysexIn_)
        sysexIn_->setStatusFiltered(0xFE, !owner_);
}

void MidiLink::SetKeyboardSysexDelivery(bool on)
{
    if (keyboardIn_)
        keyboardIn_->setSysexDelivery(on);
}

void MidiLink::SendSysex(const SysexMessage& message)
{
    if (s_.Compare)
        s_.Compare->beforeSend(message);
    lastSent_ = message;
    if (out_ && out_->isOpen()) {
        out_->sendSysex(message);
        return;
    }
    recordUnsent(message.bytes());
    reportClosedOutput();
}

void MidiLink::recordUnsent(const MidiBytes& bytes)
{
    // No port took it: the monitor lists it under the output's tag, dropped.
    if (registry_.traffic().recording() && !bytes.empty())
        registry_.traffic().record(MidiDirection::Out, out_ ? out_->name() : tagText(kOutTag), bytes, true);
}

void MidiLink::reportClosedOutput()
{
    // One note per closed spell, not one per slider step, and in the status bar: a modal box per
    // click would stand between the user and the set-up window that mends it.
    if (closedOutputReported_)
        return;
    closedOutputReported_ = true;
    shownFailure_ = QStringLiteral(" ") + tagText(kOutTag) + QStringLiteral(": The MIDI output is not open.");
    emit s_.statusText(shownFailure_);
}

void MidiLink::SendDump(const SysexMessage& message)
{
    SetSysexDelivery(false);
    SendSysex(message);
}

void MidiLink::SendShort(int status, int data1, int data2)
{
    if (out_ && out_->isOpen()) {
        out_->sendShort(static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                        static_cast<std::uint8_t>(data2));
        return;
    }
    if (registry_.traffic().recording()) {
        MidiBytes bytes{static_cast<std::uint8_t>(status)};
        const int kind = status & 0xF0;
        if (status < 0xF0) {
            bytes.push_back(static_cast<std::uint8_t>(data1 & 0x7F));
            if (kind != 0xC0 && kind != 0xD0) bytes.push_back(static_cast<std::uint8_t>(data2 & 0x7F));
        }
        recordUnsent(bytes);
    }
    reportClosedOutput();
}

bool MidiLink::RequestDump(int kind, int number)
{
    const std::optional<SysexMessage> request = RequestMessage(kind, number);
    if (!request)
        return false;
    SetSysexDelivery(true);
    SendSysex(*request);
    noteRequestSent(*request);
    return true;
}

void MidiLink::SelectMode(int mode) { SendSysex(ModeSelectMessage(mode)); }

void MidiLink::TestConnection()
{
    emit s_.setupCaption(QStringLiteral(" Check MIDI Communication!"));
    testFromSetup_ = true;
    RequestDump(static_cast<int>(RequestKind::Identity));
}

void MidiLink::SendPaced(const SysexMessage& request)
{
    paced_ = request;
    const int interval = s_.ReceiveMode == receive_mode::MixBank       ? kMixBankInterval
                         : s_.ReceiveMode == receive_mode::EffectsBank ? kEffectBankInterval
                                                                       : kProgramBankInterval;
    timerMM_.setInterval(BankPacingMs(s_.Settings, interval));
    timerMM_.start();
}

void MidiLink::FirePacedSend()
{
    timerMM_.stop();
    // The answer must be let in, also after a retry question switched the input off.
    SetSysexDelivery(true);
    SendSysex(paced_);
    noteRequestSent(paced_);
}

void MidiLink::ProcessSysexInput()
{
    if (!sysexIn_)
        return;
    // Take before handling: a handler that opens a modal window runs a nested event loop, which
    // may come back here; a message already taken is never handled twice.
    while (sysexIn_) {
        std::optional<MidiBytes> bytes = sysexIn_->takeNext();
        if (!bytes)
            break;
        if (owner_) {
            // A copy: the owner may let go of the input from inside the call.
            const auto owner = owner_;
            owner(std::move(*bytes));
            continue;
        }
        if (bytes->size() < kShortestRouted || bytes->front() != 0xF0)
            continue;
        SysexMessage message(std::move(*bytes));
        // A driver may hand over a frame cut short or glued to the next one; stored as a dump of
        // the right length, it would be decoded and written back to the module.
        if (!message.isWellFormed())
            continue;
        s_.LastReceived = message;
        noteAnswer(message);
        const bool identityReply = message.isIdentityReply();
        if (identityReply)
            handleIdentityReply(message);
        if (isChainMode(s_.ReceiveMode) && !identityReply)
            chainTimer_.start();
        if (s_.ReceiveMode <= kHighestDispatchMode) {
            if (dispatch_)
                dispatch_(message);
        } else {
            emit s_.bankMessageReceived(message);
        }
        if (!isChainMode(s_.ReceiveMode))
            chainTimer_.stop();
    }
}

void MidiLink::handleIdentityReply(const SysexMessage& reply)
{
    const std::optional<std::string> version = ParseIdentityVersion(reply);
    if (!version)
        return;
    const QString dotted = QString::fromStdString(DottedVersion(*version));
    if (testFromSetup_)
        emit s_.setupCaption(QStringLiteral(" OX Rom Software Ver. ") + dotted + QStringLiteral(" - MIDI OK"));
    else
        emit s_.globalsCaption(QStringLiteral(" OX Rom Software Version ") + dotted);
}

void MidiLink::ProcessKeyboardInput()
{
    while (keyboardIn_) {
        std::optional<MidiBytes> bytes = keyboardIn_->takeNext();
        if (!bytes)
            break;
        const MidiBytes& b = *bytes;
        if (b.front() == 0xF0) {
            if (s_.InputListener == -3)
                emit s_.drumModuleSysex(SysexMessage(b));
            continue;
        }
        // Channel messages only: re-channelling a system message would turn it into another one.
        if (b.front() < 0x80 || b.front() >= 0xF0)
            continue;
        noteQueue_.push_back({b[0], b.size() > 1 ? b[1] : std::uint8_t{0}, b.size() > 2 ? b[2] : std::uint8_t{0}});
        // Enable, not restart: a controller sweep arrives faster than the interval and would
        // otherwise hold every note back until it ends.
        if (!noteTm_.isActive())
            noteTm_.start();
    }
}

void MidiLink::DrainNoteQueue()
{
    noteTm_.stop();
    while (!noteQueue_.empty()) {
        NoteEntry e = noteQueue_.front();
        noteQueue_.pop_front();
        if (!UseKeyboardChannel) {
            // Layer 0 follows the selected mix channel.
            const int layer = std::clamp(s_.KeyLayer, 0, 2);
            const int channel = layer == 0 ? s_.CurrentChannel : s_.LayerChannel[static_cast<std::size_t>(layer)];
            e.status = static_cast<std::uint8_t>((e.status & 0xF0) | (channel & 0x0F));
        }
        emit s_.playingText(QStringLiteral("Playing Chn: ") + QString::number(e.status % 16 + 1) +
                            QStringLiteral(" Note: ") + QString::fromStdString(NoteName(e.data1)));
        SendShort(e.status, e.data1, e.data2);
        const int kind = e.status & 0xF0;
        if (kind == 0x80 || kind == 0x90 || (kind == 0xB0 && e.data1 == 123))
            emit s_.noteForwarded(e.status, e.data1, e.data2);
        if (e.status >= 0x90 && e.status <= 0x9F && (s_.ZoneLearn == 1 || s_.ZoneLearn == 2))
            emit s_.zoneLearnKey(s_.ZoneLearn, e.data1, e.data2);
        if (s_.InputListener == -1)
            emit s_.joystickMeter(e.data2);
        else if (s_.InputListener <= -2)
            emit s_.drumPadHit(e.data1, e.data2);
    }
}

bool MidiLink::isChainMode(int mode)
{
    switch (mode) {
    case 80:
    case 81:
    case 82:
    case 99:
        return true;
    default:
        return false;
    }
}

void MidiLink::setChainTimeout(int ms)
{
    chainTimer_.setInterval(std::max(1, ms));
    requestTimer_.setInterval(std::max(1, ms));
}

void MidiLink::noteRequestSent(const SysexMessage& request)
{
    // A connection test (the set-up window tests on every activation) is no part of a chain: it
    // must neither keep a stalled chain alive nor be named as what the chain was missing.
    if (request == IdentityRequest())
        return;
    // A bank receive watches each of its requests itself, with re-requests.
    if (s_.ReceiveMode > kHighestDispatchMode)
        return;
    if (isChainMode(s_.ReceiveMode)) {
        lastRequest_ = DescribeRequest(request);
        // A new step starts its own count of re-sends; the same request again is a re-send.
        if (request != chainRequest_)
            chainReSends_ = 0;
        chainRequest_ = request;
        chainTimer_.start();
        return;
    }
    // A closed output has said so already; waiting for an answer to nothing would say it twice.
    if (!(out_ && out_->isOpen()))
        return;
    const int op = request.opcode();
    const bool isRequest = op == opcode::UserProgramRequest || op == opcode::EditProgramRequest ||
                           op == opcode::UserEffectsRequest || op == opcode::EditEffectsRequest ||
                           op == opcode::GlobalRequest || op == opcode::MixRequest;
    if (!isRequest)
        return;
    awaited_.push_back({op - 1, op == opcode::GlobalRequest ? -1 : request.number(), DescribeRequest(request)});
    requestTimer_.start();
}

void MidiLink::noteAnswer(const SysexMessage& message)
{
    // The module answers again: an old complaint about its silence no longer holds.
    if (!shownFailure_.isEmpty() && message.dumpKind() != DumpKind::None)
        emit s_.statusWithdrawn(std::exchange(shownFailure_, QString()));
    // A cut-short or garbled dump answers nothing: the editor drops it, so the wait goes on.
    if (awaited_.empty() || message.dumpKind() == DumpKind::None)
        return;
    const int op = message.opcode();
    const int number = message.number();
    std::erase_if(awaited_, [&](const AwaitedAnswer& a) {
        if (a.answerOpcode != op)
            return false;
        if (a.number < 0)
            return true;
        // Edit program buffer 0 is channel 1's, as the dispatcher reads it.
        return a.number == number || (op == opcode::EditProgramDump && a.number == 1 && number == 0);
    });
    if (awaited_.empty())
        requestTimer_.stop();
}

void MidiLink::RequestTimedOut()
{
    requestTimer_.stop();
    if (awaited_.empty())
        return;
    const std::vector<AwaitedAnswer> missing = std::exchange(awaited_, {});
    // What waited for these answers would act on an unrelated later dump.
    for (const AwaitedAnswer& a : missing) {
        switch (a.answerOpcode) {
        case opcode::EditProgramDump:
            s_.Pending.programSavePending = s_.Pending.programWritePending = false;
            break;
        case opcode::MixDump:
            s_.Pending.mixSavePending = s_.Pending.mixWritePending = false;
            break;
        case opcode::EditEffectsDump:
            s_.Pending.effectsSavePending = s_.Pending.effectsWritePending = false;
            break;
        default:
            break;
        }
    }
    QStringList names;
    for (const AwaitedAnswer& a : missing)
        if (!names.contains(a.what))
            names << a.what;
    shownFailure_ = QStringLiteral(" No answer from the module: ") + names.join(QStringLiteral(", ")) +
                    QStringLiteral(" not received!");
    emit s_.statusText(shownFailure_);
    for (const AwaitedAnswer& a : missing)
        emit s_.requestTimedOut(a.answerOpcode + 1, a.number, a.what);
}

void MidiLink::ChainTimedOut()
{
    chainTimer_.stop();
    const int mode = s_.ReceiveMode;
    if (!isChainMode(mode))
        return;
    // The mix loader's steps are asked again before the chain gives up; a late or repeated answer
    // is then let go by the chain itself.
    const bool loader = mode == 99 || mode == 81;
    if (loader && chainReSends_ < kLoaderChainReSends && !chainRequest_.empty()) {
        ++chainReSends_;
        SetSysexDelivery(true);
        SendSysex(chainRequest_);
        chainTimer_.start();
        return;
    }
    chainRequest_ = SysexMessage();
    s_.ReceiveMode = 0;
    const QString missing = lastRequest_.isEmpty() ? QStringLiteral("Answer") : lastRequest_;
    const QString text = QStringLiteral(" No answer from the module: ") + missing + QStringLiteral(" not received!");
    if (mode == 99 || mode == 81) {
        s_.Loader.LoaderChannel = 0;
        emit s_.loaderStatus(text);
    }
    shownFailure_ = text;
    emit s_.statusText(text);
    emit s_.chainTimedOut(mode, missing);
}

}  // namespace tonesmith
