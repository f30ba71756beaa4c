/*
 * Builds the joystick window. JoystickPad is a square 0..127 field on which a left drag sets Y and
 * a right drag sets X. JoystickWindow adds the pad, five faders (X, Y, aftertouch, bend,
 * velocity), a velocity meter, two assignment panels with a controller-name list, a channel list,
 * the PC joystick switch and a status line. The pad, the PC joystick and the label clicks all move
 * the X and Y faders, so sending happens only in axisChanged, on session_.PlayChannel. Updates
 * made by the program run under RefreshGuard, and the fader handlers check session_.refreshing()
 * so they neither send nor write settings back. Activation claims session_.InputListener with -1;
 * the destructor hands it back.
 */
#include "perform/joystick_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "perform/controller_names_file.h"
#include "perform/pc_joystick.h"
#include "perform/performance_messages.h"
#include "perform/player_keys.h"
#include "perform/sdl_axis_source.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"
#include "widgets/velocity_meter.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// The top of a MIDI data byte, and the top of every fader and pad axis here.
constexpr int kTop = 127;
// The bend label shows v - 64, so 0 reads -64, 64 reads 0 and 127 reads 63.
constexpr int kBendMiddle = 64;
constexpr int kDefaultX = 10; // Pan
constexpr int kDefaultY = 7; // Volume

// The assignment panels keep their first five characters and name their controller after them.
const QString kAssignCaption[2] = {QStringLiteral("Y-CC "), QStringLiteral("X-CC ")};

// Layout in twips.
constexpr int kMargin = 120;
// The slider column starts 180 twips to the right of the pad.
constexpr int kRight = kMargin + JoystickPad::kSideTwips + 180; // left edge of the slider column
constexpr int kColumn = 720; // slider spacing
constexpr int kMeterWidth = 180;
// Five columns of 720 twips plus the meter: kRight + 3780.
constexpr int kWidth = kRight + 5 * kColumn + kMeterWidth; // the column's right edge
constexpr int kSliderTop = 1080;
constexpr int kPanelHeight = 285;

const QColor kPadBack(24, 40, 32);
const QColor kPadGrid(52, 84, 66);
const QColor kCrossColour(120, 240, 150);

} // namespace

JoystickPad::JoystickPad(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Pad"));
    setFixedSize(sizeHint());
    setCursor(Qt::CrossCursor);
}

QSize JoystickPad::sizeHint() const
{
    return twips::size(kSideTwips, kSideTwips);
}

QPoint JoystickPad::valueAt(const QPoint& px) const
{
    // Dividing by width - 1 maps the last pixel to 127; max(1) keeps a zero-sized pad from
    // dividing by zero. For example, a 129-pixel pad gives w = 128, and pixel 64 gives
    // lround(63.5) = 64.
    const int w = std::max(1, width() - 1), h = std::max(1, height() - 1);
    const int x = static_cast<int>(std::lround(px.x() * double(kTop) / w));
    // Y is inverted so the top edge is 127, like a stick pushed up.
    const int y = kTop - static_cast<int>(std::lround(px.y() * double(kTop) / h));
    // A drag carried past the pad's edge still yields 0..127.
    return {std::clamp(x, 0, kTop), std::clamp(y, 0, kTop)};
}

QPoint JoystickPad::pointOf(int x, int y) const
{
    // The inverse of valueAt: value 127 lands on the last pixel, and y = 0 lands on the bottom
    // row.
    const int w = width() - 1, h = height() - 1;
    return {static_cast<int>(std::lround(x * double(w) / kTop)),
        static_cast<int>(std::lround((kTop - y) * double(h) / kTop))};
}

void JoystickPad::setCross(int x, int y)
{
    // An unchanged position skips the repaint.
    if (cross_ == QPoint(x, y)) return;
    cross_ = {x, y};
    update();
}

