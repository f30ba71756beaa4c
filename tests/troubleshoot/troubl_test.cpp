// The troubleshooting window as a person uses it, with the main window and the MIDI set-up window
// on the in-process simulator: each step of the check, the fixes' bytes, the report and the
// interval panel. The questions are answered by the test.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "main_window/main_window_factory.h"
#include "main_window/oxmain.h"
#include "midi/message_catalogue.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "shell/midi_setup_window.h"
#include "shell/session.h"
#include "shell/settings_files.h"
#include "shell/settings_store.h"
#include "simulator/module_simulator.h"
#include "troubleshoot/Troubl.h"
#include "troubleshoot/trouble_check.h"

using namespace tonesmith;

namespace {

// Settings land in the temporary folder. The module sink records every sysex the editor sends,
// split into messages, and passes the bytes on to the simulator unless silent is set. After the
// main window is built, clicking the set-up window's trouble button opens the Troubl window, found
// by object name; its questions go to setAsk instead of a dialog.
struct Rig {
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<md> setup;
    std::unique_ptr<oxmain> window;
    std::vector<SysexMessage> received;
    bool silent = false;
    QStringList asked; // every question, its lines joined by "|"
    std::vector<bool> answers; // taken in order; missing answers are "no"
    Troubl* troubl = nullptr;

    Rig()
    {
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        session.Settings.ModelChoice = "2";
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(3));
        ModuleSimulator& simulator = midi->simulator();
        midi->simulatorBackend().setModuleSink([this, &simulator](const std::vector<std::uint8_t>& bytes) {
            for (const SysexMessage& m : SplitSysex(bytes))
                received.push_back(m);
            if (!silent) simulator.receive(bytes);
        });
        setup = std::make_unique<md>(session);
        setup->load();
        window.reset(BuildMainWindow(session, *midi, setup.get()));
        QTest::mouseClick(setup->troubleButton(), Qt::LeftButton);
        troubl = window->findChild<Troubl*>(QStringLiteral("Troubl"));
        // Each question is logged and answered from answers by its position; one past the end of
        // answers gets false.
        troubl->setAsk([this](const QStringList& lines, bool) {
            asked << lines.join(QLatin1Char('|'));
            const std::size_t i = static_cast<std::size_t>(asked.size() - 1);
            return i < answers.size() && answers[i];
        });
        // Short waits keep the test quick; nothing asserts on how long anything took.
        troubl->check().timer()->setInterval(100);
    }

    // Widgets are looked up by object name inside the Troubl window.
    template<class T = QWidget> T* find(const char* name) const { return troubl->findChild<T*>(QLatin1String(name)); }
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString verdict() const { return find<QLabel>("Verdict")->text(); }
    QString panel(const char* name) const { return find<QLabel>(name)->text(); }
    // Hex of each ParameterEdit the editor sent, in order, so tests can compare exact bytes.
    std::vector<std::string> edits() const
    {
        std::vector<std::string> out;
        for (const SysexMessage& m : received)
            if (m.opcode() == opcode::ParameterEdit) out.push_back(m.toHex());
        return out;
    }
};

} // namespace

class TroublTest : public QObject {
    Q_OBJECT
private slots:
    void answeringModuleIsOk()
    {
        Rig rig;
        QVERIFY(rig.troubl->isVisible());
        // The verdict reads NO COMMUNICATION at once and turns OK only when the simulator's answer
        // arrives; the last message sent is the global request and no question is asked.
        rig.press("CommCheck");
        QCOMPARE(rig.verdict(), QStringLiteral(" NO COMMUNICATION!"));
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
        QVERIFY(rig.asked.isEmpty());
        QVERIFY(!rig.find("Checklist")->isVisible());
        QVERIFY(rig.received.back() == *RequestMessage(RequestKind::Global));
    }

