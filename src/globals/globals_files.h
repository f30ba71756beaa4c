#pragma once
// Global settings files and the two commands that use them. A save asks the module for its global
// dump and writes that, whole and atomically; a load judges the file before anything is read into
// the session, and shows an accepted file without sending it. Dialogs are hooks, so tests answer them.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "codec/sysex_message.h"

namespace tonesmith {

class Session;

inline constexpr int kGlobalSaveWaitMs = 500;

// The file's one global dump, or (refusal not empty) the message that says why it is none:
// the path, CR LF, " - Not OX Global File!", CR LF and the reason.
struct GlobalFileRead {
    SysexMessage dump;
    QString refusal;
};
GlobalFileRead ReadGlobalFile(const QString& path);

// Empty on success; else the path, then the complaint. A failed write leaves the old file.
QString WriteGlobalFile(const QString& path, const SysexMessage& dump);

class GlobalsFiles : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The save and open dialogs; an empty path is a cancel.
        std::function<QString()> savePath;
        std::function<QString()> loadPath;
        // The modal message window.
        std::function<void(const QString&)> message;
    };

    explicit GlobalsFiles(Session& session, QObject* parent = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // "&Save Global Settings": (re)starts the wait, asks for the global dump, marks the save pending.
    void StartSave();
    // Offers the save dialog and writes the dump (normally reached through globalsSaveDue).
    void SaveG(const SysexMessage& dump);
    // "&Load Global Settings".
    void Load();

    QTimer& saveWait() { return saveWait_; }
    // What the wait's one tick does.
    void SaveWaitEnded();

signals:
    // For the settings window's status bar.
    void status(const QString& text);

private:
    // Runs a dialog with the module's inputs quiet, as every file dialog does.
    QString askPaused(const std::function<QString()>& ask);

    Session& s_;
    Hooks hooks_;
    QTimer saveWait_;
};

} // namespace tonesmith
