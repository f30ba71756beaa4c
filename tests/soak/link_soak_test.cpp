// Link test soak: the link test run again and again on one editor and one simulator, round a loop
// cable and against the module, each run with faults of its own drawn from a seeded generator
// (loss, cuts, doubles, late and held answers, junk, sensing floods, a small receive buffer, a
// recovery time). Time is the manual clock's only: no run waits on the machine.
//
// What every run must show: it ends by itself; the SysEx input is the editor's again; the measured
// intervals lie in 20..100 ms; a clean run measures the floor; the module's user memory is as it
// was (the test only reads); and the editor's next request, with the faults gone, is answered.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <random>

#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "simulator/wire_clock.h"
#include "troubleshoot/link_test.h"

namespace tonesmith {
namespace {

constexpr std::uint32_t kSeed = 2026;
constexpr int kRuns = 200;

void EnsureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "link_soak_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

SimulatorFaults Draw(std::mt19937& random, bool& clean)
{
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> rate(0.0, 0.3);
    SimulatorFaults f;
    clean = pick(random) < 3;
    if (clean) return f;
    auto maybe = [&](double& r) {
        if (pick(random) < 3) r = rate(random);
    };
    maybe(f.dropRate);
    maybe(f.truncateRate);
    maybe(f.duplicateRate);
    maybe(f.lateRate);
    maybe(f.junkRate);
    maybe(f.reorderRate);
    f.lateMs = 50 + pick(random) * 100;
    f.reorderHoldMs = 100 + pick(random) * 200;
    if (pick(random) < 3) f.activeSensingFlood = pick(random);
    const int buffers[] = {0, 0, 0, 166, 408, 2048};
    f.receiveBuffer = buffers[pick(random) % 6];
    const int recoveries[] = {0, 0, 5, 15, 35};
    f.recoveryMs = recoveries[pick(random) % 5];
    return f;
}

TEST(LinkSoak, ManyRunsWithFaultsEndCleanlyAndReadOnly)
{
    EnsureApp();
    Session session;
    session.Settings.SysexInEnabled = session.Settings.OutEnabled = true;
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(kSeed));
    midi.link().OpenPorts();
    ManualWireClock clock;
    ModuleSimulator& sim = midi.simulator();
    sim.setClock(&clock);
    sim.setPacing(true);
    LinkTest test(session);
    test.setClock(&clock);

    std::vector<SysexMessage> memory;
    for (int n = 0; n < LinkTest::kItemsPerKind; ++n)
        memory.insert(memory.end(), {sim.userProgram(n), sim.userMix(n), sim.userEffects(n)});

    std::mt19937 random(kSeed);
    int cleanRuns = 0;
    int faultedUnclean = 0;
    for (int run = 0; run < kRuns; ++run) {
        const bool loop = run % 2 == 0;
        bool clean = false;
        const SimulatorFaults faults = Draw(random, clean);
        SCOPED_TRACE(testing::Message() << "run " << run << (loop ? " loop" : " module") << (clean ? " clean" : ""));
        sim.setLoop(loop);
        sim.setFaults({});
        // The faults start with the first measured step; finding the far end stays clean.
        QMetaObject::Connection arm = QObject::connect(&test, &LinkTest::progress, &test, [&](const QString& text) {
            if (text.contains(QStringLiteral(" at 100 mS"))) sim.setFaults(faults);
        });
        ASSERT_TRUE(test.start());
        int calls = 0;
        while (test.running() && calls < 100'000) {
            QCoreApplication::processEvents();
            if (!test.running()) break;
            if (clock.runNext()) ++calls;
        }
        QObject::disconnect(arm);
        ASSERT_FALSE(test.running()) << "the run did not end by itself";
        // What is still on the wire arrives and is nobody's.
        sim.setFaults({});
        while (clock.runNext())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        const LinkResult& r = test.result();
        EXPECT_FALSE(session.Link->sysexOwned());
        EXPECT_EQ(r.mode, loop ? LinkMode::Loop : LinkMode::Module);
        EXPECT_FALSE(test.report().isEmpty());
        for (const auto& ms : r.suggested)
            EXPECT_TRUE(!ms || (*ms >= kLowestIntervalMs && *ms <= kHighestIntervalMs));
        if (clean) {
            ++cleanRuns;
            EXPECT_EQ(r.suggested, (std::array<std::optional<int>, 3> {20, 20, 20}));
        } else {
            bool anyUnclean = false;
            for (const GapRun& g : r.runs)
                for (const GapStep& s : g.steps)
                    anyUnclean = anyUnclean || !s.tally.clean();
            faultedUnclean += anyUnclean ? 1 : 0;
        }

        // The editor has its input back: with the faults gone, a request is answered as usual.
        sim.setLoop(false);
        int globals = 0;
        const QMetaObject::Connection counted
            = QObject::connect(&session, &Session::globalsChanged, &test, [&globals] { ++globals; });
        midi.link().SendSysex(GlobalRequest());
        while (clock.runNext())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QObject::disconnect(counted);
        EXPECT_EQ(globals, 1);
    }
    std::vector<SysexMessage> after;
    for (int n = 0; n < LinkTest::kItemsPerKind; ++n)
        after.insert(after.end(), {sim.userProgram(n), sim.userMix(n), sim.userEffects(n)});
    EXPECT_EQ(after, memory) << "the link test only reads";
    EXPECT_GT(cleanRuns, 0);
    EXPECT_GT(faultedUnclean, kRuns / 3) << "faults were drawn but not seen";
}

} // namespace
} // namespace tonesmith
