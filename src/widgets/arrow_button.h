#pragma once
// Small arrow button, painted, in one of two looks: the main window strips' (left or right,
// taller than wide) and the sound windows' (any of four ways, square, the triangle centred).
// Press and release are reported apart, so a window can repeat while it is held; it keeps its
// pressed look through a PressLatch.

#include <QWidget>

namespace tonesmith::widgets {

class PressLatch;

class ArrowButton : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Left, Right, Up, Down };
    enum class Style { Strip, Sound };
    static constexpr int kWidthTwips = 195;
    static constexpr int kHeightTwips = 225;
    static constexpr int kSoundSizeTwips = 195;

    // The strips' look.
    explicit ArrowButton(Direction direction = Direction::Left, QWidget* parent = nullptr);
    ArrowButton(Style style, Direction direction, QWidget* parent = nullptr);

    Direction direction() const { return direction_; }
    Style style() const { return style_; }
    void setPressLatch(PressLatch* latch) { latch_ = latch; }
    QSize sizeHint() const override;

signals:
    void pressed();
    // `inside`: released over the arrow, which makes it a click.
    void released(bool inside);
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void paintStrip(QPainter& p, bool pressed);
    void paintSound(QPainter& p, bool pressed);

    Style style_;
    Direction direction_;
    bool down_ = false;
    PressLatch* latch_ = nullptr;
};

}  // namespace tonesmith::widgets
