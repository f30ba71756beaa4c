#pragma once
// The on-screen keyboard (form `piano`): five octaves of keys played by dragging the mouse across them,
// an octave and a velocity slider. Every note of a drag sounds until the mouse is released, and
// the release silences each of them on the channel it was played on. Keys above note 127 are
// drawn inactive and play nothing. Notes arriving from the external keyboard show in a second
// colour until their note-off.

#include <QPointer>
#include <QWidget>

#include <set>
#include <utility>
#include <vector>

#include "widgets/window_habits.h"

class QAction;
class QMenuBar;
class QPushButton;

namespace tonesmith {

class Session;

namespace widgets {
class Fader;
class PanelLabel;
}  // namespace widgets

// The 60 keys, painted. Key k is note KeyBaseNote + k; the layout is in twips.
class PianoKeys : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeyCount = 60;
    static constexpr int kWhiteCount = 35;
    static constexpr int kWhiteWidthTwips = 240;
    static constexpr int kWhiteHeightTwips = 1500;
    static constexpr int kBlackWidthTwips = 150;
    static constexpr int kBlackHeightTwips = 930;

    explicit PianoKeys(Session& session, QWidget* parent = nullptr);

    static bool isBlack(int key);
    // The key's rectangle in twips from the widget's corner.
    static QRect keyRectTwips(int key);
    // The key at a point (pixels), black keys first; -1 for none.
    int keyAt(const QPoint& px) const;
    QRect keyRect(int key) const;

    int noteOf(int key) const;
    bool playable(int key) const { return noteOf(key) <= 127; }
    bool pressed(int key) const { return pressed_.count(key) != 0; }
    bool external(int key) const;

    void setPressed(const std::set<int>& keys);
    // External notes: (channel, note) pairs now sounding.
    void setExternal(const std::set<std::pair<int, int>>* notes) { external_ = notes; update(); }

    QSize sizeHint() const override;

signals:
    void dragOver(int key);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Session& session_;
    std::set<int> pressed_;
    const std::set<std::pair<int, int>>* external_ = nullptr;
    bool dragging_ = false;
};

class PianoWindow : public QWidget {
    Q_OBJECT
public:
    explicit PianoWindow(Session& session, QWidget* parent = nullptr);
    ~PianoWindow() override;

    // Shows the window restored to normal size, on top, and refreshes it as an activation does.
    void open();

    PianoKeys* keys() const { return keys_; }
    bool alwaysOnTop() const { return IsKeptOnTop(*this); }
    // Notes sounding from the current drag, in the order played.
    const std::vector<std::pair<int, int>>& played() const { return played_; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void octaveChanged(int value);
    void velocityChanged(int value);
    void showOctaveCaption();
    void play(int key);
    void releaseDrag();
    void externalNote(int status, int data1, int data2);
    void setAlwaysOnTop(bool on);

    Session& session_;
    QMenuBar* menu_ = nullptr;
    QAction* onTop_ = nullptr;
    widgets::Fader* octave_ = nullptr;
    widgets::Fader* velocity_ = nullptr;
    widgets::PanelLabel* velocityLabel_ = nullptr;
    widgets::PanelLabel* noteLabel_ = nullptr;
    QPushButton* joystick_ = nullptr;
    PianoKeys* keys_ = nullptr;
    std::vector<std::pair<int, int>> played_;  // (channel, note), each once
    int lastNote_ = -1;
    std::set<std::pair<int, int>> external_;
};

}  // namespace tonesmith
