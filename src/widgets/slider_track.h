#pragma once
// Slider track with its thumb, painted (the thumb is a child widget the track places and paints).
// It only reports the pointer: pressed, the value under it while dragged, released.

#include <QWidget>

namespace tonesmith::widgets {

class PressLatch;

class SliderTrack : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBreadthTwips = 240;

    SliderTrack(Qt::Orientation orientation, int minimum, int maximum, QWidget* parent = nullptr);

    int value() const { return value_; }
    // Places the thumb; moves it only when its position changes.
    void setValue(int value);
    // Narrows or widens the range (the effect editor's rows change range with their type).
    void setRange(int minimum, int maximum);
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int thumbTwips() const { return thumbTwips_; }
    QWidget* thumb() const { return thumb_; }
    void setPressLatch(PressLatch* latch) { latch_ = latch; }
    bool vertical() const { return vertical_; }

signals:
    void pressed();
    // Once per pointer move with the left button down: the value under the pointer.
    void dragged(int value);
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool vertical_;
    int min_;
    int max_;
    int value_ = 0;
    int thumbTwips_ = -1;
    bool dragging_ = false;
    PressLatch* latch_ = nullptr;
    QWidget* thumb_ = nullptr;
};

}  // namespace tonesmith::widgets
