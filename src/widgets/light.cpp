/*
 * Paints a clickable light in one of two looks, chosen by constructor: a round lamp in its Colour,
 * or a fixed-size captioned box. Both keep an integer state where zero means off and repaint only
 * when it changes. They report a left press at once and a click on a release inside the widget.
 */
#include "widgets/light.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "widgets/twips.h"

namespace tonesmith::widgets {

Light::Light(Colour colour, QWidget* parent) : QWidget(parent), style_(Style::Lamp), colour_(colour)
{
    // A lamp has only a minimum size and may grow; its circle scales with the smaller side.
    setMinimumSize(sizeHint());
}

Light::Light(const QString& caption, QWidget* parent) : QWidget(parent), style_(Style::Caption), caption_(caption)
{
    setFixedSize(sizeHint());
}

QSize Light::sizeHint() const
{
    if (style_ == Style::Caption) return twips::size(kCaptionWidthTwips, kCaptionHeightTwips);
    return twips::size(kSizeTwips, kSizeTwips);
}

void Light::setOn(bool on)
{
    // The comparison is on/off, so setOn(true) keeps a nonzero state such as 2 rather than
    // rewriting it to 1.
    if (on == isOn()) return;
    setState(on ? 1 : 0);
}

void Light::setState(int state)
{
    if (state == state_) return;
    state_ = state;
    update();
}

void Light::setColour(Colour c)
{
    colour_ = c;
    update();
}

void Light::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    update();
    emit pressed();
}

void Light::mouseReleaseEvent(QMouseEvent* e)
{
    // A release without a press here is ignored; a release outside the widget ends the press but
    // emits no click.
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    update();
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void Light::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (style_ == Style::Caption)
        paintCaption(p);
    else
        paintLamp(p);
}

void Light::paintLamp(QPainter& p)
{
    const bool on = isOn();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    if (down_) {
        // Sunken border: dark upper left, light lower right.
        p.setPen(QPen(QColor(90, 90, 90), 1.0));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(QColor(250, 250, 250), 1.0));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    QColor onColour;
    switch (colour_) {
    case Colour::Red: onColour = QColor(255, 40, 30); break;
    case Colour::Green: onColour = QColor(40, 230, 60); break;
    case Colour::Yellow: onColour = QColor(255, 220, 20); break;
    }
    // darker(330) divides the brightness by 3.3, so an off lamp keeps its hue.
    const QColor offColour = onColour.darker(330);

    // The circle fits the smaller side less 4 px. While pressed it shifts half a pixel right and
    // down, matching the sunken border.
    const double side = std::min(r.width(), r.height()) - 4.0;
    QRectF lamp(0, 0, side, side);
    lamp.moveCenter(r.center() + (down_ ? QPointF(0.5, 0.5) : QPointF()));
    // The highlight sits up and to the left of the circle's centre and is lit more strongly when
    // the lamp is on.
    QRadialGradient g(lamp.center() - QPointF(side * 0.18, side * 0.18), side * 0.7);
    const QColor base = on ? onColour : offColour;
    g.setColorAt(0, on ? base.lighter(160) : base.lighter(140));
    g.setColorAt(1, base);
    p.setPen(QPen(QColor(20, 20, 20), 1.0));
    p.setBrush(g);
    p.drawEllipse(lamp);
}

void Light::paintCaption(QPainter& p)
{
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const bool on = state_ != 0;
    p.setPen(QPen(QColor(20, 20, 20), 1.0));
    p.setBrush(on ? QColor(30, 150, 60) : QColor(60, 60, 66));
    p.drawRoundedRect(r, 3, 3);
    QFont f = font();
    // The text is 60 % of the box height, never below 7 px.
    f.setPixelSize(std::max(7, int(r.height() * 0.6)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(on ? QColor(230, 255, 230) : QColor(170, 170, 176));
    p.drawText(r, Qt::AlignCenter, caption_);
    if (down_) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 210, 40), 1.0));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace tonesmith::widgets
