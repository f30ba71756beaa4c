// The link test panel of the troubleshooting window as a person uses it, on the in-process
// simulator and one manual clock: the report after a loop cable and after the module, "Use
// Measured Values" moving the interval sliders, Stop half way, and a refusal while ports are shut.

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "program_editor/sound_widgets.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "simulator/module_simulator.h"
#include "simulator/wire_clock.h"
#include "support/shots.h"
#include "troubleshoot/link_test.h"
#include "troubleshoot/troubleshooting_window.h"

using namespace tonesmith;

// Runs the link test panel end to end. Rig builds a simulator-only MidiSystem whose simulator and
// link test share one ManualWireClock, then opens the troubleshooting window through the setup
// window's trouble button. runFor moves that clock one event at a time while the test runs, so
// results do not hang on wall time. The data-driven slot checks the report and "Use Measured
// Values". The other slots check Stop and the refusals. The macro registers SimulatorFaults so it
// can be a QTest data column.
Q_DECLARE_METATYPE(tonesmith::SimulatorFaults)

namespace {

// Members are destroyed in reverse order. Because clock is declared before midi, the simulator
// that points at the clock goes first.
struct Rig {
    QTemporaryDir dir;
    Session session;
    ManualWireClock clock;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<MidiSetupWindow> setup;
    std::unique_ptr<MainWindow> window;
    // This is a child of window, found by object name once the trouble button has created it. It
    // is valid only while window lives.
    TroubleshootingWindow* troubl = nullptr;

    // `loop` sets the simulator's loop mode, which the data rows call a loop cable.
    explicit Rig(bool loop)
    {
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        session.Settings.ModelChoice = "2";
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(5));
        // The clock and pacing are set before any traffic, so every arrival waits for the test to
        // advance the clock.
        midi->simulator().setClock(&clock);
        midi->simulator().setPacing(true);
        midi->simulator().setLoop(loop);
        setup = std::make_unique<MidiSetupWindow>(session);
        setup->load();
        window.reset(BuildMainWindow(session, *midi, setup.get()));
        // The window must already be built. The click creates the troubleshooting window under it,
        // and findChild then looks it up by name.
        QTest::mouseClick(setup->troubleButton(), Qt::LeftButton);
        troubl = window->findChild<TroubleshootingWindow*>(QStringLiteral("Troubl"));
        // The link test reads the same clock as the simulator, so its timings and the arrivals it
        // measures move together.
        troubl->linkTest().setClock(&clock);
    }

    template<class T = QWidget> T* find(const char* name) const { return troubl->findChild<T*>(QLatin1String(name)); }
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString report() const { return find<QLabel>("LinkReport")->text(); }
    // Slider i has the object name Interval_i.
    int slider(int i) const { return find<SoundTrack>(qPrintable(QStringLiteral("Interval_%1").arg(i)))->value(); }

    // Time goes on only as far as the test needs: each arrival is read at its own time.
    void runFor(int calls)
    {
        // The loop stops early once the link test ends. Each turn handles queued events, then
        // fires the next clock event. If nothing is pending, it handles events once more.
        for (int i = 0; i < calls && troubl->linkTest().running(); ++i) {
            QCoreApplication::processEvents();
            if (!clock.runNext()) QCoreApplication::processEvents();
        }
    }
    // A step count rather than a timeout bounds the run; the test ends long before it.
    void runToEnd() { runFor(1'000'000); }
};

} // namespace

