#pragma once
// A session on the in-process simulator that logs every message the editor sends to the module,
// with the write and single-item services attached.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "transfer/single_items.h"
#include "transfer/user_writes.h"

namespace tonesmith::test {

struct TransferRig : SimulatorRig {
    Session& s = session;
    std::vector<SysexMessage> sent;  // to the module, in order
    std::unique_ptr<UserWrites> writes;
    std::unique_ptr<SingleItems> items;
    std::vector<QString> questions;
    bool answerAgain = true;

    explicit TransferRig(std::uint32_t seed = 7)
    {
        s.Settings.KeyboardInEnabled = true;
        start(seed, LogSysex(sent));
        writes = std::make_unique<UserWrites>(s);
        writes->askWriteAgain = [this](const QString& q) {
            questions.push_back(q);
            return answerAgain;
        };
        items = std::make_unique<SingleItems>(s);
    }

    // Runs queued answers, fires the paced-send timer when it waits (the read-back), until
    // `done` holds or nothing moves any more.
    bool settle(const std::function<bool()>& done = {})
    {
        for (int i = 0; i < 400; ++i) {
            if (done && done()) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (link().TimerMM().isActive()) link().FirePacedSend();
            QCoreApplication::sendPostedEvents();
            // A late answer is on a real timer: give it the time it asks for.
            if (sim().pendingAnswers() > 0) QThread::msleep(1);
            if (!done && !link().TimerMM().isActive() && sim().pendingAnswers() == 0 && i > 20) return true;
        }
        return done ? done() : true;
    }

    std::vector<SysexMessage> sentWithOpcode(int op) const
    {
        std::vector<SysexMessage> out;
        for (const SysexMessage& m : sent)
            if (m.opcode() == op) out.push_back(m);
        return out;
    }
};

}  // namespace tonesmith::test
