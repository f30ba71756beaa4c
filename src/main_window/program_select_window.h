#pragma once
// Program selection for one mix channel (form `selprgm`): the channel, five bank buttons and the bank's programs.
// Choosing a program sends the bank, then the program; "Restore" puts back the bank and program
// the channel had when the window was opened for it.

#include <QWidget>

#include <array>

class QComboBox;
class QListWidget;
class QPushButton;

namespace tonesmith {

class Session;
class Senders;
class PresetNames;
class MixStrip;

class ProgramSelectWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidthTwips = 7410;
    static constexpr int kMinHeightTwips = 4590;

    ProgramSelectWindow(
        Session& session, Senders& senders, PresetNames& names, MixStrip& strip, QWidget* parent = nullptr);

    // Shows the window for `CurrentChannel` and remembers what Restore goes back to.
    void activateFor();

    // Window operations, as the controls run them.
    void chooseChannel(int row);
    void pressBank(int bank);
    void programClicked(int index);
    void restore();
    void finish();

    int pressedBank() const;
    // The user bank's names again while it is the bank shown.
    void refreshNames();

signals:
    // "Done" or Esc; the strip re-selects the channel's program outside mix mode.
    void done(int channel);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutControls();
    // Width of a list column that shows the longest program entry of any bank whole.
    int entryColumnWidth() const;
    // Shows `CurrentChannel`, re-running its choice when it is already shown.
    void showCurrentChannel();
    void selectProgramQuietly(int program);
    void rememberRestorePoint();
    bool handleKey(QKeyEvent* e, bool down);

    Session& session_;
    Senders& senders_;
    PresetNames& names_;
    MixStrip& strip_;

    QComboBox* fschan = nullptr;
    std::array<QPushButton*, 5> bank{};
    QListWidget* prglist = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSCommand2 = nullptr;
    // entryColumnWidth(), measured again only when a bank's names are listed anew.
    int entryWidth_ = 0;

    struct RestorePoint {
        int channel = -1;
        int bank = 0;
        int program = 0;
    } restore_;
};

}  // namespace tonesmith
