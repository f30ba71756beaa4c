#include "perform/pc_joystick.h"

#include "session/session.h"

namespace tonesmith {

PcJoystick::PcJoystick(Session& session, std::unique_ptr<AxisSource> source, QObject* parent)
    : QObject(parent), s_(session), source_(std::move(source))
{
    if (!source_) failure_ = QStringLiteral("This build has no joystick service.");
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &PcJoystick::poll);
}

PcJoystick::~PcJoystick() = default;

bool PcJoystick::setEnabled(bool on)
{
    if (!on) {
        timer_.stop();
        // A stick switched off while held lets go, as an unplugged one does.
        if (armed_) release();
        last_ = AxisState {};
        missing_ = false;
        emit lineChanged(line());
        return false;
    }
    if (!available()) return false;
    if (!started_) {
        QString reason;
        if (!source_->start(reason)) {
            failure_ = reason.isEmpty() ? QStringLiteral("The joystick service did not start.") : reason;
            emit lineChanged(line());
            return false;
        }
        started_ = true;
    }
    timer_.start();
    poll();
    return enabled();
}

QString PcJoystick::line() const
{
    if (!available()) return QStringLiteral("PC joystick unavailable: ") + failure_;
    if (missing_) return kNoPcJoystickText;
    if (!enabled()) return QString();
    return QStringLiteral("PC joystick: ") + last_.name;
}

void PcJoystick::poll()
{
    if (!started_ || !enabled()) return;
    setState(source_->read());
}

void PcJoystick::release()
{
    armed_ = 0;
    if (s_.AutoReset) emit axesMoved(0, 0);
}

void PcJoystick::setState(const AxisState& state)
{
    const bool lineMoves = state.connected != last_.connected || state.name != last_.name;
    const AxisState before = last_;
    last_ = state;
    if (!state.connected) {
        // Nothing to read: the stick is off again and the line says why, so the box never stays
        // ticked beside "no joystick".
        timer_.stop();
        missing_ = true;
        if (armed_) release();
        emit lineChanged(line());
        return;
    }
    missing_ = false;
    if (lineMoves) emit lineChanged(line());

    const bool held1 = state.button1, held2 = state.button2;
    if (armed_ && !(armed_ == 1 ? held1 : held2)) {
        release();
        return;
    }
    bool moved = state.x != before.x || state.y != before.y || !before.connected;
    if (!armed_) {
        // A press arms with the button pressed; the position at that moment counts as a move.
        if (held1 && !before.button1)
            armed_ = 1;
        else if (held2 && !before.button2)
            armed_ = 2;
        if (!armed_) return;
        moved = true;
    }
    if (!moved) return;
    if (const auto values = MapJoystick(armed_, state.x, state.y, state.xRange, state.yRange))
        emit axesMoved(values->x, values->y);
}

} // namespace tonesmith
