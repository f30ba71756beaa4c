// tonesmith-sim: the simulated Orvolux on two JACK MIDI ports, for trying the editor without the
// hardware. Runs until SIGINT or SIGTERM.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <RtMidi.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "simulator/module_simulator.h"

namespace {

std::atomic<bool> stopRequested{false};

void onSignal(int)
{
    stopRequested.store(true);
}

double rateOption(const QCommandLineParser& parser, const QString& name)
{
    return parser.isSet(name) ? parser.value(name).toDouble() : 0.0;
}

void onMidiIn(double, std::vector<unsigned char>* message, void* userData)
{
    auto* sim = static_cast<tonesmith::ModuleSimulator*>(userData);
    std::vector<std::uint8_t> bytes(message->begin(), message->end());
    // RtMidi calls from its own thread; the simulator lives on the main thread.
    QMetaObject::invokeMethod(sim, [sim, bytes]() { sim->receive(bytes); }, Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tonesmith-sim");

    QCommandLineParser parser;
    parser.setApplicationDescription("Simulated Orvolux sound module on JACK MIDI ports.");
    parser.addHelpOption();
    parser.addOptions({
        {"seed", "Seed of the module's initial content.", "n", "1"},
        {"name", "JACK client name; the ports are \"<name> in\" and \"<name> out\".", "name",
         "Orvolux Simulator"},
        {"pacing", "Send answers at MIDI wire speed (320 us a byte)."},
        {"drop", "Probability of dropping an answer.", "p"},
        {"truncate", "Probability of truncating an answer.", "p"},
        {"duplicate", "Probability of sending an answer twice.", "p"},
        {"late", "Probability of answering late.", "p"},
        {"late-ms", "Delay of a late answer in ms.", "ms", "1500"},
        {"junk", "Probability of junk ahead of an answer.", "p"},
        {"sensing-flood", "Active-sensing bytes ahead of each answer.", "n", "0"},
        {"corrupt-stores", "Alter one data byte of the next N user-memory stores.", "n", "0"},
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

    // Several simulators can share one JACK server when each has a name of its own.
    const std::string name = parser.value("name").toStdString();
    const std::string inPort = name + " in";
    const std::string outPort = name + " out";
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    try {
        in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, name, 1024);
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, name);
        in->ignoreTypes(false, true, true);
        in->setCallback(&onMidiIn, &sim);
        in->openVirtualPort(inPort);
        out->openVirtualPort(outPort);
    } catch (const RtMidiError& e) {
        std::fprintf(stderr, "tonesmith-sim: cannot open the JACK MIDI ports: %s\n", e.getMessage().c_str());
        return 1;
    }

    QObject::connect(&sim, &tonesmith::ModuleSimulator::send, &app, [&out](std::vector<std::uint8_t> bytes) {
        std::vector<unsigned char> message(bytes.begin(), bytes.end());
        try {
            out->sendMessage(&message);
        } catch (const RtMidiError& e) {
            std::fprintf(stderr, "tonesmith-sim: send failed: %s\n", e.getMessage().c_str());
        }
    });

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &app, [&app]() {
        if (stopRequested.load())
            app.quit();
    });
    stopPoll.start(50);

    std::printf("tonesmith-sim ready: ports \"%s\" and \"%s\" (seed %u)\n", inPort.c_str(), outPort.c_str(),
                parser.value("seed").toUInt());
    std::fflush(stdout);

    const int rc = app.exec();
    // Leave without closing the ports: RtMidi unregisters a JACK port while the client's process
    // thread may still be using it, which now and then crashes the process on its way out. The
    // server drops a client whose process has ended, ports and connections included.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(rc);
}
