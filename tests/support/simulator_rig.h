#pragma once
// A session on the in-process simulator, set up the way the tests and benchmarks use it: output
// and SysEx input on, the built-in simulator alone behind the ports. The rigs of the test folders
// build on it and set what they need besides before start().

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "codec/sysex_message.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "simulator/module_simulator.h"

namespace tonesmith::test {

struct SimulatorRig {
    // Sees every message on its way to the module; false keeps that one from the module.
    using Listener = std::function<bool(const MidiBytes&)>;
    // The session's program folder: the rig's own temporary folder, or none.
    enum class Folder { Own, None };

    QTemporaryDir dir;
    Session session;
    std::unique_ptr<MidiSystem> midi;

    explicit SimulatorRig(Folder folder = Folder::Own)
    {
        if (folder == Folder::Own) session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
    }
    SimulatorRig(const SimulatorRig&) = delete;
    SimulatorRig& operator=(const SimulatorRig&) = delete;
    virtual ~SimulatorRig()
    {
        // The rig built on this one is gone by now: what still reaches the module while the
        // ports close goes to the module alone.
        listener_ = nullptr;
        midi.reset();
    }

    // The MIDI system on the simulator seeded with `seed`, with `listener` (if any) between the
    // editor and the module; the ports stay closed.
    void build(std::uint32_t seed, Listener listener = {})
    {
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(seed));
        listener_ = std::move(listener);
        if (listener_) {
            ModuleSimulator& module = midi->simulator();
            midi->simulatorBackend().setModuleSink([this, &module](const MidiBytes& bytes) {
                if (!listener_ || listener_(bytes)) module.receive(bytes);
            });
        }
    }
    // build(), then the ports the settings enable are opened.
    void start(std::uint32_t seed, Listener listener = {})
    {
        build(seed, std::move(listener));
        midi->link().OpenPorts();
    }

    ModuleSimulator& sim() { return midi->simulator(); }
    MidiLink& link() { return midi->link(); }

private:
    Listener listener_;
};

// A listener that logs every SysEx message the module receives into `log`, and lets all through.
inline SimulatorRig::Listener LogSysex(std::vector<SysexMessage>& log)
{
    return [&log](const MidiBytes& bytes) {
        for (const SysexMessage& m : SplitSysex(bytes))
            log.push_back(m);
        return true;
    };
}

}  // namespace tonesmith::test