void JoystickPad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kPadBack);
    p.setPen(kPadGrid);
    // Grid lines at values 32, 64 and 96 on each axis.
    for (int k = 1; k < 4; ++k) {
        const QPoint g = pointOf(k * 32, k * 32);
        p.drawLine(g.x(), 0, g.x(), height());
        p.drawLine(0, g.y(), width(), g.y());
    }
    p.setPen(QColor(90, 90, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QPoint c = pointOf(cross_.x(), cross_.y());
    p.setPen(QPen(kCrossColour, 1));
    p.drawLine(c.x(), 0, c.x(), height());
    p.drawLine(0, c.y(), width(), c.y());
    // Antialiasing is set after the lines, so only the dot is smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kCrossColour);
    p.drawEllipse(QPointF(c), 3.0, 3.0);
}

void JoystickPad::mousePressEvent(QMouseEvent* e)
{
    // Only the left and right buttons drive axes; other buttons are ignored.
    const Qt::MouseButtons held = e->buttons() & (Qt::LeftButton | Qt::RightButton);
    if (!held) return;
    // Pressing the second button while the first is held marks the pair, so the release that
    // follows resets both axes.
    if (held == (Qt::LeftButton | Qt::RightButton)) both_ = true;
    const QPoint v = valueAt(e->position().toPoint());
    emit dragged(v.x(), v.y(), held);
}

void JoystickPad::mouseMoveEvent(QMouseEvent* e)
{
    const Qt::MouseButtons held = e->buttons() & (Qt::LeftButton | Qt::RightButton);
    if (!held) return;
    const QPoint v = valueAt(e->position().toPoint());
    emit dragged(v.x(), v.y(), held);
}

void JoystickPad::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
    // While both_ is set, releasing either button reports both axes.
    const Qt::MouseButtons axes
        = both_ ? Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) : Qt::MouseButtons(e->button());
    // both_ clears only once neither button is held. A left-then-right press followed by two
    // releases reports both axes twice.
    if (!(e->buttons() & (Qt::LeftButton | Qt::RightButton))) both_ = false;
    emit released(axes);
}

// The right button drives the X axis here; the window's menu belongs to the rest of the window.
void JoystickPad::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepting the event without a menu keeps it from reaching the window's context menu.
    e->accept();
}

JoystickWindow::JoystickWindow(Session& session, QWidget* parent, std::unique_ptr<AxisSource> source)
    : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("jsk"));
    setWindowTitle(QStringLiteral(" Joystick Controls"));
    // Without a given source, axes come from SDL.
    if (!source) source = std::make_unique<SdlAxisSource>();
    joystick_ = new PcJoystick(session_, std::move(source), this);
    joystick_->setObjectName(QStringLiteral("PcJoystick"));

    // buildFooter and the value labels size themselves from the X fader's height, so the sliders
    // must be built before them.
    buildPad();
    buildSliders();
    buildAssignments();
    buildFooter();

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("JoystickMenu"));
    onTop_ = menu_->addAction(QStringLiteral("Always On Top"));
    onTop_->setObjectName(QStringLiteral("mnuAlwaysOnTop"));
    onTop_->setCheckable(true);
    connect(onTop_, &QAction::triggered, this, [this] { setAlwaysOnTop(!alwaysOnTop()); });

    // Connections are made after all controls exist and before load, so load's updates run through
    // the handlers under its guard.
    connectControls();
    InstallPlayerKeys(this, session_);
    load();
}

// The pad and its auto reset.
void JoystickWindow::buildPad()
{
    pad_ = new JoystickPad(this);
    pad_->move(twips::point(kMargin, kMargin));
    autoReset_ = new QCheckBox(QStringLiteral("Auto Reset"), this);
    autoReset_->setObjectName(QStringLiteral("AutoReset"));
    autoReset_->setGeometry(twips::rect(kMargin, kMargin + JoystickPad::kSideTwips + 90, 1500, kPanelHeight));
    // The keys belong to the computer-keyboard player, so none of the controls takes focus.
    autoReset_->setFocusPolicy(Qt::NoFocus);
}

