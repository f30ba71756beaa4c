#pragma once
// Vertical fader: a track with a thumb that travels 1350 twips.
// Pointer positions map onto values exactly by the strip's fader rule.

#include <QWidget>

namespace tonesmith::widgets {

class PressLatch;

class Fader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTravelTwips = 1350;
    static constexpr int kTopMarginTwips = 15;  // thumb top at the maximum
    static constexpr int kGrabOffsetTwips = 142;  // pointer offset of the maximum
    static constexpr int kThumbHeightTwips = 2 * (kGrabOffsetTwips - kTopMarginTwips);
    static constexpr int kWidthTwips = 300;

    explicit Fader(QWidget* parent = nullptr);

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    int value() const { return value_; }
    void setRange(int minimum, int maximum);
    // Programmatic: emits valueChanged when the value differs, never scrolled.
    void setValue(int value);
    void setPressLatch(PressLatch* latch) { latch_ = latch; }
    // The thumb as a widget of its own (it carries the thumb's name; the fader paints it and
    // takes its pointer events).
    QWidget* thumb() const { return thumb_; }

    // The value for a pointer y (twips from the track's top); nullopt-like -1 sentinel is
    // avoided: returns `current` when the rule leaves the value as it was.
    static int valueForPointer(double yTwips, int minimum, int maximum, int current);
    // Top of the thumb in twips from the track's top.
    static int thumbTopTwips(int value, int minimum, int maximum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(int value);
    // Once per pointer event while the left button drags the thumb, changed or not.
    void scrolled(int value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void track(double yPx);
    void placeThumb();

    int min_ = 0;
    int max_ = 99;
    int value_ = 0;
    int thumbTop_ = 0;  // twips
    bool dragging_ = false;
    PressLatch* latch_ = nullptr;
    QWidget* thumb_ = nullptr;
};

}  // namespace tonesmith::widgets
