/*
 * Paints and drives a small arrow button in one of two looks, each with a fixed size set from
 * twips. A left press marks the button down and tells an optional PressLatch. A release after that
 * press emits released with whether the pointer ended inside the button, and then clicked if it
 * did. The pressed look comes from the button being held or from the latch reporting it latched,
 * so a latched button stays drawn pressed after release.
 */
#include "widgets/arrow_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

#include "widgets/press_latch.h"
#include "widgets/twips.h"

namespace tonesmith::widgets {

ArrowButton::ArrowButton(Direction direction, QWidget* parent) : ArrowButton(Style::Strip, direction, parent) { }

ArrowButton::ArrowButton(Style style, Direction direction, QWidget* parent)
    : QWidget(parent), style_(style), direction_(direction)
{
    // Fixed at its size hint: 195 by 225 twips for the strip look, 195 square for the sound look.
    setFixedSize(sizeHint());
}

QSize ArrowButton::sizeHint() const
{
    if (style_ == Style::Sound) return twips::size(kSoundSizeTwips, kSoundSizeTwips);
    return twips::size(kWidthTwips, kHeightTwips);
}

void ArrowButton::mousePressEvent(QMouseEvent* e)
{
    // Other mouse buttons neither press the arrow nor show the pressed look.
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    // The latch is told before pressed is emitted, so handlers of that signal already see the
    // latch state.
    if (latch_) latch_->press(this);
    update();
    emit pressed();
}

void ArrowButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A release with no matching left press, such as one started outside the button, is ignored.
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    // Dragging off the button before releasing gives released(false) and no click.
    const bool inside = rect().contains(e->position().toPoint());
    // The window may act on the release by rebuilding what holds the arrow.
    const QPointer<ArrowButton> alive(this);
    emit released(inside);
    if (alive && inside) emit clicked();
}

void ArrowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed while held, or while the latch reports this button latched.
    const bool pressed = down_ || (latch_ && latch_->isLatched(this));
    if (style_ == Style::Sound)
        paintSound(p, pressed);
    else
        paintStrip(p, pressed);
}

void ArrowButton::paintStrip(QPainter& p, bool pressed)
{
    // Moving the edges in by half a pixel places the 1-pixel outline on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    p.setPen(QPen(QColor(25, 25, 25), 1.0));
    p.setBrush(pressed ? QColor(70, 70, 80) : QColor(175, 175, 185));
    p.drawRoundedRect(r, 2.0, 2.0);

    const double w = r.width(), h = r.height();
    // Pressed, the triangle shifts half a pixel down and right so it looks pushed in.
    const double inset = pressed ? 0.5 : 0.0;
    QPainterPath tri;
    if (direction_ == Direction::Left) {
        // The left tip sits at 25% of the width and mid-height; the base is at 72% of the width,
        // from 22% to 78% of the height.
        tri.moveTo(r.left() + w * 0.25 + inset, r.top() + h / 2 + inset);
        tri.lineTo(r.left() + w * 0.72 + inset, r.top() + h * 0.22 + inset);
        tri.lineTo(r.left() + w * 0.72 + inset, r.top() + h * 0.78 + inset);
    } else {
        // Mirror image of the left arrow: tip at 75%, base at 28%.
        tri.moveTo(r.left() + w * 0.75 + inset, r.top() + h / 2 + inset);
        tri.lineTo(r.left() + w * 0.28 + inset, r.top() + h * 0.22 + inset);
        tri.lineTo(r.left() + w * 0.28 + inset, r.top() + h * 0.78 + inset);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(255, 210, 40) : QColor(30, 30, 30));
    p.drawPath(tri);
}

void ArrowButton::paintSound(QPainter& p, bool pressedLook)
{
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(25, 25, 25), 1.0));
    p.setBrush(pressedLook ? QColor(70, 70, 80) : QColor(175, 175, 185));
    p.drawRoundedRect(r, 2, 2);
    // Pressed, the centre shifts half a pixel down and right.
    const QPointF c = r.center() + (pressedLook ? QPointF(0.5, 0.5) : QPointF());
    // Half the triangle's extent: for a 20-pixel square the adjusted rectangle is 19 wide, so s is
    // 5.32 and the triangle spans about 10.6 pixels each way.
    const double s = std::min(r.width(), r.height()) * 0.28;
    QPainterPath tri;
    switch (direction_) {
    case Direction::Left:
        tri.moveTo(c.x() - s, c.y());
        tri.lineTo(c.x() + s, c.y() - s);
        tri.lineTo(c.x() + s, c.y() + s);
        break;
    case Direction::Right:
        tri.moveTo(c.x() + s, c.y());
        tri.lineTo(c.x() - s, c.y() - s);
        tri.lineTo(c.x() - s, c.y() + s);
        break;
    case Direction::Up:
        tri.moveTo(c.x(), c.y() - s);
        tri.lineTo(c.x() - s, c.y() + s);
        tri.lineTo(c.x() + s, c.y() + s);
        break;
    case Direction::Down:
        tri.moveTo(c.x(), c.y() + s);
        tri.lineTo(c.x() - s, c.y() - s);
        tri.lineTo(c.x() + s, c.y() - s);
        break;
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pressedLook ? QColor(255, 210, 40) : QColor(30, 30, 30));
    p.drawPath(tri);
}

}  // namespace tonesmith::widgets
