#pragma once
// The envelope editors and the modulation matrix wired to the in-process simulator, with the
// program of channel 5 received; every message the simulated module receives is logged.

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "codec/program_data.h"
#include "codec/sysex_message.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "program_editor/sub_editors.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"

namespace tonesmith::test {

struct SubEditorRig : SimulatorRig {
    static constexpr int kChannel = 4;  // channel 5
    std::vector<SysexMessage> received;  // by the simulated module
    std::unique_ptr<SoundSubEditors> subs;

    explicit SubEditorRig(std::uint32_t seed = 7) : SimulatorRig(Folder::None)
    {
        session.Settings.OutPort = 0;
        session.Settings.SysexInPort = 0;
        start(seed, LogSysex(received));
        session.WorkMode = WorkMode::MixProgramEdit;
        session.CurrentChannel = kChannel;
        subs = std::make_unique<SoundSubEditors>(session, midi->senders(), nullptr);
    }

    ProgramData simProgram() { return sim().model().editProgramData(kChannel + 1); }
    auto simSounds() { return simProgram().SoundParams; }
    // The editor and the module hold the same sounds: the type of each, and every field of the
    // keyboard sounds (a drum set's keyboard fields are not part of the dump).
    bool sameSounds()
    {
        const ProgramData sim = simProgram();
        for (std::size_t s = 0; s < 4; ++s) {
            const auto& mine = session.Program.SoundParams[s];
            if (mine[0] != sim.SoundParams[s][0]) return false;
            if (mine[0] == 0 && mine != sim.SoundParams[s]) return false;
        }
        return true;
    }
    Senders& send() { return midi->senders(); }

    // Receives the channel's program and waits until it is decoded.
    void loadProgram()
    {
        QSignalSpy decoded(&session, &Session::programDecoded);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditProgram), kChannel);
        QVERIFY(decoded.wait(3000) || decoded.count() > 0);
    }

    // Makes the four sounds keyboard or drum sounds as asked and receives the program again, so
    // the editor and the module hold the same values.
    void setTypes(std::array<int, 4> types)
    {
        loadProgram();
        for (int s = 0; s < 4; ++s) {
            session.CurrentSound = s;
            send().SetSoundType(types[static_cast<std::size_t>(s)]);
        }
        loadProgram();
        received.clear();
        QVERIFY(sameSounds());
    }

    // Receives the global data and waits for it.
    void loadGlobals()
    {
        QSignalSpy changed(&session, &Session::globalsChanged);
        midi->link().RequestDump(static_cast<int>(RequestKind::Global), 0);
        QVERIFY(changed.wait(3000) || changed.count() > 0);
    }

    int edits() { return sim().model().appliedEdits(); }
};

}  // namespace tonesmith::test
