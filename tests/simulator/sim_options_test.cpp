/*
 * Checks how the simulator's command-line options are read into SimOptions: the defaults, every
 * given value, and the values that are refused. Each case gets a fresh QCommandLineParser set up
 * by AddSimOptions and then goes to ReadSimOptions, which returns either options or nothing plus
 * an error text. A case with a check expects options and inspects them. A case without one expects
 * no options and an error naming the bad option or device. Qt's own parse must succeed in every
 * case, so each refusal comes from ReadSimOptions.
 */
#include <gtest/gtest.h>

#include <QCommandLineParser>

#include <functional>

#include "simulator/sim_options.h"

namespace tonesmith {
namespace {

struct OptionCase {
    const char* what;
    QStringList args;
    std::function<void(const SimOptions&)> check; // empty: the line is refused
    // Text the error must contain; it is ignored when check is set.
    const char* error = "";
};

TEST(SimOptions, ReadsEveryOptionAndRefusesBadValues)
{
    const OptionCase cases[] = {
        {"defaults", {},
            [](const SimOptions& o) {
                EXPECT_EQ(o.seed, 1u);
                EXPECT_EQ(o.name, QStringLiteral("Orvolux Simulator"));
                // The name has a default even when none is given, so nameGiven is the only way to
                // tell the two apart.
                EXPECT_FALSE(o.nameGiven);
                EXPECT_FALSE(o.pacing);
                EXPECT_FALSE(o.loop);
                EXPECT_EQ(o.modules, QStringList {QStringLiteral("orvolux")});
                EXPECT_EQ(o.faults.dropRate, 0.0);
                EXPECT_EQ(o.faults.lateMs, 1500);
                EXPECT_EQ(o.faults.receiveBuffer, 0);
                EXPECT_EQ(o.faults.readUsPerByte, 320);
                EXPECT_EQ(o.faults.recoveryMs, 0);
                EXPECT_EQ(o.faults.reorderHoldMs, 200);
            }},
        {"every fault, pacing and loop",
            {"--seed", "7", "--name", "Loop", "--pacing", "--loop", "--drop", "0.1", "--truncate", "0.2", "--duplicate",
                "0.3", "--late", "0.4", "--late-ms", "2500", "--junk", "0.5", "--sensing-flood", "9",
                "--corrupt-stores", "2", "--reorder", "1", "--reorder-hold-ms", "50", "--receive-buffer", "128",
                "--read-us", "400", "--recovery-ms", "15", "--modules", "Orvolux, dm5", "--dm-channel", "10"},
            [](const SimOptions& o) {
                EXPECT_EQ(o.seed, 7u);
                EXPECT_EQ(o.name, QStringLiteral("Loop"));
                // Giving --name sets nameGiven, which stays false in the default case.
                EXPECT_TRUE(o.nameGiven);
                EXPECT_TRUE(o.pacing);
                EXPECT_TRUE(o.loop);
                const SimulatorFaults& f = o.faults;
                EXPECT_EQ(f.dropRate, 0.1);
                EXPECT_EQ(f.truncateRate, 0.2);
                EXPECT_EQ(f.duplicateRate, 0.3);
                EXPECT_EQ(f.lateRate, 0.4);
                EXPECT_EQ(f.lateMs, 2500);
                EXPECT_EQ(f.junkRate, 0.5);
                EXPECT_EQ(f.activeSensingFlood, 9);
                EXPECT_EQ(f.corruptStores, 2);
                // "--reorder 1" reads as 1.0, so a rate of exactly 1 is accepted, while 1.5 for
                // --drop is refused below.
                EXPECT_EQ(f.reorderRate, 1.0);
                EXPECT_EQ(f.reorderHoldMs, 50);
                EXPECT_EQ(f.receiveBuffer, 128);
                EXPECT_EQ(f.readUsPerByte, 400);
                EXPECT_EQ(f.recoveryMs, 15);
                // "Orvolux, dm5" comes out as "orvolux" and "dm5": the list is split on commas,
                // trimmed and lowercased.
                EXPECT_EQ(o.modules, (QStringList {QStringLiteral("orvolux"), QStringLiteral("dm5")}));
                EXPECT_EQ(o.dmChannel, 10);
            }},
        {"a rate above 1", {"--drop", "1.5"}, {}, "--drop"},
        {"a rate that is no number", {"--reorder", "often"}, {}, "--reorder"},
        {"a negative buffer", {"--receive-buffer", "-1"}, {}, "--receive-buffer"},
        {"a recovery that is no number", {"--recovery-ms", "5ms"}, {}, "--recovery-ms"},
        {"no read time", {"--read-us", "0"}, {}, "--read-us"},
        {"channel 17", {"--dm-channel", "17"}, {}, "--dm-channel"},
        {"an unknown device", {"--modules", "orvolux,dm6"}, {}, "dm6"},
        {"no device", {"--modules", ","}, {}, "no device"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        QCommandLineParser parser;
        AddSimOptions(parser);
        // The first entry stands for the program name, because QCommandLineParser::parse skips it
        // as an option.
        ASSERT_TRUE(parser.parse(QStringList {QStringLiteral("tonesmith-sim")} + c.args))
            << parser.errorText().toStdString();
        QString error;
        const std::optional<SimOptions> options = ReadSimOptions(parser, error);
        if (c.check) {
            ASSERT_TRUE(options.has_value()) << error.toStdString();
            c.check(*options);
        } else {
            EXPECT_FALSE(options.has_value());
            // A substring match, so only the offending option or device name, or "no device", has
            // to appear in the message.
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        }
    }
}

} // namespace
} // namespace tonesmith
