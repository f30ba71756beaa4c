// The link test end to end over JACK: tonesmith-sim --loop as its own process, reached through the
// editor's own ports, on the steady clock. JACK drops the events of a cycle a loaded server overran,
// so what is checked is what must hold whatever the machine's load: the cable is found as a loop,
// the test ends by itself, the input is handed back and the measured values are sane. The report
// is printed for a person to read.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <iostream>

#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/rtmidi_backend.h"
#include "session/session.h"
#include "troubleshoot/link_test.h"

namespace tonesmith {
namespace {

// Polls `done` until it holds or the bound has passed, sleeping between rounds so the JACK server
// and the simulator keep the CPU.
bool RunUntil(const std::function<bool()>& done, int boundMs, int pollMs = 2)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done()) return true;
        if (t.elapsed() >= boundMs) return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

int IndexEndingWith(const QStringList& names, const QString& port)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].endsWith(QStringLiteral(":") + port)) return i;
    return -1;
}

TEST(LinkJack, LoopCableFoundAndMeasured)
{
    if (!std::getenv("TONESMITH_JACK")) GTEST_SKIP() << "TONESMITH_JACK not set: no JACK server for this test";
    int argc = 1;
    char name[] = "link_jack_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString simName = QStringLiteral("Orvolux Loop %1").arg(QCoreApplication::applicationPid());
    sim.start(QStringLiteral(TONESMITH_SIM_PATH),
        {QStringLiteral("--loop"), QStringLiteral("--pacing"), QStringLiteral("--name"), simName});
    ASSERT_TRUE(sim.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(RunUntil(
        [&] {
            out += sim.readAllStandardOutput();
            return out.contains("ready") || sim.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_TRUE(out.contains("ready")) << out.toStdString();

    Session session;
    MidiSystemOptions options = MidiSystemOptions::simulatorOnly();
    options.addBackends
        = [](MidiDeviceRegistry& registry) { registry.addBackend(std::make_unique<RtMidiBackend>(RtMidi::UNIX_JACK)); };
    MidiSystem midi(session, options);
    ASSERT_TRUE(RunUntil(
        [&] {
            midi.registry().refresh();
            const int in = IndexEndingWith(midi.registry().inputNames(), simName + QStringLiteral(" out"));
            const int outPort = IndexEndingWith(midi.registry().outputNames(), simName + QStringLiteral(" in"));
            if (in < 0 || outPort < 0) return false;
            session.Settings.SysexInPort = static_cast<std::int16_t>(in);
            session.Settings.OutPort = static_cast<std::int16_t>(outPort);
            session.Settings.SysexInEnabled = session.Settings.OutEnabled = true;
            midi.link().OpenPorts();
            return midi.link().ready();
        },
        30000, 100));

    LinkTest test(session);
    LinkTiming timing;
    timing.detectMs = 2500;
    timing.settleMs = 300;
    test.setTiming(timing);
    // A probe the overrun server lost is asked again, a few times.
    for (int attempt = 0; attempt < 3 && test.result().mode != LinkMode::Loop; ++attempt) {
        ASSERT_TRUE(test.start());
        ASSERT_TRUE(RunUntil([&] { return !test.running(); }, 240000));
    }
    const LinkResult& r = test.result();
    for (const QString& line : test.report())
        std::cout << line.toStdString() << "\n";
    ASSERT_EQ(r.mode, LinkMode::Loop);
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(session.Link->sysexOwned());
    EXPECT_EQ(r.runs.size(), kLoopSizes.size());
    for (const auto& ms : r.suggested)
        EXPECT_TRUE(!ms || (*ms >= kLowestIntervalMs && *ms <= kHighestIntervalMs));

    midi.link().ClosePorts();
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitCode(), 0);
}

} // namespace
} // namespace tonesmith
