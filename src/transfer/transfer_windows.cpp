#include "transfer/transfer_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>

#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "widgets/message_windows.h"
#include "session/session.h"
#include "transfer/user_writes.h"
#include "transfer/write_dialogs.h"

namespace tonesmith {

QString RunFileDialog(QWidget* parent, const FileDialogRequest& want)
{
    QFileDialog dialog(parent, want.title, want.directory);
    dialog.setAcceptMode(want.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(want.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(want.filters);
    dialog.setDefaultSuffix(want.defaultSuffix);
    if (!want.fileName.isEmpty())
        dialog.selectFile(want.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TransferServices InstallTransferWindows(MainWindow* window, Session& session, MainCommands& commands)
{
    auto* writes = new UserWrites(session, window);
    writes->setObjectName(QStringLiteral("UserWrites"));
    auto* items = new SingleItems(session, window);
    items->setObjectName(QStringLiteral("SingleItems"));

    writes->askWriteAgain = [&session, window](const QString& question) {
        A_MESSBOX(session, question, true, window);
        return session.MessageAnswer == 1;
    };
    items->chooseFile = [window](const FileDialogRequest& dialog) { return RunFileDialog(window, dialog); };
    items->programBoxText = [window] { return window->soundnam()->currentText().trimmed(); };

    // Built on first use and kept; each opening refills it from the session.
    auto dialogFor = [window, writes, &session, &commands](UserItemKind kind) {
        static const char* const names[] = {"writePRG", "writeMIX", "writeFX"};
        auto* dialog = window->findChild<WriteDialog*>(QLatin1String(names[static_cast<int>(kind)]));
        if (!dialog) {
            switch (kind) {
            case UserItemKind::Program:
                dialog = new WriteProgramDialog(session, *writes, commands.names(), window);
                break;
            case UserItemKind::Mix:
                dialog = new WriteMixDialog(session, *writes, commands.names(), window);
                break;
            case UserItemKind::Effects:
                dialog = new WriteEffectDialog(session, *writes, commands.names(), window);
                break;
            }
        }
        dialog->exec();
    };
    window->registerWindow(window_key::WriteProgram, [dialogFor] { dialogFor(UserItemKind::Program); });
    window->registerWindow(window_key::WriteMix, [dialogFor] { dialogFor(UserItemKind::Mix); });
    window->registerWindow(window_key::WriteEffect, [dialogFor] { dialogFor(UserItemKind::Effects); });
    window->registerWindow(window_key::LoadMix, [items] {
        items->loadMix();
    });
    return {writes, items};
}

}  // namespace tonesmith
