#pragma once
// The PC joystick through SDL2's game-controller subsystem. A device SDL knows as a game
// controller gives its left stick and A/B; any other joystick its axes 0/1 and buttons 0/1.
// SDL starts with the first start() and stops with the source.

#include <memory>

#include "perform/axis_source.h"

namespace tonesmith {

class SdlAxisSource : public AxisSource {
public:
    SdlAxisSource();
    ~SdlAxisSource() override;
    SdlAxisSource(const SdlAxisSource&) = delete;
    SdlAxisSource& operator=(const SdlAxisSource&) = delete;

    bool start(QString& reason) override;
    AxisState read() override;

private:
    struct Device;
    void close();

    bool started_ = false;
    std::unique_ptr<Device> device_;
};

} // namespace tonesmith
