#pragma once
// The sound window of one keyboard sound (`SoundA`..`SoundD`): every synthesis field of the sound
// as sliders, scrub labels, choice labels and two-state pictures. It holds no copy of the sound:
// controls are filled from the session under the refresh guard and every user change goes to
// the senders, which store and send it. Filling never sends.

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "program_editor/sound_controls.h"

class QMenu;
class QTimer;

namespace tonesmith {

class Session;
class Senders;
class SoundMenus;
class SoundTrack;
class ScrubLabel;
class CurvePicture;
class EnvelopeGraph;
class GeneratorPreview;
class SectionTile;

namespace widgets {
class ArrowButton;
class Light;
class PanelLabel;
class PressLatch;
} // namespace widgets

class SoundWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 9660;
    static constexpr int kHeightTwips = 5665;
    static constexpr int kMaxWidthTwips = 9660;
    static constexpr int kMaxHeightTwips = 5940;
    static constexpr int kRepeatMs = 100;

    SoundWindow(Session& session, Senders& senders, SoundMenus* menus, int sound, QWidget* parent = nullptr);
    ~SoundWindow() override;

    int sound() const { return sound_; }
    static QString FormName(int sound); // "SoundA" .. "SoundD"

    // Refills every control from the session (the work of an activation).
    void Snd_Refresh();
    // One tick of the arrow repeat timer `CntTmr`.
    void CntTmr_Timer();
    QTimer* repeatTimer() const { return CntTmr; }
    int repeatTarget() const { return repeatTarget_; }
    bool keepAlive() const { return keepAlive_; }

    // The program name the title shows for a channel (the main window's channel list).
    void setProgramNameSource(std::function<QString(int channel)> source) { programName_ = std::move(source); }

    // The session stored `field` of `sound`: show it (under the guard; never sends).
    void followStored(int sound, int field);
    // The whole program changed (a dump arrived, a batch ended): refill quietly, hide for a drum set.
    void followProgram();

signals:
    void becameActive(tonesmith::SoundWindow* window);

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    struct FieldControls {
        const sound_controls::Control* control = nullptr;
        SoundTrack* track = nullptr;
        widgets::PanelLabel* value = nullptr; // SndP or SndS or the choice label
        ScrubLabel* scrub = nullptr;
        widgets::Light* picture = nullptr;
        widgets::ArrowButton* lower = nullptr; // SndD / SndL
        widgets::ArrowButton* upper = nullptr; // SndU / SndR
    };

    void build();
    SectionTile* addTile(int section, const char* name, int x, int y, int w, int h);
    widgets::PanelLabel* addTitle(
        QWidget* tile, const char* name, const QString& text, int section, int x, int y, int w);
    widgets::PanelLabel* addCaption(QWidget* tile, const QString& text, int x, int y, int w, int h = 200);
    void addVertical(QWidget* tile, int field, int x, int y, const QString& caption, bool stacked);
    void addHorizontal(QWidget* tile, int field, int x, int y, const QString& caption);
    void addScrub(QWidget* tile, int field, int x, int y, int labelWidth);
    void addChoice(QWidget* tile, int field, int x, int y, int w);
    void addTwoState(QWidget* tile, int field, const QString& caption, int x, int y, int w);
    void buildStatusPanel(QWidget* tile);
    void wireArrow(widgets::ArrowButton* arrow, int field);
    template <typename Control>
    void wireDrag(Control* control, int field);
    // A drag's value: the track follows, the value is sent and shown, and its envelope redrawn.
    void dragTo(int field, int value);

    void activate();
    void deactivate();
    void fillControls();
    void showField(int field);
    void showEnvelope(int envelope);
    void showEnables();
    void updateTitle();
    void updateEnabled();
    int param(int field) const;
    int param(int sound, int field) const;

    // A user change: `field` := value through the senders (nothing while filling).
    void send(int field, int value);
    void stepOnce();
    void startRepeat(sound_controls::Direction d);
    void stopRepeat();
    void cycleValue(int field);
    void openChoice(int field);
    void chooseItem(int index);
    void flipPicture(int field);
    void toggleEnable(int sound);
    void sectionMenu(int section, const QPoint& globalPos);

    // History steps of press-to-release gestures and menu choices.
    void beginStep();
    void endStep();

    Session& session_;
    Senders& senders_;
    QPointer<SoundMenus> menus_;
    int sound_;

    std::array<FieldControls, 121> fields_ {};
    std::array<EnvelopeGraph*, 3> graphs_ {};
    CurvePicture* ampcur = nullptr;
    GeneratorPreview* generator_ = nullptr;
    std::array<widgets::Light*, 4> sndenb {};
    widgets::PanelLabel* SSPanel2 = nullptr;
    widgets::PanelLabel* SSCommand9 = nullptr;
    widgets::PanelLabel* Stats = nullptr;
    widgets::PanelLabel* undoButton_ = nullptr;
    widgets::PanelLabel* redoButton_ = nullptr;
    widgets::PanelLabel* compareButton_ = nullptr;
    QWidget* content_ = nullptr; // everything the compare lock disables
    QWidget* veil_ = nullptr;
    std::array<QMenu*, 7> choiceMenus_ {};
    QTimer* CntTmr = nullptr;
    widgets::PressLatch* latch_ = nullptr;

    int repeatTarget_ = 0;
    sound_controls::Direction direction_ = sound_controls::Direction::Right;
    bool keepAlive_ = false;
    bool active_ = false;
    int menuField_ = 0; // the field the open choice menu serves (its tag)
    int openSteps_ = 0; // history steps this window has open
    std::function<QString(int)> programName_;
};

} // namespace tonesmith
