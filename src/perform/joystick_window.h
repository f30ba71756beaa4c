#pragma once
// The joystick window (form `jsk`): an XY pad and a PC joystick drive two controller sliders whose
// controllers the user picks from the names of "joycnt.ini"; beside them aftertouch, pitch bend
// and velocity sliders and a meter of the external keyboard's velocities. Every message goes out
// on PlayChannel, only when a slider's value changes; filling the window never sends.

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

#include "perform/axis_source.h"
#include "protocol/controller_names.h"
#include "widgets/window_habits.h"

class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QMenu;
class QPushButton;

namespace tonesmith {

class PcJoystick;
class Session;
class VelocityMeter;

namespace widgets {
class Fader;
class PanelLabel;
} // namespace widgets

// The square pad, 0..127 both ways with 0 at the bottom left. The left button moves the Y axis,
// the right the X axis, both buttons both; the cross-hair shows the two sliders.
class JoystickPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSideTwips = 2400;

    explicit JoystickPad(QWidget* parent = nullptr);

    // The pad value (0..127, Y upward) under a point in pixels, limited to the pad.
    QPoint valueAt(const QPoint& px) const;
    // The pixel of a pad value (the inverse of valueAt, for tests and painting).
    QPoint pointOf(int x, int y) const;
    void setCross(int x, int y);
    QPoint cross() const { return cross_; }

    QSize sizeHint() const override;

signals:
    // While buttons are held: the pad value and which buttons move their axes.
    void dragged(int x, int y, Qt::MouseButtons buttons);
    // A button went up; `axes` are the buttons whose axes it lets go (both after a two-button drag).
    void released(Qt::MouseButtons axes);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    QPoint cross_ {0, 0};
    bool both_ = false; // both buttons were down together during this drag
};

class JoystickWindow : public QWidget {
    Q_OBJECT
public:
    // Axis slider indexes: 0 is the Y axis, 1 the X axis.
    static constexpr int kAxisY = 0;
    static constexpr int kAxisX = 1;

    // `source` feeds "Enable PC Joystick"; by default the system's joysticks through SDL.
    explicit JoystickWindow(Session& session, QWidget* parent = nullptr, std::unique_ptr<AxisSource> source = {});
    ~JoystickWindow() override;

    // Shows the window, restored and in front, refreshed as an activation does.
    void open();

    bool alwaysOnTop() const { return IsKeptOnTop(*this); }
    PcJoystick& pcJoystick() const { return *joystick_; }
    JoystickPad* pad() const { return pad_; }
    const ControllerNames& controllerNames() const { return names_; }
    // The controller of axis slider `axis` (kAxisY, kAxisX).
    int axisController(int axis) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void buildPad();
    void buildSliders();
    void buildAssignments();
    void buildFooter();
    void connectControls();
    void load();
    void activate();
    void refresh();
    void updateEnabled();
    void showAssignment(int axis);
    void openControllerList(int axis);
    void chooseController(int row);
    void axisChanged(int axis, int value);
    void padDragged(int x, int y, Qt::MouseButtons buttons);
    void padReleased(Qt::MouseButtons axes);
    void joystickMoved(int x, int y);
    void releaseAftertouch();
    void releaseBend();
    void setAlwaysOnTop(bool on);

    Session& session_;
    ControllerNames names_;
    PcJoystick* joystick_ = nullptr;
    JoystickPad* pad_ = nullptr;
    std::array<widgets::Fader*, 2> axis_ {};
    std::array<widgets::PanelLabel*, 2> axisLabel_ {};
    std::array<widgets::PanelLabel*, 2> assign_ {};
    QListWidget* controllerList_ = nullptr;
    int listAxis_ = -1;
    widgets::Fader* aftertouch_ = nullptr;
    widgets::PanelLabel* aftertouchLabel_ = nullptr;
    widgets::Fader* bend_ = nullptr;
    widgets::PanelLabel* bendLabel_ = nullptr;
    widgets::Fader* velocity_ = nullptr;
    widgets::PanelLabel* velocityLabel_ = nullptr;
    VelocityMeter* meter_ = nullptr;
    QComboBox* channels_ = nullptr;
    QCheckBox* autoReset_ = nullptr;
    QCheckBox* enable_ = nullptr;
    widgets::PanelLabel* line_ = nullptr;
    QPushButton* hide_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* onTop_ = nullptr;
};

} // namespace tonesmith
