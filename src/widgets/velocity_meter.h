#pragma once
// The velocity meter the drum calibration shows for each pad and the joystick window for its
// pressure: a bar from the bottom, green to red. A click asks for a reset.

#include <QWidget>

namespace tonesmith {

// A vertical velocity meter: a bar from the bottom, 0..127.
class VelocityMeter : public QWidget {
    Q_OBJECT
public:
    explicit VelocityMeter(QWidget* parent = nullptr);
    int value() const { return value_; }
    void setValue(int velocity);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    int value_ = 0;
};

} // namespace tonesmith
