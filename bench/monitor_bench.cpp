// What the MIDI monitor costs the traffic it watches, closed (its taps check one flag) and open
// (every message copied into the recorder, the list pulling and describing as the window does).
// Closed and open run in turn within one benchmark, so that a busy machine slows both alike:
//  - ReceiveProgramDumpRatio: 408-byte dumps posted to the SysEx input and taken through the
//    receive loop, dispatcher, decode and program strip of the real main window (offscreen), the
//    list pulled after every dump (at wire speed a dump takes 130 ms, longer than the 100 ms timer),
//    with or without the texts a repaint asks for;
//  - BankReceiveRatio: a whole user program bank from the in-process simulator;
//  - RecordDump: the tap alone.
// The counter "ratio" is open over closed; the target is at most 1.05. Nothing here asserts.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>

#include <time.h>

#include "codec/preset_names.h"
#include "main_window/main_window.h"
#include "midi/midi_monitor_model.h"
#include "midi/midi_system.h"
#include "midi/midi_traffic.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "transfer/user_banks.h"

namespace tonesmith {
namespace {

// The list a shown monitor keeps, open or closed; a view would ask for the last rows' descriptions.
struct Monitor {
    MidiTraffic& traffic;
    MidiMonitorModel model;
    Monitor(MidiTraffic& recorder, bool open) : traffic(recorder), model(recorder)
    {
        traffic.clear();
        model.setOpen(open);
    }
    ~Monitor() { model.setOpen(false); }
    // What the 100 ms timer does, and the rows a window would paint.
    void pullAndShow()
    {
        model.pull();
        show();
    }
    void show()
    {
        const int rows = model.rowCount();
        for (int r = std::max(0, rows - 30); r < rows; ++r)
            benchmark::DoNotOptimize(model.index(r, MidiMonitorModel::Description).data());
    }
};

struct EditorRig : test::SimulatorRig {
    std::unique_ptr<MainWindow> window;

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
};

std::unique_ptr<EditorRig> theRig;

EditorRig& rig()
{
    if (!theRig) theRig = std::make_unique<EditorRig>();
    return *theRig;
}

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Blocks of dumps with the monitor closed and open in turn, so that whatever drifts on a shared
// machine drifts for both; "ratio" is open CPU time over closed.
void ReceiveProgramDumpRatio(benchmark::State& state)
{
    EditorRig& r = rig();
    MidiInput* in = r.midi->link().sysexIn();
    const int channel = r.session.CurrentChannel;
    const SysexMessage a = r.midi->simulator().editProgram(channel + 1);
    const SysexMessage b = r.midi->simulator().editProgram(channel == 0 ? 2 : 1).retargeted(a.opcode(), a.number());
    const MidiBytes dumps[2] = {a.bytes(), b.bytes()};
    constexpr int kBlock = 200;
    double seconds[2] = {0, 0};
    std::size_t i = 0;
    int turn = 0;
    for (auto _ : state) {
        // Either goes first every other time: neither gains from the order.
        for (int o = 0; o < 2; ++o) {
            const int open = (o + turn) & 1;
            Monitor monitor(r.midi->registry().traffic(), open != 0);
            const double start = ThreadCpuSeconds();
            for (int k = 0; k < kBlock; ++k) {
                in->post(dumps[i++ & 1]);
                QCoreApplication::sendPostedEvents(in, QEvent::MetaCall);
                if (open) monitor.model.pull();
                if (open && state.range(0)) monitor.show();
            }
            seconds[open] += ThreadCpuSeconds() - start;
        }
        turn ^= 1;
    }
    state.counters["closed_us"] = seconds[0] / static_cast<double>(state.iterations() * kBlock) * 1e6;
    state.counters["open_us"] = seconds[1] / static_cast<double>(state.iterations() * kBlock) * 1e6;
    state.counters["ratio"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}
// rows:0 the recorder and the list's pull; rows:1 also the texts of the 30 last rows, as a
// repaint after every dump would ask for them.
BENCHMARK(ReceiveProgramDumpRatio)->ArgName("rows")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

// The tap alone: one 408-byte message into the recorder.
void RecordDump(benchmark::State& state)
{
    MidiTraffic traffic;
    const MidiBytes dump(408, 0x11);
    const QString port = QStringLiteral("port");
    for (auto _ : state)
        benchmark::DoNotOptimize(traffic.record(MidiDirection::In, port, dump, false));
}
BENCHMARK(RecordDump)->Unit(benchmark::kMicrosecond);

struct BankTimes {
    double cpu = -1; // on this thread: the paced waits between requests cost none
    double wall = 0;
};

// One whole user program bank from the simulator at its default pacing; cpu stays negative when it
// did not arrive complete.
BankTimes ReceiveOneBank(bool open)
{
    test::SimulatorRig rig;
    rig.start(7);
    PresetNames names;
    UserBanks banks(rig.session, rig.link(), &names);
    Monitor monitor(rig.midi->registry().traffic(), open);
    // The model pulls on its own 100 ms timer; a view would then paint the last rows.
    QObject::connect(&monitor.model, &MidiMonitorModel::countsChanged, [&monitor] { monitor.show(); });
    QEventLoop loop;
    bool complete = false;
    QObject::connect(&banks.chain(), &RequestChain::finished, &loop, [&](bool ok) {
        complete = ok;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    const double start = ThreadCpuSeconds();
    banks.ReceiveBank(BankKind::Programs);
    loop.exec();
    BankTimes times;
    times.wall = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (complete) times.cpu = ThreadCpuSeconds() - start;
    return times;
}

// Closed and open in turn: "ratio" is open wall time over closed (what the user waits for),
// "cpu_ratio" the same for the CPU time the receive takes on the editor's thread.
void BankReceiveRatio(benchmark::State& state)
{
    double cpu[2] = {0, 0};
    double wall[2] = {0, 0};
    int turn = 0;
    for (auto _ : state) {
        for (int o = 0; o < 2; ++o) {
            const int open = (o + turn) & 1;
            const BankTimes t = ReceiveOneBank(open != 0);
            if (t.cpu < 0) {
                state.SkipWithError("the bank did not arrive complete");
                return;
            }
            cpu[open] += t.cpu;
            wall[open] += t.wall;
        }
        turn ^= 1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["closed_ms"] = wall[0] / n * 1e3;
    state.counters["open_ms"] = wall[1] / n * 1e3;
    state.counters["ratio"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
    state.counters["closed_cpu_ms"] = cpu[0] / n * 1e3;
    state.counters["open_cpu_ms"] = cpu[1] / n * 1e3;
    state.counters["cpu_ratio"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
}
BENCHMARK(BankReceiveRatio)->Iterations(4)->Unit(benchmark::kMillisecond);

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
