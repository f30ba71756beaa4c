// The troubleshooting window as a person uses it, with the main window and the MIDI set-up window
// on the in-process simulator: each step of the check, the fixes' bytes, the report and the
// interval panel, and the check against each fault the simulator can put on the wire (timed by
// its manual clock). The questions are answered by the test.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "program_editor/sound_controls.h"
#include "program_editor/sound_widgets.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "simulator/module_simulator.h"
#include "simulator/wire_clock.h"
#include "support/shots.h"
#include "transfer/user_banks.h"
#include "troubleshoot/trouble_check.h"
#include "troubleshoot/troubleshooting_window.h"
#include "widgets/twips.h"

using namespace tonesmith;

// Exercises the troubleshooting window together with the main window and MIDI set-up window on the
// simulator. Rig sends every sysex message the editor writes through a sink. The sink records it
// in `received` and passes it on to the simulator unless `silent` is set. Each question goes to a
// stub that logs it and answers from `answers`. The slots cover the communication check and its
// verdicts, the port questions, the report's fixes with their bytes and saved settings, the
// interval panel, refusals during a transfer, and each simulator fault. The macro lets
// SimulatorFaults be a QTest data column.
Q_DECLARE_METATYPE(tonesmith::SimulatorFaults)

namespace {

struct Rig {
    ManualWireClock clock; // outlives the simulator that may use it
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<MidiSetupWindow> setup;
    std::unique_ptr<MainWindow> window;
    // Every message is split out of the raw bytes and kept in the order sent, even while `silent`
    // is set.
    std::vector<SysexMessage> received;
    // When true, messages are still recorded but never reach the simulator, so nothing answers.
    bool silent = false;
    QStringList asked; // every question, its lines joined by "|"
    std::vector<bool> answers; // taken in order; missing answers are "no"
    // This is a child of window, found by name after the trouble button opens it.
    TroubleshootingWindow* troubl = nullptr;

    Rig()
    {
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        session.Settings.ModelChoice = "2";
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(3));
        ModuleSimulator& simulator = midi->simulator();
        // The sink is called with the bytes the editor sends to the module. It records them first
        // and forwards them only if `silent` is off.
        midi->simulatorBackend().setModuleSink([this, &simulator](const std::vector<std::uint8_t>& bytes) {
            for (const SysexMessage& m : SplitSysex(bytes))
                received.push_back(m);
            if (!silent) simulator.receive(bytes);
        });
        setup = std::make_unique<MidiSetupWindow>(session);
        setup->load();
        window.reset(BuildMainWindow(session, *midi, setup.get()));
        QTest::mouseClick(setup->troubleButton(), Qt::LeftButton);
        troubl = window->findChild<TroubleshootingWindow*>(QStringLiteral("Troubl"));
        // The second argument is ignored. Index i is the question's place among all questions
        // asked so far. With answers {true}, the first question gets yes and any later one gets
        // no.
        troubl->setAsk([this](const QStringList& lines, bool) {
            asked << lines.join(QLatin1Char('|'));
            const std::size_t i = static_cast<std::size_t>(asked.size() - 1);
            return i < answers.size() && answers[i];
        });
        // Short waits keep the test quick; nothing asserts on how long anything took.
        troubl->check().timer()->setInterval(100);
    }

    template<class T = QWidget> T* find(const char* name) const { return troubl->findChild<T*>(QLatin1String(name)); }
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString verdict() const { return find<QLabel>("Verdict")->text(); }
    QString panel(const char* name) const { return find<QLabel>(name)->text(); }
    // Counts recorded messages whose opcode matches, so a test can tell how many requests of one
    // kind went out.
    int sentWithOpcode(int op) const
    {
        return static_cast<int>(
            std::count_if(received.begin(), received.end(), [op](const SysexMessage& m) { return m.opcode() == op; }));
    }
    // Returns the hex text of each ParameterEdit message, in the order sent.
    std::vector<std::string> edits() const
    {
        std::vector<std::string> out;
        for (const SysexMessage& m : received)
            if (m.opcode() == opcode::ParameterEdit) out.push_back(m.toHex());
        return out;
    }
};

