#pragma once
// The effect editing wired to the in-process simulator in mix mode; every message the simulated
// module receives is logged.

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

#include "codec/effects_layout.h"
#include "codec/sysex_message.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"

namespace tonesmith::test {

// F0 00 00 0E 0E 10, 96 + function, send x 32 + page, pot x 2 (+1 when negative), value (+128), F7.
inline SysexMessage EffectEdit(int send, int function, int page, int pot, int value)
{
    const bool negative = value < 0;
    return SysexMessage {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, static_cast<std::uint8_t>(96 + function),
        static_cast<std::uint8_t>(send * 32 + page), static_cast<std::uint8_t>(pot * 2 + (negative ? 1 : 0)),
        static_cast<std::uint8_t>(negative ? value + 128 : value), 0xF7};
}

// F0 00 00 0E 0E 10 62 00, channel x 8, configuration, F7.
inline SysexMessage ConfigurationChange(int channel, int configuration)
{
    return SysexMessage {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x62, 0x00, static_cast<std::uint8_t>(channel * 8),
        static_cast<std::uint8_t>(configuration), 0xF7};
}

inline const SysexMessage kEditEffectsRequest {0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x09, 0x01, 0xF7};

struct EffectsRig : SimulatorRig {
    static constexpr int kChannel = 2;
    std::vector<SysexMessage> received; // by the simulated module

    explicit EffectsRig(std::uint32_t seed = 7) : SimulatorRig(Folder::None)
    {
        session.Settings.OutPort = 0;
        session.Settings.SysexInPort = 0;
        start(seed, LogSysex(received));
        session.WorkMode = WorkMode::MixProgramEdit;
        session.CurrentChannel = kChannel;
    }

    // The module's mix-mode edit effects.
    const SysexMessage& simEffects() { return sim().model().editEffects(1); }
    std::optional<int> simField(int field) { return sim().model().effectsField(1, field); }
    int simConfiguration() { return sim().model().effectsConfiguration(1); }

    // Asks for the edit effects and waits until they are decoded.
    void loadEffects()
    {
        QSignalSpy changed(&session, &Session::effectsChanged);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditEffects));
        QVERIFY(changed.count() > 0 || changed.wait(3000));
    }
    // Runs `action` and waits for the effects it asks for (the answer may come while it runs).
    template<class F> bool answered(F action, int count = 1)
    {
        QSignalSpy changed(&session, &Session::effectsChanged);
        action();
        while (changed.count() < count)
            if (!changed.wait(3000)) return false;
        return true;
    }
    // Waits for the answer to a request already sent.
    bool awaitEffects(int count = 1)
    {
        QSignalSpy changed(&session, &Session::effectsChanged);
        while (changed.count() < count)
            if (!changed.wait(3000)) return false;
        return true;
    }
    // The messages the module received that were edits (opcode 10).
    std::vector<SysexMessage> edits() const
    {
        std::vector<SysexMessage> out;
        for (const SysexMessage& m : received)
            if (m.size() == 11 && m.bytes()[5] == 0x10) out.push_back(m);
        return out;
    }
};

} // namespace tonesmith::test
