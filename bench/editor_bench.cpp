// The editor's own CPU per received program dump and per edit, through the real main window on the
// in-process simulator (offscreen):
//  - ReceiveProgramDump: a 408-byte dump posted to the SysEx input's receive queue, then the receive
//    loop, the dispatcher, decoding, the stored dumps and the program strip refresh (controls filled);
//    ReceiveProgramDumpAndRepaint adds the repaint of what changed (one per dump: nothing coalesces);
//  - EditToPort: a pointer move on a program-strip fader, to the parameter-edit bytes handed to the
//    output port (the simulated module is disconnected so its work is not counted).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>

#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/fader.h"

namespace tonesmith {
namespace {

struct EditorRig : test::SimulatorRig {
    std::unique_ptr<MainWindow> window;
    std::size_t bytesToPort = 0;

    EditorRig() : SimulatorRig(Folder::None)
    {
        session.Settings.ModelChoice = "2";
        start(7);
        window.reset(BuildMainWindow(session, *midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }
    void detachModule()
    {
        midi->simulatorBackend().setModuleSink([this](const MidiBytes& b) { bytesToPort += b.size(); });
    }
    void attachModule()
    {
        ModuleSimulator& sim = midi->simulator();
        midi->simulatorBackend().setModuleSink([&sim](const MidiBytes& b) { sim.receive(b); });
    }
};

std::unique_ptr<EditorRig> theRig;  // made on first use, gone before the application

EditorRig& rig()
{
    if (!theRig)
        theRig = std::make_unique<EditorRig>();
    return *theRig;
}

// Posts program dumps for the current channel and runs what they set off: with `paint` false only the
// receive loop's queued call (the strip's controls are filled, their repaint waits), with `paint`
// true every posted event, the repaint of what changed included.
void receiveProgramDumps(benchmark::State& state, bool paint)
{
    EditorRig& r = rig();
    r.attachModule();
    MidiInput* in = r.midi->link().sysexIn();
    const int channel = r.session.CurrentChannel;
    // Two different programs for the same channel, so every dump changes what the strip shows.
    const SysexMessage a = r.midi->simulator().editProgram(channel + 1);
    const SysexMessage b = r.midi->simulator().editProgram(channel == 0 ? 2 : 1).retargeted(a.opcode(), a.number());
    const MidiBytes dumps[2] = {a.bytes(), b.bytes()};
    int arrived = 0;
    const auto counting =
        QObject::connect(&r.session, &Session::programDumpAccepted, [&arrived](int) { ++arrived; });
    std::size_t i = 0;
    for (auto _ : state) {
        in->post(dumps[i++ & 1]);
        if (paint)
            QCoreApplication::sendPostedEvents();
        else
            QCoreApplication::sendPostedEvents(in, QEvent::MetaCall);
    }
    QObject::disconnect(counting);
    QCoreApplication::sendPostedEvents();
    if (arrived != static_cast<int>(state.iterations()))
        state.SkipWithError("a dump did not reach the dispatcher");
}

void ReceiveProgramDump(benchmark::State& state) { receiveProgramDumps(state, false); }
void ReceiveProgramDumpAndRepaint(benchmark::State& state) { receiveProgramDumps(state, true); }
BENCHMARK(ReceiveProgramDump)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReceiveProgramDumpAndRepaint)->Unit(benchmark::kMicrosecond);

void EditToPort(benchmark::State& state)
{
    EditorRig& r = rig();
    r.detachModule();
    auto* fader = r.window->findChild<widgets::Fader*>(QStringLiteral("sndvolVS_0"));
    if (!fader) {
        state.SkipWithError("no fader sndvolVS_0");
        return;
    }
    const QPointF low(fader->width() / 2.0, fader->height() * 0.8);
    const QPointF high(fader->width() / 2.0, fader->height() * 0.2);
    QMouseEvent press(QEvent::MouseButtonPress, low, fader->mapToGlobal(low), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(fader, &press);
    const std::size_t before = r.bytesToPort;
    std::size_t i = 0;
    for (auto _ : state) {
        const QPointF& at = (i++ & 1) ? high : low;
        QMouseEvent move(QEvent::MouseMove, at, fader->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(fader, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, low, fader->mapToGlobal(low), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(fader, &release);
    QCoreApplication::processEvents();
    const std::size_t sent = r.bytesToPort - before;
    // One 11-byte parameter-edit message per move.
    if (sent < static_cast<std::size_t>(state.iterations()) * 11)
        state.SkipWithError("a move sent no edit");
    state.counters["bytes_per_edit"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
    r.attachModule();
}
BENCHMARK(EditToPort)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tonesmith

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tonesmith::rig();  // start-up and the first paint are not what is measured
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tonesmith::theRig.reset();
    return 0;
}
