#pragma once
// The user banks on the in-process simulator, with a program folder of their own. `run` drives a
// receive to its end without waiting on any timer: a paced request leaves at once, and an answer
// that is not coming (or, when asked, one that comes late) is timed out at once.

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include "codec/preset_names.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "transfer/user_banks.h"

namespace tonesmith::test {

inline void ensureCoreApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "transfer_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

struct BankRig : SimulatorRig {
    std::vector<SysexMessage> requests;  // what the module was asked, in order
    PresetNames names;
    std::unique_ptr<UserBanks> banks;
    std::vector<QString> questions;
    std::function<bool()> answer = [] { return true; };

    explicit BankRig(std::uint32_t seed = 3)
    {
        ensureCoreApp();
        session.Settings.OutPort = 0;
        session.Settings.SysexInPort = 0;
        start(seed, LogSysex(requests));
        banks = std::make_unique<UserBanks>(session, midi->link(), &names);
        banks->chain().setRetryQuestion([this](const QString& text) {
            questions.push_back(text);
            return answer();
        });
    }

    // False when the receive was still running after `steps` turns.
    bool run(bool timeoutBeforeLateAnswers = false, int steps = 400000)
    {
        for (int i = 0; i < steps; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (!banks->receiving())
                return true;
            if (link().TimerMM().isActive()) {
                link().FirePacedSend();
                continue;
            }
            if (sim().pendingAnswers() > 0 && !timeoutBeforeLateAnswers) {
                QThread::usleep(200);
                continue;
            }
            banks->chain().AnswerTimedOut();
        }
        return !banks->receiving();
    }

    // Lets answers still on their way arrive (late ones included) after a run ended.
    void settle()
    {
        for (int i = 0; i < 20000 && sim().pendingAnswers() > 0; ++i) {
            QThread::usleep(200);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    QByteArray file(BankKind kind) const
    {
        QFile f(banks->cachePath(kind));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(BankKind kind, const QByteArray& bytes) const
    {
        QFile f(banks->cachePath(kind));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    const SysexMessage& simSlot(BankKind kind, int k)
    {
        switch (kind) {
        case BankKind::Programs:
            return sim().userProgram(k);
        case BankKind::Mixes:
            return sim().userMix(k);
        case BankKind::Effects:
            break;
        }
        return sim().userEffects(k);
    }
    QByteArray simBank(BankKind kind)
    {
        QByteArray out;
        for (int k = 0; k < BankSlots(kind); ++k) {
            const auto& b = simSlot(kind, k).bytes();
            out.append(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        }
        return out;
    }
    const SysexMessage& bankSlot(BankKind kind, int k) const
    {
        switch (kind) {
        case BankKind::Programs:
            return session.UserProgramBank[static_cast<std::size_t>(k)];
        case BankKind::Mixes:
            return session.UserMixBank[static_cast<std::size_t>(k)];
        case BankKind::Effects:
            break;
        }
        return session.UserEffectBank[static_cast<std::size_t>(k)];
    }
};

// A bank of `count` records of `size` bytes whose data bytes carry `fill`.
inline QByteArray MadeBank(int opcode, int count, std::size_t size, std::uint8_t fill)
{
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        std::vector<std::uint8_t> data(size - 8, fill);
        const SysexMessage m = SysexMessage::withFamilyHeader(opcode, k, data);
        out.append(reinterpret_cast<const char*>(m.bytes().data()), static_cast<qsizetype>(m.size()));
    }
    return out;
}

}  // namespace tonesmith::test
