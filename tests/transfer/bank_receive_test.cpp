// Bank receive against the in-process simulator: every kind under every fault the simulator can
// inject ends either complete, with the bank and cache equal to the module's memory, or stopped
// with the missing slots named and the old cache untouched. Timers are fired by hand.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "codec/program_layout.h"
#include "protocol/message_catalogue.h"
#include "transfer/bank_rig.h"

namespace tonesmith {
namespace {

using test::BankRig;

// One row of the fault table: the name shown in the trace, the faults the simulator injects, and
// whether run() should time out an answer still on its way at once rather than wait for it.
struct FaultCase {
    const char* name;
    SimulatorFaults faults;
    bool timeoutBeforeLate = false;
};

// lateMs is 2 in every case built here; the five rates are fractions (1.0 elsewhere drops every
// message), while the last argument is a whole count.
SimulatorFaults Faults(double drop, double truncate, double duplicate, double late, double junk, int flood)
{
    SimulatorFaults f;
    f.dropRate = drop;
    f.truncateRate = truncate;
    f.duplicateRate = duplicate;
    f.lateRate = late;
    f.lateMs = 2;
    f.junkRate = junk;
    f.activeSensingFlood = flood;
    return f;
}

// Each fault alone, then all together. Late answers appear twice: once waited for, and once with
// run() timing them out first, so the late answer lands after its slot was asked for again; "all
// at once" also times them out first.
const FaultCase kFaults[] = {
    {"none", Faults(0, 0, 0, 0, 0, 0)},
    {"drop", Faults(0.3, 0, 0, 0, 0, 0)},
    {"truncate", Faults(0, 0.3, 0, 0, 0, 0)},
    {"duplicate", Faults(0, 0, 0.5, 0, 0, 0)},
    {"late, waited for", Faults(0, 0, 0, 0.4, 0, 0)},
    {"late, after the time-out", Faults(0, 0, 0, 0.4, 0, 0), true},
    {"junk", Faults(0, 0, 0, 0, 0.5, 0)},
    {"sensing flood", Faults(0, 0, 0, 0, 0, 30)},
    {"all at once", Faults(0.1, 0.1, 0.2, 0.2, 0.2, 3), true},
};

// Every loop below crosses these three kinds, so a change to one kind's path is caught in all of
// them.
const BankKind kKinds[] = {BankKind::Programs, BankKind::Mixes, BankKind::Effects};

// Nine faults times three kinds gives 27 receives, each on a fresh rig with seed 11, so no bank,
// cache or fault state carries from one case into the next.
TEST(BankReceive, EveryKindUnderEveryFaultEndsCompleteAndEqualToTheModule)
{
    for (const FaultCase& c : kFaults) {
        for (const BankKind kind : kKinds) {
            SCOPED_TRACE(testing::Message() << c.name << ", kind " << static_cast<int>(kind));
            BankRig rig(11);
            rig.sim().setFaults(c.faults);
            QSignalSpy received(rig.banks.get(), &UserBanks::bankReceived);
            QSignalSpy stopped(rig.banks.get(), &UserBanks::receiveStopped);
            ASSERT_TRUE(rig.banks->ReceiveBank(kind));
            EXPECT_EQ(rig.session.ReceiveMode, kind == BankKind::Programs ? 111 : kind == BankKind::Mixes ? 222 : 333);
            ASSERT_TRUE(rig.run(c.timeoutBeforeLate));
            // run() may end while late answers are still pending; settle() lets them arrive, so
            // the checks below also cover what a stray answer after the end could do.
            rig.settle();
            EXPECT_EQ(stopped.count(), 0);
            ASSERT_EQ(received.count(), 1);
            EXPECT_EQ(rig.session.ReceiveMode, 0);
            // Slot by slot first, so a mismatch names its slot before the whole-file comparison
            // below.
            for (int k = 0; k < BankSlots(kind); ++k)
                ASSERT_EQ(rig.bankSlot(kind, k), rig.simSlot(kind, k)) << "slot " << k;
            EXPECT_EQ(rig.file(kind), rig.simBank(kind));
            // A stray or repeated answer arriving afterwards changes nothing.
            EXPECT_EQ(rig.file(kind), rig.simBank(kind));
        }
    }
}

// The chain stores only an answer of the awaited kind, slot and length; anything else is ignored,
// and a wrong length also counts as a failed try and asks again.
TEST(BankReceive, OnlyTheAwaitedSlotIsStoredAndAWrongLengthCountsAsAFailedTry)
{
    BankRig rig;
    ASSERT_TRUE(rig.banks->ReceiveProgramBank());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // After two event turns slot 0 has been filled and slot 1 is awaited, which filledCount()
    // equal to 1 confirms below.
    ASSERT_EQ(rig.banks->chain().awaitedSlot(), 1);
    // With the paced-send timer stopped, no request leaves unless the test fires it, so the
    // request count can be checked exactly.
    rig.link().TimerMM().stop();
    const SysexMessage five = rig.sim().userProgram(5);
    const SysexMessage one = rig.sim().userProgram(1);
    // Another slot's answer, another kind with the number awaited, the awaited one cut short.
    rig.banks->chain().offer(five);
    // Slot 1 of the effects bank carries the awaited number but is another kind; like slot 5 it
    // leaves filledCount at 1.
    rig.banks->chain().offer(rig.sim().userEffects(1));
    EXPECT_EQ(rig.banks->chain().filledCount(), 1);
    // The first 200 bytes closed with 0xF7 still form one complete SysEx message, only of the
    // wrong length for a program slot.
    std::vector<std::uint8_t> cut(one.bytes().begin(), one.bytes().begin() + 200);
    cut.push_back(0xF7);
    const std::size_t sent = rig.requests.size();
    rig.banks->chain().offer(SysexMessage(cut));
    EXPECT_EQ(rig.banks->chain().filledCount(), 1);
    // A rejected answer queues the re-request on the paced timer at once, without waiting for the
    // answer time-out.
    EXPECT_TRUE(rig.link().TimerMM().isActive()) << "asked again at once";
    rig.link().FirePacedSend();
    ASSERT_EQ(rig.requests.size(), sent + 1);
    EXPECT_EQ(rig.requests.back(), *UserProgramRequest(1));
    // Ends the receive still waiting on slot 1 before the rig is torn down.
    rig.banks->CancelReceive();
}

// Every request is dropped and the retry question is answered no: slot 0 is asked four times, one
// question follows, and the receive stops with the bank, cache file and names left as they were
// loaded.
TEST(BankReceive, UnansweredRequestsAreRepeatedThreeTimesThenTheQuestionStopsIt)
{
    BankRig rig;
    // 128 records of 408 bytes filled with 0x11, written and loaded as the cache so its survival
    // can be checked byte for byte.
    rig.writeFile(BankKind::Programs, test::MadeBank(0x00, 128, 408, 0x11));
    rig.banks->LoadProgramCache(rig.banks->cachePath(BankKind::Programs));
    const QByteArray before = rig.file(BankKind::Programs);
    const auto bankBefore = rig.session.UserProgramBank;
    const std::string nameBefore = rig.names.programName(7, 1);

    SimulatorFaults f;
    f.dropRate = 1.0;
    rig.sim().setFaults(f);
    // A false answer is "no" to the retry question.
    rig.answer = [] { return false; };
    QSignalSpy stopped(rig.banks.get(), &UserBanks::receiveStopped);
    QSignalSpy status(rig.banks.get(), &UserBanks::receiveStatus);
    ASSERT_TRUE(rig.banks->ReceiveProgramBank());
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(rig.requests.size(), 4u) << "the request and three re-requests";
    for (const SysexMessage& r : rig.requests) EXPECT_EQ(r, *UserProgramRequest(0));
    ASSERT_EQ(rig.questions.size(), 1u);
    // The question counts slots from 0, while the stop message below names them from 1, so slot 0
    // is "Program No. 0" yet the range starts at 1.
    EXPECT_EQ(rig.questions[0], QStringLiteral("Program No. 0 not received - Try again?"));
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped[0][1].toString(), QStringLiteral("User Programs 1..128 not received"));
    EXPECT_EQ(status.last()[0].toString(), QStringLiteral("User Programs 1..128 not received"));
    EXPECT_EQ(rig.session.ReceiveMode, 0);
    EXPECT_EQ(rig.file(BankKind::Programs), before);
    EXPECT_EQ(rig.session.UserProgramBank, bankBefore);
    EXPECT_EQ(rig.names.programName(7, 1), nameBefore);
}

// Every answer arrives truncated until the question is asked. The answer callback checks that
// SysEx delivery is off while the question is open, clears the faults and says yes, so the retried
// slot and all after it arrive whole.
TEST(BankReceive, OkInTheQuestionTriesTheSameSlotAgainWithTheInputOn)
{
    BankRig rig;
    SimulatorFaults f;
    f.truncateRate = 1.0;
    rig.sim().setFaults(f);
    rig.answer = [&rig] {
        EXPECT_FALSE(rig.link().sysexIn()->sysexDelivery()) << "the input is off while the question is open";
        rig.sim().setFaults({});
        return true;
    };
    QSignalSpy received(rig.banks.get(), &UserBanks::bankReceived);
    ASSERT_TRUE(rig.banks->ReceiveMixBank());
    ASSERT_TRUE(rig.run());
    ASSERT_EQ(received.count(), 1);
    ASSERT_GE(rig.questions.size(), 1u);
    EXPECT_TRUE(rig.questions[0].startsWith(QStringLiteral("Mix No. "))) << rig.questions[0].toStdString();
    EXPECT_TRUE(rig.link().sysexIn()->sysexDelivery());
    EXPECT_EQ(rig.file(BankKind::Mixes), rig.simBank(BankKind::Mixes));
}

// Cancelling once slot 4 is filled, during step 1 of a dump-all, must stop with the rest named,
// leave the old cache file and the session bank untouched, and end the dump-all.
TEST(BankReceive, CancelMidwayNamesTheMissingSlotsAndKeepsTheOldCache)
{
    for (const BankKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        BankRig rig;
        // The old file is made with the kind's own opcode, slot count and record size, so it is a
        // valid cache the receive could otherwise replace.
        const QByteArray old = test::MadeBank(BankDumpOpcode(kind), BankSlots(kind), BankRecordSize(kind), 0x22);
        rig.writeFile(kind, old);
        QSignalSpy stopped(rig.banks.get(), &UserBanks::receiveStopped);
        QSignalSpy received(rig.banks.get(), &UserBanks::bankReceived);
        rig.banks->DumpAllStep = 1;
        rig.banks->KeepProgressWindow = true;
        // The banks object is the receiver context, so the lambda is dropped together with it.
        QObject::connect(&rig.banks->chain(), &RequestChain::slotFilled, rig.banks.get(), [&rig](int slot) {
            if (slot == 4) rig.banks->CancelReceive();
        });
        ASSERT_TRUE(rig.banks->ReceiveBank(kind));
        ASSERT_TRUE(rig.run());
        ASSERT_EQ(stopped.count(), 1);
        EXPECT_EQ(received.count(), 0);
        // Slots 0..4 are filled, which are 1..5 counted from one, so the range starts at 6 and
        // ends at the kind's slot count: 128, or 100 for mixes.
        const QString what = kind == BankKind::Programs ? QStringLiteral("User Programs 6..128")
                             : kind == BankKind::Mixes  ? QStringLiteral("User Mixes 6..100")
                                                        : QStringLiteral("User FX 6..128");
        EXPECT_EQ(stopped[0][1].toString(), what + QStringLiteral(" not received"));
        EXPECT_EQ(rig.file(kind), old) << "byte for byte";
        EXPECT_TRUE(rig.bankSlot(kind, 0).empty()) << "the bank is not taken from a part";
        EXPECT_EQ(rig.banks->DumpAllStep, 0) << "an incomplete bank also ends a dump-all";
        EXPECT_FALSE(rig.banks->KeepProgressWindow);
        EXPECT_EQ(rig.session.ReceiveMode, 0);
    }
}

// The status line names each slot from one, with its name trimmed; the name list stores the
// zero-based number in two digits followed by the untrimmed name.
TEST(BankReceive, StatusShowsEachSlotsNumberAndNameAndTheNamesFillBankOne)
{
    BankRig rig;
    QSignalSpy status(rig.banks.get(), &UserBanks::receiveStatus);
    QSignalSpy names(rig.banks.get(), &UserBanks::userNamesChanged);
    ASSERT_TRUE(rig.banks->ReceiveProgramBank());
    ASSERT_TRUE(rig.run());
    const QString name7 = QString::fromLatin1(PeekProgramName(rig.sim().userProgram(7)).c_str());
    bool seen = false;
    for (const auto& args : status)
        seen = seen || args[0].toString() == QStringLiteral("Received User Program : 8  ") + name7.trimmed();
    EXPECT_TRUE(seen);
    EXPECT_EQ(rig.names.programName(7, 1), "07  " + PeekProgramName(rig.sim().userProgram(7)));
    EXPECT_GE(names.count(), 1);
    EXPECT_EQ(status.last()[0].toString(), QString()) << "the status is cleared at the end";
}

// How a finished bank is reported depends on where the receive started. From the library (step 0)
// it reports the kind's text and closes the progress window. Dump-all steps 1 and 2 report only
// the step and keep the window. Step 3, the last bank, also closes it and leaves "FX Data
// Received..." as the status.
TEST(BankReceive, LibraryAndDumpAllAreToldWhenTheBankIsDone)
{
    struct Case {
        BankKind kind;
        int step;
        bool library;
        const char* libraryText;  // nullptr: not told
        bool windowCloses;
    };
    const Case cases[] = {
        {BankKind::Programs, 0, true, "USER PROGRAM Data Received...", true},
        {BankKind::Mixes, 0, true, "USER MIX Data Received...", true},
        {BankKind::Effects, 0, true, "USER FX Data Received...", true},
        {BankKind::Programs, 1, false, nullptr, false},
        {BankKind::Mixes, 2, false, nullptr, false},
        {BankKind::Effects, 3, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " step " << c.step);
        BankRig rig;
        rig.banks->BankReceiveFromLibrary = c.library;
        rig.banks->DumpAllStep = c.step;
        // The window is kept only while a dump-all is running, as the dump-all window sets it.
        rig.banks->KeepProgressWindow = c.step != 0;
        QSignalSpy library(rig.banks.get(), &UserBanks::libraryBankReceived);
        QSignalSpy step(rig.banks.get(), &UserBanks::dumpAllStepDone);
        QSignalSpy done(rig.banks.get(), &UserBanks::progressDone);
        QSignalSpy status(rig.banks.get(), &UserBanks::receiveStatus);
        ASSERT_TRUE(rig.banks->ReceiveBank(c.kind));
        ASSERT_TRUE(rig.run());
        EXPECT_EQ(library.count(), c.libraryText ? 1 : 0);
        if (c.libraryText && library.count() == 1) {
            EXPECT_EQ(library[0][1].toString(), QString::fromLatin1(c.libraryText));
        }
        EXPECT_EQ(step.count(), c.step ? 1 : 0);
        if (c.step && step.count() == 1) {
            EXPECT_EQ(step[0][0].toInt(), c.step);
        }
        EXPECT_EQ(done.count(), c.windowCloses ? 1 : 0);
        if (c.step == 3) {
            EXPECT_EQ(status.last()[0].toString(), QStringLiteral("FX Data Received..."));
        }
    }
}

// Step 4 sends the single global request and reports the step straight away, without run() or any
// answer.
TEST(BankReceive, TheGlobalStepAsksForTheGlobalDataAndEndsAtOnce)
{
    BankRig rig;
    rig.banks->DumpAllStep = 4;
    QSignalSpy step(rig.banks.get(), &UserBanks::dumpAllStepDone);
    rig.banks->ReceiveGlobalData();
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0], GlobalRequest());
    ASSERT_EQ(step.count(), 1);
    EXPECT_EQ(step[0][0].toInt(), 4);
}

