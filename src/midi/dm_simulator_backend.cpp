#include "midi/dm_simulator_backend.h"

#include "simulator/dm_simulator.h"

namespace tonesmith {

DmSimulatorBackend::DmSimulatorBackend(QString name, DmSimulator& module)
    : SimulatedDeviceBackend(std::move(name)), module_(module)
{
    // Each answer is one whole message (a note or a SysEx), posted as it is.
    answers_ = QObject::connect(&module_, &DmSimulator::send, &module_,
                                [this](std::vector<std::uint8_t> message) { postToOpenInputs(message); });
}

DmSimulatorBackend::~DmSimulatorBackend()
{
    QObject::disconnect(answers_);
}

void DmSimulatorBackend::toModule(const MidiBytes& bytes)
{
    module_.receive(bytes);
}

} // namespace tonesmith
