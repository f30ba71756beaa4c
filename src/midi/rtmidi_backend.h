#pragma once
// System MIDI ports through RtMidi, one backend per API (ALSA sequencer, JACK).

#include <RtMidi.h>

#include "midi/midi_port.h"

namespace tonesmith {

class RtMidiBackend : public MidiBackend {
public:
    // Only RtMidi::LINUX_ALSA and RtMidi::UNIX_JACK are meant here; port names get the API's short prefix.
    explicit RtMidiBackend(RtMidi::Api api);

    void refresh() override;
    QStringList inputNames() const override { return inputs_; }
    QStringList outputNames() const override { return outputs_; }
    std::unique_ptr<MidiInput> createInput(int index) override;
    std::unique_ptr<MidiOutput> createOutput(int index) override;
    QStringList problems() const override { return problems_; }

    QString prefix() const;

private:
    RtMidi::Api api_;
    QStringList inputs_;
    QStringList outputs_;
    std::vector<std::string> rawInputs_;
    std::vector<std::string> rawOutputs_;
    QStringList problems_;
};

}  // namespace tonesmith
