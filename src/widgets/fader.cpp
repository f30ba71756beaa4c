/*
 * Maps pointer positions to integer values and values back to thumb positions, computing in twips
 * and converting to pixels only for geometry and painting. Each left press and each held move goes
 * through track, which gets a value from valueForPointer, stores it with setValue and then emits
 * scrolled. setValue moves the thumb child and emits valueChanged only on a change. An optional
 * PressLatch keeps the thumb drawn pressed after release.
 */
#include "widgets/fader.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/press_latch.h"
#include "widgets/twips.h"

namespace tonesmith::widgets {

namespace {
constexpr double kTw = twips::kPerPixel;
}

Fader::Fader(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The thumb is transparent to the mouse, so presses over it reach the fader's own handlers.
    thumb_ = new QWidget(this);
    thumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    thumbTop_ = thumbTopTwips(value_, min_, max_);
    placeThumb();
}

void Fader::placeThumb()
{
    thumb_->setGeometry(QRectF(3.0, thumbTop_ / kTw, width() - 6.0, kThumbHeightTwips / kTw).toRect());
}

QSize Fader::sizeHint() const
{
    // The height adds up to 2 × 15 + 1350 + 254 = 1634 twips.
    return twips::size(kWidthTwips, kTopMarginTwips * 2 + kTravelTwips + kThumbHeightTwips);
}

void Fader::setRange(int minimum, int maximum)
{
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    setValue(std::clamp(value_, min_, max_));
    thumbTop_ = thumbTopTwips(value_, min_, max_);
    placeThumb();
    update();
}

void Fader::setValue(int value)
{
    value = std::clamp(value, min_, max_);
    // The thumb is repositioned even when the value stays, since a range change alone can move it.
    const int top = thumbTopTwips(value, min_, max_);
    if (top != thumbTop_) {
        thumbTop_ = top;
        placeThumb();
        update();
    }
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value_);
}

int Fader::valueForPointer(double yTwips, int minimum, int maximum, int current)
{
    if (maximum <= minimum) return minimum;
    // The grab offset is the top margin plus half the thumb height (15 + 127), so a pointer on the
    // thumb's centre line maps to that thumb's value. Example, range 0..99: y 277 gives d 135; the
    // step is 1350/99 ≈ 13.64; 135/13.64 ≈ 9.9 rounds to 10; the value is 99 − 10 = 89.
    const double d = yTwips - kGrabOffsetTwips;
    if (d < 0) return maximum;
    if (d > kTravelTwips) return minimum;
    // Exactly at either end of the travel, the current value is kept.
    if (d == 0 || d == kTravelTwips) return current;
    const double step = double(kTravelTwips) / (maximum - minimum);
    return std::clamp(maximum - int(std::lround(d / step)), minimum, maximum);
}

int Fader::thumbTopTwips(int value, int minimum, int maximum)
{
    if (maximum <= minimum) return kTopMarginTwips;
    const double step = double(kTravelTwips) / (maximum - minimum);
    // This uses the same step as valueForPointer, from the other side: value 89 of 0..99 gives 15
    // + round(10 × 13.64) = 151, whose thumb centre 151 + 127 = 278 sits next to the pointer y 277
    // that chose it.
    return kTopMarginTwips + int(std::lround((maximum - value) * step));
}

void Fader::track(double yPx)
{
    const int v = valueForPointer(yPx * kTw, min_, max_, value_);
    setValue(v);
    emit scrolled(value_);
}

void Fader::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    // The fader stays latched after release until another control of the group is pressed.
    if (latch_) latch_->press(this);
    update();
    // The press itself tracks, so a click on the track jumps the thumb there.
    track(e->position().y());
}

void Fader::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    track(e->position().y());
}

void Fader::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = false;
    update();
}

void Fader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double cx = r.width() / 2.0;

    // Groove along the thumb's travel.
    const double grooveTop = (kTopMarginTwips + kThumbHeightTwips / 2.0) / kTw;
    const double grooveBottom = grooveTop + kTravelTwips / kTw;
    QRectF groove(cx - 2.0, grooveTop - 2.0, 4.0, grooveBottom - grooveTop + 4.0);
    p.setPen(QPen(QColor(20, 20, 20), 1.0));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(groove, 2.0, 2.0);

    // Scale ticks every tenth of the travel.
    p.setPen(QPen(QColor(120, 120, 120), 1.0));
    for (int i = 0; i <= 10; ++i) {
        const double y = grooveTop + (grooveBottom - grooveTop) * i / 10.0;
        const double len = (i % 5 == 0) ? 5.0 : 3.0;
        p.drawLine(QPointF(1.0, y), QPointF(1.0 + len, y));
        p.drawLine(QPointF(r.width() - 1.0 - len, y), QPointF(r.width() - 1.0, y));
    }

    // Thumb.
    const bool pressed = dragging_ || (latch_ && latch_->isLatched(this));
    const QRectF thumb(3.0, thumbTop_ / kTw, r.width() - 6.0, kThumbHeightTwips / kTw);
    QLinearGradient g(thumb.topLeft(), thumb.bottomLeft());
    if (pressed) {
        g.setColorAt(0, QColor(150, 150, 150));
        g.setColorAt(1, QColor(205, 205, 205));
    } else {
        g.setColorAt(0, QColor(235, 235, 235));
        g.setColorAt(1, QColor(150, 150, 150));
    }
    p.setPen(QPen(QColor(30, 30, 30), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    p.setPen(QPen(pressed ? QColor(200, 40, 40) : QColor(40, 40, 40), 1.5));
    const double mid = thumb.center().y();
    p.drawLine(QPointF(thumb.left() + 2.0, mid), QPointF(thumb.right() - 2.0, mid));
}

}  // namespace tonesmith::widgets