// Slider column: X, Y, aftertouch, bend, velocity and the meter, each with a caption above and
// a value label below.
void JoystickWindow::buildSliders()
{
    auto slider = [this](int column, const QString& name, const QString& caption, int minimum, int maximum) {
        auto* fader = new widgets::Fader(this);
        fader->setObjectName(name);
        fader->setRange(minimum, maximum);
        fader->move(
            twips::point(kRight + column * kColumn + (kColumn - 60 - widgets::Fader::kWidthTwips) / 2, kSliderTop));
        auto* top = new widgets::PanelLabel(caption, this);
        top->setGeometry(twips::rect(kRight + column * kColumn, kSliderTop - 270, kColumn - 60, 240));
        return fader;
    };
    auto valueLabel = [this](int column, const QString& name) {
        auto* label = new widgets::PanelLabel(QString(), this);
        label->setObjectName(name);
        label->setBevel(widgets::PanelLabel::Bevel::Sunken);
        // When the X fader does not exist yet, 110 pixels stands in for its height.
        const int below = kSliderTop + twips::fromPx(axis_[kAxisX] ? axis_[kAxisX]->sizeHint().height() : 110) + 60;
        label->setGeometry(twips::rect(kRight + column * kColumn, below, kColumn - 60, 255));
        return label;
    };
    // X sits in column 0 and Y in column 1.
    axis_[kAxisX] = slider(0, QStringLiteral("AxisSlider_1"), QStringLiteral("X"), 0, kTop);
    axis_[kAxisY] = slider(1, QStringLiteral("AxisSlider_0"), QStringLiteral("Y"), 0, kTop);
    aftertouch_ = slider(2, QStringLiteral("AftertouchSlider"), QStringLiteral("AT"), 0, kTop);
    bend_ = slider(3, QStringLiteral("BendSlider"), QStringLiteral("PB"), 0, kTop);
    velocity_ = slider(4, QStringLiteral("VelocitySlider"), QStringLiteral("Vel"), 0, kTop);
    axisLabel_[kAxisX] = valueLabel(0, QStringLiteral("AxisLabel_1"));
    axisLabel_[kAxisY] = valueLabel(1, QStringLiteral("AxisLabel_0"));
    aftertouchLabel_ = valueLabel(2, QStringLiteral("AftertouchLabel"));
    bendLabel_ = valueLabel(3, QStringLiteral("BendLabel"));
    velocityLabel_ = valueLabel(4, QStringLiteral("VelocityLabel"));
    meter_ = new VelocityMeter(this);
    meter_->setObjectName(QStringLiteral("VelocityMeter"));
    // The meter is as tall as a fader.
    meter_->setGeometry(
        twips::rect(kWidth - kMeterWidth, kSliderTop, kMeterWidth, twips::fromPx(axis_[kAxisX]->sizeHint().height())));
}

// The assignment panels above the sliders, and the controller list they open.
void JoystickWindow::buildAssignments()
{
    for (int axis : {kAxisX, kAxisY}) {
        auto* panel = new widgets::PanelLabel(QString(), this);
        panel->setObjectName(QStringLiteral("Assign_%1").arg(axis));
        panel->setBevel(widgets::PanelLabel::Bevel::Raised);
        panel->setPressable(true);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setGeometry(
            twips::rect(kRight, kMargin + (axis == kAxisX ? 0 : kPanelHeight + 60), kWidth - kRight, kPanelHeight));
        connect(panel, &widgets::PanelLabel::clicked, this, [this, axis] { openControllerList(axis); });
        assign_[static_cast<std::size_t>(axis)] = panel;
    }
    controllerList_ = new QListWidget(this);
    controllerList_->setObjectName(QStringLiteral("ControllerList"));
    controllerList_->hide();
    // A click, or activation by Enter or a double-click, chooses the row.
    connect(controllerList_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { chooseController(controllerList_->row(item)); });
    connect(controllerList_, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { chooseController(controllerList_->row(item)); });
}

// Channel, enable and hide under the sliders, and the joystick line at the bottom.
void JoystickWindow::buildFooter()
{
    // Leaves room below the faders for the value labels (60 + 255 twips) before the footer.
    const int bottom = kSliderTop + twips::fromPx(axis_[kAxisX]->sizeHint().height()) + 420;
    channels_ = new QComboBox(this);
    channels_->setObjectName(QStringLiteral("ChannelList"));
    for (int c = 1; c <= 16; ++c)
        channels_->addItem(QStringLiteral("Channel %1").arg(c));
    channels_->setGeometry(twips::rect(kMargin, bottom, 1800, 345));
    channels_->setFocusPolicy(Qt::NoFocus);
    enable_ = new QCheckBox(QStringLiteral("Enable PC Joystick"), this);
    enable_->setObjectName(QStringLiteral("EnablePcJoystick"));
    enable_->setGeometry(twips::rect(kMargin + 2040, bottom, 2300, 345));
    enable_->setFocusPolicy(Qt::NoFocus);
    hide_ = new QPushButton(QStringLiteral("Hide"), this);
    hide_->setObjectName(QStringLiteral("HideButton"));
    hide_->setGeometry(twips::rect(kWidth - 1080, bottom, 1080, 360));
    hide_->setFocusPolicy(Qt::NoFocus);
    line_ = new widgets::PanelLabel(QString(), this);
    line_->setObjectName(QStringLiteral("JoystickLine"));
    line_->setBevel(widgets::PanelLabel::Bevel::Sunken);
    line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line_->setGeometry(twips::rect(kMargin, bottom + 450, kWidth - kMargin, kPanelHeight));
    // The window's size is fixed; it ends one margin past the status line.
    setFixedSize(twips::size(kWidth + kMargin, bottom + 450 + kPanelHeight + kMargin));
}

