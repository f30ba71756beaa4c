#pragma once
// The MIDI monitor window (form `MidiMonitor`): a live list of every message in and out of the editor's ports, with
// filters, Pause, Clear, Copy and Save. While it is shown the ports record; hidden, they do not.
// The list, its filters and the files live in MidiMonitorModel; this window only forwards clicks.

#include <QWidget>

#include "midi/midi_monitor_model.h"
#include "transfer/single_items.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tonesmith {

class Session;

class MidiMonitorWindow : public QWidget {
    Q_OBJECT
public:
    // Lists what crosses the ports that record into `traffic`.
    MidiMonitorWindow(Session& session, MidiTraffic& traffic, QWidget* parent = nullptr);

    void open();
    MidiMonitorModel& model() { return model_; }
    // Tests answer the save dialogs; by default the editor's file dialog runs.
    void setChooseFile(FileDialogHook chooseFile) { chooseFile_ = std::move(chooseFile); }
    // Tests see messages here instead of a message window.
    void setMessage(std::function<void(const QString&)> message) { message_ = std::move(message); }

    void copySelection();
    void saveText();
    void saveSysex();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyFilter();
    void fillPorts();
    void updateControls();
    void save(bool sysex);

    Session& s_;
    MidiMonitorModel model_;
    FileDialogHook chooseFile_;
    std::function<void(const QString&)> message_;
    QComboBox* direction_ = nullptr;
    QComboBox* port_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* channel_ = nullptr;
    QLineEdit* find_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* saveText_ = nullptr;
    QPushButton* saveSyx_ = nullptr;
    QLabel* count_ = nullptr;
    bool followEnd_ = true;
};

} // namespace tonesmith
