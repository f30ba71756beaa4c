#pragma once
// The drum calibration window (form `DrmCal`): sixteen external drum pads, each with a name, the note it
// sends and the channel the editor plays it on. While it is the note listener the meters show the
// velocity of every hit; "Learn" gives the highlighted pad the note of the next hit. Every edit goes
// straight into Session::DrumKit, so the digit keys play it at once; closing writes DrumKit.ini.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

#include "midi/held_note.h"
#include "transfer/single_items.h"
#include "widgets/velocity_meter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tonesmith {

class Session;

namespace widgets {
class PanelLabel;
}

class DrumCalibrationWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DrumCalibrationWindow(Session& session, QWidget* parent = nullptr);
    ~DrumCalibrationWindow() override;

    // The file dialog and the message window (tests give their own).
    FileDialogHook chooseFile;
    std::function<void(const QString&)> showMessage;

    void open();
    // An incoming note-on: the panel, the meters of every pad on that note, pad learning.
    void Calib(int note, int velocity);
    // Empty on success, else the path and why the file was refused (nothing changes then).
    QString ReadDK(const QString& path);
    // Empty on success, else the path and what went wrong.
    QString WriteDK(const QString& path);
    // The choosers: pad `pad` takes note `note` (played at once) or channel entry `entry` (0..31).
    void chooseNote(int pad, int note);
    void chooseChannel(int pad, int entry);
    void resetMeters();
    // Pad learning: the pad the next hit names.
    void highlightPad(int pad);
    int highlightedPad() const { return highlighted_; }
    // Ends the chosen note's audition (the one-shot timer's work).
    void finishNote();
    QTimer& noteOffTimer() { return noteOff_; }
    void loadFromDialog();
    void saveFromDialog();
    // No text box is edited any more: the keys go to the player.
    void endEditing();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildColumn(int pad);
    void fill();
    void showPad(int pad);
    void setPadNote(int pad, int note);
    void openNoteList(int pad);
    void openChannelList(int pad);
    void listen(bool on);
    QString askPaused(const FileDialogRequest& request);
    void updateEnabled();

    struct Column {
        widgets::PanelLabel* number = nullptr;
        widgets::PanelLabel* channel = nullptr;
        QLineEdit* name = nullptr;
        widgets::PanelLabel* velocity = nullptr;
        VelocityMeter* meter = nullptr;
        QLineEdit* note = nullptr;
        widgets::PanelLabel* noteName = nullptr;
    };

    Session& session_;
    std::array<Column, 16> columns_ {};
    QLabel* lastNote_ = nullptr;
    QLabel* noteUnderMouse_ = nullptr;
    QCheckBox* learn_ = nullptr;
    QListWidget* channelList_ = nullptr;
    QListWidget* noteList_ = nullptr;
    QAction* dmEditor_ = nullptr;
    int listPad_ = -1;
    int highlighted_ = -1;
    bool filling_ = false;
    // The listener that was there before this window took the notes.
    int previousListener_ = 0;
    bool listening_ = false;
    HeldNote sounding_;
    QTimer noteOff_;
};

} // namespace tonesmith
