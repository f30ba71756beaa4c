/*
 * Builds the controllers window: four columns, each with a letter label, a fader and a value
 * label, placed in twips, plus a channel list that the "&Channel" menu shows or hides. A fader
 * change updates its value label and sends through controller_sends, using the list's current
 * index as the channel entry. Hovering over a fader puts its assigned controller number in the
 * title, and the wheel steps a fader one value per notch. Each show the editor asks for requests
 * the global dump again; restacking_ keeps the always-on-top toggle from counting as such a show.
 * Each activation relabels the list's first entry with the current global channel.
 */
#include "perform/controllers_window.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "perform/controller_sends.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/cycle_slider.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// Layout in twips from the corner below the menu bar: one column per controller.
constexpr int kMargin = 90;
constexpr int kColumnPitch = 780;
constexpr int kColumnWidth = 660;
constexpr int kNameHeight = 255;
constexpr int kGap = 45;
constexpr int kSliderTop = kMargin + kNameHeight + kGap;
// The fader's full height: its top margin on both ends, plus the travel and the thumb.
constexpr int kSliderHeight
    = 2 * widgets::Fader::kTopMarginTwips + widgets::Fader::kTravelTwips + widgets::Fader::kThumbHeightTwips;
constexpr int kValueTop = kSliderTop + kSliderHeight + kGap;
constexpr int kValueHeight = 285;
// With four columns: 2 × 90 + 3 × 780 + 660 = 3180 twips.
constexpr int kBodyWidth = 2 * kMargin + (ControllersWindow::kSliderCount - 1) * kColumnPitch + kColumnWidth;
constexpr int kBodyHeight = kValueTop + kValueHeight + kMargin;
// The list lies below the body's base height, so it is only visible once setChannelListShown adds
// kChannelStripTwips to the body.
constexpr int kListTop = kBodyHeight + 30;
constexpr int kListHeight = 330;

constexpr int kMaxValue = 127;

QChar Letter(int k)
{
    // k = 0 gives 'A' and k = 3 gives 'D'.
    return QChar(QLatin1Char('A').unicode() + k);
}

} // namespace

