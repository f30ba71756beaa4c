#include "widgets/arrow_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "widgets/twips.h"
#include "widgets/press_latch.h"

namespace tonesmith::widgets {

ArrowButton::ArrowButton(Direction direction, QWidget* parent) : QWidget(parent), direction_(direction)
{
    setFixedSize(sizeHint());
}

QSize ArrowButton::sizeHint() const { return twips::size(kWidthTwips, kHeightTwips); }

void ArrowButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    if (latch_) latch_->press(this);
    update();
}

void ArrowButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void ArrowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = down_ || (latch_ && latch_->isLatched(this));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    p.setPen(QPen(QColor(25, 25, 25), 1.0));
    p.setBrush(pressed ? QColor(70, 70, 80) : QColor(175, 175, 185));
    p.drawRoundedRect(r, 2.0, 2.0);

    const double w = r.width(), h = r.height();
    const double inset = pressed ? 0.5 : 0.0;
    QPainterPath tri;
    if (direction_ == Direction::Left) {
        tri.moveTo(r.left() + w * 0.25 + inset, r.top() + h / 2 + inset);
        tri.lineTo(r.left() + w * 0.72 + inset, r.top() + h * 0.22 + inset);
        tri.lineTo(r.left() + w * 0.72 + inset, r.top() + h * 0.78 + inset);
    } else {
        tri.moveTo(r.left() + w * 0.75 + inset, r.top() + h / 2 + inset);
        tri.lineTo(r.left() + w * 0.28 + inset, r.top() + h * 0.22 + inset);
        tri.lineTo(r.left() + w * 0.28 + inset, r.top() + h * 0.78 + inset);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pressed ? QColor(255, 210, 40) : QColor(30, 30, 30));
    p.drawPath(tri);
}

}  // namespace tonesmith::widgets