void JoystickWindow::connectControls()
{
    for (int axis : {kAxisX, kAxisY}) {
        widgets::Fader* f = axis_[static_cast<std::size_t>(axis)];
        connect(f, &widgets::Fader::valueChanged, this, [this, axis](int v) { axisChanged(axis, v); });
        connect(axisLabel_[static_cast<std::size_t>(axis)], &widgets::PanelLabel::clicked, this,
            [f] { f->setValue(CycleSlider(f->value(), f->minimum(), f->maximum())); });
    }
    connect(aftertouch_, &widgets::Fader::valueChanged, this, [this](int v) {
        // A guarded update changes neither the label nor the MIDI output.
        if (session_.refreshing()) return;
        aftertouchLabel_->setText(QStringLiteral("AT: %1").arg(v));
        SendChannelPressure(session_, session_.PlayChannel, v);
    });
    connect(bend_, &widgets::Fader::valueChanged, this, [this](int v) {
        if (session_.refreshing()) return;
        // Bend is sent as the fader's 0..127 value; only the label is centred.
        bendLabel_->setText(QStringLiteral("PB: %1").arg(v - kBendMiddle));
        SendPitchBend(session_, session_.PlayChannel, v);
    });
    // The filter sends both faders back to rest on a left-button release.
    aftertouch_->installEventFilter(this);
    bend_->installEventFilter(this);
    connect(velocity_, &widgets::Fader::valueChanged, this, [this](int v) {
        // The label is set before the guard check, so refresh still shows the value.
        velocityLabel_->setText(QString::number(v));
        if (session_.refreshing()) return;
        // Sets both velocity fields, so the piano and the keyboard player both use the value.
        session_.PianoVelocity = v;
        session_.KeyVelocity = v;
    });
    connect(&session_, &Session::joystickMeter, meter_, &VelocityMeter::setValue);
    connect(channels_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 comes from an emptied list and is not a channel.
        if (session_.refreshing() || index < 0) return;
        session_.PlayChannel = index;
    });
    connect(autoReset_, &QCheckBox::toggled, this, [this](bool on) { session_.AutoReset = on; });
    connect(enable_, &QCheckBox::toggled, this, [this](bool on) {
        // Calls setEnabled only on a real change; updateEnabled then puts the box back to the
        // joystick's actual state, for example when enabling failed.
        if (on != joystick_->enabled()) joystick_->setEnabled(on);
        updateEnabled();
    });
    // The status line and the switch follow every change PcJoystick reports.
    connect(joystick_, &PcJoystick::lineChanged, this, [this] { updateEnabled(); });
    connect(joystick_, &PcJoystick::axesMoved, this, &JoystickWindow::joystickMoved);
    connect(pad_, &JoystickPad::dragged, this, &JoystickWindow::padDragged);
    connect(pad_, &JoystickPad::released, this, &JoystickWindow::padReleased);
    connect(hide_, &QPushButton::clicked, this, &QWidget::hide);
}

