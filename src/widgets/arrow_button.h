#pragma once
// Small left/right arrow button, painted; keeps its pressed look through a PressLatch.

#include <QWidget>

namespace tonesmith::widgets {

class PressLatch;

class ArrowButton : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Left, Right };
    static constexpr int kWidthTwips = 195;
    static constexpr int kHeightTwips = 225;

    explicit ArrowButton(Direction direction = Direction::Left, QWidget* parent = nullptr);

    Direction direction() const { return direction_; }
    void setPressLatch(PressLatch* latch) { latch_ = latch; }
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Direction direction_;
    bool down_ = false;
    PressLatch* latch_ = nullptr;
};

}  // namespace tonesmith::widgets
