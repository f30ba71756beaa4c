#pragma once
// A narrow single-column list with fixed rows, painted; the mix strip's columns.
// Selecting a row from code never emits a signal, only pointer clicks do.

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace tonesmith::widgets {

class StripList : public QWidget {
    Q_OBJECT
public:
    explicit StripList(int rows, QWidget* parent = nullptr);

    int rowCount() const { return int(texts_.size()); }
    QString text(int row) const;
    void setText(int row, const QString& text);
    int currentRow() const { return current_; }
    void setCurrentRow(int row);  // -1 clears the selection
    void setRowHeight(int px);
    int rowHeight() const { return rowHeight_; }
    int rowAt(int y) const;
    QRect rowRect(int row) const;
    void setAlignment(Qt::Alignment a) { align_ = a; update(); }
    void setColours(const QColor& text, const QColor& background);

    QSize sizeHint() const override;

signals:
    void clicked(int row);
    void doubleClicked(int row);
    void rightClicked(int row, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QStringList texts_;
    int current_ = -1;
    int rowHeight_ = 15;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    QColor fg_{0, 0, 0};
    QColor bg_{255, 255, 255};
};

}  // namespace tonesmith::widgets
