#pragma once
// A simulated module as a MIDI device pair of one name: the output hands what the editor sends to
// the module, the input hears what the module answers while it is open. The built-in module
// simulator and the DM4/DM5 simulators differ only in how bytes reach their module.

#include <QString>

#include <set>

#include "midi/midi_port.h"

namespace tonesmith {

class SimulatedDeviceBackend : public MidiBackend {
public:
    explicit SimulatedDeviceBackend(QString name);
    ~SimulatedDeviceBackend() override;

    void refresh() override { }
    QStringList inputNames() const override { return {name_}; }
    QStringList outputNames() const override { return {name_}; }
    std::unique_ptr<MidiInput> createInput(int index) override;
    std::unique_ptr<MidiOutput> createOutput(int index) override;

    // Used by the ports themselves.
    void setInputOpen(MidiInput* input, bool open);
    // What an open output was given to send.
    virtual void toModule(const MidiBytes& bytes) = 0;

protected:
    // One whole message from the module, posted to every open input.
    void postToOpenInputs(const MidiBytes& message);

private:
    QString name_;
    std::set<MidiInput*> openInputs_;
};

} // namespace tonesmith
