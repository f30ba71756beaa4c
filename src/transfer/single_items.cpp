/*
 * Saves single program, mix and effects dumps to files and loads a mix file into the edit mix. The
 * session's save-due signals hand each arriving dump to save, which checks it, proposes a name and
 * asks for a path through choose. loadMix also goes through choose, which switches SysEx and
 * keyboard delivery off around the dialog hook and remembers the folder of each chosen file for
 * the next dialog.
 */
#include "transfer/single_items.h"

#include <QFile>
#include <QFileInfo>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/item_files.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "session/display_name.h"
#include "session/session.h"

namespace tonesmith {

namespace {

// An unlisted kind gets -1, which save compares with the dump's opcode.
int ItemOpcode(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return opcode::EditProgramDump;
    case UserItemKind::Mix:
        return opcode::MixDump;
    case UserItemKind::Effects:
        return opcode::EditEffectsDump;
    }
    return -1;
}

// Effects and any unlisted kind both read and write effects records.
RecordKind FileKind(UserItemKind kind)
{
    switch (kind) {
    case UserItemKind::Program:
        return RecordKind::Program;
    case UserItemKind::Mix:
        return RecordKind::Mix;
    case UserItemKind::Effects:
        break;
    }
    return RecordKind::Effects;
}

}  // namespace

FileDialogRequest SaveDialogRequest(UserItemKind kind, const QString& fileName)
{
    FileDialogRequest dialog;
    dialog.save = true;
    dialog.fileName = fileName;
    const QStringList tail{QStringLiteral("Sysex (*.syx)"), QStringLiteral("All files (*.*)")};
    switch (kind) {
    case UserItemKind::Program:
        dialog.title = QStringLiteral("Save OX Single Program ");
        dialog.defaultSuffix = QStringLiteral("qsp");
        dialog.filters = QStringList{QStringLiteral("Single OX Program (*.qsp)")} + tail;
        break;
    case UserItemKind::Mix:
        dialog.title = QStringLiteral("Save OX Single Mix ");
        dialog.defaultSuffix = QStringLiteral("qsm");
        dialog.filters = QStringList{QStringLiteral("Single OX Mix (*.qsm)")} + tail;
        break;
    case UserItemKind::Effects:
        dialog.title = QStringLiteral("Save OX Single Effect ");
        dialog.defaultSuffix = QStringLiteral("qfx");
        dialog.filters = QStringList{QStringLiteral("Single OX Effect (*.qfx)")} + tail;
        // An effects dump proposes no file name, whatever the caller passed.
        dialog.fileName.clear();
        break;
    }
    return dialog;
}

FileDialogRequest LoadMixDialogRequest()
{
    FileDialogRequest dialog;
    dialog.save = false;
    dialog.title = QStringLiteral("Single OX Mix");
    // No suffix and no proposed name; only the filter list is taken from the mix save dialog, so
    // both show the same file types.
    dialog.filters = SaveDialogRequest(UserItemKind::Mix, {}).filters;
    return dialog;
}

SingleItems::SingleItems(Session& session, QObject* parent) : QObject(parent), s_(session)
{
    directory_ = s_.StartDirectory;
    // Each save-due dump goes to save at once, and its result is dropped, so a refused dump or a
    // cancelled dialog leaves no trace.
    connect(&s_, &Session::programSaveDue, this, [this](const SysexMessage& d) { save(UserItemKind::Program, d); });
    connect(&s_, &Session::mixSaveDue, this, [this](const SysexMessage& d) { save(UserItemKind::Mix, d); });
    connect(&s_, &Session::effectsSaveDue, this, [this](const SysexMessage& d) { save(UserItemKind::Effects, d); });
}

QString SingleItems::choose(FileDialogRequest dialog)
{
    // Without a hook this behaves like a cancelled dialog.
    if (!chooseFile)
        return {};
    dialog.directory = directory_;
    // No dump or note may act while the user picks a file.
    if (s_.Link) {
        s_.Link->SetSysexDelivery(false);
        s_.Link->SetKeyboardSysexDelivery(false);
    }
    const QString path = chooseFile(dialog);
    if (s_.Link)
        s_.Link->SetKeyboardSysexDelivery(true);
    // A cancelled dialog leaves the remembered folder as it was.
    if (!path.isEmpty())
        directory_ = QFileInfo(path).absolutePath();
    return path;
}

bool SingleItems::save(UserItemKind kind, const SysexMessage& dump)
{
    // The opcode must be the one for the kind's dump and the bytes must form a whole item of that
    // kind, so a dump of another kind is refused before any dialog opens.
    if (dump.opcode() != ItemOpcode(kind) || !IsWholeItem(FileKind(kind), dump.bytes()))
        return false;
    s_.ReceiveMode = receive_mode::Normal;
    QString proposed;
    if (kind == UserItemKind::Program)
        proposed = programBoxText ? programBoxText() : DisplayName(PeekProgramName(dump));
    else if (kind == UserItemKind::Mix)
        proposed = DisplayName(PeekMixName(dump));
    const QString path = choose(SaveDialogRequest(kind, proposed.trimmed()));
    if (path.isEmpty())
        return false;
    // The bytes are written as they arrived; any text the writer returns is an error shown to the
    // user.
    const std::string error = WriteItemFile(FileKind(kind), QFile::encodeName(path).toStdString(), dump);
    if (!error.empty()) {
        emit s_.messageToShow(QString::fromStdString(error));
        return false;
    }
    emit saved(path);
    return true;
}

bool SingleItems::loadMix()
{
    for (;;) {
        const QString path = choose(LoadMixDialogRequest());
        if (path.isEmpty())
            return false;
        // Any 166 bytes are not a mix: only a whole, well-formed one goes to the module.
        const ItemRead read = ReadItemFile(RecordKind::Mix, QFile::encodeName(path).toStdString());
        if (!read.item) {
            // Said, then the dialog comes back for another file; nothing was changed.
            emit s_.messageToShow(path + QStringLiteral("\r\n") + QString::fromStdString(read.problem));
            continue;
        }
        // Whatever number the file carried, the mix is stored as the edit-mix dump.
        s_.MixDump = read.item->retargeted(opcode::MixDump, kEditMixNumber);
        if (s_.Link)
            s_.Link->SendDump(s_.MixDump);
        s_.ReceiveMode = receive_mode::Normal;
        // A mix from a file is no user mix: the user bank copy stays as it is.
        if (s_.Dispatcher)
            s_.Dispatcher->ShowMixDump();
        emit mixLoaded(path);
        return true;
    }
}

}  // namespace tonesmith
