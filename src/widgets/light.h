#pragma once
// Two-state light that can be clicked, in one of two looks: a round lamp (off/on, sunken while
// the button is down) or the sound window's captioned box (a border while the button is down).

#include <QString>
#include <QWidget>

namespace tonesmith::widgets {

class Light : public QWidget {
    Q_OBJECT
public:
    enum class Colour { Red, Green, Yellow };
    enum class Style { Lamp, Caption };
    static constexpr int kSizeTwips = 210;
    static constexpr int kCaptionWidthTwips = 420;
    static constexpr int kCaptionHeightTwips = 225;

    // A round lamp.
    explicit Light(Colour colour = Colour::Red, QWidget* parent = nullptr);
    // The captioned box.
    explicit Light(const QString& caption, QWidget* parent = nullptr);

    Style style() const { return style_; }
    bool isOn() const { return state_ != 0; }
    void setOn(bool on);
    // The value shown: 0 is off, any other on.
    int state() const { return state_; }
    void setState(int state);
    Colour colour() const { return colour_; }
    void setColour(Colour c);

    QSize sizeHint() const override;

signals:
    void pressed();
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void paintLamp(QPainter& p);
    void paintCaption(QPainter& p);

    Style style_;
    Colour colour_ = Colour::Red;
    QString caption_;
    int state_ = 0;
    bool down_ = false;
};

}  // namespace tonesmith::widgets
