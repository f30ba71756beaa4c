/*
 * Paints a dark framed box with a bar rising from the bottom in proportion to a 0..127 value. The
 * bar is shaded green to yellow to red upward. Any mouse press emits clicked.
 */
#include "widgets/velocity_meter.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>

namespace tonesmith {

VelocityMeter::VelocityMeter(QWidget* parent) : QWidget(parent) { }

void VelocityMeter::setValue(int velocity)
{
    velocity = std::clamp(velocity, 0, 127);
    if (velocity == value_) return;
    value_ = velocity;
    update();
}

void VelocityMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, QColor(0x20, 0x20, 0x20));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
    if (value_ <= 0) return;
    // The bar height scales the inner height by value/127 in integers; with 100 pixels inside and
    // value 64 it is 50.
    const int h = (r.height() - 2) * value_ / 127;
    QLinearGradient g(0, r.bottom(), 0, r.top());
    g.setColorAt(0.0, QColor(0, 0xC0, 0));
    g.setColorAt(0.7, QColor(0xE0, 0xE0, 0));
    g.setColorAt(1.0, QColor(0xE0, 0, 0));
    p.fillRect(QRect(r.left() + 2, r.bottom() - h, r.width() - 3, h), g);
}

void VelocityMeter::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

} // namespace tonesmith
