#pragma once
// The PC joystick as the joystick window uses it: enabled by its box, read every 10 ms while
// enabled. Pressing button 1 or 2 arms the stick (2 is the fine mode); while armed each movement
// becomes the two axis values. Releasing the button, or unplugging the device, disarms it, and with
// AutoReset on sets both axes back to 0. It is enabled only while a device is there: enabling with
// none, or unplugging it, switches it off again and the line says so. Without SDL nothing fails
// either: the line says why the stick does nothing.

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

#include "perform/axis_source.h"

namespace tonesmith {

class Session;

inline const QString kNoPcJoystickText = QStringLiteral("No PC joystick connected - plug one in.");

class PcJoystick : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 10;

    // `source` is started on the first enable; null means no joystick service at all.
    PcJoystick(Session& session, std::unique_ptr<AxisSource> source, QObject* parent = nullptr);
    ~PcJoystick() override;

    // False when the service failed to start; the box stays off and failure() says why.
    bool available() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }
    bool enabled() const { return timer_.isActive(); }
    // Enabling may fail (available() turns false, or no device is plugged in); returns whether the
    // stick is now read.
    bool setEnabled(bool on);
    // The button that armed the stick (1 or 2), 0 while not armed.
    int armedButton() const { return armed_; }
    // What the window's line shows: the device in use, the wait for one, or the failure.
    QString line() const;

    // One look at the device (the timer's tick; tests call it between their own changes).
    void poll();

signals:
    // New values for the X and Y axis sliders, 0..127.
    void axesMoved(int x, int y);
    void lineChanged(const QString& text);

private:
    void release();
    void setState(const AxisState& state);

    Session& s_;
    std::unique_ptr<AxisSource> source_;
    QTimer timer_;
    bool started_ = false;
    QString failure_;
    AxisState last_;
    int armed_ = 0;
    // The last try to read found no device (the line says so until the box is used again).
    bool missing_ = false;
};

} // namespace tonesmith
