// Bank receive pacing: each user bank received from the in-process simulator answering at MIDI
// wire speed, against the time the wire and the pacing need at the least:
//   ideal = bytes both ways / 3125 per second + one paced-send interval before every request but
//   the first.
// The counter "ratio" is the measured time over that; 1.00 means no time is lost between a dump
// arriving and the next request leaving beyond the interval itself. The simulated module answers
// the moment a request is handed to it (only its answers cross the wire at MIDI speed), so
// "ratio_answers" also shows the time over the answers' wire time plus the intervals alone.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <memory>

#include "codec/preset_names.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "transfer/user_banks.h"

namespace tonesmith {
namespace {

constexpr double kWireBytesPerSecond = 3125.0;
constexpr std::size_t kRequestLength = 8;

void BankReceive(benchmark::State& state)
{
    const auto kind = static_cast<BankKind>(state.range(0));
    double ratio = 0;
    double ratioAnswers = 0;
    for (auto _ : state) {
        test::SimulatorRig rig;
        rig.build(7);
        rig.sim().setPacing(true);
        rig.link().OpenPorts();
        PresetNames names;
        UserBanks banks(rig.session, rig.link(), &names);
        QEventLoop loop;
        bool complete = false;
        QObject::connect(&banks.chain(), &RequestChain::finished, &loop, [&](bool ok) {
            complete = ok;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        banks.ReceiveBank(kind);
        loop.exec();
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!complete) {
            state.SkipWithError("the bank did not arrive complete");
            return;
        }
        const int count = BankSlots(kind);
        const double bytes = static_cast<double>(count) * static_cast<double>(kRequestLength + BankRecordSize(kind));
        const double interval = std::max<int>(20, rig.session.Settings.BankInterval[0]) / 1000.0;
        const double ideal = bytes / kWireBytesPerSecond + (count - 1) * interval;
        state.SetIterationTime(seconds);
        ratio = seconds / ideal;
        const double answersOnly = static_cast<double>(count) * static_cast<double>(BankRecordSize(kind)) / kWireBytesPerSecond +
                                   (count - 1) * interval;
        ratioAnswers = seconds / answersOnly;
        state.counters["seconds"] = seconds;
        state.counters["ideal_s"] = ideal;
    }
    state.counters["ratio"] = ratio;
    state.counters["ratio_answers"] = ratioAnswers;
}

BENCHMARK(BankReceive)
    ->ArgName("kind")
    ->Arg(static_cast<int>(BankKind::Programs))
    ->Arg(static_cast<int>(BankKind::Mixes))
    ->Arg(static_cast<int>(BankKind::Effects))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tonesmith

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
