#pragma once
// Single programs, mixes and effects on disk: the save step that the save commands' dumps meet
// when they arrive, and "Load Mix From Disk". The file dialogs sit behind a hook, so the steps run
// (and are tested) without a window; the MIDI inputs are off while a dialog is open.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "codec/sysex_message.h"
#include "transfer/user_writes.h"

namespace tonesmith {

class Session;

// What a file dialog is asked to show. Filters are in Qt's form, "Single OX Mix (*.qsm)".
struct FileDialogRequest {
    bool save = true;
    QString title;
    QString defaultSuffix;
    QStringList filters;
    QString directory;
    QString fileName;
};

// The chosen path, or empty when the dialog was cancelled.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;

// The save dialog of a kind, proposing `fileName`.
FileDialogRequest SaveDialogRequest(UserItemKind kind, const QString& fileName);
// The open dialog of "Load Mix From Disk".
FileDialogRequest LoadMixDialogRequest();

class SingleItems : public QObject {
    Q_OBJECT
public:
    explicit SingleItems(Session& session, QObject* parent = nullptr);

    FileDialogHook chooseFile;
    // The text of the main window's program box, proposed as the program's file name.
    std::function<QString()> programBoxText;

    // The save step: a whole, well-formed dump of the kind's length is offered to the save dialog
    // and written as it came. False when nothing was written.
    bool save(UserItemKind kind, const SysexMessage& dump);
    // "&Load Mix From Disk": the dialog comes back until a well-formed 166-byte mix is chosen or
    // it is cancelled; the mix goes to the edit mix and the module. False when nothing loaded.
    bool loadMix();

    // The folder the next dialog opens in (the last one used).
    const QString& directory() const { return directory_; }

signals:
    void saved(const QString& path);
    void mixLoaded(const QString& path);

private:
    QString choose(FileDialogRequest dialog);

    Session& s_;
    QString directory_;
};

}  // namespace tonesmith
