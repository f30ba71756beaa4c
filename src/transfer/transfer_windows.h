#pragma once
// Puts the write dialogs and the single-item file dialogs behind the main window's entries
// ("&Write Current Program", "&Write Current Mix", the effects "&Write", "&Load Mix From Disk")
// and gives the session's services their questions and file dialogs.

#include <QString>

#include <functional>

#include "transfer/single_items.h"

class QWidget;

namespace tonesmith {

class MainCommands;
class Session;
class SingleItems;
class UserWrites;
class MainWindow;

// The platform's file dialog as described (modal, asks before replacing a file).
QString RunFileDialog(QWidget* parent, const FileDialogRequest& dialog);

struct TransferServices {
    UserWrites* writes = nullptr;
    SingleItems* items = nullptr;
};

// Owned by the main window. The effect editor's "&Write" follows the main window's entry.
TransferServices InstallTransferWindows(MainWindow* window, Session& session, MainCommands& commands);

}  // namespace tonesmith
