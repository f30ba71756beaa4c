// What the MIDI monitor costs the traffic it watches, closed (its taps check one flag) and open
// (every message copied into the recorder, the list pulling and describing as the window does):
//  - ReceiveProgramDump: a 408-byte dump posted to the SysEx input and taken through the receive
//    loop, dispatcher, decode and program strip of the real main window (offscreen);
//  - BankReceive: a whole user program bank from the in-process simulator, in process CPU time
//    (the pacing waits cost none).
// Compare monitor:1 with monitor:0; the target is a ratio of at most 1.05.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <memory>

#include "main_window/main_window_factory.h"
#include "main_window/oxmain.h"
#include "main_window/preset_names.h"
#include "midi/midi_monitor_model.h"
#include "midi/midi_system.h"
#include "midi/midi_traffic.h"
#include "shell/session.h"
#include "simulator/module_simulator.h"
#include "transfer/user_banks.h"

namespace tonesmith {
namespace {

// The list a shown monitor keeps, open or closed; a view would ask for the last rows' descriptions.
struct Monitor {
    MidiMonitorModel model;
    explicit Monitor(bool open)
    {
        MidiTraffic::instance().clear();
        model.setOpen(open);
    }
    ~Monitor() { model.setOpen(false); }
    // What the 100 ms timer does, and the rows a window would paint.
    void pullAndShow()
    {
        model.pull();
        const int rows = model.rowCount();
        for (int r = std::max(0, rows - 30); r < rows; ++r)
            benchmark::DoNotOptimize(model.index(r, MidiMonitorModel::Description).data());
    }
};

struct EditorRig {
    Session session;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<oxmain> window;

    EditorRig()
    {
        session.Settings.ModelChoice = "2";
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(7));
        midi->link().OpenPorts();
        window.reset(BuildMainWindow(session, *midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }
};

std::unique_ptr<EditorRig> theRig;

EditorRig& rig()
{
    if (!theRig) theRig = std::make_unique<EditorRig>();
    return *theRig;
}

void ReceiveProgramDump(benchmark::State& state)
{
    EditorRig& r = rig();
    Monitor monitor(state.range(0) != 0);
    MidiInput* in = r.midi->link().sysexIn();
    const int channel = r.session.CurrentChannel;
    const SysexMessage a = r.midi->simulator().editProgram(channel + 1);
    const SysexMessage b = r.midi->simulator().editProgram(channel == 0 ? 2 : 1).retargeted(a.opcode(), a.number());
    const MidiBytes dumps[2] = {a.bytes(), b.bytes()};
    std::size_t i = 0;
    for (auto _ : state) {
        in->post(dumps[i & 1]);
        QCoreApplication::sendPostedEvents(in, QEvent::MetaCall);
        // At wire speed a dump takes 130 ms: one pull per dump is more than the window's 100 ms timer does.
        ++i;
        if (monitor.model.isOpen()) monitor.pullAndShow();
    }
    state.counters["recorded"] = static_cast<double>(MidiTraffic::instance().count());
}
BENCHMARK(ReceiveProgramDump)->ArgName("monitor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BankReceive(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        Session session;
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        MidiSystem midi(session, MidiSystemOptions::simulatorOnly(7));
        midi.link().OpenPorts();
        PresetNames names;
        UserBanks banks(session, midi.link(), &names);
        Monitor monitor(state.range(0) != 0);
        QTimer pull;
        pull.setInterval(MidiMonitorModel::kPullIntervalMs);
        QObject::connect(&pull, &QTimer::timeout, [&monitor] { monitor.pullAndShow(); });
        if (monitor.model.isOpen()) pull.start();
        QEventLoop loop;
        bool complete = false;
        QObject::connect(&banks.chain(), &RequestChain::finished, &loop, [&](bool ok) {
            complete = ok;
            loop.quit();
        });
        banks.ReceiveBank(BankKind::Programs);
        loop.exec();
        if (!complete) {
            state.SkipWithError("the bank did not arrive complete");
            return;
        }
        state.counters["recorded"] = static_cast<double>(MidiTraffic::instance().count());
    }
}
BENCHMARK(BankReceive)
    ->ArgName("monitor")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tonesmith::theRig.reset();
    return 0;
}
