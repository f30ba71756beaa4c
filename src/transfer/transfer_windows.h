#pragma once
// The write dialogs and the single-item file dialogs behind the main window's entries
// ("&Write Current Program", "&Write Current Mix", the effects "&Write", "&Load Mix From Disk"),
// and the session's services with their questions and file dialogs. The main window's wiring
// hands in what they need of it, so nothing here knows that window.

#include <QString>

#include <functional>

#include "transfer/single_items.h"
#include "transfer/user_writes.h"

class QWidget;

namespace tonesmith {

class PresetNames;
class Session;
class SingleItems;
class UserWrites;

// The platform's file dialog as described (modal, asks before replacing a file).
QString RunFileDialog(QWidget* parent, const FileDialogRequest& dialog);

// What the dialogs need of the window that owns them.
struct TransferOwner {
    QWidget* window = nullptr;                 // parent of the dialogs and their questions
    PresetNames* names = nullptr;              // the bank names the write dialogs list
    std::function<QString()> programBoxText;   // the program-name box's shown row
};

struct TransferServices {
    UserWrites* writes = nullptr;
    SingleItems* items = nullptr;
    // The write dialog of a kind, built on first use and kept; each opening refills it.
    std::function<void(UserItemKind)> openWrite;
};

// Owned by the owner's window.
TransferServices InstallTransferWindows(const TransferOwner& owner, Session& session);

}  // namespace tonesmith
