#pragma once
// The drum tools beside the drum master grid: the single-drum window SingleDrumWindow (form
// `oxDrum`), the drum voices window DrumVoicesWindow (form `Dr_voice`) and the gang edit
// DrumGangWindow (form `DrumG`). Each edits the drum it shows (making it current, so
// the module edits that drum too), follows the session under the refresh guard and hides itself for
// a keyboard sound. A drum selected anywhere else is shown at once, so an edit never goes to a drum
// other than the one in the title. Every edit goes through DrumEdits, one undo step per gesture or
// choice.

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <array>
#include <map>
#include <utility>

#include "drums/drum_cells.h"
#include "drums/drum_edits.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace tonesmith {

class Senders;
class Session;

namespace widgets {
class Fader;
class PanelLabel;
} // namespace widgets

// What the three windows share: the drum they show, its entries, the audition that ends on release.
class DrumToolBase : public QWidget {
    Q_OBJECT
public:
    DrumToolBase(Session& session, Senders& senders, QWidget* parent);
    ~DrumToolBase() override;

    // Shows the window and runs its activation.
    void open();
    virtual void activate() = 0;
    bool isOpen() const { return open_; }
    DrumEdits& edits() { return edits_; }
    int shownSound() const { return sound_; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Refills from the session (a stored change, an undo, a new program).
    virtual void follow() = 0;
    // The module now has drum `drum` of `sound` selected: the window shows it before any edit.
    virtual void showSelected(int sound, int drum) = 0;

    bool drumSound() const;
    bool isDrumSound(int sound) const;
    const drum_grid::DrumEntries& entries(int drum) const;
    // Makes the shown sound and `drum` current before an edit.
    void makeCurrent(int drum);
    // One field of `drum`, preceded by the drum selection the window always sends.
    void setSelected(int drum, int field, int value);

    Session& session_;
    DrumEdits edits_;
    int sound_ = 0;
    bool open_ = false;
    // Set while this window's own edit is stored: its controls already show it.
    bool editing_ = false;
    bool opening_ = false;
};

class SingleDrumWindow : public DrumToolBase {
    Q_OBJECT
public:
    SingleDrumWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    void activate() override;

    widgets::Fader* slider(int i) const { return vs_[static_cast<std::size_t>(i)]; }
    widgets::PanelLabel* valuePanel(int i) const { return sv_[static_cast<std::size_t>(i)]; }

signals:
    void gangRequested();

protected:
    void follow() override;
    void showSelected(int sound, int drum) override;

private:
    struct Snapshot {
        std::array<int, 7> sliders {};
        int bus = 0, curve = 0, note = 0, noteRange = 0, output = 0, mute = 0;
    };
    void fill();
    void takeSnapshot();
    void sliderMoved(int i, int value);
    void listChosen(int field, int index);
    void stepBus();
    void stepNoteRange();
    void chooseDrum(int drum);
    void restore();

    std::array<widgets::Fader*, 7> vs_ {};
    std::array<widgets::PanelLabel*, 7> sv_ {};
    QPushButton* bus_ = nullptr;
    QPushButton* noteRange_ = nullptr;
    QComboBox* curve_ = nullptr;
    QComboBox* note_ = nullptr;
    QComboBox* output_ = nullptr;
    QComboBox* mute_ = nullptr;
    QComboBox* drumList_ = nullptr;
    QPushButton* audit_ = nullptr;
    int drum_ = 0;
    std::map<std::pair<int, int>, Snapshot> snapshots_; // by sound and drum
};

class DrumVoicesWindow : public DrumToolBase {
    Q_OBJECT
public:
    DrumVoicesWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    void activate() override;

    QListWidget* groupList() const { return groups_; }
    QListWidget* voiceList() const { return voices_; }
    // What a click on a group or a voice does (the lists' clicks land here).
    void chooseGroup(int group, int wantedVoice = -1);
    void chooseVoice(int voice);
    void compare();
    void restore();

protected:
    void follow() override;
    void showSelected(int sound, int drum) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Shows drum `drum` afresh: title, lists, and what Restore and Compare start from.
    void showDrum(int drum);
    void fill();
    void listVoices(int group, int voice);

    QListWidget* groups_ = nullptr;
    QListWidget* voices_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* audit_ = nullptr;
    int drum_ = 0;
    drum_grid::VoiceCompare slots_;
    drum_grid::VoiceCompare::Choice remembered_ {};
};

class DrumGangWindow : public DrumToolBase {
    Q_OBJECT
public:
    DrumGangWindow(Session& session, Senders& senders, QWidget* parent = nullptr);
    void activate() override;
    // Chooses the parameter list's entry (0 "Level" .. 8 "Output").
    void chooseParameter(int parameter);
    int parameter() const { return parameter_; }

    widgets::Fader* slider(int d) const { return vs_[static_cast<std::size_t>(d)]; }
    QString statusText() const;

protected:
    void follow() override;
    void showSelected(int sound, int drum) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill();
    void pressed(int drum);
    void moved(int drum, int value);

    std::array<widgets::Fader*, kDrumCount> vs_ {};
    std::array<widgets::PanelLabel*, kDrumCount> values_ {};
    std::array<widgets::PanelLabel*, kDrumCount> notes_ {};
    QListWidget* parameters_ = nullptr;
    QStatusBar* status_ = nullptr;
    int parameter_ = 0;
};

// Builds the three tools on first use and answers the drum master's hook.
class DrumTools : public QObject {
    Q_OBJECT
public:
    // `windowParent` owns the windows (the main window; null in tests).
    DrumTools(Session& session, Senders& senders, QWidget* windowParent, QObject* parent = nullptr);
    ~DrumTools() override;

    // drum_tool::SingleDrum, Voices, Gang (first parameter) or HideAll.
    void open(int tool);
    SingleDrumWindow* singleDrum();
    DrumVoicesWindow* voices();
    DrumGangWindow* gang();
    void hideAll();

private:
    Session& session_;
    Senders& senders_;
    QWidget* windowParent_;
    QPointer<SingleDrumWindow> single_;
    QPointer<DrumVoicesWindow> voices_;
    QPointer<DrumGangWindow> gang_;
};

} // namespace tonesmith
