#pragma once
// The built-in module simulator as a MIDI device: one output that feeds the simulated module and one
// input that receives its answers. Both appear as "Orvolux Simulator".

#include <functional>

#include "midi/simulated_device_backend.h"

namespace tonesmith {

class ModuleSimulator;

inline constexpr const char* kSimulatorPortName = "Orvolux Simulator";

class SimulatorBackend : public SimulatedDeviceBackend {
public:
    SimulatorBackend();
    ~SimulatorBackend() override;

    // Where bytes sent to an open simulator output go (the simulated module's receive).
    void setModuleSink(std::function<void(const MidiBytes&)> sink) { sink_ = std::move(sink); }
    // Bytes from the module (any cut of the stream): each message is posted to every open simulator input.
    void deliverFromModule(const MidiBytes& bytes);

    // Wires a ModuleSimulator both ways; the simulator must outlive the ports.
    void attach(ModuleSimulator& module);

    void toModule(const MidiBytes& bytes) override;

private:
    std::function<void(const MidiBytes&)> sink_;
    MidiStreamParser parser_;
};

}  // namespace tonesmith
