#pragma once
// Arrows and fader thumbs keep their pressed look from mouse-down until another
// control of the same group is pressed; a latch remembers which one that is.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tonesmith::widgets {

class PressLatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void press(QWidget* w)
    {
        if (current_ == w) return;
        QPointer<QWidget> previous = current_;
        current_ = w;
        if (previous) previous->update();
        if (w) w->update();
    }
    bool isLatched(const QWidget* w) const { return current_ == w; }

private:
    QPointer<QWidget> current_;
};

}  // namespace tonesmith::widgets
