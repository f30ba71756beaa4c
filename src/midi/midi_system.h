#pragma once
// Everything MIDI the editor runs, built in one place: the device registry (the simulator first, so
// a first start without hardware finds it at list index 0), the link with its three ports, the
// receive dispatcher and the senders. Registers them in the Session while alive.

#include <cstdint>
#include <functional>
#include <memory>

#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/receive_dispatcher.h"
#include "midi/senders.h"
#include "midi/simulator_backend.h"

namespace tonesmith {

class DmSimulator;
class ModuleSimulator;
class Session;

struct MidiSystemOptions {
    bool systemPorts = true;  // list ALSA and JACK ports besides the simulator
    std::uint32_t simulatorSeed = 1;
    // More port sources after the simulator and the system's (tests add devices that come and go).
    std::function<void(MidiDeviceRegistry&)> addBackends;

    // The built-in simulator alone, as tests and benchmarks use it.
    static MidiSystemOptions simulatorOnly(std::uint32_t seed = 1)
    {
        MidiSystemOptions o;
        o.systemPorts = false;
        o.simulatorSeed = seed;
        return o;
    }
};

class MidiSystem {
public:
    explicit MidiSystem(Session& session, MidiSystemOptions options = {});
    ~MidiSystem();
    MidiSystem(const MidiSystem&) = delete;
    MidiSystem& operator=(const MidiSystem&) = delete;

    MidiDeviceRegistry& registry() { return registry_; }
    MidiLink& link() { return *link_; }
    ReceiveDispatcher& dispatcher() { return *dispatcher_; }
    Senders& senders() { return *senders_; }
    EditHistory& history() { return *history_; }
    CompareMode& compare() { return *compare_; }
    ModuleSimulator& simulator() { return *simulator_; }
    SimulatorBackend& simulatorBackend() { return *simulatorBackend_; }
    // The simulated drum modules, listed as "DM4 Simulator" and "DM5 Simulator" after every other port.
    DmSimulator& dm4() { return *dm4_; }
    DmSimulator& dm5() { return *dm5_; }

private:
    Session& s_;
    std::unique_ptr<ModuleSimulator> simulator_;
    std::unique_ptr<DmSimulator> dm4_;
    std::unique_ptr<DmSimulator> dm5_;
    MidiDeviceRegistry registry_;
    SimulatorBackend* simulatorBackend_ = nullptr;
    std::unique_ptr<MidiLink> link_;
    std::unique_ptr<ReceiveDispatcher> dispatcher_;
    std::unique_ptr<Senders> senders_;
    std::unique_ptr<EditHistory> history_;
    std::unique_ptr<CompareMode> compare_;
};

}  // namespace tonesmith
