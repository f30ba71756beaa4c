/*
 * Builds the editor's MIDI objects in one order and takes them down again. The simulators come
 * first because backends attach to them. The registry then gets the simulator backend, the ALSA
 * and JACK backends when systemPorts is set, any backends added through the options, and the two
 * DM simulators last. The link, dispatcher and senders are built on that registry, and they, the
 * history and compare mode are registered in the Session. The destructor ends compare mode, clears
 * those Session pointers and then closes the ports.
 */
#include "midi/midi_system.h"

#include "midi/dm_simulator_backend.h"
#include "midi/rtmidi_backend.h"
#include "session/session.h"
#include "simulator/dm_simulator.h"
#include "simulator/module_simulator.h"

namespace tonesmith {

MidiSystem::MidiSystem(Session& session, MidiSystemOptions options)
    : s_(session),
      simulator_(std::make_unique<ModuleSimulator>(options.simulatorSeed)),
      dm4_(std::make_unique<DmSimulator>(0x06, options.simulatorSeed)),
      dm5_(std::make_unique<DmSimulator>(0x13, options.simulatorSeed))
{
    // The raw pointer is taken before the move, because from then on the registry owns the
    // backend.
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
    // Last, so no stored index of another port moves.
    registry_.addBackend(std::make_unique<DmSimulatorBackend>(QStringLiteral("DM4 Simulator"), *dm4_));
    registry_.addBackend(std::make_unique<DmSimulatorBackend>(QStringLiteral("DM5 Simulator"), *dm5_));
    // Built only after every backend is added, so the registry's lists are complete when the link
    // gets them.
    link_ = std::make_unique<MidiLink>(s_, registry_);
    dispatcher_ = std::make_unique<ReceiveDispatcher>(s_, *link_);
    senders_ = std::make_unique<Senders>(s_, *link_);
    s_.Link = link_.get();
    s_.Dispatcher = dispatcher_.get();
    history_ = std::make_unique<EditHistory>(s_);
    compare_ = std::make_unique<CompareMode>(s_);
    s_.Send = senders_.get();
    s_.History = history_.get();
    s_.Compare = compare_.get();
}

MidiSystem::~MidiSystem()
{
    // The module must not be left playing the received program instead of the edit.
    compare_->end();
    s_.Link = nullptr;
    s_.Dispatcher = nullptr;
    s_.Send = nullptr;
    s_.History = nullptr;
    s_.Compare = nullptr;
    // Ports first: they refer to the backends and the simulator.
    link_->ClosePorts();
}

}  // namespace tonesmith