// Drags an interval slider as a person would, to the first pointer position that gives `value`.
bool DragIntervalTo(SoundTrack* track, int value)
{
    using namespace sound_controls;
    // For each pixel column from left to right, it computes the value a pointer there would give.
    // It converts pixels to twips, takes away the pointer offset, and passes the result through
    // SliderValue for an envelope-time slider from 1 to 10. Columns that give another value are
    // skipped.
    for (int x = 0; x < track->width(); ++x) {
        if (SliderValue(Kind::EnvelopeTime, 1, 10, x * twips::kPerPixel - kPointerOffsetTwips) != value) continue;
        const QPoint at(x, track->height() / 2);
        QTest::mousePress(track, Qt::LeftButton, {}, at);
        // Between press and release, a move with the left button held is sent by hand at the same
        // point.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), track->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(track, &move);
        QTest::mouseRelease(track, Qt::LeftButton, {}, at);
        return true;
    }
    // Returns false when no column gives `value`, for example a value outside 1 to 10.
    return false;
}

} // namespace

class TroublTest : public QObject {
    Q_OBJECT
private slots:
    void answeringModuleIsOk()
    {
        Rig rig;
        QVERIFY(rig.troubl->isVisible());
        rig.press("CommCheck");
        // Right after the press the verdict already reads NO COMMUNICATION. It turns to OK only
        // when the module's reply arrives, and no question is asked.
        QCOMPARE(rig.verdict(), QStringLiteral(" NO COMMUNICATION!"));
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
        QVERIFY(rig.asked.isEmpty());
        QVERIFY(!rig.find("Checklist")->isVisible());
        // The last message the editor sent is the global request.
        QVERIFY(rig.received.back() == *RequestMessage(RequestKind::Global));
    }

    void silenceShowsTheChecklistAndALateAnswerStillCounts()
    {
        Rig rig;
        // With the simulator deaf, the window's wait runs out and shows the checklist, naming the
        // simulator's ports.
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
        // The global request is fed to the simulator after the wait. Its answer still turns the
        // verdict to OK and hides the checklist.
        rig.midi->simulator().receive(RequestMessage(RequestKind::Global)->bytes());
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
        QVERIFY(!rig.find("Checklist")->isVisible());
    }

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
        // Output rows uncheck chea(0) and input rows uncheck che(1). start_midi is called before
        // the check runs.
        QCheckBox* box = output ? rig.setup->chea(0) : rig.setup->che(1);
        box->setChecked(false);
        rig.setup->start_midi();
        // There is one answer for the one question, whose blank middle line shows as "||" in
        // `asked`.
        rig.answers = {yes};
        rig.press("CommCheck");
        QCOMPARE(rig.asked.value(0),
            output ? QStringLiteral("Midi OUT Interface not enabled in Midi Setup!||Enable Midi OUT?")
                   : QStringLiteral("Midi IN Interface not enabled in Midi Setup!||Enable Midi IN?"));
        // Yes re-enables the box and the setting, and the check goes on to OK without a second
        // question. No leaves the checklist showing.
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
        // Two global parameters are set at the module and the transmit channel is set to 2, so all
        // three problems appear. `received` is cleared so that only the fixes' messages are
        // counted.
        rig.midi->senders().SetGlobalParam(17, 1);
        rig.midi->senders().SetGlobalParam(13, 0);
        rig.session.Settings.GlobalTransmitChannel = 2;
        rig.received.clear();
        // Three yes answers, one for each question in the order asked.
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
        // The transmit channel is shown one above the stored value: stored 2 reads "Channel3".
        QCOMPARE(report.value(9), QStringLiteral("  Global TONESMITH Transmit Channel3"));
        // Only two parameter edits reach the module. The transmit channel fix changes the editor's
        // own setting instead, to 0, and writes it to the settings file.
        QCOMPARE(rig.edits(),
            (std::vector<std::string> {"F0 00 00 0E 0E 10 00 00 02 00 F7", "F0 00 00 0E 0E 10 00 05 00 01 F7"}));
        QCOMPARE(rig.midi->simulator().model().globalEntry(17), 0);
        QCOMPARE(rig.session.Settings.GlobalTransmitChannel, std::int16_t(0));
        const SettingsFileRead stored = ReadSettingsFile(SettingsPath(rig.session));
        QVERIFY(stored.state == SettingsFileState::Read);
        QCOMPARE(stored.settings.GlobalTransmitChannel, std::int16_t(0));

