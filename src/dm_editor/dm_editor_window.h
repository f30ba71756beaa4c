#pragma once
// The DM editor (form `DMedit`): a DM4/DM5 drum module's program buffer (name, root, 14 pad notes) and
// trigger setup (five values of 12 triggers), got, edited, sent and filed through DmLink. Filling
// the controls never edits; what a person does goes to DmLink, and enabling is decided in one place.

#include <QWidget>

#include <array>
#include <functional>

#include "codec/dm_layout.h"
#include "transfer/single_items.h"
#include "widgets/unsaved_changes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSlider;

namespace tonesmith {

class DmLink;
class MidiDeviceRegistry;
class Session;
class TriggerWindow;

namespace widgets {
class PanelLabel;
}

class DmEditorWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    // The dialogs; tests put their own in.
    struct Dialogs {
        FileDialogHook chooseFile;
        std::function<void(const QString& text, QWidget* parent)> message;
        std::function<void()> showMidiSetup; // the keyboard input is needed but not open
        SaveQuestion askSave; // "Save changes to ...?"; unset, the shared question window
    };

    DmEditorWindow(Session& session, MidiDeviceRegistry& registry, QWidget* parent = nullptr);
    ~DmEditorWindow() override;

    // Loads (ports, lists, DMedit.ini) when closed, then shows and raises the window.
    void open();
    void setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    DmLink& link() { return *link_; }
    TriggerWindow* triggerWindow() const { return trig_; }

    // The menu entries and the trigger window's button.
    void openFile();
    bool saveFile();
    void openTrigger(int trigger);

    // Edited program or setup no file holds.
    bool hasUnsavedChanges() const override;
    bool settleUnsavedChanges() override;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The window top to bottom, then the handlers of its controls.
    void build();
    QMenuBar* buildMenus();
    QLayout* buildPortsRow();
    QLayout* buildNameRow();
    QLayout* buildPadGrid();
    void buildPadRow(QGridLayout* grid, int pad);
    QLayout* buildButtons();
    void connectButtons();
    void connectEditors();
    void connectSettings();
    void fillPorts();
    void fillProgram();
    void fillSetup();
    // The one place that decides what can be used.
    void updateEnabled();
    void showSlider(widgets::PanelLabel* over, int maximum, int value, int pad);
    void editPadName(int pad);
    void highlightLearnPad(int pad);
    void say(const QString& text);
    // Before "Get" or "&Open" replaces the held messages; a "Discard" leaves the edits marked
    // until they are.
    bool settle(bool forget);
    QString choose(bool save);

    Session& s_;
    DmLink* link_;
    Dialogs dialogs_;
    TriggerWindow* trig_ = nullptr;
    bool loaded_ = false;
    bool filling_ = false;
    int previousListener_ = 0;
    bool listening_ = false;
    int sliderPad_ = -1; // the pad the slider edits; -2 the root; -1 none

    QMenuBar* menu_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QComboBox* model_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* in_ = nullptr;
    QComboBox* out_ = nullptr;
    QCheckBox* useKeyboard_ = nullptr;
    QCheckBox* learn_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* padNameEdit_ = nullptr;
    widgets::PanelLabel* root_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* noteNumber_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<widgets::PanelLabel*, dm::kPadCount> padNames_ {};
    std::array<widgets::PanelLabel*, dm::kPadCount> padNotes_ {};
    std::array<std::array<widgets::PanelLabel*, dm::kTriggerValueCount>, dm::kTriggerCount> triggers_ {};
    QPushButton* getProgram_ = nullptr;
    QPushButton* sendProgram_ = nullptr;
    QPushButton* getSetup_ = nullptr;
    QPushButton* sendSetup_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* done_ = nullptr;
    int editingPad_ = -1;
};

} // namespace tonesmith