// The session's settings and the controller names into the controls.
void JoystickWindow::load()
{
    {
        // The guard makes the bend reset to its middle and the channel selection send nothing and
        // leave PlayChannel as it is.
        RefreshGuard guard(session_);
        autoReset_->setChecked(session_.AutoReset);
        bend_->setValue(kBendMiddle);
        channels_->setCurrentIndex(std::clamp(session_.PlayChannel, 0, 15));
    }
    // Without a program folder, the file is neither read nor written, and the built-in names
    // serve.
    if (!session_.ProgramFolder.isEmpty()) {
        ControllerNamesRead read = ReadControllerNamesFile(session_.ProgramFolder);
        names_ = std::move(read.names);
        // A read or write problem is reported, but the names in read still fill the list.
        if (!read.problem.isEmpty()) emit session_.messageToShow(read.problem);
    } else {
        names_ = BuiltInControllerNames();
    }
    for (const std::string& name : names_)
        controllerList_->addItem(QString::fromStdString(name));
    // A stored number past the list counts as none, and none takes the defaults.
    session_.Settings.JoystickCtrlX
        = static_cast<std::int16_t>(AxisController(session_.Settings.JoystickCtrlX, kDefaultX));
    session_.Settings.JoystickCtrlY
        = static_cast<std::int16_t>(AxisController(session_.Settings.JoystickCtrlY, kDefaultY));
    showAssignment(kAxisX);
    showAssignment(kAxisY);
    axisLabel_[kAxisX]->setText(QStringLiteral("0"));
    axisLabel_[kAxisY]->setText(QStringLiteral("0"));
    // The lower-left corner, matching the X and Y labels' 0.
    pad_->setCross(0, 0);
    // Fills the velocity, channel and auto-reset controls from the session.
    refresh();
    updateEnabled();
}

JoystickWindow::~JoystickWindow()
{
    // The listener is handed back only if this window still holds it; one taken over by another
    // listener is left alone.
    if (session_.InputListener == -1) session_.InputListener = 0;
}

void JoystickWindow::open()
{
    BringToFront(this);
    activate();
}

int JoystickWindow::axisController(int axis) const
{
    return axis == kAxisX ? session_.Settings.JoystickCtrlX : session_.Settings.JoystickCtrlY;
}

void JoystickWindow::activate()
{
    // The meter starts from zero on each activation.
    meter_->setValue(0);
    // -1 marks this window as the session's input listener.
    session_.InputListener = -1;
    refresh();
}

void JoystickWindow::refresh()
{
    RefreshGuard guard(session_);
    velocity_->setValue(session_.KeyVelocity);
    // The label is set directly: if the fader already has this value, valueChanged does not fire
    // and the label would stay as it was.
    velocityLabel_->setText(QString::number(velocity_->value()));
    channels_->setCurrentIndex(std::clamp(session_.PlayChannel, 0, 15));
    autoReset_->setChecked(session_.AutoReset);
}

void JoystickWindow::updateEnabled()
{
    const bool available = joystick_->available();
    enable_->setEnabled(available);
    if (enable_->isChecked() != joystick_->enabled()) {
        // The blocker keeps toggled from firing, so aligning the box does not call setEnabled back
        // on the joystick.
        const QSignalBlocker block(enable_);
        enable_->setChecked(joystick_->enabled());
    }
    // When no joystick is usable, the disabled box's tooltip gives the reason.
    enable_->setToolTip(available ? QString() : joystick_->failure());
    line_->setText(joystick_->line());
}

void JoystickWindow::showAssignment(int axis)
{
    // The stored number indexes the name list, so it is clamped to that list's bounds.
    const int controller = std::clamp(axisController(axis), 0, kControllerNameCount - 1);
    // For example, X on controller 10 reads "X-CC " followed by names_[10].
    assign_[static_cast<std::size_t>(axis)]->setText(
        kAssignCaption[axis] + QString::fromStdString(names_[static_cast<std::size_t>(controller)]));
}

void JoystickWindow::openControllerList(int axis)
{
    listAxis_ = axis;
    const QRect panel = assign_[static_cast<std::size_t>(axis)]->geometry();
    // The list drops from the panel's top edge and is at most 3000 twips tall, stopping 4 pixels
    // above the window's bottom.
    controllerList_->setGeometry(
        panel.x(), panel.y(), panel.width(), std::min(height() - panel.y() - 4, twips::toPx(3000)));
    // The current assignment is preselected and centred in view.
    controllerList_->setCurrentRow(std::clamp(axisController(axis), 0, kControllerNameCount - 1));
    controllerList_->scrollToItem(controllerList_->currentItem(), QAbstractItemView::PositionAtCenter);
    controllerList_->raise();
    controllerList_->show();
    // Focus lets arrows and Enter pick a row, and Escape reach keyPressEvent.
    controllerList_->setFocus();
}

