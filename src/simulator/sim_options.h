#pragma once
// The command line of tonesmith-sim: device list, pacing, loop mode and every fault. Read apart from
// main() so a bad value is reported by name and the reading can be tested without JACK.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "simulator/module_simulator.h"

namespace tonesmith {

struct SimOptions {
    std::uint32_t seed = 1;
    QString name = QStringLiteral("Orvolux Simulator");
    bool nameGiven = false;
    bool pacing = false;
    bool loop = false;
    SimulatorFaults faults;
    QStringList modules {QStringLiteral("orvolux")};
    int dmChannel = 1;
};

void AddSimOptions(QCommandLineParser& parser);
// The options of a parsed command line; nothing, and the complaint in error, when a value is out of
// range or not a number.
std::optional<SimOptions> ReadSimOptions(const QCommandLineParser& parser, QString& error);

} // namespace tonesmith
