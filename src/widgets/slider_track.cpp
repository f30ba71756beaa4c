/*
 * Draws a slider track whose thumb is a child widget placed by track_travel arithmetic in twips.
 * Left-button presses, drags and releases become signals, and the track never changes its own
 * value on input. setValue and setRange place the thumb. mouseMoveEvent turns the pointer into
 * twips, subtracts the pointer offset and maps the result through PointerValue. An optional latch
 * keeps the thumb's pressed colour after release.
 */
#include "widgets/slider_track.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "widgets/press_latch.h"
#include "widgets/track_travel.h"
#include "widgets/twips.h"

namespace tonesmith::widgets {

using namespace track_travel;

namespace {

const QColor kTrackGroove(20, 20, 24);
const QColor kTrackFace(92, 96, 108);
const QColor kThumbFace(210, 212, 220);
const QColor kThumbPressed(255, 200, 40);

int pointerTwips(double px)
{
    // Pixels become twips rounded to the nearest twip; 10.4 px gives 156 twips.
    return static_cast<int>(std::lround(px * twips::kPerPixel));
}

double px(int t)
{
    return twips::toPxF(t);
}

}  // namespace

SliderTrack::SliderTrack(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), vertical_(orientation == Qt::Vertical), min_(minimum), max_(maximum)
{
    setFocusPolicy(Qt::NoFocus);
    thumb_ = new QWidget(this);
    // The thumb passes mouse events through, so presses on it reach the track's handlers.
    thumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumb_->setAttribute(Qt::WA_NoSystemBackground);
    if (vertical())
        setFixedSize(twips::size(kBreadthTwips, kTrackLengthTwips));
    else
        setFixedSize(twips::size(kTrackLengthTwips, kBreadthTwips));
    setValue(min_);
}

void SliderTrack::setValue(int value)
{
    value_ = value;
    // value_ keeps the caller's number unclamped; only the thumb placement is clamped, so a value
    // outside the range parks the thumb at an end.
    const int t = ThumbTwips(vertical_, min_, max_, std::clamp(value, min_, max_));
    if (t == thumbTwips_) return;
    thumbTwips_ = t;
    if (vertical())
        thumb_->setGeometry(0, twips::toPx(t), width(), twips::toPx(kThumbLengthTwips));
    else
        thumb_->setGeometry(twips::toPx(t), 0, twips::toPx(kThumbLengthTwips), height());
    update();
}

void SliderTrack::setRange(int minimum, int maximum)
{
    if (minimum == min_ && maximum == max_) return;
    min_ = minimum;
    max_ = maximum;
    // Clearing the cached position makes setValue place and repaint the thumb even when its twip
    // position comes out the same.
    thumbTwips_ = -1;
    setValue(value_);
}

void SliderTrack::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    dragging_ = true;
    if (latch_) latch_->press(this);
    update();
    emit pressed();
}

void SliderTrack::mouseMoveEvent(QMouseEvent* e)
{
    // Moves without the left button held, or after a release, emit nothing.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const double along = vertical() ? e->position().y() : e->position().x();
    // Example, horizontal, range 0..127, pointer at 50 px: 750 twips minus 142 gives 608, and 608
    // × 127 / 1350 ≈ 57.2 rounds to 57.
    emit dragged(PointerValue(vertical_, min_, max_, pointerTwips(along) - kPointerOffsetTwips));
}

void SliderTrack::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    emit released();
}

void SliderTrack::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kTrackGroove, 1.0));
    p.setBrush(kTrackFace);
    p.drawRoundedRect(r, 2, 2);
    // Groove along the travel.
    const double a = px(kPointerOffsetTwips), b = px(kPointerOffsetTwips + kTravelTwips);
    p.setPen(QPen(kTrackGroove, 3.0, Qt::SolidLine, Qt::RoundCap));
    if (vertical())
        p.drawLine(QPointF(r.center().x(), a), QPointF(r.center().x(), b));
    else
        p.drawLine(QPointF(a, r.center().y()), QPointF(b, r.center().y()));
    // Scale ticks every tenth of the travel.
    p.setPen(QPen(QColor(150, 154, 166), 1.0));
    for (int i = 0; i <= 10; ++i) {
        const double at = a + (b - a) * i / 10.0;
        if (vertical())
            p.drawLine(QPointF(r.left() + 1, at), QPointF(r.left() + 3, at));
        else
            p.drawLine(QPointF(at, r.top() + 1), QPointF(at, r.top() + 3));
    }
    // Thumb.
    const bool pressedLook = dragging_ || (latch_ && latch_->isLatched(this));
    QRectF t = QRectF(thumb_->geometry()).adjusted(1.5, 0.5, -1.5, -0.5);
    // The 1.5 inset goes across the breadth: x for a vertical track, y for a horizontal one.
    if (!vertical()) t = QRectF(thumb_->geometry()).adjusted(0.5, 1.5, -0.5, -1.5);
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(pressedLook ? kThumbPressed : kThumbFace);
    p.drawRoundedRect(t, 2, 2);
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    if (vertical())
        p.drawLine(QPointF(t.left() + 2, t.center().y()), QPointF(t.right() - 2, t.center().y()));
    else
        p.drawLine(QPointF(t.center().x(), t.top() + 2), QPointF(t.center().x(), t.bottom() - 2));
}

}  // namespace tonesmith::widgets