// A time-out from the link's own chain is ignored by the bank receive: it keeps running, still
// refuses a second receive and completes under run().
TEST(BankReceive, TheLinksChainTimeOutNeverEndsIt)
{
    BankRig rig;
    ASSERT_TRUE(rig.banks->ReceiveEffectsBank());
    rig.link().ChainTimedOut();
    EXPECT_TRUE(rig.banks->receiving());
    EXPECT_EQ(rig.session.ReceiveMode, 333);
    EXPECT_FALSE(rig.banks->ReceiveProgramBank()) << "one receive at a time";
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.file(BankKind::Effects), rig.simBank(BankKind::Effects));
}

// No timer is fired by hand here: with an answer time-out of 1, the chain's own timer must drive
// the three re-requests and the question from the event loop.
TEST(BankReceive, TheAnswerTimerFiresFromTheEventLoop)
{
    BankRig rig;
    SimulatorFaults f;
    f.dropRate = 1.0;
    rig.sim().setFaults(f);
    rig.banks->chain().setAnswerTimeout(1);
    rig.answer = [] { return false; };
    QSignalSpy stopped(rig.banks.get(), &UserBanks::receiveStopped);
    ASSERT_TRUE(rig.banks->ReceiveEffectsBank());
    EXPECT_TRUE(stopped.wait(30000));  // a bound only
    EXPECT_EQ(rig.requests.size(), 4u);
}

// Zero-based slots in, one-based text out: consecutive slots join as "a..b" and runs are separated
// by ", ". For example, {2, 5, 6, 7} becomes 3 and 6..8, and no slots gives an empty string.
TEST(SlotRanges, OneBasedRunsJoinedByCommas)
{
    EXPECT_EQ(SlotRanges({}), QString());
    EXPECT_EQ(SlotRanges({6}), QStringLiteral("7"));
    EXPECT_EQ(SlotRanges({2, 5, 6, 7}), QStringLiteral("3, 6..8"));
    EXPECT_EQ(SlotRanges({0, 1, 127}), QStringLiteral("1..2, 128"));
}

}  // namespace
}  // namespace tonesmith
