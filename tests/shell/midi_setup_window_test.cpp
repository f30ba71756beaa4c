/*
 * Drives the MIDI setup window against a session whose only MIDI ports are simulated, and checks
 * its captions, how load picks stored ports and opens the enabled ones, and what Start, Stop and
 * Exit apply, store and write. Each test builds a Rig, which points the session's program folder
 * at a temporary folder and collects each message the session asks to show, so messages can be
 * compared instead of popping up. A window is built on the session, and load() fills the port
 * lists and opens ports. Buttons and keys are then driven with QTest, and the link, the session
 * settings and the files on disk are inspected. Keyboard picks need the window shown, and port
 * checks need load() first.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "shell/midi_setup_window.h"

using namespace tonesmith;

namespace {

// Name of the simulated module's port; it is the first row of every list in a Rig.
const QString kSim = QStringLiteral("Orvolux Simulator");

// A session on the simulator alone, settings in a temporary folder.
struct Rig {
    QTemporaryDir dir;
    // Declared after dir and before midi, so members are destroyed in reverse order: the MIDI
    // system goes before the session it was built on, and the folder outlives both.
    Session session;
    std::unique_ptr<MidiSystem> midi;
    // Filled by the messageToShow connection below, so a test can assert that nothing was
    // reported, or exactly what was.
    QStringList messages;

    Rig()
    {
        session.ProgramFolder = dir.path();
        QObject::connect(&session, &Session::messageToShow, [this](const QString& m) { messages << m; });
        MidiSystemOptions o;
        // Without system ports the lists hold only simulated ports, so their counts and rows are
        // the same on every machine.
        o.systemPorts = false;
        midi = std::make_unique<MidiSystem>(session, o);
    }
    // The link is where the window opens and closes ports, so tests read port state here.
    MidiLink& link() { return midi->link(); }
};

}  // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data feeds table rows to the
// slot of the same name.
class MidiSetupWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlCarriesItsCaption();
    void loadSelectsStoredPortsAndOpensEnabledOnes();
    void loadDefaultsPortsThatAreGone();
    void startStoresWritesOpensAndTests();
    void stopClosesAndStoresSelectionsAsTheyAre();
    void portsPickedThenStopStartAreRemembered();
    void portShownForAMissingOneIsNotRemembered();
    void exitForgetsUnappliedChangesLeavingPortsOpen();
    void helpLabelFollowsTheMouse();
    void keyboardChannelBoxSetsTheLink();
    void activationWithoutInputsDisablesStartStop();
    void unloadClosesAllPorts();
    void statusLineNeverMovesTheControls_data();
    void statusLineNeverMovesTheControls();
};

void MidiSetupWindowTest::everyControlCarriesItsCaption()
{
    Rig r;
    MidiSetupWindow w(r.session);
    // The object name is also what F1 sends with helpRequested, as the help test checks.
    QCOMPARE(w.objectName(), QString("md"));
    QCOMPARE(w.windowTitle(), QString("  Midi Setup - ToneSmith"));
    QCOMPARE(w.findChild<QGroupBox*>("Frame1")->title(), QString("MIDI In (External Keyboard Controller)"));
    // The keyboard input list must sit inside the MIDI In frame, not merely exist.
    QVERIFY(w.findChild<QGroupBox*>("Frame1")->isAncestorOf(w.cbi(0)));
    QCOMPARE(w.findChild<QLabel*>("Label1")->text(), QString("MIDI In (Orvolux)"));
    QCOMPARE(w.findChild<QLabel*>("Label2")->text(), QString("MIDI Out (Orvolux) "));
    QCOMPARE(w.che(0)->text(), QString("Enable Midi IN Controller interface."));
    QCOMPARE(w.che(1)->text(), QString("Enable Midi IN interface"));
    QCOMPARE(w.chea(0)->text(), QString("Enable Midi OUT interface"));
    QCOMPARE(w.keyboardChannelBox()->text(), QString(" Use External Keyboard Midi Channel"));
    QCOMPARE(w.startButton()->text(), QString("Start"));
    QCOMPARE(w.stopButton()->text(), QString("Stop"));
    QCOMPARE(w.exitButton()->text(), QString("Exit"));
    QCOMPARE(w.troubleButton()->text(), QString("TroubleShooting"));
    QCOMPARE(w.testButton()->toolTip(), QString("Test Connection"));
    QCOMPARE(w.helpLabel()->text(), QString("Press F1 for Help"));
    QVERIFY(w.hintLabel()->text().contains("Stop"));
    // The indexed object names are looked up by name here and by the layout test, so renaming them
    // breaks those lookups.
    for (const char* name : {"cbi_0", "cbi_1", "cbo_0", "che_0", "che_1", "chea_0"})
        QVERIFY2(w.findChild<QWidget*>(name), name);

    // The troubleshooting button works once its window exists.
    QVERIFY(!w.troubleButton()->isEnabled());
    // Counts calls of the opener; a click on a disabled button does nothing, so a count of 1 also
    // shows that setting the opener enabled the button.
    int opened = 0;
    w.setTroubleshootingOpener([&] { ++opened; });
    QTest::mouseClick(w.troubleButton(), Qt::LeftButton);
    QCOMPARE(opened, 1);
}

void MidiSetupWindowTest::loadSelectsStoredPortsAndOpensEnabledOnes()
{
    Rig r;
    // Only SysEx in and out are enabled, so load should open those two and leave the keyboard
    // input closed.
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    MidiSetupWindow w(r.session);
    w.load();
    // The module's simulator first; the simulated drum modules (for the DM editor) after all else.
    QCOMPARE(w.cbo(0)->count(), 3);
    QCOMPARE(w.cbo(0)->itemText(0), kSim);
    QCOMPARE(w.cbo(0)->itemText(2), QString("DM5 Simulator"));
    QCOMPARE(w.cbi(1)->currentText(), kSim);
    // Default stored indexes are 0, so with no names remembered the keyboard list shows its first
    // row.
    QCOMPARE(w.cbi(0)->currentIndex(), 0);
    QVERIFY(!w.che(0)->isChecked());
    QVERIFY(w.che(1)->isChecked());
    QVERIFY(w.chea(0)->isChecked());
    QVERIFY(r.link().sysexIn() && r.link().sysexIn()->isOpen());
    QVERIFY(r.link().out() && r.link().out()->isOpen());
    QVERIFY(!r.link().keyboardIn());
    QVERIFY(r.messages.isEmpty());
    QCOMPARE(r.session.ReceiveMode, 0);  // the refresh guard is released
}

void MidiSetupWindowTest::loadDefaultsPortsThatAreGone()
{
    Rig r;
    // Each stored index lies past the end of its simulated list, so each port falls back to row 0
    // with one message, in the order keyboard in, SysEx in, out.
    r.session.Settings.KeyboardInPort = 4;
    r.session.Settings.SysexInPort = 3;
    r.session.Settings.OutPort = 7;
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    MidiSetupWindow w(r.session);
    w.load();
    QCOMPARE(r.messages, QStringList({"Midi IN Interface not set! Default to " + kSim,
                                      "Midi IN (Orvolux) Interface not set! Default to " + kSim,
                                      "Midi OUT Interface not set! Default to " + kSim}));
    QCOMPARE(w.cbi(0)->currentIndex(), 0);
    QCOMPARE(w.cbo(0)->currentIndex(), 0);
    // The stored index is rewritten to the row that was defaulted to, not left at 7.
    QCOMPARE(r.session.Settings.OutPort, 0);
    // The SysEx input defaults like the others and stays enabled: the editor can talk at once.
    QCOMPARE(w.cbi(1)->currentIndex(), 0);
    QVERIFY(w.che(1)->isChecked());
    QVERIFY(r.link().sysexIn() && r.link().sysexIn()->isOpen());
    QVERIFY(r.link().out() && r.link().out()->isOpen());
    QVERIFY(r.link().ready());
}

// Fresh settings enable nothing, so load opens no output until Start applies the checked boxes.
void MidiSetupWindowTest::startStoresWritesOpensAndTests()
{
    Rig r;
    MidiSetupWindow w(r.session);
    w.load();
    QVERIFY(!r.link().out());
    w.che(1)->setChecked(true);
    w.chea(0)->setChecked(true);
    // The first caption after Start is the pending one, shown before any answer arrives.
    QSignalSpy captions(&r.session, &Session::setupCaption);
    QTest::mouseClick(w.startButton(), Qt::LeftButton);

    QVERIFY(r.link().sysexIn() && r.link().out());
    QVERIFY(r.session.Settings.SysexInEnabled);
    QVERIFY(r.session.Settings.OutEnabled);
    // Start writes the settings file; reading it back checks that the enables reached the disk,
    // not only the session.
    const auto onDisk = ReadSettingsFile(SettingsPath(r.session));
    QCOMPARE(onDisk.state, SettingsFileState::Read);
    QVERIFY(onDisk.settings.OutEnabled && onDisk.settings.SysexInEnabled && !onDisk.settings.KeyboardInEnabled);
    // The chosen ports are remembered by name.
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), (RememberedPorts{kSim.toStdString(), kSim.toStdString(), kSim.toStdString()}));
    QCOMPARE(captions.value(0).at(0).toString(), QString(" Check MIDI Communication!"));
    // The simulated module answers the device inquiry.
    QTRY_COMPARE(w.windowTitle(), QString(" OX Rom Software Ver. 10.40 - MIDI OK"));
    QVERIFY(r.messages.isEmpty());

    // The test button asks again.
    QTest::mouseClick(w.testButton(), Qt::LeftButton);
    QTRY_COMPARE(w.windowTitle(), QString(" OX Rom Software Ver. 10.40 - MIDI OK"));
    // Each connection test emits at least the pending caption and the answer, so two tests give
    // four or more.
    QVERIFY(captions.size() >= 4);
}

void MidiSetupWindowTest::stopClosesAndStoresSelectionsAsTheyAre()
{
    Rig r;
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    MidiSetupWindow w(r.session);
    w.load();
    // Clearing the selection leaves -1; Stop stores what is shown, so OutPort becomes -1 while the
    // SysEx input keeps 0.
    w.cbo(0)->setCurrentIndex(-1);
    QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    QVERIFY(!r.link().sysexIn());
    QVERIFY(!r.link().out());
    QCOMPARE(r.session.Settings.OutPort, -1);
    QCOMPARE(r.session.Settings.SysexInPort, 0);
    // A short wait gives any answer time to arrive; with the ports closed none can.
    QTest::qWait(50);
    QCOMPARE(w.windowTitle(), QString(" Check MIDI Communication!"));  // nobody answers
    // No box pops up for the test that could not be sent; the status line says why.
    QVERIFY(r.messages.isEmpty());
    // The window was never shown, so isVisibleTo is used instead of isVisible.
    QVERIFY(w.statusLine()->isVisibleTo(&w));
    QCOMPARE(w.statusLine()->text(), QString("The MIDI ports are stopped: press Start to open them."));

    // Start with no selection keeps the stored index; after Stop that is -1, so the output fails.
    r.messages.clear();
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    QCOMPARE(r.session.Settings.OutPort, -1);
    QVERIFY(r.link().sysexIn());
    QVERIFY(!r.link().out());
    QVERIFY(!r.messages.isEmpty());
    // The message holds a CRLF line break between its two parts.
    QCOMPARE(r.messages.front(), QString("Midi Out - Orvolux Sysex\r\nInterface could not be set!"));
    QCOMPARE(r.messages.size(), 1);  // and no box for the connection test

    // Choosing the port again and Start brings it back.
    r.messages.clear();
    // Picking row 0 gives Start a valid output index again.
    w.cbo(0)->setCurrentIndex(0);
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    QVERIFY(r.link().out() && r.link().out()->isOpen());
    QTRY_COMPARE(w.windowTitle(), QString(" OX Rom Software Ver. 10.40 - MIDI OK"));
}

void MidiSetupWindowTest::portsPickedThenStopStartAreRemembered()
{
    Rig r;
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    // RememberedPorts holds names in the order keyboard in, SysEx in, out, as the later
    // comparisons show.
    r.session.Ports = {kSim.toStdString(), kSim.toStdString(), kSim.toStdString()};
    MidiSetupWindow w(r.session);
    w.load();
    // The window must be shown for key presses to reach the focused list.
    w.show();
    const RememberedPorts dm5{kSim.toStdString(), kSim.toStdString(), "DM5 Simulator"};

    // The user picks another output, then presses Stop and Start.
    w.cbo(0)->setFocus();
    // Two Down presses move the output from row 0 to row 2.
    QTest::keyClick(w.cbo(0), Qt::Key_Down);
    QTest::keyClick(w.cbo(0), Qt::Key_Down);
    QCOMPARE(w.cbo(0)->currentText(), QString("DM5 Simulator"));
    QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    // Stop stored the pick and Start kept it, so the session and the ports file both hold the new
    // name.
    QCOMPARE(r.session.Ports, dm5);
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), dm5);

    // Picked, Stop, Exit and Start later: Stop kept the pick, so it is still the user's.
    w.cbi(0)->setFocus();
    QTest::keyClick(w.cbi(0), Qt::Key_Down);
    QCOMPARE(w.cbi(0)->currentText(), QString("DM4 Simulator"));
    QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    // Exit after Stop hides the window; the pick was already stored by Stop, so showing again
    // still shows it.
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    w.show();
    QCOMPARE(w.cbi(0)->currentText(), QString("DM4 Simulator"));
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), (RememberedPorts{"DM4 Simulator", kSim.toStdString(), "DM5 Simulator"}));

    // Picked and left with Exit: nothing is remembered.
    QTest::keyClick(w.cbi(0), Qt::Key_Down);
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    w.show();
    QCOMPARE(w.cbi(0)->currentText(), QString("DM4 Simulator"));
    QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), (RememberedPorts{"DM4 Simulator", kSim.toStdString(), "DM5 Simulator"}));
}

void MidiSetupWindowTest::portShownForAMissingOneIsNotRemembered()
{
    Rig r;
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    // The remembered output is not among the lists, so load shows the simulator instead and
    // reports that port.
    r.session.Ports = {kSim.toStdString(), kSim.toStdString(), "USB Out Gone"};
    MidiSetupWindow w(r.session);
    w.load();
    w.show();
    QCOMPARE(w.cbo(0)->currentText(), kSim);
    // Only the output is missing, so exactly one message is shown.
    QCOMPARE(r.messages.size(), 1);

    // Another list is picked from, so the names are written; the stand-in output is not among them.
    w.cbi(0)->setFocus();
    QTest::keyClick(w.cbi(0), Qt::Key_Down);
    QTest::mouseClick(w.stopButton(), Qt::LeftButton);
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    // The missing output keeps its remembered name; the simulator shown in its place is not
    // written over it.
    const RememberedPorts kept{"DM4 Simulator", kSim.toStdString(), "USB Out Gone"};
    QCOMPARE(r.session.Ports, kept);
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), kept);
    // Start alone keeps it so as well.
    QTest::mouseClick(w.startButton(), Qt::LeftButton);
    QCOMPARE(ReadPortsFile(PortsPath(r.session)), kept);
}

void MidiSetupWindowTest::exitForgetsUnappliedChangesLeavingPortsOpen()
{
    Rig r;
    r.session.Settings.OutEnabled = true;
    MidiSetupWindow w(r.session);
    w.load();
    w.show();
    // These changes are made without Start or Stop, so none of them is applied.
    w.chea(0)->setChecked(false);
    w.che(0)->setChecked(true);
    w.cbi(1)->setCurrentIndex(-1);
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(r.session.Settings.OutEnabled);
    QVERIFY(!r.session.Settings.KeyboardInEnabled);
    QVERIFY(r.link().out() && r.link().out()->isOpen());
    QVERIFY(!QFileInfo::exists(SettingsPath(r.session)));  // only Start writes
    // Shown again, the window holds what is applied.
    w.show();
    QVERIFY(w.chea(0)->isChecked());
    QVERIFY(!w.che(0)->isChecked());
    QCOMPARE(w.cbi(1)->currentIndex(), 0);
}

void MidiSetupWindowTest::helpLabelFollowsTheMouse()
{
    Rig r;
    MidiSetupWindow w(r.session);
    w.show();
    // All three enable boxes share one hint text.
    for (QWidget* box : {static_cast<QWidget*>(w.che(0)), static_cast<QWidget*>(w.che(1)),
                         static_cast<QWidget*>(w.chea(0))}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(box, &enter);
        QCOMPARE(w.helpLabel()->text(), QString("Mark to enable Interface"));
        // Entering the help label itself puts back its default text.
        QEvent back(QEvent::Enter);
        QApplication::sendEvent(w.helpLabel(), &back);
        QCOMPARE(w.helpLabel()->text(), QString("Press F1 for Help"));
    }
    QSignalSpy help(&r.session, &Session::helpRequested);
    // F1 on the window asks the session for help under the window's object name.
    QTest::keyClick(&w, Qt::Key_F1);
    QCOMPARE(help.size(), 1);
    QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("md"));
    // Escape hides the window just as Exit does.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void MidiSetupWindowTest::keyboardChannelBoxSetsTheLink()
{
    Rig r;
    MidiSetupWindow w(r.session);
    w.load();
    QVERIFY(!r.link().UseKeyboardChannel);
    // A user click acts at once: the link flag changes without Start.
    QTest::mouseClick(w.keyboardChannelBox(), Qt::LeftButton);
    QVERIFY(r.link().UseKeyboardChannel);
    {
        // While the guard lives the session is marked as filling, and the box's change handler
        // leaves the link alone; the guard is released at the end of the block.
        RefreshGuard guard(r.session);
        w.keyboardChannelBox()->setChecked(false);
    }
    QVERIFY(r.link().UseKeyboardChannel);  // filling never acts
}

void MidiSetupWindowTest::activationWithoutInputsDisablesStartStop()
{
    // A bare session has no MIDI system, so the window finds no ports to list.
    Session s;  // nothing connected: empty lists
    MidiSetupWindow w(s);
    w.load();
    QCOMPARE(w.cbi(1)->count(), 0);
    w.show();
    w.activateWindow();
    // Start and Stop are updated when the window is activated, so the test waits for it to become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // QTRY_VERIFY polls because the update follows the activation event.
    QTRY_VERIFY(!w.startButton()->isEnabled());
    QVERIFY(!w.stopButton()->isEnabled());
    QCOMPARE(w.windowTitle(), QString(" Check MIDI Communication!"));

    // The same steps on a session with simulated ports must leave both buttons enabled.
    Rig r;
    MidiSetupWindow ok(r.session);
    ok.load();
    ok.show();
    ok.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ok));
    QVERIFY(ok.startButton()->isEnabled());
    QVERIFY(ok.stopButton()->isEnabled());
}

void MidiSetupWindowTest::unloadClosesAllPorts()
{
    Rig r;
    r.session.Settings.KeyboardInEnabled = true;
    r.session.Settings.SysexInEnabled = true;
    r.session.Settings.OutEnabled = true;
    MidiSetupWindow w(r.session);
    w.load();
    QVERIFY(r.link().keyboardIn() && r.link().sysexIn() && r.link().out());
    // Unload closes all three ports even though the settings still enable them.
    w.unload();
    QVERIFY(!r.link().keyboardIn() && !r.link().sysexIn() && !r.link().out());
}

void MidiSetupWindowTest::statusLineNeverMovesTheControls_data()
{
    QTest::addColumn<QSize>("resizedTo");  // as the user left the window; empty: as it opens
    QTest::newRow("as it opens") << QSize();
    // Sizes are added to the opened size, so this row makes the window 200 pixels taller.
    QTest::newRow("made taller") << QSize(0, 200);
    QTest::newRow("made wider") << QSize(300, 0);
}

void MidiSetupWindowTest::statusLineNeverMovesTheControls()
{
    QFETCH(QSize, resizedTo);
    Rig r;
    MidiSetupWindow w(r.session);
    w.load();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A default QSize is invalid, which keeps the window as it opened.
    if (resizedTo.isValid()) w.resize(w.size() + resizedTo);
    // A short wait lets the resize and the layout settle before places are taken.
    QTest::qWait(20);

    // Where every control sits, relative to the window, and how big the window is.
    auto places = [&w] {
        QMap<QString, QRect> at;
        for (QWidget* c : w.findChildren<QWidget*>())
            if (c != w.statusLine() && !c->objectName().isEmpty() && c->isVisibleTo(&w))
                at[c->objectName()] = QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
        at[QStringLiteral("window")] = QRect(QPoint(), w.size());
        return at;
    };
    const auto before = places();
    // The buttons must be found by these names, or the comparison below checks too little.
    QVERIFY(before.contains("cmdStart") && before.contains("cmdStop"));

    // The reasons alternate between text and empty, so the line is shown and hidden more than
    // once, and one reason is long enough to need more room than the window has.
    const QString reasons[] = {
        QStringLiteral("The MIDI ports are stopped: press Start to open them."),
        QStringLiteral("The SysEx input \"USB MIDI Interface Port 1 With A Very Long Name\" is not connected, and the "
                       "output \"USB MIDI Interface Port 2 With Another Long Name\" is not connected either."),
        QString(),
        QStringLiteral("short"),
        QString(),
    };
    for (const QString& reason : reasons) {
        w.setStatusLine(reason);
        QTest::qWait(20);
        // An empty reason hides the status line; any other text shows it.
        QCOMPARE(w.statusLine()->isVisible(), !reason.isEmpty());
        const auto now = places();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key() + " moved with the status \"" + reason + "\""));
    }
    // All of a long reason can be read.
    w.setStatusLine(reasons[1]);
    // The tooltip carries the whole reason, so text that does not fit on the line can still be
    // read.
    QCOMPARE(w.statusLine()->toolTip(), reasons[1]);
}

QTEST_MAIN(MidiSetupWindowTest)
#include "midi_setup_window_test.moc"
