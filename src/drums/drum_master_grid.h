#pragma once
// The drum master (form `Drum_MST`): one grid row per drum of the program's drum sounds, one column per
// drum field. Clicks audition and mute, double clicks open the value menus, the note chooser, the
// drum menu or the drum tools. Filling from the session never sends; every edit goes through
// DrumEdits, one undo step each.

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

#include "drums/drum_edits.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;

namespace tonesmith {

class DrumGridModel;
class Senders;
class Session;

class DrumMasterGrid : public QMainWindow {
    Q_OBJECT
public:
    DrumMasterGrid(Session& session, Senders& senders, QWidget* parent = nullptr);
    ~DrumMasterGrid() override;

    // Set by the opener: the next activation shows the drums afresh.
    int Redisplay = 0;

    // Shows the window for `CurrentSound` and runs its activation.
    void open();
    void activate();
    // Writes the header texts into `row` (0 is the header).
    void Set_Bar(int row);
    // Every drum of every drum sound ("ALL Drums").
    void Get_DRM_Snd();
    // The drums of sound `sound` alone ("Drum n").
    void showSound(int sound);

    QTableView* grid() const { return grid_; }
    DrumGridModel* model() const { return model_; }
    QMenu* drumMenu() const { return drumMenu_; }
    QMenu* valueMenu(int column) const;
    QComboBox* noteChooser() const { return noteChooser_; }
    DrumEdits& edits() { return edits_; }
    QString status() const;

    // What a click and a double click on a data cell do (the view's mouse events land here).
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    void mouseReleased();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildMenus();
    void buildStatusPanel();
    void fillSounds(const std::vector<int>& sounds);
    void refill();
    void chooseValue(int column, int item);
    void chooseNote(int note);
    void openDrumTool(int tool, const QString& unavailable);
    void hideDrumTools();
    void sortRows();
    void enableToggled(int sound, bool on);
    void syncEnableBoxes();
    void updateEnabled();
    void followDrumField(int sound, int drum, int entry);
    void followSoundField(int sound, int field);
    void followProgram();
    void setStatus(const QString& text);
    QString rowCaption(int row) const;
    bool drumSound(int sound) const;

    Session& session_;
    DrumEdits edits_;
    DrumGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* stats_ = nullptr;
    QWidget* statusPanel_ = nullptr;
    std::array<QCheckBox*, 4> sndenb_{};
    QAction* allDrums_ = nullptr;
    std::array<QAction*, 4> drumN_{};
    QAction* gang_ = nullptr;
    QMenu* drumMenu_ = nullptr;
    QAction* copyItem_ = nullptr;
    QAction* pasteItem_ = nullptr;
    QAction* drumMenuGang_ = nullptr;
    std::array<QMenu*, drum_grid::kColumnCount> valueMenus_{};
    QComboBox* noteChooser_ = nullptr;
    // The row a menu or the note chooser was opened for.
    int menuRow_ = -1;
    // The sound "Drum n" shows.
    int shownSound_ = 0;
    // Set while the program sets the enable boxes.
    bool settingBoxes_ = false;
};

// Builds the drum master on first use and opens it for a sound; hides it at a working-mode change.
class DrumMaster : public QObject {
    Q_OBJECT
public:
    // `windowParent` owns the window (the main window; null in tests).
    DrumMaster(Session& session, Senders& senders, QWidget* windowParent, QObject* parent = nullptr);
    ~DrumMaster() override;

    void open(int sound);
    DrumMasterGrid* window();  // built on first use
    bool built() const { return !window_.isNull(); }

private:
    Session& session_;
    Senders& senders_;
    QWidget* windowParent_;
    QPointer<DrumMasterGrid> window_;
};

}  // namespace tonesmith
