#pragma once
// A simulated DM4 or DM5 as a MIDI device pair named after it ("DM5 Simulator"): the output feeds
// the drum module, the input receives its answers and pad notes.

#include <QMetaObject>

#include "midi/simulated_device_backend.h"

namespace tonesmith {

class DmSimulator;

class DmSimulatorBackend : public SimulatedDeviceBackend {
public:
    DmSimulatorBackend(QString name, DmSimulator& module);
    ~DmSimulatorBackend() override;

    void toModule(const MidiBytes& bytes) override;

private:
    DmSimulator& module_;
    QMetaObject::Connection answers_;
};

} // namespace tonesmith
