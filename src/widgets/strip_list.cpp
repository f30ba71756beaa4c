/*
 * Paints a fixed number of text rows inside a one-pixel border and turns pointer presses into row
 * signals. Rows start one pixel below the top, and each is rowHeight_ tall. rowAt and rowRect
 * share that layout, so hit tests match the painted rows. Left clicks select a row and emit
 * clicked; right clicks only emit rightClicked with a screen position.
 */
#include "widgets/strip_list.h"

#include <QMouseEvent>
#include <QPainter>

namespace tonesmith::widgets {

StripList::StripList(int rows, QWidget* parent) : QWidget(parent)
{
    // The row count is fixed here; setText never adds rows.
    for (int i = 0; i < rows; ++i) texts_.append(QString());
    setFocusPolicy(Qt::ClickFocus);
}

QString StripList::text(int row) const
{
    return row >= 0 && row < texts_.size() ? texts_[row] : QString();
}

void StripList::setText(int row, const QString& text)
{
    if (row < 0 || row >= texts_.size() || texts_[row] == text) return;
    texts_[row] = text;
    update(rowRect(row));
}

void StripList::setCurrentRow(int row)
{
    // Any out-of-range row, including values below -1, clears the selection instead of failing.
    if (row < -1 || row >= texts_.size()) row = -1;
    if (row == current_) return;
    current_ = row;
    update();
}

void StripList::setRowHeight(int px)
{
    // Heights below one are raised to one, which also keeps rowAt from dividing by zero.
    rowHeight_ = std::max(1, px);
    updateGeometry();
    update();
}

int StripList::rowAt(int y) const
{
    // With height 15, y 1..15 is row 0 and y 16 is row 1; y 0 is the border and gives -1.
    const int row = (y - 1) / rowHeight_;
    return y >= 1 && row < texts_.size() ? row : -1;
}

QRect StripList::rowRect(int row) const { return QRect(1, 1 + row * rowHeight_, width() - 2, rowHeight_); }

void StripList::setColours(const QColor& text, const QColor& background)
{
    fg_ = text;
    bg_ = background;
    update();
}

QSize StripList::sizeHint() const { return QSize(40, rowHeight_ * int(texts_.size()) + 2); }

void StripList::mousePressEvent(QMouseEvent* e)
{
    const int row = rowAt(int(e->position().y()));
    if (row < 0) return;
    if (e->button() == Qt::LeftButton) {
        setCurrentRow(row);
        emit clicked(row);
    } else if (e->button() == Qt::RightButton) {
        emit rightClicked(row, e->globalPosition().toPoint());
    }
}

void StripList::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int row = rowAt(int(e->position().y()));
    if (row < 0 || e->button() != Qt::LeftButton) return;
    emit doubleClicked(row);
}

void StripList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bg_);
    p.setPen(QColor(90, 90, 90));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QPalette& pal = palette();
    for (int i = 0; i < texts_.size(); ++i) {
        const QRect rr = rowRect(i);
        if (i == current_) {
            p.fillRect(rr, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
        } else {
            p.setPen(fg_);
        }
        p.drawText(rr.adjusted(2, 0, -2, 0), int(align_) | Qt::TextSingleLine, texts_[i]);
    }
}

}  // namespace tonesmith::widgets
