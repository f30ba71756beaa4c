/*
 * Paints a text panel with a flat, raised or sunken bevel and reports left clicks, left double
 * clicks and right presses as signals. A pressable panel draws sunken, with its text nudged one
 * pixel, while the left button is down. DragLabel adds a horizontal drag that maps pointer x onto
 * an integer range.
 */
#include "widgets/panel_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "widgets/twips.h"

namespace tonesmith::widgets {

PanelLabel::PanelLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void PanelLabel::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    update();
}

void PanelLabel::setColours(const QColor& text, const QColor& background)
{
    fg_ = text;
    bg_ = background;
    update();
}

QSize PanelLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text_) + 8, fm.height() + 4);
}

void PanelLabel::mousePressEvent(QMouseEvent* e)
{
    // A right press reports its screen position and never sets the pressed state.
    if (e->button() == Qt::RightButton) {
        emit rightClicked(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    down_ = true;
    if (pressable_) update();
}

void PanelLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !down_) return;
    down_ = false;
    if (pressable_) update();
    if (rect().contains(e->position().toPoint())) emit clicked();
}

void PanelLabel::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends press, release, double-click, release. This handler leaves down_ unset, so the last
    // release emits no second clicked.
    if (e->button() == Qt::LeftButton) {
        emit doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void PanelLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (bg_.isValid()) p.fillRect(rect(), bg_);

    Bevel b = bevel_;
    // Pressing overrides the chosen bevel, raised panels included.
    if (pressable_ && down_) b = Bevel::Sunken;
    if (b != Bevel::Flat) {
        const QColor light(255, 255, 255), dark(100, 100, 100);
        // A raised panel draws light on the top and left edges and dark on the bottom and right; a
        // sunken one swaps them.
        p.setPen(QPen(b == Bevel::Raised ? light : dark, 1.0));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(b == Bevel::Raised ? dark : light, 1.0));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    p.setPen(fg_.isValid() ? fg_ : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                     QPalette::WindowText));
    QRectF textRect = QRectF(rect()).adjusted(2, 1, -2, -1);
    if (pressable_ && down_) textRect.translate(1, 1);
    p.drawText(textRect, int(align_) | Qt::TextSingleLine, text_);
}

DragLabel::DragLabel(QWidget* parent) : PanelLabel({}, parent)
{
    setCursor(Qt::SizeHorCursor);
}

void DragLabel::setRange(int minimum, int maximum)
{
    min_ = minimum;
    max_ = std::max(minimum, maximum);
}

int DragLabel::valueForPointer(double xTwips, int minimum, int maximum)
{
    const double x = std::clamp(xTwips, 0.0, double(kDragSpanTwips));
    // Example, range 0..99: x 200 twips gives 99/800 × 200 = 24.75, rounded to 25; anything past
    // 800 twips gives 99.
    const int v = minimum + int(std::lround(double(maximum - minimum) / kDragSpanTwips * x));
    return std::clamp(v, minimum, maximum);
}

void DragLabel::mousePressEvent(QMouseEvent* e)
{
    // dragging_ is set before the base handler runs, which still handles the down state and
    // clicks.
    if (e->button() == Qt::LeftButton) dragging_ = true;
    PanelLabel::mousePressEvent(e);
}

void DragLabel::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    // dragged is emitted on every move of a held left drag started here, whether the value changed
    // or not.
    emit dragged(valueForPointer(e->position().x() * twips::kPerPixel, min_, max_));
}

void DragLabel::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) dragging_ = false;
    PanelLabel::mouseReleaseEvent(e);
}

}  // namespace tonesmith::widgets
