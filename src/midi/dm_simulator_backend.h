#pragma once
// A simulated DM4 or DM5 as a MIDI device pair named after it ("DM5 Simulator"): the output feeds
// the drum module, the input receives its answers and pad notes.

#include <QMetaObject>

#include <set>

#include "midi/midi_port.h"

namespace tonesmith {

class DmSimulator;

class DmSimulatorBackend : public MidiBackend {
public:
    DmSimulatorBackend(QString name, DmSimulator& module);
    ~DmSimulatorBackend() override;

    void refresh() override { }
    QStringList inputNames() const override { return {name_}; }
    QStringList outputNames() const override { return {name_}; }
    std::unique_ptr<MidiInput> createInput(int index) override;
    std::unique_ptr<MidiOutput> createOutput(int index) override;

    // Used by the ports.
    void setInputOpen(MidiInput* input, bool open);
    void toModule(const MidiBytes& bytes);

private:
    QString name_;
    DmSimulator& module_;
    std::set<MidiInput*> openInputs_;
    QMetaObject::Connection answers_;
};

} // namespace tonesmith