ControllersWindow::ControllersWindow(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("sendCC"));
    setWindowTitle(QStringLiteral("Controllers"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menu_ = new QMenuBar(this);
    channelMenu_ = menu_->addAction(QStringLiteral("&Channel"));
    channelMenu_->setObjectName(QStringLiteral("mnuChannel"));
    onTop_ = menu_->addAction(QStringLiteral("Always on Top!"));
    onTop_->setObjectName(QStringLiteral("mnuAlwaysOnTop"));
    onTop_->setCheckable(true);
    layout->setMenuBar(menu_);
    body_ = new QWidget(this);
    layout->addWidget(body_);

    for (int k = 0; k < kSliderCount; ++k) {
        const int left = kMargin + k * kColumnPitch;
        auto* name = new widgets::PanelLabel(QString(Letter(k)), body_);
        name->setObjectName(QStringLiteral("CCName_%1").arg(k));
        name->setBevel(widgets::PanelLabel::Bevel::Raised);
        name->setGeometry(twips::rect(left, kMargin, kColumnWidth, kNameHeight));

        auto* slider = new widgets::Fader(body_);
        slider->setObjectName(QStringLiteral("CCSlider_%1").arg(k));
        slider->setRange(0, kMaxValue);
        // Centres the fader within its column's width.
        slider->move(twips::point(left + (kColumnWidth - widgets::Fader::kWidthTwips) / 2, kSliderTop));
        // Without tracking, MouseMove reaches the filter only while a button is held, and the
        // title would not follow the pointer.
        slider->setMouseTracking(true);
        // The filter below handles Enter, MouseMove and Wheel for each fader.
        slider->installEventFilter(this);
        sliders_[static_cast<std::size_t>(k)] = slider;

        auto* value = new widgets::PanelLabel(QStringLiteral("0"), body_);
        value->setObjectName(QStringLiteral("CCValue_%1").arg(k));
        value->setBevel(widgets::PanelLabel::Bevel::Sunken);
        value->setGeometry(twips::rect(left, kValueTop, kColumnWidth, kValueHeight));
        values_[static_cast<std::size_t>(k)] = value;

        connect(slider, &widgets::Fader::valueChanged, this, [this, k](int v) { sliderChanged(k, v); });
        // A click on the value label moves the fader to CycleSlider's next value; the fader's
        // valueChanged then sends as for a drag.
        connect(value, &widgets::PanelLabel::clicked, this,
            [slider] { slider->setValue(CycleSlider(slider->value(), slider->minimum(), slider->maximum())); });
    }

    channels_ = new QComboBox(body_);
    channels_->setObjectName(QStringLiteral("ChannelList"));
    // The keys belong to the computer-keyboard player, not to the list.
    channels_->setFocusPolicy(Qt::NoFocus);
    channels_->setGeometry(twips::rect(kMargin, kListTop, kBodyWidth - 2 * kMargin, kListHeight));
    // Entry 0's text is filled in by refreshChannelList, because it shows the global channel's
    // current number.
    channels_->addItem(QString());
    for (int c = 1; c <= 16; ++c)
        channels_->addItem(QStringLiteral("Channel %1").arg(c));
    refreshChannelList();

    connect(channelMenu_, &QAction::triggered, this, [this] { setChannelListShown(!channelShown_); });
    connect(onTop_, &QAction::triggered, this, [this] { setAlwaysOnTop(!alwaysOnTop()); });
    InstallPlayerKeys(this, session_);

    // Load: the height without the list is the one to come back to; the list starts on entry 0.
    baseHeight_ = twips::toPx(kBodyHeight);
    // Entry 0 follows the global transmit channel.
    channels_->setCurrentIndex(0);
    setChannelListShown(false);
    // The window takes its size from the layout, so the body's fixed size set in
    // setChannelListShown resizes the whole window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ControllersWindow::open()
{
    BringToFront(this);
}

void ControllersWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown by the editor (not given back by the window system after a minimise).
    if (!e->spontaneous() && !restacking_) RequestControllerAssignments(session_);
}

void ControllersWindow::sliderChanged(int k, int value)
{
    values_[static_cast<std::size_t>(k)]->setText(QString::number(value));
    // If no assignment is known yet, the label still shows the value, but nothing goes out.
    SendAssignableController(session_, channels_->currentIndex(), k, value);
}

void ControllersWindow::showControllerCaption(int k)
{
    const std::optional<int> number = AssignedController(session_, k);
    // For example "Controller B (74)" once a dump has come, or "Controller B (?)" before one has.
    setWindowTitle(QStringLiteral("Controller ") + Letter(k) + QStringLiteral(" (")
        + (number ? QString::number(*number) : QStringLiteral("?")) + QStringLiteral(")"));
}

void ControllersWindow::refreshChannelList()
{
    // The channel is kept as 0..15 but shown as 1..16: a global channel of 0 reads "Global Channel
    // (1)".
    channels_->setItemText(0, QStringLiteral("Global Channel (%1)").arg(ControllerChannel(session_, 0) + 1));
}

void ControllersWindow::setChannelListShown(bool on)
{
    channelShown_ = on;
    channels_->setVisible(on);
    // Both menu entries stay in sight whatever the font.
    const int width = std::max(twips::toPx(kBodyWidth), menu_->sizeHint().width());
    // Adds the strip's height in pixels to the base height only while the list is shown.
    body_->setFixedSize(width, baseHeight_ + (on ? twips::toPx(kChannelStripTwips) : 0));
}

void ControllersWindow::setAlwaysOnTop(bool on)
{
    // Changing the flag re-creates the window: showing it again is no new opening.
    restacking_ = true;
    KeepOnTop(*this, on);
    restacking_ = false;
    onTop_->setChecked(on);
}

bool ControllersWindow::event(QEvent* e)
{
    // The global channel can change while this window is in the background, so entry 0 is
    // relabelled on each activation.
    if (e->type() == QEvent::WindowActivate) refreshChannelList();
    return QWidget::event(e);
}

bool ControllersWindow::eventFilter(QObject* watched, QEvent* e)
{
    for (int k = 0; k < kSliderCount; ++k) {
        widgets::Fader* slider = sliders_[static_cast<std::size_t>(k)];
        if (watched != slider) continue;
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) showControllerCaption(k);
        // The track is shorter than 128 pixels: the wheel reaches the values between them.
        if (e->type() == QEvent::Wheel) {
            // One notch of 120 gives one step; turning downward gives negative steps. Integer
            // division drops smaller deltas from fine-grained wheels, so a single delta of 40
            // gives 0.
            const int steps = static_cast<QWheelEvent*>(e)->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
            slider->setValue(slider->value() + steps);
            // The wheel event is consumed, so the fader's own wheel handling does not move it a
            // second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ControllersWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape hides the window but does not destroy it, so a later open shows it again with its
    // state.
    if (e->key() == Qt::Key_Escape) hide();
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void ControllersWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Releases are swallowed as well, matching the presses.
    e->accept();
}

} // namespace tonesmith
