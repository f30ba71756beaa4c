// tonesmith-sim: the simulated Orvolux (and, with --modules, a DM4 or DM5 drum module) on two JACK
// MIDI ports each, for trying the editor without the hardware; with --loop a loop cable instead.
// Runs until SIGINT or SIGTERM.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulator/dm_simulator.h"
#include "simulator/module_simulator.h"
#include "simulator/sim_options.h"

namespace {

std::atomic<bool> stopRequested {false};

void onSignal(int)
{
    stopRequested.store(true);
}

template<class Sim> void onMidiIn(double, std::vector<unsigned char>* message, void* userData)
{
    auto* sim = static_cast<Sim*>(userData);
    std::vector<std::uint8_t> bytes(message->begin(), message->end());
    // RtMidi calls from its own thread; the simulator lives on the main thread.
    QMetaObject::invokeMethod(
        sim, [sim, bytes]() { sim->receive(bytes); }, Qt::QueuedConnection);
}

// One simulated device on its own JACK pair "<name> in" and "<name> out".
struct JackPair {
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
};

template<class Sim> bool OpenJackPair(Sim& sim, const std::string& name, JackPair& pair, QCoreApplication& app)
{
    try {
        pair.in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name, 1024);
        pair.out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, name);
        pair.in->ignoreTypes(false, true, true);
        pair.in->setCallback(&onMidiIn<Sim>, &sim);
        pair.in->openVirtualPort(name + " in");
        pair.out->openVirtualPort(name + " out");
    } catch (const RtMidiError& e) {
        std::fprintf(stderr, "tonesmith-sim: cannot open the JACK MIDI ports: %s\n", e.getMessage().c_str());
        return false;
    }
    RtMidiOut* out = pair.out.get();
    QObject::connect(&sim, &Sim::send, &app, [out](std::vector<std::uint8_t> bytes) {
        std::vector<unsigned char> message(bytes.begin(), bytes.end());
        try {
            out->sendMessage(&message);
        } catch (const RtMidiError& e) {
            std::fprintf(stderr, "tonesmith-sim: send failed: %s\n", e.getMessage().c_str());
        }
    });
    std::printf("tonesmith-sim ready: ports \"%s in\" and \"%s out\"\n", name.c_str(), name.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tonesmith-sim");

    QCommandLineParser parser;
    tonesmith::AddSimOptions(parser);
    parser.process(app);
    QString error;
    const std::optional<tonesmith::SimOptions> options = tonesmith::ReadSimOptions(parser, error);
    if (!options) {
        std::fprintf(stderr, "tonesmith-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }

    tonesmith::ModuleSimulator sim(options->seed);
    sim.setPacing(options->pacing);
    sim.setLoop(options->loop);
    sim.setFaults(options->faults);

    tonesmith::DmSimulator dm4(0x06, options->seed);
    tonesmith::DmSimulator dm5(0x13, options->seed);
    for (tonesmith::DmSimulator* dm : {&dm4, &dm5}) {
        dm->setChannel(options->dmChannel - 1);
        dm->setPacing(options->pacing);
        dm->setFaults(options->faults);
    }
    // Several simulators can share one JACK server when each has a name of its own.
    std::vector<JackPair> pairs(3);
    // "DM5 Simulator"; under a --name of its own, "<name> DM5", so parallel runs stay apart.
    auto dmName = [&options](const std::string& model) {
        return options->nameGiven ? options->name.toStdString() + " " + model : model + " Simulator";
    };
    for (const QString& module : options->modules) {
        bool ok = false;
        if (module == QLatin1String("orvolux"))
            ok = OpenJackPair(sim, options->name.toStdString(), pairs[0], app);
        else if (module == QLatin1String("dm4"))
            ok = OpenJackPair(dm4, dmName("DM4"), pairs[1], app);
        else if (module == QLatin1String("dm5"))
            ok = OpenJackPair(dm5, dmName("DM5"), pairs[2], app);
        if (!ok) return 1;
    }
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [&app]() {
        if (stopRequested.load()) app.quit();
    });
    stopPoll.start(50);

    const int rc = app.exec();
    // Leave without closing the ports: RtMidi unregisters a JACK port while the client's process
    // thread may still be using it, which now and then crashes the process on its way out. The
    // server drops a client whose process has ended, ports and connections included.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(rc);
}
