#pragma once
// What the joystick window needs of a PC joystick: where the stick is, the range it reports, its
// two buttons, and whether one is plugged in at all. The SDL source reads a real device; tests
// hand in their own.

#include <QString>

#include "perform/joystick_mapping.h"

namespace tonesmith {

struct AxisState {
    bool connected = false;
    QString name; // the device in use
    int x = 0;
    int y = 0;
    AxisRange xRange;
    AxisRange yRange;
    bool button1 = false;
    bool button2 = false;
};

class AxisSource {
public:
    virtual ~AxisSource() = default;
    // Starts the device service. False, with the reason, when it cannot run on this machine.
    virtual bool start(QString& reason) = 0;
    // Looks at the device again: takes the first one plugged in, lets go of one unplugged.
    virtual AxisState read() = 0;
};

} // namespace tonesmith
