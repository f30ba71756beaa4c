// tonesmith-sim: the simulated Orvolux (and, with --modules, a DM4 or DM5 drum module) on two JACK
// MIDI ports each, for trying the editor without the hardware. Runs until SIGINT or SIGTERM.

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
#include <string>
#include <vector>

#include "simulator/dm_simulator.h"
#include "simulator/module_simulator.h"

namespace {

std::atomic<bool> stopRequested {false};

void onSignal(int)
{
    stopRequested.store(true);
}

double rateOption(const QCommandLineParser& parser, const QString& name)
{
    return parser.isSet(name) ? parser.value(name).toDouble() : 0.0;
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
    parser.setApplicationDescription("Simulated Orvolux sound module on JACK MIDI ports.");
    parser.addHelpOption();
    parser.addOptions({
        {"seed", "Seed of the module's initial content.", "n", "1"},
        {"name", "JACK client name; the ports are \"<name> in\" and \"<name> out\".", "name", "Orvolux Simulator"},
        {"pacing", "Send answers at MIDI wire speed (320 us a byte)."},
        {"drop", "Probability of dropping an answer.", "p"},
        {"truncate", "Probability of truncating an answer.", "p"},
        {"duplicate", "Probability of sending an answer twice.", "p"},
        {"late", "Probability of answering late.", "p"},
        {"late-ms", "Delay of a late answer in ms.", "ms", "1500"},
        {"junk", "Probability of junk ahead of an answer.", "p"},
        {"sensing-flood", "Active-sensing bytes ahead of each answer.", "n", "0"},
        {"corrupt-stores", "Alter one data byte of the next N user-memory stores.", "n", "0"},
        {"modules", "Comma-separated devices to simulate: orvolux, dm4, dm5.", "list", "orvolux"},
        {"dm-channel", "Global channel (1..16) of the simulated drum modules.", "n", "1"},
    });
    parser.process(app);

    tonesmith::ModuleSimulator sim(parser.value("seed").toUInt());
    sim.setPacing(parser.isSet("pacing"));
    tonesmith::SimulatorFaults faults;
    faults.dropRate = rateOption(parser, "drop");
    faults.truncateRate = rateOption(parser, "truncate");
    faults.duplicateRate = rateOption(parser, "duplicate");
    faults.lateRate = rateOption(parser, "late");
    faults.lateMs = parser.value("late-ms").toInt();
    faults.junkRate = rateOption(parser, "junk");
    faults.activeSensingFlood = parser.value("sensing-flood").toInt();
    faults.corruptStores = parser.value("corrupt-stores").toInt();
    sim.setFaults(faults);

    tonesmith::DmSimulator dm4(0x06, parser.value("seed").toUInt());
    tonesmith::DmSimulator dm5(0x13, parser.value("seed").toUInt());
    for (tonesmith::DmSimulator* dm : {&dm4, &dm5}) {
        dm->setChannel(std::clamp(parser.value("dm-channel").toInt(), 1, 16) - 1);
        dm->setPacing(parser.isSet("pacing"));
        dm->setFaults(faults);
    }
    // Several simulators can share one JACK server when each has a name of its own.
    std::vector<JackPair> pairs(3);
    const QStringList modules = parser.value("modules").toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (modules.isEmpty()) {
        std::fprintf(stderr, "tonesmith-sim: --modules names no device\n");
        return 1;
    }
    // "DM5 Simulator"; under a --name of its own, "<name> DM5", so parallel runs stay apart.
    auto dmName = [&parser](const std::string& model) {
        return parser.isSet("name") ? parser.value("name").toStdString() + " " + model : model + " Simulator";
    };
    for (const QString& module : modules) {
        bool ok = false;
        if (module.trimmed() == QLatin1String("orvolux"))
            ok = OpenJackPair(sim, parser.value("name").toStdString(), pairs[0], app);
        else if (module.trimmed() == QLatin1String("dm4"))
            ok = OpenJackPair(dm4, dmName("DM4"), pairs[1], app);
        else if (module.trimmed() == QLatin1String("dm5"))
            ok = OpenJackPair(dm5, dmName("DM5"), pairs[2], app);
        else
            std::fprintf(
                stderr, "tonesmith-sim: unknown module \"%s\" (orvolux, dm4, dm5)\n", module.toLocal8Bit().constData());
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
