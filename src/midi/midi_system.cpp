#include "midi/midi_system.h"

#include "midi/rtmidi_backend.h"
#include "shell/session.h"
#include "simulator/module_simulator.h"

namespace tonesmith {

MidiSystem::MidiSystem(Session& session, MidiSystemOptions options)
    : s_(session), simulator_(std::make_unique<ModuleSimulator>(options.simulatorSeed))
{
    auto sim = std::make_unique<SimulatorBackend>();
    sim->attach(*simulator_);
    simulatorBackend_ = sim.get();
    registry_.addBackend(std::move(sim));
    if (options.systemPorts) {
        registry_.addBackend(std::make_unique<RtMidiBackend>(RtMidi::LINUX_ALSA));
        registry_.addBackend(std::make_unique<RtMidiBackend>(RtMidi::UNIX_JACK));
    }
    if (options.addBackends)
        options.addBackends(registry_);
    link_ = std::make_unique<MidiLink>(s_, registry_);
    dispatcher_ = std::make_unique<ReceiveDispatcher>(s_, *link_);
    senders_ = std::make_unique<Senders>(s_, *link_);
    s_.Link = link_.get();
    s_.Dispatcher = dispatcher_.get();
    s_.Send = senders_.get();
}

MidiSystem::~MidiSystem()
{
    s_.Link = nullptr;
    s_.Dispatcher = nullptr;
    s_.Send = nullptr;
    // Ports first: they refer to the backends and the simulator.
    link_->ClosePorts();
}

}  // namespace tonesmith