        // The wait is over: the next global dump reaches the main window's panel, not the report.
        rig.asked.clear();
        rig.midi->link().RequestDump(static_cast<int>(RequestKind::Global));
        // Globals is updated from the dump and no question follows, which shows that the dump went
        // to the main window.
        QTRY_COMPARE(rig.session.Globals[17], std::int16_t(0));
        QVERIFY(rig.asked.isEmpty());
    }

    void noCheckDuringATransfer()
    {
        Rig rig;
        // With a program bank receive marked as running, the check refuses at once and sends
        // nothing.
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
        // These stored values must survive the panel being filled.
        rig.session.Settings.BankInterval = {70, 80, 90, 100};
        rig.troubl->open();
        rig.press("BankStops");
        QVERIFY(rig.find("Intervals")->isVisible());
        QCOMPARE(rig.find<QLabel>("IntervalValue_3")->text(), QStringLiteral("100 mS"));
        // Filling the panel stores nothing.
        QVERIFY(rig.session.Settings.BankInterval == (std::array<std::int16_t, 4> {70, 80, 90, 100}));
        // Set Defaults changes the labels. After Exit the settings file holds the defaults {20,
        // 50, 10, 10}.
        rig.press("SetDefaults");
        QCOMPARE(rig.find<QLabel>("IntervalValue_1")->text(), QStringLiteral("50 mS"));
        rig.press("Exit");
        QVERIFY(!rig.find("Intervals")->isVisible());
        QVERIFY(rig.troubl->isVisible());
        const SettingsFileRead stored = ReadSettingsFile(SettingsPath(rig.session));
        QVERIFY(stored.state == SettingsFileState::Read);
        QVERIFY(stored.settings.BankInterval == (std::array<std::int16_t, 4> {20, 50, 10, 10}));
        // The first Exit closes only the interval panel; the second closes the window.
        rig.press("Exit");
        QVERIFY(!rig.troubl->isVisible());
    }
    void portNotSelectedIsNamedAndClosesTheWindow_data()
    {
        QTest::addColumn<bool>("output");
        QTest::newRow("input") << false;
        QTest::newRow("output") << true;
    }
    void portNotSelectedIsNamedAndClosesTheWindow()
    {
        QFETCH(bool, output);
        Rig rig;
        (output ? rig.setup->cbo(0) : rig.setup->cbi(1))->setCurrentIndex(-1);
        rig.received.clear();
        rig.press("CommCheck");
        // The only question asked has no answer in `answers`, so the stub returns no.
        QCOMPARE(rig.asked,
            QStringList {output
                    ? QStringLiteral("Midi OUT Interface not selected in Midi Setup!||Select Midi OUT Interface OX is "
                                     "connected to.")
                    : QStringLiteral(
                        "Midi IN Interface not selected in Midi Setup!||Select Midi IN Interface OX is connected to.")});
        // The check records which port was missing, closes the window and never sends a global
        // request.
        QCOMPARE(rig.session.TroubleState, output ? TroubleCheck::kOutputNotSelected : TroubleCheck::kInputNotSelected);
        QVERIFY(!rig.troubl->isVisible());
        QCOMPARE(rig.sentWithOpcode(opcode::GlobalRequest), 0);
    }

    // The check against each fault on the wire. A lost or cut answer gives the checklist; one that
    // comes after the wait still says the module is there; copies, junk and a sensing flood do not
    // hide it. After the verdict the next global dump goes to the main window's panel again.
    void eachFaultOnTheWire_data()
    {
        QTest::addColumn<SimulatorFaults>("faults");
        QTest::addColumn<bool>("checklist");
        // Builds a default SimulatorFaults and applies one setter to it, so that each row names a
        // single fault.
        auto with = [](auto set) {
            SimulatorFaults f;
            set(f);
            return f;
        };
        QTest::newRow("drop") << with([](SimulatorFaults& f) { f.dropRate = 1; }) << true;
        QTest::newRow("truncate") << with([](SimulatorFaults& f) { f.truncateRate = 1; }) << true;
        QTest::newRow("late past the wait") << with([](SimulatorFaults& f) {
            f.lateRate = 1;
            // The delay is 1000 ms past the window's wait, so the checklist shows before the
            // answer arrives.
            f.lateMs = TroubleCheck::kWaitMs + 1000;
        }) << true;
        QTest::newRow("receive buffer smaller than the request")
            << with([](SimulatorFaults& f) { f.receiveBuffer = 4; }) << true;
        QTest::newRow("duplicate") << with([](SimulatorFaults& f) { f.duplicateRate = 1; }) << false;
        QTest::newRow("junk") << with([](SimulatorFaults& f) { f.junkRate = 1; }) << false;
        QTest::newRow("sensing flood") << with([](SimulatorFaults& f) { f.activeSensingFlood = 500; }) << false;
    }
    void eachFaultOnTheWire()
    {
        QFETCH(SimulatorFaults, faults);
        QFETCH(bool, checklist);
        Rig rig;
        ModuleSimulator& sim = rig.midi->simulator();
        // Only this test hands the simulator the manual clock, so a late answer waits until the
        // test advances it.
        sim.setClock(&rig.clock);
        sim.setFaults(faults);
        rig.received.clear();
        rig.press("CommCheck");
        if (checklist) {
            QTRY_VERIFY(rig.find("Checklist")->isVisible());
            QCOMPARE(rig.verdict(), QStringLiteral(" NO COMMUNICATION!"));
            QVERIFY(rig.panel("Checklist").startsWith(QStringLiteral("     NO MIDI COMMUNICATION!")));
            // Rows that lose or cut the answer end here. Only the late row goes on to advance the
            // clock by lateMs and expect OK.
            if (faults.lateRate == 0) return;
            test::SaveShot(rig.troubl, QStringLiteral("troubl_checklist_late_answer.png"));
            rig.clock.advanceMs(faults.lateMs);
        }
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
        if (checklist) test::SaveShot(rig.troubl, QStringLiteral("troubl_ok_after_late_answer.png"));
        QVERIFY(!rig.find("Checklist")->isVisible());
        // Whatever the fault, the editor sent exactly one global request.
        QCOMPARE(rig.sentWithOpcode(opcode::GlobalRequest), 1);

        // General MIDI switched on at the module behind the editor's back; the next dump shows it.
        auto* panel = rig.window->findChild<QLabel*>(QStringLiteral("stat_1"));
        QVERIFY(!panel->text().startsWith(QStringLiteral(" GM-ON ")));
        sim.receive({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x00, 0x00, 0x02, 0x01, 0xF7});
        // The clock moves by the row's lateMs, so that a late row's dump also arrives.
        rig.midi->link().RequestDump(static_cast<int>(RequestKind::Global));
        rig.clock.advanceMs(faults.lateMs);
        QTRY_VERIFY(panel->text().startsWith(QStringLiteral(" GM-ON ")));
        // No question and no report means the window has stopped taking global dumps.
        QVERIFY(rig.asked.isEmpty());
        QVERIFY(!rig.find("Report")->isVisible());
    }

    // A bank receive runs: the check keeps out of it, and the mix slider paces the mix bank.
    void aBankReceiveIsLeftAloneAndPacedByItsSlider()
    {
        Rig rig;
        rig.troubl->open();
        rig.press("BankStops");
        // Dragging stores at once. Slider value 3 gives 30 in BankInterval[2] and the label "30
        // mS".
        QVERIFY(DragIntervalTo(rig.find<SoundTrack>("Interval_2"), 3));
        QCOMPARE(rig.find<QLabel>("IntervalValue_2")->text(), QStringLiteral("30 mS"));
        QCOMPARE(rig.session.Settings.BankInterval[2], std::int16_t(30));

        auto* banks = rig.window->findChild<UserBanks*>(QStringLiteral("UserBanks"));
        rig.received.clear();
        QVERIFY(banks->ReceiveMixBank());
        QTRY_VERIFY(rig.midi->link().TimerMM().isActive());
        // The mix receive is paced by the slider: the link's timer runs at 30 ms.
        QCOMPARE(rig.midi->link().TimerMM().interval(), 30);
        rig.press("CommCheck");
        QCOMPARE(rig.verdict(), QStringLiteral(" A transfer is running - check again when it ends."));
        // This allows up to 30 s of wall time for the 100 paced mix requests.
        QTRY_VERIFY_WITH_TIMEOUT(!banks->receiving(), 30000);
        QCOMPARE(rig.sentWithOpcode(opcode::GlobalRequest), 0);
        // The refused check sent no global request. The receive asked for 100 mixes, and the last
        // stored one equals the simulator's.
        QCOMPARE(rig.sentWithOpcode(opcode::MixRequest), 100);
        QVERIFY(rig.session.UserMixBank[99] == rig.midi->simulator().userMix(99));

        // Once the receive has ended, the check runs normally.
        rig.press("CommCheck");
        QTRY_COMPARE(rig.verdict(), QStringLiteral(" COMMUNICATION OK"));
    }
};

QTEST_MAIN(TroublTest)
#include "troubleshooting_window_test.moc"
