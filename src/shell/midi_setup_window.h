#pragma once
// The MIDI set-up window (form `md`): chooses, opens and closes the three ports and tests the connection.
// It fills its controls from the session and leaves the port work to the session's MidiLink.

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tonesmith {

class Session;

class MidiSetupWindow : public QWidget {
    Q_OBJECT
public:
    static const QString kCaption;  // "  Midi Setup - ToneSmith"

    explicit MidiSetupWindow(Session& session, QWidget* parent = nullptr);
    ~MidiSetupWindow() override;

    // Window load: fills the port lists, selects the stored ports (defaulting where they are gone),
    // ticks the enable boxes and opens the enabled ports.
    void load();
    // Closes the external-keyboard input, the SysEx input and the output (last window to go).
    void unload();

    // The buttons, callable from other windows (the troubleshooting fixes press "Start").
    void start_midi();
    void stop_midi();
    void exit_window();
    void TestConnection();

    // The status line under the buttons: why the module cannot be reached, or empty.
    void setStatusLine(const QString& text);
    QLabel* statusLine() const { return lblStatus; }

    // The troubleshooting window, once it exists; the button stays disabled until then.
    void setTroubleshootingOpener(std::function<void()> open);

    // Controls, by their role: cbi(0) keyboard input, cbi(1) SysEx input, cbo(0) output.
    QComboBox* cbi(int index) const { return cbi_[index]; }
    QComboBox* cbo(int index) const { return index == 0 ? cbo_ : nullptr; }
    QCheckBox* che(int index) const { return che_[index]; }
    QCheckBox* chea(int index) const { return index == 0 ? chea_ : nullptr; }
    QCheckBox* keyboardChannelBox() const { return chkKbdChn; }
    QPushButton* startButton() const { return cmdStart; }
    QPushButton* stopButton() const { return cmdStop; }
    QPushButton* exitButton() const { return cmdExit; }
    QPushButton* troubleButton() const { return cmdTrouble; }
    QPushButton* testButton() const { return cmdTest; }
    QLabel* helpLabel() const { return lblHelp; }
    QLabel* hintLabel() const { return lblHint; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Activate();
    void fillLists();
    void storeSelections(bool keepStoredWhenNone);
    void storeEnableBoxes();
    // The lists and boxes as the settings hold them (what is applied).
    void showApplied();
    void showPortState();
    // Forgets which lists the user picked from: what they show now is not the user's choice.
    void forgetPicks();

    Session& session_;
    QComboBox* cbi_[2] = {nullptr, nullptr};
    QComboBox* cbo_ = nullptr;
    QCheckBox* che_[2] = {nullptr, nullptr};
    QCheckBox* chea_ = nullptr;
    QCheckBox* chkKbdChn = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdTrouble = nullptr;
    QPushButton* cmdTest = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* lblStatus = nullptr;
    std::function<void()> openTroubleshooting_;
    // Per list (cbi(0), cbi(1), cbo(0)): the user picked from it since it last showed what is
    // applied. Stop stores the rows, so only this tells Start that a picked port is new.
    bool picked_[3] = {false, false, false};
};

}  // namespace tonesmith
