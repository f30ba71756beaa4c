/*
 * Registers the simulator's command-line options on a QCommandLineParser and turns the parsed
 * values into a SimOptions. AddSimOptions has to run before the parser processes the command line,
 * and ReadSimOptions reads afterwards. ReadSimOptions checks every option even after one has
 * failed, but it keeps only the first complaint in error, in reading order. Any complaint makes
 * the whole result empty. Probabilities that are not given read as 0, and counts that are not
 * given take the defaults declared here.
 */
#include "simulator/sim_options.h"

#include <limits>

namespace tonesmith {

void AddSimOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Simulated Orvolux sound module on JACK MIDI ports."));
    parser.addHelpOption();
    // An option with a value name takes an argument, and a fourth string is its default: "late-ms"
    // reads 1500 when absent. The probabilities have no default, so rate() must check isSet before
    // reading them.
    parser.addOptions({
        {"seed", "Seed of the module's initial content.", "n", "1"},
        {"name", "JACK client name; the ports are \"<name> in\" and \"<name> out\".", "name", "Orvolux Simulator"},
        {"pacing", "Send answers at MIDI wire speed (320 us a byte)."},
        {"loop", "Be a loop cable instead of the Orvolux: every message comes back (paced and faulted)."},
        {"drop", "Probability of dropping an answer.", "p"},
        {"truncate", "Probability of truncating an answer.", "p"},
        {"duplicate", "Probability of sending an answer twice.", "p"},
        {"late", "Probability of answering late.", "p"},
        {"late-ms", "Delay of a late answer in ms.", "ms", "1500"},
        {"junk", "Probability of junk ahead of an answer.", "p"},
        {"sensing-flood", "Active-sensing bytes ahead of each answer.", "n", "0"},
        {"corrupt-stores", "Alter one data byte of the next N user-memory stores.", "n", "0"},
        {"reorder", "Probability of holding an answer back until after the next one (Orvolux only).", "p"},
        {"reorder-hold-ms", "Longest wait of a held answer for the next one, in ms.", "ms", "200"},
        {"receive-buffer",
            "Receive buffer in bytes; what arrives while it is full is lost (0: no limit; Orvolux only).", "n", "0"},
        {"read-us", "Time the module takes to read one received byte, in us.", "us", "320"},
        {"recovery-ms", "Requests within this many ms after an answer are ignored (Orvolux only).", "ms", "0"},
        {"modules", "Comma-separated devices to simulate: orvolux, dm4, dm5.", "list", "orvolux"},
        {"dm-channel", "Global channel (1..16) of the simulated drum modules.", "n", "1"},
    });
}

std::optional<SimOptions> ReadSimOptions(const QCommandLineParser& parser, QString& error)
{
    bool fine = true;
    // Only the first failure writes error; later ones just keep fine false. With "--drop 2 --late
    // x", the message is --drop: a probability 0..1 expected, not "2".
    auto fail = [&](const QString& name, const char* want) {
        if (fine)
            error = QStringLiteral("--%1: %2 expected, not \"%3\"").arg(name, QLatin1String(want), parser.value(name));
        fine = false;
    };
    // An absent option gives 0.0. A value that is not a number or lies outside 0..1 is still
    // returned, but fine goes false, so the caller gets nothing.
    auto rate = [&](const char* option) {
        const QString name = QLatin1String(option);
        if (!parser.isSet(name)) return 0.0;
        bool ok = false;
        const double p = parser.value(name).toDouble(&ok);
        if (!ok || p < 0.0 || p > 1.0) fail(name, "a probability 0..1");
        return p;
    };
    // This reads the given value or the declared default. Every caller passing kAny also passes lo
    // 0, so hi == kAny selects the "0 or more" wording; read-us and dm-channel get "in range".
    auto count = [&](const char* option, int lo, int hi) {
        const QString name = QLatin1String(option);
        bool ok = false;
        const int n = parser.value(name).toInt(&ok);
        if (!ok || n < lo || n > hi)
            fail(name, hi == std::numeric_limits<int>::max() ? "a whole number 0 or more" : "a whole number in range");
        return n;
    };
    constexpr int kAny = std::numeric_limits<int>::max();

    SimOptions o;
    bool seedOk = false;
    // toUInt refuses signs and text, so "--seed -1" fails here.
    o.seed = parser.value(QStringLiteral("seed")).toUInt(&seedOk);
    if (!seedOk) fail(QStringLiteral("seed"), "a whole number 0 or more");
    o.name = parser.value(QStringLiteral("name"));
    // This tells an explicit --name apart from the default, because the drum-module port names
    // depend on it.
    o.nameGiven = parser.isSet(QStringLiteral("name"));
    o.pacing = parser.isSet(QStringLiteral("pacing"));
    o.loop = parser.isSet(QStringLiteral("loop"));
    SimulatorFaults& f = o.faults;
    f.dropRate = rate("drop");
    f.truncateRate = rate("truncate");
    f.duplicateRate = rate("duplicate");
    f.lateRate = rate("late");
    f.lateMs = count("late-ms", 0, kAny);
    f.junkRate = rate("junk");
    f.activeSensingFlood = count("sensing-flood", 0, kAny);
    f.corruptStores = count("corrupt-stores", 0, kAny);
    f.reorderRate = rate("reorder");
    f.reorderHoldMs = count("reorder-hold-ms", 0, kAny);
    f.receiveBuffer = count("receive-buffer", 0, kAny);
    // The per-byte read time must be at least 1 us, unlike the other counts, which accept 0.
    f.readUsPerByte = count("read-us", 1, 1000000);
    f.recoveryMs = count("recovery-ms", 0, kAny);
    o.dmChannel = count("dm-channel", 1, 16);

    // Clearing drops the struct's built-in "orvolux", so the list holds exactly what --modules (or
    // its "orvolux" default) names: "--modules dm4" simulates only that drum module.
    o.modules.clear();
    // Lower-casing, splitting and trimming make "Orvolux, DM5" read as orvolux and dm5, and
    // SkipEmptyParts ignores the gap in "dm4,,dm5".
    for (const QString& module :
        parser.value(QStringLiteral("modules")).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString m = module.trimmed();
        if (m != QLatin1String("orvolux") && m != QLatin1String("dm4") && m != QLatin1String("dm5")) {
            if (fine) error = QStringLiteral("unknown module \"%1\" (orvolux, dm4, dm5)").arg(m);
            fine = false;
        }
        o.modules << m;
    }
    // "--modules ," splits into nothing and is refused here, unless an earlier complaint already
    // fills error.
    if (o.modules.isEmpty() && fine) {
        error = QStringLiteral("--modules names no device");
        fine = false;
    }
    if (!fine) return std::nullopt;
    return o;
}

} // namespace tonesmith