class TroublLinkTest : public QObject {
    Q_OBJECT
private slots:
    void reportAndMeasuredValues_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<SimulatorFaults>("faults");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QList<int>>("sliders"); // intervals 0..3 after "Use Measured Values"
        QTest::addColumn<QString>("shot");
        SimulatorFaults none;
        SimulatorFaults recovery;
        recovery.recoveryMs = 40;
        // The slider columns hold tenths of the stored interval. For example, slider 2 stores 20
        // in BankInterval and its label reads "20 mS".
        QTest::newRow("loop cable, clean") << true << none << QStringLiteral("Loop cable") << QList<int> {2, 5, 2, 2}
                                           << QStringLiteral("troubl_link_loop.png");
        QTest::newRow("module recovering 40 ms")
            << false << recovery << QStringLiteral("The module answered") << QList<int> {10, 5, 10, 10}
            << QStringLiteral("troubl_link_module.png");
    }
    void reportAndMeasuredValues()
    {
        QFETCH(bool, loop);
        QFETCH(SimulatorFaults, faults);
        QFETCH(QString, firstLine);
        QFETCH(QList<int>, sliders);
        QFETCH(QString, shot);
        Rig rig(loop);
        rig.midi->simulator().setFaults(faults);
        rig.troubl->show();
        // Before any arrival, the panel is modal, Stop is enabled, and "Use Measured Values" stays
        // disabled until there is something to use.
        rig.press("LinkTest");
        auto* panel = rig.find<QDialog>("LinkPanel");
        QVERIFY(panel->isVisible());
        QVERIFY(panel->isModal());
        QVERIFY(rig.find<QPushButton>("LinkStop")->isEnabled());
        QVERIFY(!rig.find<QPushButton>("UseMeasured")->isEnabled());
        rig.runToEnd();
        QVERIFY(!rig.troubl->linkTest().running());
        QVERIFY2(rig.report().contains(firstLine), qPrintable(rig.report()));
        QVERIFY(rig.report().contains(QStringLiteral("Measured values:")));
        QVERIFY(!rig.find<QPushButton>("LinkStop")->isEnabled());
        // After the run the sysex input stays open but is no longer held by the link test.
        QVERIFY(rig.session.Link->sysexIn() && !rig.session.Link->sysexOwned());
        test::SaveShot(panel, shot);

        // "Use Measured Values" fills each slider, BankInterval (the slider value times 10) and
        // each value label. With the module row, slider 10 becomes 100 and "100 mS".
        rig.press("UseMeasured");
        for (int i = 0; i < TroubleshootingWindow::kIntervalCount; ++i) {
            QCOMPARE(rig.slider(i), sliders[i]);
            QCOMPARE(rig.session.Settings.BankInterval[static_cast<std::size_t>(i)], sliders[i] * 10);
            QCOMPARE(rig.find<QLabel>(qPrintable(QStringLiteral("IntervalValue_%1").arg(i)))->text(),
                QString::number(sliders[i] * 10) + QStringLiteral(" mS"));
        }
        QVERIFY(rig.find("Intervals")->isVisible());
        // Closing the panel leaves the interval panel it showed visible, which the shot records.
        rig.press("LinkClose");
        QVERIFY(!panel->isVisible());
        test::SaveShot(rig.troubl, QStringLiteral("troubl_link_intervals.png"));
    }

    void stopHalfWayReportsWhatWasDone()
    {
        Rig rig(true);
        rig.troubl->show();
        rig.press("LinkTest");
        // Two hundred steps are not enough for a loop run to finish, so it is still running and
        // the report already begins with the loop cable line.
        rig.runFor(200);
        QVERIFY(rig.troubl->linkTest().running());
        QVERIFY(rig.report().startsWith(QStringLiteral(" Loop cable: ")));
        test::SaveShot(rig.find("LinkPanel"), QStringLiteral("troubl_link_running.png"));
        // Stop ends the run at once, puts "Stopped" in the report and releases the sysex input.
        rig.press("LinkStop");
        QVERIFY(!rig.troubl->linkTest().running());
        QVERIFY2(rig.report().contains(QStringLiteral("Stopped")), qPrintable(rig.report()));
        QVERIFY(!rig.session.Link->sysexOwned());
        // The editor has its input back: a global dump answers the communication check again.
        rig.press("LinkClose");
        // The echoes still on the wire arrive, and nobody takes them for an answer.
        while (rig.clock.runNext())
            QCoreApplication::processEvents();
        // Loop mode is turned off before the check, so its request meets the simulated module.
        rig.midi->simulator().setLoop(false);
        rig.press("CommCheck");
        // The paced reply needs clock time. QTRY then polls the event loop until the verdict
        // changes.
        rig.clock.advanceMs(10);
        QTRY_COMPARE(rig.find<QLabel>("Verdict")->text(), QStringLiteral(" COMMUNICATION OK"));
    }

    void refusedWithoutPortsOrDuringATransfer()
    {
        Rig rig(true);
        rig.troubl->show();
        // With ReceiveMode 222 the link test does not start. The report says why, and "Use
        // Measured Values" stays disabled.
        rig.session.ReceiveMode = 222;
        rig.press("LinkTest");
        QCOMPARE(rig.report(), QStringLiteral(" A transfer is running - test again when it ends."));
        QVERIFY(!rig.troubl->linkTest().running());
        QVERIFY(!rig.find<QPushButton>("UseMeasured")->isEnabled());
        rig.press("LinkClose");
        // ReceiveMode goes back to 0 first, so the second refusal comes from the closed input
        // alone.
        rig.session.ReceiveMode = 0;
        rig.session.Link->CloseSysexIn();
        rig.press("LinkTest");
        QCOMPARE(rig.report(), QStringLiteral(" The MIDI ports are not open: select and start them in Midi Setup."));
    }
};

QTEST_MAIN(TroublLinkTest)
#include "troubleshooting_link_test.moc"
