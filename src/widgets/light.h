#pragma once
// Indicator light (off/on) that can be clicked; sunken while the button is down.

#include <QWidget>

namespace tonesmith::widgets {

class Light : public QWidget {
    Q_OBJECT
public:
    enum class Colour { Red, Green, Yellow };
    static constexpr int kSizeTwips = 210;

    explicit Light(Colour colour = Colour::Red, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    Colour colour() const { return colour_; }
    void setColour(Colour c);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Colour colour_;
    bool on_ = false;
    bool down_ = false;
};

}  // namespace tonesmith::widgets
