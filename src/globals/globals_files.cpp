/*
 * Reads and writes global settings files and runs the two file commands of the globals window. A
 * save starts a one-shot wait, asks the module for its global dump and sets the session's pending
 * flag. When the session emits globalsSaveDue, SaveG runs on a queued call, asks for a path and
 * writes the file. If the wait ends with the flag still set, SaveWaitEnded reports that no answer
 * came. A load judges the file with ReadGlobalFile, clears the globals edit history and hands the
 * dump to the dispatcher without sending anything to the module.
 */
#include "globals/globals_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "codec/globals_layout.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/receive_dispatcher.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/settings_files.h"

namespace tonesmith {

namespace {

QString refusal(const QString& path, const QString& why)
{
    // The path is shown with the platform's own separators, so on Windows a path built with
    // slashes reads with backslashes.
    return QDir::toNativeSeparators(path) + QStringLiteral("\r\n - Not OX Global File!\r\n") + why;
}

} // namespace

// Reads at most one byte more than a dump. Example with the layout's 31-byte dump: a 31-byte file
// reads whole, and a 40-byte file reads 32 bytes, fails on length, and then reports 40.
GlobalFileRead ReadGlobalFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, refusal(path, QStringLiteral("It could not be read: ") + file.errorString())};
    // One byte more than a dump is enough to tell a longer file.
    const QByteArray head = file.read(static_cast<qint64>(kGlobalDumpLength) + 1);
    // A short read is not an error here; only a device error ends the read, and its text follows
    // the same refusal heading.
    if (file.error() != QFileDevice::NoError)
        return {{}, refusal(path, QStringLiteral("It could not be read: ") + file.errorString())};
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.constData());
    std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(head.size()));
    // JudgeGlobalFile alone decides whether the bytes are a global dump; this function only frames
    // its verdict.
    GlobalFileVerdict verdict = JudgeGlobalFile(bytes);
    // The length is the file's, not what was read of it.
    if (verdict.fault == GlobalFileFault::Length && file.size() > head.size())
        verdict.length = static_cast<std::size_t>(file.size());
    // On any fault the dump is left default and the refusal is not empty, which is how callers
    // tell the two cases apart.
    if (!verdict.ok()) return {{}, refusal(path, QString::fromStdString(GlobalFileFaultText(verdict)))};
    return {SysexMessage::fromSpan(bytes), {}};
}

// The dump's bytes are wrapped into a QByteArray and WriteWholeFile's returned text is passed on
// unchanged as the complaint.
QString WriteGlobalFile(const QString& path, const SysexMessage& dump)
{
    const auto& bytes = dump.bytes();
    return WriteWholeFile(
        path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// The lambda captures the dump by value, so the queued SaveG still has it after the signal's own
// argument is gone.
GlobalsFiles::GlobalsFiles(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    saveWait_.setSingleShot(true);
    saveWait_.setInterval(kGlobalSaveWaitMs);
    connect(&saveWait_, &QTimer::timeout, this, &GlobalsFiles::SaveWaitEnded);
    // The dialog must not open inside the receive loop: it runs once the dispatch has returned.
    connect(&s_, &Session::globalsSaveDue, this,
        [this](const SysexMessage& dump) { QTimer::singleShot(0, this, [this, dump] { SaveG(dump); }); });
}

// A second call restarts the wait. Without a Link nothing is requested but the flag is still set,
// so the wait ends with the "No answer" status.
void GlobalsFiles::StartSave()
{
    saveWait_.start();
    s_.ReceiveMode = receive_mode::Normal;
    if (s_.Link) s_.Link->RequestDump(static_cast<int>(RequestKind::Global));
    s_.Pending.globalSavePending = true;
}

void GlobalsFiles::SaveWaitEnded()
{
    // Exchange reads and clears the flag in one step; if the flag is already clear when the wait
    // ends, nothing is reported.
    if (!std::exchange(s_.Pending.globalSavePending, false)) return;
    emit status(QStringLiteral(" No answer from the module: global settings not saved!"));
}

// Each input's delivery state is recorded before both are turned off, and each is restored to what
// it was, so an input that was off stays off. A missing hook yields an empty path, which callers
// treat as a cancel.
QString GlobalsFiles::askPaused(const std::function<QString()>& ask)
{
    if (!ask) return {};
    MidiLink* link = s_.Link;
    // A missing link or input counts as off, so nothing is turned on afterwards.
    const bool sysexOn = link && link->sysexIn() && link->sysexIn()->sysexDelivery();
    const bool keyboardOn = link && link->keyboardIn() && link->keyboardIn()->sysexDelivery();
    if (link) {
        link->SetSysexDelivery(false);
        link->SetKeyboardSysexDelivery(false);
    }
    const QString path = ask();
    if (link) {
        link->SetSysexDelivery(sysexOn);
        link->SetKeyboardSysexDelivery(keyboardOn);
    }
    return path;
}

void GlobalsFiles::SaveG(const SysexMessage& dump)
{
    const QString path = askPaused(hooks_.savePath);
    // An empty path is a cancel: nothing is written and no status is sent.
    if (path.isEmpty()) return;
    const QString complaint = WriteGlobalFile(path, dump);
    if (!complaint.isEmpty()) {
        // A failed write shows the complaint through the message hook, if one is set, and then
        // sends a short status.
        if (hooks_.message) hooks_.message(complaint);
        emit status(QStringLiteral(" Global settings not saved."));
        return;
    }
    emit status(QStringLiteral(" Global settings saved to ") + QFileInfo(path).fileName());
}

void GlobalsFiles::Load()
{
    const QString path = askPaused(hooks_.loadPath);
    if (path.isEmpty()) return;
    const GlobalFileRead read = ReadGlobalFile(path);
    if (!read.refusal.isEmpty()) {
        if (hooks_.message) hooks_.message(read.refusal);
        return;
    }
    // What the file holds is shown; the module keeps its own settings until one is changed here.
    if (s_.History) s_.History->clear(HistoryBuffer::Globals);
    if (s_.Dispatcher) s_.Dispatcher->AcceptGlobalDump(read.dump);
    emit status(QStringLiteral(" ") + QFileInfo(path).fileName()
        + QStringLiteral(" shown, not sent: the module keeps its own global settings."));
}

} // namespace tonesmith
