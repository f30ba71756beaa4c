#pragma once
// A painted text panel (label or three-dimensional panel) that reports clicks.
// Pressable panels look pressed while the left button is down.

#include <QColor>
#include <QWidget>

namespace tonesmith::widgets {

class PanelLabel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Flat, Raised, Sunken };

    explicit PanelLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setBevel(Bevel b) { bevel_ = b; update(); }
    void setPressable(bool on) { pressable_ = on; }
    void setAlignment(Qt::Alignment a) { align_ = a; update(); }
    void setColours(const QColor& text, const QColor& background);
    bool isDown() const { return down_; }

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();
    void rightClicked(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QString text_;
    Bevel bevel_ = Bevel::Flat;
    bool pressable_ = false;
    bool down_ = false;
    Qt::Alignment align_ = Qt::AlignCenter;
    QColor fg_;
    QColor bg_;
};

// A value label that maps a horizontal drag across its first 800 twips onto a range.
class DragLabel : public PanelLabel {
    Q_OBJECT
public:
    static constexpr int kDragSpanTwips = 800;

    explicit DragLabel(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    static int valueForPointer(double xTwips, int minimum, int maximum);

signals:
    // Once per pointer move while the left button is held.
    void dragged(int value);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int min_ = 0;
    int max_ = 99;
    bool dragging_ = false;
};

}  // namespace tonesmith::widgets
