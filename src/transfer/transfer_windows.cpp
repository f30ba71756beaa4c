/*
 * Connects the window-free transfer services to real Qt dialogs: a file-dialog runner for
 * SingleItems, a message-box question for UserWrites, and a function that opens the write dialog
 * of a kind, reusing one built earlier.
 */
#include "transfer/transfer_windows.h"

#include <QApplication>
#include <QFileDialog>

#include "codec/preset_names.h"
#include "session/session.h"
#include "transfer/user_writes.h"
#include "transfer/write_dialogs.h"
#include "widgets/message_windows.h"

namespace tonesmith {

QString RunFileDialog(QWidget* parent, const FileDialogRequest& want)
{
    QFileDialog dialog(parent, want.title, want.directory);
    dialog.setAcceptMode(want.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only an existing file, while saving also accepts a new name.
    dialog.setFileMode(want.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(want.filters);
    dialog.setDefaultSuffix(want.defaultSuffix);
    if (!want.fileName.isEmpty())
        dialog.selectFile(want.fileName);
    // A rejected dialog, or one with no selection, gives an empty path, which the hooks take as
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TransferServices InstallTransferWindows(const TransferOwner& owner, Session& session)
{
    QWidget* window = owner.window;
    auto* writes = new UserWrites(session, window);
    writes->setObjectName(QStringLiteral("UserWrites"));
    auto* items = new SingleItems(session, window);
    items->setObjectName(QStringLiteral("SingleItems"));

    // Reads the answer the message box leaves in MessageAnswer, and only 1 counts as yes. The
    // session is captured by reference, so it must outlive the window.
    writes->askWriteAgain = [&session, window](const QString& question) {
        A_MESSBOX(session, question, true, window);
        return session.MessageAnswer == 1;
    };
    items->chooseFile = [window](const FileDialogRequest& dialog) { return RunFileDialog(window, dialog); };
    items->programBoxText = owner.programBoxText;

    // Built on first use and kept; each opening refills it from the session.
    PresetNames* names = owner.names;
    auto openWrite = [window, writes, names, &session](UserItemKind kind) {
        // Indexed by the kind's value, so this order must follow UserItemKind's. A built dialog is
        // found again only if it carries the matching object name.
        static const char* const dialogNames[] = {"writePRG", "writeMIX", "writeFX"};
        auto* dialog = window->findChild<WriteDialog*>(QLatin1String(dialogNames[static_cast<int>(kind)]));
        // names must not be null here, because it is dereferenced whenever a dialog is built.
        if (!dialog) {
            switch (kind) {
            case UserItemKind::Program:
                dialog = new WriteProgramDialog(session, *writes, *names, window);
                break;
            case UserItemKind::Mix:
                dialog = new WriteMixDialog(session, *writes, *names, window);
                break;
            case UserItemKind::Effects:
                dialog = new WriteEffectDialog(session, *writes, *names, window);
                break;
            }
        }
        dialog->exec();
    };
    return {writes, items, openWrite};
}

}  // namespace tonesmith
