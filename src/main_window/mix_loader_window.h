#pragma once
// The mix loader window (form `MixQS`): a mix with its sixteen programs and effects as one unit, from the module
// ("Get") or a bundle file ("Load", drop, command line) to a file ("Save") or user memory
// ("Write"). The work is MixLoader's; the window shows its state and hands it the user's choices.

#include <QWidget>

#include <array>
#include <functional>

#include "widgets/unsaved_changes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tonesmith {

class MixLoader;
class PresetNames;
class Session;
class UserWrites;

class MixLoaderWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    MixLoaderWindow(Session& session, UserWrites* writes, PresetNames& names, QWidget* parent = nullptr);
    ~MixLoaderWindow() override;

    MixLoader& loader() { return *loader_; }

    // Loads a bundle file (command line, drop); false when nothing was loaded.
    bool PRE_LOAD_ALL(const QString& path);
    void open();

    // Message windows, and what closing after a Get or a Write does to the main window.
    std::function<void(const QString&)> showMessage;
    std::function<void()> refreshMainWindow;
    // "Save changes to ...?"; unset, the shared question window.
    SaveQuestion askSave;

    // A received bundle no file holds yet.
    bool hasUnsavedChanges() const override;
    bool settleUnsavedChanges() override;

    int selectedRow() const { return selectedRow_; }
    void selectRow(int row);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void fillLists();
    // New user names in the lists and the destinations, keeping every choice made.
    void refreshNames();
    bool askWrite(const QString& question);
    void refreshDestinations();
    void refreshHeader();
    void updateControls();
    void chooseDestination(int entry);
    // Before "Get", "Load" or a drop replaces the bundle; a "Discard" leaves the mark until it is.
    bool settle(bool forget);

    Session& s_;
    PresetNames& names_;
    MixLoader* loader_ = nullptr;
    int selectedRow_ = 0;

    QPushButton* SSCommand1 = nullptr; // Get
    QPushButton* SSCommand2 = nullptr; // Load
    QPushButton* SSCommand5 = nullptr; // Save
    QPushButton* SSCommand4 = nullptr; // Write
    QPushButton* SSCommand9 = nullptr; // Exit
    QLineEdit* MixCap = nullptr;
    QComboBox* Combo1 = nullptr;
    std::array<QLabel*, 16> SSp {};
    std::array<QLabel*, 16> Des {};
    std::array<QCheckBox*, 16> Check1 {};
    QScrollBar* VScroll1 = nullptr;
    QListWidget* prglist = nullptr;
    QComboBox* fschan = nullptr;
    QLabel* Stat = nullptr;
    QProgressBar* LoaderProgress = nullptr;
    QPushButton* LoaderCancel = nullptr;
};

} // namespace tonesmith