void JoystickWindow::chooseController(int row)
{
    // listAxis_ is -1 while no list is open, so a late click does nothing.
    if (listAxis_ < 0 || row < 0 || row >= kControllerNameCount) return;
    (listAxis_ == kAxisX ? session_.Settings.JoystickCtrlX : session_.Settings.JoystickCtrlY)
        = static_cast<std::int16_t>(row);
    showAssignment(listAxis_);
    controllerList_->hide();
    // The assignment takes effect on the next send; nothing is sent now.
    listAxis_ = -1;
}

void JoystickWindow::axisChanged(int axis, int value)
{
    axisLabel_[static_cast<std::size_t>(axis)]->setText(QString::number(value));
    // The cross follows both faders, whichever one moved.
    pad_->setCross(axis_[kAxisX]->value(), axis_[kAxisY]->value());
    // Labels and cross still update during a guarded update, but nothing is sent.
    if (session_.refreshing()) return;
    // The list row is used as the controller number, so row n in the names list is controller n.
    SendController(session_, session_.PlayChannel, axisController(axis), value);
}

void JoystickWindow::padDragged(int x, int y, Qt::MouseButtons buttons)
{
    // The left button drives Y and the right drives X, as on the pad's axes.
    if (buttons & Qt::LeftButton) axis_[kAxisY]->setValue(y);
    if (buttons & Qt::RightButton) axis_[kAxisX]->setValue(x);
}

void JoystickWindow::padReleased(Qt::MouseButtons axes)
{
    // Without auto reset, the axes stay where the drag left them.
    if (!session_.AutoReset) return;
    if (axes & Qt::LeftButton) axis_[kAxisY]->setValue(0);
    if (axes & Qt::RightButton) axis_[kAxisX]->setValue(0);
}

void JoystickWindow::joystickMoved(int x, int y)
{
    // The PC joystick moves the same faders, so its values send through axisChanged like a drag.
    axis_[kAxisX]->setValue(x);
    axis_[kAxisY]->setValue(y);
}

void JoystickWindow::releaseAftertouch()
{
    {
        // The guard keeps the handler from sending while the fader moves, so the single release
        // message below is the only one.
        RefreshGuard guard(session_);
        aftertouch_->setValue(0);
    }
    // The empty label marks the fader as being at rest.
    aftertouchLabel_->setText(QString());
    SendChannelPressure(session_, session_.PlayChannel, 0);
}

void JoystickWindow::releaseBend()
{
    {
        RefreshGuard guard(session_);
        bend_->setValue(kBendMiddle);
    }
    bendLabel_->setText(QString());
    // Bend returns to the middle, 64.
    SendPitchBend(session_, session_.PlayChannel, kBendMiddle);
}

void JoystickWindow::setAlwaysOnTop(bool on)
{
    KeepOnTop(*this, on);
    onTop_->setChecked(on);
}

bool JoystickWindow::event(QEvent* e)
{
    // Each activation reclaims the input listener and reloads velocity, channel and auto reset.
    if (e->type() == QEvent::WindowActivate) activate();
    return QWidget::event(e);
}

bool JoystickWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A left release on the aftertouch or bend fader springs it back, like a wheel or pressure let
    // go.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == aftertouch_) releaseAftertouch();
        if (watched == bend_) releaseBend();
    }
    // The event is not consumed, so the fader still sees its own release.
    return QWidget::eventFilter(watched, e);
}

void JoystickWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape closes an open controller list first; only a second Escape hides the window.
        if (controllerList_->isVisible())
            controllerList_->hide();
        else
            hide();
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void JoystickWindow::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
}

void JoystickWindow::mousePressEvent(QMouseEvent* e)
{
    // A click elsewhere in the window closes an open list without choosing a row.
    if (controllerList_->isVisible()) controllerList_->hide();
    QWidget::mousePressEvent(e);
}

// Right clicks anywhere but on the pad (which keeps them for the X axis) end up here.
void JoystickWindow::contextMenuEvent(QContextMenuEvent* e)
{
    // The check mark is refreshed first, because the window's stacking may have changed since the
    // menu last opened.
    onTop_->setChecked(alwaysOnTop());
    menu_->popup(e->globalPos());
    e->accept();
}

} // namespace tonesmith
