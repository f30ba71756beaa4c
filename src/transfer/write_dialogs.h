#pragma once
// The three modal write dialogs: WriteProgramDialog (form `writePRG`), WriteMixDialog
// (form `writeMIX`) and WriteEffectDialog (form `writeFX`). Each lists the user locations of
// its kind, and "OK" hands the write to UserWrites; the dialog closes once the module's edit
// buffer has been stored. Filling the dialog never sends; only "Rename" and "OK" do.

#include <QDialog>
#include <QTimer>

#include "transfer/user_writes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tonesmith {

class PresetNames;
class Session;

class WriteDialog : public QDialog {
    Q_OBJECT
public:
    WriteDialog(Session& session, UserWrites& writes, const PresetNames& names, UserItemKind kind,
                QWidget* parent = nullptr);

    UserItemKind kind() const { return kind_; }
    // The location the list has selected, -1 for none.
    int location() const;
    // Fills caption, list and rename box from the session (done on every activation).
    void refill();
    // The list's names again, keeping the selection (user memory changed).
    void refreshNames();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    // Escape and the frame: as "Cancel".
    void reject() override;

private:
    void build();
    void ok();
    void cancel();
    void rename();
    void onStored(UserItemKind kind, int location, bool followUp);
    void tick();
    QString currentName() const;
    QString entry(int location) const;

    Session& s_;
    UserWrites& writes_;
    const PresetNames& names_;
    UserItemKind kind_;

    QLabel* KindLabel = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* Combo1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* sper = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QCheckBox* Verify = nullptr;
    QPushButton* oks = nullptr;
    QPushButton* scl = nullptr;
    QTimer Timer1;
    int ticks_ = 0;  // the follow-up's tick counter, 0 when idle
};

class WriteProgramDialog : public WriteDialog {
    Q_OBJECT
public:
    WriteProgramDialog(Session& session, UserWrites& writes, const PresetNames& names, QWidget* parent = nullptr)
        : WriteDialog(session, writes, names, UserItemKind::Program, parent)
    {
    }
};

class WriteMixDialog : public WriteDialog {
    Q_OBJECT
public:
    WriteMixDialog(Session& session, UserWrites& writes, const PresetNames& names, QWidget* parent = nullptr)
        : WriteDialog(session, writes, names, UserItemKind::Mix, parent)
    {
    }
};

class WriteEffectDialog : public WriteDialog {
    Q_OBJECT
public:
    WriteEffectDialog(Session& session, UserWrites& writes, const PresetNames& names, QWidget* parent = nullptr)
        : WriteDialog(session, writes, names, UserItemKind::Effects, parent)
    {
    }
};

}  // namespace tonesmith
