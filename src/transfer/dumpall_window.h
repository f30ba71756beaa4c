#pragma once
// The dump-all manager DumpAllWindow (form `DumpAll`, "OX Dump ALL Sysex Manager") and its
// transfer window BankTransferWindow (form `OXTran`). Both only forward
// clicks and drops to DumpAllManager and BankTransmit and show what those report; every command
// of the manager does nothing while its chained receive runs.

#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>

#include "transfer/dump_all_manager.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QToolBar;

namespace tonesmith {

class MidiLink;
class BankReceiveWindow;
class Session;
class UserBanks;
namespace widgets {
class PanelLabel;
}

// A slot list that takes files dropped from the desktop and reports a mouse press.
class DropList : public QListWidget {
    Q_OBJECT
public:
    explicit DropList(QWidget* parent = nullptr);

signals:
    void fileDropped(const QString& path);
    void pressed();

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
};

class BankTransferWindow;

class DumpAllWindow : public QMainWindow {
    Q_OBJECT
public:
    DumpAllWindow(Session& session, MidiLink& link, UserBanks& banks, QWidget* parent = nullptr);

    DumpAllManager& manager() { return manager_; }
    // Opens the transfer window with a tag ("DumpAllPFM", "DumpAllP", "DumpAllF", "DumpAllM").
    void openTransfer(const QString& tag);
    // The bank receive's progress window with the tag "DumpAll", modal; replaceable by tests.
    std::function<void()> openReceive;
    BankTransferWindow* transfer() const { return transfer_; }
    QTimer& stepTimer() { return stepTimer_; }
    void stepTick();  // what the 100 ms step timer does

    void open();
    bool PRE_LOAD_ALL(const QString& path);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Runs `command` unless the receive chain is busy.
    void guarded(const std::function<void()>& command);
    void refreshLists();
    void updateControls();
    void layoutFrames();
    void receiveAll();

    Session& s_;
    MidiLink& link_;
    UserBanks& banks_;
    DumpAllManager manager_;
    QTimer stepTimer_;
    QToolBar* Toolbar1_ = nullptr;
    widgets::PanelLabel* StatB_ = nullptr;
    std::array<QGroupBox*, 3> frames_{};
    std::array<DropList*, 3> lists_{};
    std::array<QPushButton*, 3> load_{}, save_{}, dump_{};
    QAction* save_all_ = nullptr;
    QAction* send_all_ = nullptr;
    QPointer<BankTransferWindow> transfer_;
    QPointer<BankReceiveWindow> receive_;
};

class BankTransferWindow : public QDialog {
    Q_OBJECT
public:
    BankTransferWindow(Session& session, BankTransmit& transmit, QWidget* parent = nullptr);

    void open(const QString& tag);
    const QString& tag() const { return tag_; }
    int selectedKind() const { return selected_; }

protected:
    void reject() override;  // Escape: "Cancel" while sending, else "Exit"

private:
    void start();
    void tick(int box);
    void updateControls();

    BankTransmit& transmit_;
    QString tag_;
    int selected_ = 0;
    bool ticking_ = false;
    widgets::PanelLabel* Panel_;
    std::array<QCheckBox*, 4> CheckMidi_{};
    QProgressBar* ProgressBar_;
    widgets::PanelLabel* StaText_;
    QPushButton* SStart_;
    QPushButton* SSCancel_;
    QPushButton* SSExit_;
};

}  // namespace tonesmith
