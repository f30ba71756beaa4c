/*
 * Joins SimulatorBackend to a ModuleSimulator in both directions: output bytes go to the module's
 * receive, and the module's send signal feeds the stream parser, whose complete messages reach
 * every open input.
 */
#include "midi/simulator_backend.h"

#include "simulator/module_simulator.h"

namespace tonesmith {

SimulatorBackend::SimulatorBackend() : SimulatedDeviceBackend(QString::fromLatin1(kSimulatorPortName)) {}

SimulatorBackend::~SimulatorBackend() = default;

void SimulatorBackend::deliverFromModule(const MidiBytes& bytes)
{
    // The parser reassembles pieces, so a message split across calls is posted once, when its last
    // byte arrives.
    for (MidiBytes& message : parser_.feed(bytes))
        postToOpenInputs(message);
}

void SimulatorBackend::attach(ModuleSimulator& module)
{
    setModuleSink([&module](const MidiBytes& bytes) { module.receive(bytes); });
    // With the module as the connection's context, the link ends when the module is destroyed.
    QObject::connect(&module, &ModuleSimulator::send, &module,
                     [this](std::vector<std::uint8_t> message) { deliverFromModule(message); });
}

void SimulatorBackend::toModule(const MidiBytes& bytes)
{
    if (sink_)
        sink_(bytes);
}

}  // namespace tonesmith
