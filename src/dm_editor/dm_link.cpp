/*
 * Connects the DM editor to a drum module through its own MIDI ports or the session's keyboard
 * input, holds the program buffer and setup messages it answers with, and keeps an undo/redo
 * history of edits to them. A Get starts a single-shot wait timer, and each timeout re-sends until
 * kDmRetries extra sends are spent; receive stops that timer, replaces the held message and its
 * kept copy, and clears the history. Every edit first goes through record, which snapshots both
 * messages, then through a dm:: setter; sending reseals the checksum into the held message. Port
 * choice, model and channel persist in DMedit.ini, and ".dms" files load both messages through
 * receive and save them resealed.
 */
#include "dm_editor/dm_link.h"

#include <QDir>
#include <QFile>

#include "midi/held_note.h"
#include "midi/midi_link.h"
#include "session/option_names.h"
#include "session/session.h"
#include "session/settings_files.h"

namespace tonesmith {

namespace {

// Separates the failure heading from the port tag in portFailed texts, and the path from the
// reason in file messages.
const QString kCrLf = QStringLiteral("\r\n");
// Wait used for each Get when the session has no MIDI link to supply its chain timeout.
constexpr int kDefaultWaitMs = 4000;
// Port name looked up in both lists when there is no settings file to read.
const QString kDm5Pair = QStringLiteral("DM5 Simulator");

QString NoteText(int note)
{
    // Text for the note shown on the audition status line.
    return QString::fromStdString(NoteName(note));
}

} // namespace

DmLink::DmLink(Session& session, MidiDeviceRegistry& registry, QObject* parent)
    : QObject(parent), s_(session), registry_(registry)
{
    // Single-shot, so each timeout is handled once; request restarts the timer with every send, so
    // the sends and the count of tries stay in step.
    for (QTimer* t : {&programWait_, &setupWait_})
        t->setSingleShot(true);
    connect(&programWait_, &QTimer::timeout, this, [this] { waitedInVain(true); });
    connect(&setupWait_, &QTimer::timeout, this, [this] { waitedInVain(false); });
}

DmLink::~DmLink()
{
    // The audition note is released before the ports close, and the keyboard connections are cut
    // so session signals stop reaching this object.
    releasePad();
    closePorts();
    QObject::disconnect(keyboardSysex_);
    QObject::disconnect(keyboardNotes_);
}

void DmLink::readSettings()
{
    const QStringList inputs = registry_.inputNames();
    const QStringList outputs = registry_.outputNames();
    // With no readable file, settings start from their defaults. Each port index becomes that of
    // "DM5 Simulator", or 0 when the name is not listed, because indexOf returns -1 and max lifts
    // it to 0.
    QFile f(QDir(s_.ProgramFolder).filePath(QString::fromLatin1(kDmSettingsFile)));
    if (!f.open(QIODevice::ReadOnly)) {
        settings_ = {};
        settings_.inPort = std::max(0, static_cast<int>(inputs.indexOf(kDm5Pair)));
        settings_.outPort = std::max(0, static_cast<int>(outputs.indexOf(kDm5Pair)));
    } else {
        // Only the first 4096 bytes are parsed.
        const QByteArray text = f.read(4096);
        settings_ = dm::ParseSettings(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        // A remembered port that is listed wins over its index, wherever the list put it now.
        const int in = static_cast<int>(inputs.indexOf(QString::fromStdString(settings_.inName)));
        const int out = static_cast<int>(outputs.indexOf(QString::fromStdString(settings_.outName)));
        // Example: the file holds index 2, but its remembered name is now listed at 0, so 0 is
        // used. When the name is not listed, the parsed index stays.
        if (in >= 0) settings_.inPort = in;
        if (out >= 0) settings_.outPort = out;
    }
    // An index past the end of the list, for example after a device has gone, falls back to the
    // first entry.
    if (settings_.inPort >= inputs.size()) settings_.inPort = 0;
    if (settings_.outPort >= outputs.size()) settings_.outPort = 0;
}

QString DmLink::writeSettings()
{
    const QStringList inputs = registry_.inputNames();
    const QStringList outputs = registry_.outputNames();
    // Names are refreshed from the current indexes so the next readSettings can find the port at
    // any position. An out-of-range index keeps the name that was read.
    if (settings_.inPort < inputs.size()) settings_.inName = inputs[settings_.inPort].toStdString();
    if (settings_.outPort < outputs.size()) settings_.outName = outputs[settings_.outPort].toStdString();
    const std::string text = dm::FormatSettings(settings_);
    // Returns WriteWholeFile's text, which is empty on success.
    return WriteWholeFile(QDir(s_.ProgramFolder).filePath(QString::fromLatin1(kDmSettingsFile)),
        QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

void DmLink::setInPort(int listIndex)
{
    // A negative index, such as -1 from a list with no selection, becomes 0. The own input is
    // reopened only when SysEx is not taken from the keyboard input; otherwise the index is just
    // stored.
    settings_.inPort = std::max(0, listIndex);
    if (!settings_.useKeyboardIn) openIn();
}

void DmLink::setOutPort(int listIndex)
{
    settings_.outPort = std::max(0, listIndex);
    openOut();
}

void DmLink::openPorts()
{
    // With the keyboard input chosen, its session signals are wired instead of opening the own
    // input.
    if (!settings_.useKeyboardIn)
        openIn();
    else
        setUseKeyboardIn(true);
    openOut();
}

void DmLink::closePorts()
{
    closeIn();
    closeOut();
}

bool DmLink::openIn()
{
    // Any open input is closed first, with its connections, so at most one own input exists.
    closeIn();
    std::unique_ptr<MidiInput> in = registry_.createInput(settings_.inPort);
    bool ok = false;
    if (in) {
        // Every status in kFilteredStatus is filtered before the port opens.
        for (std::uint8_t status : kFilteredStatus)
            in->setStatusFiltered(status, true);
        ok = in->open();
    }
    // A null port from the registry (no such index) and a failed open give the same report.
    if (!ok) {
        emit portFailed(QStringLiteral("Interface could not be set!") + kCrLf + QString::fromLatin1(kDmInTag));
        return false;
    }
    // The signal only announces arrival; drainIn pulls every queued message.
    connect(in.get(), &MidiInput::messageArrived, this, &DmLink::drainIn);
    connect(in.get(), &MidiInput::errorOccurred, this,
        [this](const QString& t) { emit portFailed(QString::fromLatin1(kDmInTag) + kCrLf + t); });
    // in_ takes ownership only on success, so it stays null after a failure.
    in_ = std::move(in);
    return true;
}

bool DmLink::openOut()
{
    closeOut();
    std::unique_ptr<MidiOutput> o = registry_.createOutput(settings_.outPort);
    if (!o || !o->open()) {
        emit portFailed(QStringLiteral("Interface could not be set!") + kCrLf + QString::fromLatin1(kDmOutTag));
        return false;
    }
    connect(o.get(), &MidiOutput::errorOccurred, this,
        [this](const QString& t) { emit portFailed(QString::fromLatin1(kDmOutTag) + kCrLf + t); });
    out_ = std::move(o);
    return true;
}

void DmLink::closeIn()
{
    if (!in_) return;
    // Disconnected before closing so no late message or error reaches this object during teardown.
    in_->disconnect(this);
    in_->close();
    in_.reset();
}

void DmLink::closeOut()
{
    if (!out_) return;
    out_->disconnect(this);
    out_->close();
    out_.reset();
}

bool DmLink::setUseKeyboardIn(bool on)
{
    settings_.useKeyboardIn = on;
    // Old connections go first, so switching on twice never doubles the receivers.
    QObject::disconnect(keyboardSysex_);
    QObject::disconnect(keyboardNotes_);
    if (!on) {
        openIn();
        // Reports true even when openIn fails, because that failure already goes out through
        // portFailed.
        return true;
    }
    closeIn();
    keyboardSysex_
        = connect(&s_, &Session::drumModuleSysex, this, [this](const SysexMessage& m) { receive(m.bytes()); });
    keyboardNotes_ = connect(&s_, &Session::drumPadHit, this, [this](int note, int velocity) {
        // Pad hits count as note-ons only while the session's InputListener is -3.
        if (s_.InputListener == -3) noteOn(note, velocity);
    });
    // The connections are made either way; the result only says whether the session's keyboard
    // input is open.
    return s_.Link && s_.Link->keyboardIn() && s_.Link->keyboardIn()->isOpen();
}

void DmLink::drainIn()
{
    // Pulls messages until the queue is empty.
    while (in_) {
        std::optional<MidiBytes> bytes = in_->takeNext();
        if (!bytes) break;
        const MidiBytes& b = *bytes;
        // A three-byte note-on with velocity above 0 goes to learning; a note-on with velocity 0
        // is dropped. Anything longer than five bytes goes to receive; the rest is ignored.
        // Example: 0x99 38 100 gives noteOn(38, 100).
        if (b.size() == 3 && (b[0] & 0xF0) == 0x90 && b[2] > 0)
            noteOn(b[1], b[2]);
        else if (b.size() > 5)
            receive(b);
    }
}

void DmLink::noteOn(int note, int)
{
    // Acts only while learning a pad in range and with a program held.
    if (learnPad < 0 || learnPad >= dm::kPadCount || !hasProgram()) return;
    // The stored byte is the played note minus dm::kPadNoteOffset.
    setPad(learnPad, note - dm::kPadNoteOffset);
    // Closes the step, so a later edit of the same pad is a new undo step and not merged into this
    // one.
    endStep();
    // After the last pad, learning stops at -1, which is emitted like any other move.
    learnPad = learnPad + 1 < dm::kPadCount ? learnPad + 1 : -1;
    emit learnPadChanged(learnPad);
}

void DmLink::getProgram()
{
    // The counter is reset so each new Get gets the full number of re-sends.
    programTries_ = 0;
    request(dm::kGetProgram, programWait_, programTries_);
}

void DmLink::getSetup()
{
    setupTries_ = 0;
    request(dm::kGetSetup, setupWait_, setupTries_);
}

void DmLink::request(int opcode, QTimer& wait, int& tries)
{
    // SysEx delivery is switched on at whichever input is to carry the answer.
    if (in_) in_->setSysexDelivery(true);
    if (settings_.useKeyboardIn && s_.Link) s_.Link->SetKeyboardSysexDelivery(true);
    const dm::Bytes bytes = dm::Request(settings_.model, settings_.channel, opcode);
    if (out_)
        out_->sendSysex(SysexMessage(bytes));
    else
        emit portFailed(QStringLiteral("Interface could not be set!") + kCrLf + QString::fromLatin1(kDmOutTag));
    // The first send counts too. The count and the wait also go ahead when there is no output
    // port.
    ++tries;
    // The link's chain timeout when a link exists, else 4000 ms.
    wait.start(s_.Link ? s_.Link->chainTimeout() : kDefaultWaitMs);
    emit statusText(opcode == dm::kGetProgram ? QStringLiteral(" Waiting for the Program Buffer...")
                                              : QStringLiteral(" Waiting for the Setup..."));
}

void DmLink::waitedInVain(bool program)
{
    int& tries = program ? programTries_ : setupTries_;
    // With kDmRetries at 2: the first send makes tries 1, timeouts at 1 and 2 re-send, and the
    // timeout at 3 gives up, so at most three sends.
    if (tries <= kDmRetries) {
        request(program ? dm::kGetProgram : dm::kGetSetup, program ? programWait_ : setupWait_, tries);
        return;
    }
    (program ? programWait_ : setupWait_).stop();
    // A module on another channel is silent, so the likeliest cause is named.
    emit statusText((program ? QStringLiteral(" No answer from the DM: Program Buffer not received!")
                             : QStringLiteral(" No answer from the DM: Setup not received!"))
        + QString::fromLatin1(kCheckChannelHint));
    // The panels show what is still held.
    if (program)
        emit programChanged();
    else
        emit setupChanged();
}

void DmLink::sendProgram()
{
    if (!hasProgram()) return;
    dm::Reseal(program_);
    // Reseal writes the checksum into program_ itself, so the held program matches what was sent.
    if (out_)
        out_->sendSysex(SysexMessage(program_));
    else
        emit portFailed(QStringLiteral("Interface could not be set!") + kCrLf + QString::fromLatin1(kDmOutTag));
}

void DmLink::sendSetup()
{
    if (!hasSetup()) return;
    dm::Reseal(setup_);
    if (out_)
        out_->sendSysex(SysexMessage(setup_));
    else
        emit portFailed(QStringLiteral("Interface could not be set!") + kCrLf + QString::fromLatin1(kDmOutTag));
}

void DmLink::receive(const MidiBytes& message)
{
    // dm::Classify alone decides which held message, if any, the bytes replace.
    switch (dm::Classify(message)) {
    case dm::Kind::Program:
        program_ = message;
        // Updating the kept copy makes edited() false for this message.
        keptProgram_ = message;
        programWait_.stop();
        // Both stacks are cleared because each step holds snapshots of both messages, and those
        // would bring back state older than this answer.
        undo_.clear();
        redo_.clear();
        openStep_.clear();
        emit statusText(QStringLiteral(" Program Buffer received"));
        emit programChanged();
        emit historyChanged();
        break;
    case dm::Kind::Setup:
        setup_ = message;
        keptSetup_ = message;
        setupWait_.stop();
        undo_.clear();
        redo_.clear();
        openStep_.clear();
        emit statusText(QStringLiteral(" Setup received"));
        emit setupChanged();
        emit historyChanged();
        break;
    case dm::Kind::Identity:
        break; // the module's identity is the MIDI set-up window's business
    case dm::Kind::Other:
        break;
    }
}

void DmLink::record(const QString& label, const QString& key)
{
    // A call with the same non-empty key as the open step records nothing, so undo goes back to
    // before the first call. Example: typing "a" then "ab" as a name makes one step. An empty key
    // always records.
    if (!key.isEmpty() && key == openStep_ && !undo_.empty()) return;
    // The snapshot is taken before the change that follows the call.
    undo_.push_back({label, key, program_, setup_});
    // A new edit ends any redo path.
    redo_.clear();
    openStep_ = key;
    emit historyChanged();
}

void DmLink::setName(const QString& name)
{
    if (!hasProgram()) return;
    record(QStringLiteral("Name"), QStringLiteral("name"));
    dm::SetName(program_, name.toStdString());
    emit programChanged();
}

void DmLink::setPad(int pad, int stored)
{
    if (!hasProgram() || pad < 0 || pad >= dm::kPadCount) return;
    record(QStringLiteral("Pad %1 Note").arg(pad + 1), QStringLiteral("pad%1").arg(pad));
    dm::SetPadStored(program_, pad, stored);
    emit programChanged();
}

void DmLink::setRoot(int root)
{
    if (!hasProgram()) return;
    record(QStringLiteral("Root Note"), QStringLiteral("root"));
    dm::SetRoot(program_, root);
    emit programChanged();
}

void DmLink::setTrigger(int trigger, int value, int byte)
{
    // The trigger and value indexes are checked here; byte is passed on as given.
    if (!hasSetup() || trigger < 0 || trigger >= dm::kTriggerCount || value < 0 || value >= dm::kTriggerValueCount)
        return;
    // Example: trigger 0, value 1 gives the label "Trigger 1" plus row 1's label, and the key
    // "trigger0.1".
    record(QStringLiteral("Trigger %1 %2")
               .arg(trigger + 1)
               .arg(QString::fromLatin1(dm::kTriggerValues[static_cast<std::size_t>(value)].label)),
        QStringLiteral("trigger%1.%2").arg(trigger).arg(value));
    dm::SetTriggerValue(setup_, trigger, value, byte);
    emit setupChanged();
    // Only setup edits auto-send; program edits do not.
    if (autoSend) sendSetup();
}

void DmLink::restore(std::vector<Step>& from, std::vector<Step>& to)
{
    if (from.empty()) return;
    Step step = std::move(from.back());
    from.pop_back();
    // The current state goes on the other stack under the same label, so redoText names the step
    // just undone.
    to.push_back({step.label, step.key, program_, setup_});
    // Compared before the moves, to know which panels need a signal.
    const bool programMoved = step.program != program_;
    const bool setupMoved = step.setup != setup_;
    program_ = std::move(step.program);
    setup_ = std::move(step.setup);
    // After an undo or redo, the next edit always starts a fresh step.
    openStep_.clear();
    if (programMoved) emit programChanged();
    if (setupMoved) {
        emit setupChanged();
        // Only a changed setup is auto-sent.
        if (autoSend) sendSetup();
    }
    emit historyChanged();
}

void DmLink::undo()
{
    restore(undo_, redo_);
}

void DmLink::redo()
{
    restore(redo_, undo_);
}

QString DmLink::openFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return path + kCrLf + QStringLiteral("could not be opened.");
    // A file far too long is refused without reading it all.
    const QByteArray bytes = f.read(static_cast<qint64>(dm::kFileLength) + 1);
    const dm::FileContents c = dm::ReadFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    if (!c.problem.empty()) {
        // When the read hit the extra byte, the length message replaces ReadFile's own problem
        // text.
        const QString what = bytes.size() > static_cast<qsizetype>(dm::kFileLength)
            ? QStringLiteral("is longer than %1 bytes").arg(dm::kFileLength)
            : QString::fromStdString(c.problem);
        return path + kCrLf + QStringLiteral("is no DM4-5 setup file: ") + what + QStringLiteral(".");
    }
    // Setup first, then program: each goes through receive, so both are held, both kept copies are
    // set, and the history is cleared.
    receive(c.setup);
    receive(c.program);
    // file_ changes only when both messages loaded.
    file_ = path;
    return {};
}

QString DmLink::saveFile(const QString& path)
{
    // Both messages must be held and together be exactly kFileLength bytes long.
    if (!bothHeld() || program_.size() + setup_.size() != dm::kFileLength) return QString::fromLatin1(kIncompleteText);
    // Stale checksums must not reach a file that may go out as ".syx".
    dm::Reseal(setup_);
    dm::Reseal(program_);
    const dm::Bytes file = dm::BuildFile(setup_, program_);
    const QString failure = WriteWholeFile(
        path, QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size())));
    if (failure.isEmpty()) {
        // The kept copies and the file name change only after a successful write.
        forgetEdits();
        file_ = path;
    }
    return failure;
}

void DmLink::forgetEdits()
{
    keptProgram_ = program_;
    keptSetup_ = setup_;
}

void DmLink::setPadName(int pad, const QString& name)
{
    // The pad is checked against the size of the names table.
    if (pad < 0 || pad >= static_cast<int>(s_.DrumKit.names.size())) return;
    // One line of DrumKit.ini: no line breaks.
    QString clean = name;
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    s_.DrumKit.names[static_cast<std::size_t>(pad)] = clean.toStdString();
    // Emitted on the session so that views of the drum kit refill.
    emit s_.drumKitChanged();
}

void DmLink::applyPadNotes()
{
    if (!hasProgram()) return;
    // Pads whose byte is no note keep the note they had in the table.
    for (int p = 0; p < dm::kTriggerCount; ++p)
        if (const std::optional<int> note = dm::PadNote(program_, p))
            s_.DrumKit.notes[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(*note);
    emit s_.drumKitChanged();
}

bool DmLink::auditionPad(int pad)
{
    // Any earlier audition note is released first, so at most one sounds.
    releasePad();
    const std::optional<int> note = dm::PadNote(program_, pad);
    if (!note || !s_.Link) return false;
    // The pad's drum channel is clamped to 0..15; a pad beyond the channel table uses 0.
    const int channel = pad < static_cast<int>(s_.DrumKit.channels.size())
        ? std::clamp<int>(s_.DrumKit.channels[static_cast<std::size_t>(pad)], 0, 15)
        : 0;
    // Clamped to at least 1, because a note-on at velocity 0 would not sound.
    const int velocity = std::clamp(s_.KeyVelocity, 1, 127);
    audition_.play(*s_.Link, channel, *note, velocity);
    // Shown channel is 1-based: channel 9 reads "Chn. 10".
    emit s_.playingText(QStringLiteral("Chn. %1 Key: %2 Vel: %3").arg(channel + 1).arg(NoteText(*note)).arg(velocity));
    return true;
}

void DmLink::releasePad()
{
    audition_.release(s_.Link);
}

} // namespace tonesmith