    void silenceShowsTheChecklistAndALateAnswerStillCounts()
    {
        Rig rig;
        // Silent: the sink still records, but the simulator never sees the request, so the wait
        // runs out and the checklist appears.
        rig.silent = true;
        QSignalSpy timedOut(&rig.session, &Session::requestTimedOut);
        rig.press("CommCheck");
        QTRY_VERIFY(rig.find("Checklist")->isVisible());
        QCOMPARE(rig.verdict(), QStringLiteral(" NO COMMUNICATION!"));
        const QStringList lines = rig.panel("Checklist").split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("     NO MIDI COMMUNICATION!"));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("- Check if OX Midi OUT is connected to Orvolux Simulator")));
        QVERIFY(lines.value(3).startsWith(QStringLiteral("- Check if OX Midi IN is connected to Orvolux Simulator")));
        QCOMPARE(timedOut.count(), 0); // the window's wait is the only one that reports

        rig.silent = false;
        // Feeding the request straight to the simulator gives an answer after the window's wait is
        // over; it still turns the verdict OK and hides the checklist.
        rig.midi->simulator().receive(RequestMessage(RequestKind::Global)->bytes());
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
        QVERIFY(!rig.find("Checklist")->isVisible());
    }

    // Each row disables one port and answers the single question yes or no.
    void disabledPortsAreOfferedAndFixed_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("yes");
        QTest::newRow("input, no") << false << false;
        QTest::newRow("input, yes") << false << true;
        QTest::newRow("output, no") << true << false;
        QTest::newRow("output, yes") << true << true;
    }
    void disabledPortsAreOfferedAndFixed()
    {
        QFETCH(bool, output);
        QFETCH(bool, yes);
        Rig rig;
        // chea(0) is the output box and che(1) the input box; start_midi applies the unchecked box
        // before the check.
        QCheckBox* box = output ? rig.setup->chea(0) : rig.setup->che(1);
        box->setChecked(false);
        rig.setup->start_midi();
        rig.answers = {yes};
        rig.press("CommCheck");
        QCOMPARE(rig.asked.value(0),
            output ? QStringLiteral("Midi OUT Interface not enabled in Midi Setup!||Enable Midi OUT?")
                   : QStringLiteral("Midi IN Interface not enabled in Midi Setup!||Enable Midi IN?"));
        // Yes re-enables box and setting, and the check then passes with no further question; no
        // leaves the checklist up.
        if (yes) {
            QVERIFY(box->isChecked());
            QVERIFY(output ? rig.session.Settings.OutEnabled : rig.session.Settings.SysexInEnabled);
            QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
            QCOMPARE(rig.asked.size(), 1);
        } else {
            QTRY_VERIFY(rig.find("Checklist")->isVisible());
            QCOMPARE(rig.verdict(), QStringLiteral(" NO COMMUNICATION!"));
        }
    }

    void reportAsksForEachFixAndSendsIt()
    {
        Rig rig;
        // Global parameters 17 and 13 and transmit channel 2 make three corrections due, all
        // answered yes. The report shows the stored channel 2 as "Channel3", and the correction
        // stores 0, asked as "ch.1"; two ParameterEdit messages go out, and the channel lands in
        // the settings and their file.
        rig.midi->senders().SetGlobalParam(17, 1);
        rig.midi->senders().SetGlobalParam(13, 0);
        rig.session.Settings.GlobalTransmitChannel = 2;
        rig.received.clear();
        rig.answers = {true, true, true};
        rig.press("ProgramChanges");
        QTRY_COMPARE(rig.asked.size(), 3);
        QCOMPARE(rig.asked,
            (QStringList {QStringLiteral("Switch General Midi OFF?"), QStringLiteral("Set Midi Program Select to ON?"),
                QStringLiteral("Set Global TONESMITH Transmit Channel to ch.1?")}));
        const QStringList report = rig.panel("Report").split(QLatin1Char('\n'));
        QCOMPARE(report.value(1), QStringLiteral("  - OX Mode: Program / General Midi: ON"));
        QCOMPARE(report.value(7), QStringLiteral("  For editing General Midi should be switched OFF"));
        QCOMPARE(report.value(8), QStringLiteral("  Midi Program Select should be ON - Not Channel: OFF"));
        QCOMPARE(report.value(9), QStringLiteral("  Global TONESMITH Transmit Channel3"));
        QCOMPARE(rig.edits(),
            (std::vector<std::string> {"F0 00 00 0E 0E 10 00 00 02 00 F7", "F0 00 00 0E 0E 10 00 05 00 01 F7"}));
        QCOMPARE(rig.midi->simulator().model().globalEntry(17), 0);
        QCOMPARE(rig.session.Settings.GlobalTransmitChannel, std::int16_t(0));
        const SettingsFileRead stored = ReadSettingsFile(SettingsPath(rig.session));
        QVERIFY(stored.state == SettingsFileState::Read);
        QCOMPARE(stored.settings.GlobalTransmitChannel, std::int16_t(0));

        // The wait is over: the next global dump reaches the main window's panel, not the report.
        rig.asked.clear();
        // A dump requested after the check ends updates the session's globals and Troubl asks
        // nothing, so it no longer takes the answer.
        rig.midi->link().RequestDump(static_cast<int>(RequestKind::Global));
        QTRY_COMPARE(rig.session.Globals[17], std::int16_t(0));
        QVERIFY(rig.asked.isEmpty());
    }

    void noCheckDuringATransfer()
    {
        Rig rig;
        // While a program bank is being received the check refuses and sends nothing; the mode is
        // put back afterwards.
        rig.session.ReceiveMode = receive_mode::ProgramBank;
        rig.received.clear();
        rig.press("CommCheck");
        QCOMPARE(rig.verdict(), QStringLiteral(" A transfer is running - check again when it ends."));
        QVERIFY(rig.received.empty());
        rig.session.ReceiveMode = receive_mode::Normal;
    }

    void intervalsDefaultsAndExit()
    {
        Rig rig;
        // Non-default intervals show that the panel reads the session's values and that defaults
        // replace them.
        rig.session.Settings.BankInterval = {70, 80, 90, 100};
        rig.troubl->open();
        rig.press("BankStops");
        QVERIFY(rig.find("Intervals")->isVisible());
        QCOMPARE(rig.find<QLabel>("IntervalValue_3")->text(), QStringLiteral("100 mS"));
        // Filling the panel stores nothing.
        QVERIFY(rig.session.Settings.BankInterval == (std::array<std::int16_t, 4> {70, 80, 90, 100}));
        rig.press("SetDefaults");
        QCOMPARE(rig.find<QLabel>("IntervalValue_1")->text(), QStringLiteral("50 mS"));
        // Exit stores the defaults {20, 50, 10, 10} in the settings file and closes only the
        // panel; a second Exit closes the Troubl window.
        rig.press("Exit");
        QVERIFY(!rig.find("Intervals")->isVisible());
        QVERIFY(rig.troubl->isVisible());
        const SettingsFileRead stored = ReadSettingsFile(SettingsPath(rig.session));
        QVERIFY(stored.state == SettingsFileState::Read);
        QVERIFY(stored.settings.BankInterval == (std::array<std::int16_t, 4> {20, 50, 10, 10}));
        rig.press("Exit");
        QVERIFY(!rig.troubl->isVisible());
    }
};

// QTEST_MAIN supplies main, which runs each private slot of TroublTest, with the _data slot
// feeding its test's rows; Q_OBJECT in a .cpp needs the moc file included below.
QTEST_MAIN(TroublTest)
#include "troubl_test.moc"
