// Undo, redo and compare in the main window and the program strip, driven with the mouse and the
// keyboard against the in-process simulated module.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "codec/mix_fields.h"
#include "codec/program_layout.h"
#include "main_window/main_window.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "midi/simulator_backend.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "widgets/arrow_button.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/fader.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/strip_list.h"
#include "widgets/twips.h"

using namespace tonesmith;
using widgets::Fader;
using widgets::PanelLabel;

namespace {

// Shorthand for the history's program buffer; every undo and redo count in these tests is read
// from this buffer.
constexpr HistoryBuffer P = HistoryBuffer::Program;

// The whole main window on the simulator, loaded as at start: mix mode, channel 1's program shown.
struct Rig : test::SimulatorRig {
    // Owned by the rig and built after the simulator starts, so it can be handed the session and
    // the MIDI system that start() set up.
    std::unique_ptr<MainWindow> window;

    // Each test builds its own rig, so every test begins with a fresh simulator, session and
    // window.
    Rig()
    {
        session.Settings.ModelChoice = "2";
        start(7);
        // BuildMainWindow hands back a raw pointer, and reset() makes the rig its owner.
        window.reset(BuildMainWindow(session, *midi, nullptr));
        // Messages the window would show are passed to a lambda that drops them, so no message
        // window opens during a run.
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Startup is asynchronous. The test waits up to 5000 ms for the strip to appear and for
        // channel 1's stored dump to reach a length of 408, then for the decoded program to match
        // the simulator's.
        QTRY_VERIFY_WITH_TIMEOUT(
            window->programStrip()->isVisible() && session.ChannelProgramDump[0].size() == 408, 5000);
        // The simulator numbers channels from 1 while the session's arrays start at 0, so session
        // channel 0 is the simulator's channel 1.
        QTRY_COMPARE_WITH_TIMEOUT(session.Program, sim().model().editProgramData(1), 5000);
    }
    // The window is closed before the simulator rig is torn down. Closing it is also what ends a
    // compare that is still on.
    ~Rig()
    {
        if (window) window->close();
    }

    EditHistory& history() { return midi->history(); }
    CompareMode& compare() { return midi->compare(); }
    template<class T> T* find(const QString& name) { return window->findChild<T*>(name); }
    QAction* action(const char* name) { return find<QAction>(QLatin1String(name)); }
    QToolButton* button(const char* key)
    {
        auto* bar = find<QToolBar>(QStringLiteral("Toolbar1"));
        // A toolbar key such as "undo" names the action "Toolbar1_undo". widgetForAction then
        // gives the button that shows it, and the cast gives null if that widget is not a
        // QToolButton.
        return qobject_cast<QToolButton*>(bar->widgetForAction(action((QByteArray("Toolbar1_") + key).constData())));
    }
    // Reads the label named "stat_<i>". These tests read slot 0, which shows "COMPARE", and slot
    // 2, which shows the lock message.
    QString stat(int i) { return find<QLabel>(QStringLiteral("stat_%1").arg(i))->text(); }

    // Puts `dump` into the module's edit buffer of `channel` and has the editor receive it.
    void loadProgram(const SysexMessage& dump, int channel)
    {
        // The dump is retargeted to the one-based channel. For example, loadProgram(dump, 4)
        // writes the simulator's channel 5, which later checks read back with editProgram(5).
        midi->link().SendDump(dump.retargeted(opcode::EditProgramDump, channel + 1));
        // The spy has to exist before reselecting the row. Otherwise the programDecoded signal
        // that the reselect leads to could fire before anything is listening.
        QSignalSpy decoded(&session, &Session::programDecoded);
        window->reselectProgramRow(channel);
        QTRY_VERIFY_WITH_TIMEOUT(decoded.count() > 0, 5000);
        QCOMPARE(session.CurrentChannel, channel);
    }
    void keys(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        // The key goes to the focus widget, as a real key press would, and to the window itself
        // only when nothing has focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, mods);
    }
};

// Presses at the first y, moves through every later y with the left button held, and releases at
// the last y. ys must not be empty, and with one entry no move is sent.
void dragFader(Fader* f, const QList<int>& ys)
{
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(f->width() / 2, ys.first()));
    for (int i = 1; i < ys.size(); ++i) {
        const QPointF at(f->width() / 2, ys[i]);
        // The move events are built by hand so that each one carries the left button as held,
        // which makes the fader treat the whole sequence as one drag.
        QMouseEvent move(QEvent::MouseMove, at, f->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f, &move);
    }
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(f->width() / 2, ys.last()));
}

// Drags horizontally along y = 5 in steps of 3 px. For example, fromX 1 and toX 25 send moves at
// 4, 7, 10, 13, 16, 19, 22 and 25, then release at 25.
void dragLabel(QWidget* w, int fromX, int toX)
{
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(fromX, 5));
    for (int x = fromX + 3; x <= toX; x += 3) {
        const QPointF at(x, 5);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(toX, 5));
}

SysexMessage fixture(const char* file)
{
    return test_data::ReadDump(file);
}

// Where two program dumps differ, field by field, for a failure message.
QString programDifference(const SysexMessage& a, const SysexMessage& b)
{
    ProgramData pa, pb;
    if (!UnpackProgram(a, pa) || !UnpackProgram(b, pb)) return QStringLiteral("not two programs");
    QStringList out;
    // Each of the 4 sounds is compared field by field, and then its drum entries; DrumParams takes
    // the drum index before the sound index.
    for (int s = 0; s < 4; ++s) {
        for (int f = 0; f < kSoundFieldCount; ++f)
            if (pa.SoundParams[s][f] != pb.SoundParams[s][f])
                out << QStringLiteral("sound %1 field %2: %3 vs %4")
                           .arg(s)
                           .arg(f)
                           .arg(pa.SoundParams[s][f])
                           .arg(pb.SoundParams[s][f]);
        for (int d = 0; d < kDrumCount; ++d)
            for (int e = 0; e < kDrumEntryCount; ++e)
                if (pa.DrumParams[d][s][e] != pb.DrumParams[d][s][e])
                    out << QStringLiteral("sound %1 drum %2 entry %3: %4 vs %5")
                               .arg(s)
                               .arg(d)
                               .arg(e)
                               .arg(pa.DrumParams[d][s][e])
                               .arg(pb.DrumParams[d][s][e]);
    }
    if (pa.ProgramName != pb.ProgramName) out << QStringLiteral("name");
    if (pa.SoundTail != pb.SoundTail) out << QStringLiteral("tail");
    return out.join(QStringLiteral("; "));
}

// A window that records what keys reach it, as the computer-keyboard player would hear them.
class KeyListener : public QWidget {
public:
    int presses = 0;
    int releases = 0;

protected:
    // Ctrl, Shift and Alt pressed on their own do not count, so the modifiers around a key click
    // with modifiers never add to the counts. Meta is not excluded.
    static bool modifierOnly(const QKeyEvent* e)
    {
        return e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift || e->key() == Qt::Key_Alt;
    }
    void keyPressEvent(QKeyEvent* e) override { presses += modifierOnly(e) ? 0 : 1; }
    void keyReleaseEvent(QKeyEvent* e) override { releases += modifierOnly(e) ? 0 : 1; }
};

} // namespace

// Each slot builds its own Rig. The two slots ending in _data feed rows to the slot of the same
// name without that suffix.
class EditHistoryUiTest : public QObject {
    Q_OBJECT
private slots:
    void undoAllAndRedoAllLeaveTheModuleAsBeforeAndAfter();
    void undoCaptionsAndEntriesFollowTheHistory();
    void historyKeysWorkInAnyWindowAndNeverReachThePlayer();
    void eachWindowUndoesTheNewestStepOfWhatItShows_data();
    void eachWindowUndoesTheNewestStepOfWhatItShows();
    void compareOnAndOffLeavesTheModuleHoldingEachFixture_data();
    void compareOnAndOffLeavesTheModuleHoldingEachFixture();
    void compareLocksEditsAndUndo();
    void aChannelChangeWhileComparingSendsTheEditBackFirst();
    void shuttingDownWhileComparingSendsTheEditBack();
    void screenshots();
};

void EditHistoryUiTest::undoAllAndRedoAllLeaveTheModuleAsBeforeAndAfter()
{
    Rig rig;
    // Sound 2 a keyboard sound, sound 3 a drum set, whatever the program had: these switches are
    // steps too, and taking them back must give the module its old sounds again.
    for (int s : {1, 2}) {
        // A nonzero field 0 marks the sound as a drum set.
        const bool drum = rig.session.Program.SoundParams[s][0] != 0;
        // Clicking the type label toggles the sound's type. It is clicked only when the sound is
        // not already what this test wants: sound index 1 a keyboard sound and index 2 a drum set.
        if (drum != (s == 2))
            QTest::mouseClick(rig.find<PanelLabel>(QStringLiteral("sndtyp_%1").arg(s)), Qt::LeftButton);
    }
    // The module filled the switched sounds afresh: receive them, so the edit buffer knows them.
    {
        QSignalSpy decoded(&rig.session, &Session::programDecoded);
        // Reselecting the same row receives the program again. That also starts a fresh history,
        // which is why the check below expects nothing to undo even after the type switches.
        rig.window->reselectProgramRow(0);
        QTRY_VERIFY_WITH_TIMEOUT(decoded.count() > 0, 5000);
    }
    QCOMPARE(rig.session.ChannelProgramDump[0], rig.sim().editProgram(1));
    QVERIFY(!rig.history().canUndo(P));
    const SysexMessage before = rig.sim().editProgram(1);
    // From here on, no channel message may reach the module; the check after redo relies on this
    // clear.
    rig.sim().clearChannelMessages();

    int steps = 0;
    // Adds the steps the last gesture should have made to the running total and checks the history
    // holds exactly that many.
    auto expectSteps = [&](int added, const char* what) {
        steps += added;
        QCOMPARE(rig.history().undoCount(P), steps);
        qInfo("%s: %d step(s)", what, added);
    };
    // Five pointer positions in one drag make only one step.
    dragFader(rig.find<Fader>("sndvolVS_1"), {40, 50, 60, 70, 80});
    expectSteps(1, "level drag with its moves");
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(rig.find<widgets::ArrowButton>("sndpanL_1"), Qt::LeftButton);
    QTest::mouseClick(rig.find<widgets::ArrowButton>("sndpanR_1"), Qt::LeftButton);
    QTest::mouseClick(rig.find<widgets::ArrowButton>("sndpanR_1"), Qt::LeftButton);
    QTest::mouseClick(rig.find<widgets::ArrowButton>("sndpanR_1"), Qt::LeftButton);
    // Five arrow clicks give at least three steps, because clicks on an arrow already at its stop
    // add nothing. The total is then reset to the real count so the later checks stay exact.
    QVERIFY(rig.history().undoCount(P) >= steps + 3); // an arrow at its stop changes nothing
    steps = rig.history().undoCount(P);
    QTest::mouseClick(rig.find<PanelLabel>("sndout_1"), Qt::LeftButton);
    QTest::mouseClick(rig.find<PanelLabel>("sndbus_1"), Qt::LeftButton);
    expectSteps(2, "output and bus clicks");
    QTest::mouseClick(rig.find<PanelLabel>("sndkbmd_1"), Qt::LeftButton);
    auto* km = rig.find<QMenu>("mnuKM");
    QTRY_VERIFY(km->isVisible());
    // Picks the menu entry after the current key mode, wrapping at 3, so the choice always changes
    // the value. For example, mode 2 picks entry 0.
    const int keyMode = (rig.session.Program.SoundParams[1][17] + 1) % 3;
    km->actions().at(keyMode)->trigger();
    km->hide();
    expectSteps(1, "menu choice");
    dragLabel(rig.find<QWidget>("sndovlV_1"), 1, 25);
    expectSteps(1, "overlap drag");
    QTest::mouseClick(rig.find<widgets::Light>("sndenb_3"), Qt::LeftButton);
    expectSteps(1, "enable");
    QTest::mouseClick(rig.find<PanelLabel>("sndtyp_2"), Qt::LeftButton); // drum set -> keyboard
    QTest::mouseClick(rig.find<PanelLabel>("sndtyp_0"), Qt::LeftButton);
    expectSteps(2, "type switches");
    const SysexMessage after = rig.sim().editProgram(1);
    QVERIFY(after != before);
    QVERIFY(rig.action("mnuUndo")->isEnabled());

    rig.window->activateWindow();
    int undone = 0;
    // The loop stops at 100 presses so that a history that never empties ends the test instead of
    // hanging it. The number of presses must then equal the number of steps.
    while (rig.history().canUndo(P) && undone < 100) {
        rig.keys(Qt::Key_Z, Qt::ControlModifier);
        ++undone;
    }
    QCOMPARE(undone, steps);
    QVERIFY2(rig.sim().editProgram(1) == before, qPrintable(programDifference(rig.sim().editProgram(1), before)));
    QVERIFY(!rig.action("mnuUndo")->isEnabled());
    QCOMPARE(rig.action("mnuUndo")->text(), QStringLiteral("&Undo"));

    int redone = 0;
    while (rig.history().canRedo(P) && redone < 100) {
        // Redo alternates its two keys: even passes press Ctrl+Shift+Z and odd passes press
        // Ctrl+Y, so both bindings are exercised.
        rig.keys(redone % 2 ? Qt::Key_Y : Qt::Key_Z,
            redone % 2 ? Qt::ControlModifier : (Qt::ControlModifier | Qt::ShiftModifier));
        ++redone;
    }
    QCOMPARE(redone, steps);
    QVERIFY2(rig.sim().editProgram(1) == after, qPrintable(programDifference(rig.sim().editProgram(1), after)));
    // This message is shown if the clear above is followed by any channel message.
    QVERIFY2(rig.sim().channelMessages().empty(), "the history keys never reach the keyboard player");
    // The strip shows what undo and redo stored.
    QCOMPARE(rig.find<PanelLabel>("sndvol_1")->text(), QString::number(rig.session.Program.SoundParams[1][3]));
}

void EditHistoryUiTest::undoCaptionsAndEntriesFollowTheHistory()
{
    Rig rig;
    // The type switch is itself a step, so the history is cleared after it and the test starts
    // with nothing to undo or redo.
    if (rig.session.Program.SoundParams[1][0] != 0) QTest::mouseClick(rig.find<PanelLabel>("sndtyp_1"), Qt::LeftButton);
    rig.history().clear(P);
    QVERIFY(!rig.action("mnuUndo")->isEnabled());
    QVERIFY(!rig.action("mnuRedo")->isEnabled());
    QVERIFY(!rig.button("undo")->isEnabled());
    // The Edit menu sits right after File.
    const QList<QAction*> bar = rig.window->menuBar()->actions();
    QCOMPARE(bar.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(bar.at(1)->text(), QStringLiteral("&Edit"));

    dragFader(rig.find<Fader>("sndfxlVS_1"), {30, 60});
    // The main window shows program and mix: its captions say which of the two a step is in.
    QCOMPARE(rig.action("mnuUndo")->text(), QStringLiteral("&Undo Sound 2 FX Level (Program)"));
    QVERIFY(rig.button("undo")->isEnabled());
    QCOMPARE(rig.button("undo")->toolTip(), QStringLiteral("Undo Sound 2 FX Level (Program)"));
    QTest::mouseClick(rig.button("undo"), Qt::LeftButton);
    QCOMPARE(rig.action("mnuRedo")->text(), QStringLiteral("&Redo Sound 2 FX Level (Program)"));
    // Only one step exists, so once it is undone there is nothing left to undo.
    QVERIFY(!rig.action("mnuUndo")->isEnabled());
    rig.action("mnuRedo")->trigger();
    QCOMPARE(rig.action("mnuUndo")->text(), QStringLiteral("&Undo Sound 2 FX Level (Program)"));

    // A new program is a new history.
    rig.loadProgram(fixture("edit-program-raveknave.syx"), 2);
    QVERIFY(!rig.action("mnuUndo")->isEnabled());
    QVERIFY(!rig.action("mnuRedo")->isEnabled());
}

void EditHistoryUiTest::historyKeysWorkInAnyWindowAndNeverReachThePlayer()
{
    Rig rig;
    rig.session.CurrentSound = 0;
    // Each value is raised by one and wraps at 100 or 7, so it always differs from the current one
    // (99 becomes 0). Each sender call adds one step.
    rig.session.Send->SetSoundParam(3, (rig.session.Program.SoundParams[0][3] + 1) % 100);
    rig.session.Send->SetSoundParam(4, (rig.session.Program.SoundParams[0][4] + 1) % 7);
    QCOMPARE(rig.history().undoCount(P), 2);

    KeyListener other;
    // The window gets the same history shortcuts as the editor's own windows, bound to the program
    // buffer.
    InstallEditShortcuts(&other, rig.session, P);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The sequence below runs the count 2 → 1 (undo), → 2 (redo), → 0 (two undos), → 1 (Ctrl+Y
    // redo). None of these keys may reach the listener.
    QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.history().undoCount(P), 1);
    QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.history().undoCount(P), 0);
    QTest::keyClick(&other, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rig.history().undoCount(P), 1);
    QCOMPARE(other.presses, 0);
    QCOMPARE(other.releases, 0);
    QTest::keyClick(&other, Qt::Key_Z); // a plain Z is the player's
    // Ctrl+Alt+Z is not bound, so it and the plain Z both reach the listener as presses, and the
    // history stays at 1.
    QTest::keyClick(&other, Qt::Key_Z, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(other.presses, 2);
    QCOMPARE(rig.history().undoCount(P), 1);
}

void EditHistoryUiTest::eachWindowUndoesTheNewestStepOfWhatItShows_data()
{
    QTest::addColumn<bool>("panFirst"); // the main window's pan edit came before the sound window's
    QTest::addColumn<QString>("window"); // where Ctrl+Z is pressed
    QTest::addColumn<bool>("panUndone"); // else the sound edit is undone
    // The rows cover the main window with either edit newest, the sound window, and the mix tools.
    // Each window undoes the newest step of what it shows: the main window shows both program and
    // mix, the sound window shows only the program, and the mix tools show only the mix.
    QTest::newRow("sound then pan, main window: the pan") << false << "oxmain" << true;
    QTest::newRow("pan then sound, main window: the sound") << true << "oxmain" << false;
    QTest::newRow("sound then pan, sound window: the sound") << false << "SoundA" << false;
    QTest::newRow("pan then sound, mix tools: the pan") << true << "oxmix" << true;
}

void EditHistoryUiTest::eachWindowUndoesTheNewestStepOfWhatItShows()
{
    QFETCH(bool, panFirst);
    QFETCH(QString, window);
    QFETCH(bool, panUndone);
    Rig rig;
    // Session channel 3 is the one the captions call "Chn 4", and it is the simulator's channel 4.
    constexpr int channel = 3;
    constexpr int wheelField = 11;
    rig.loadProgram(fixture("edit-program-antiquepno.syx"), channel);
    QCOMPARE(rig.session.Program.SoundParams[0][0], 0); // sound 1 a keyboard sound
    // Sound 1's window (Ctrl+F1) and the mix tools (a click on the channel's volume), as a person opens them.
    rig.window->actionFor(window_key::EditSound1)->trigger();
    QWidget* sound = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QStringLiteral("SoundA")) sound = w;
    QVERIFY(sound);
    auto* volume = rig.find<widgets::StripList>(QStringLiteral("C_MixVol"));
    QTest::mouseClick(volume, Qt::LeftButton, {}, volume->rowRect(channel).center());
    auto* tools = rig.find<QWidget>(QStringLiteral("oxmix"));
    QVERIFY(tools && tools->isVisible());
    QCOMPARE(rig.session.CurrentChannel, channel);

    const int wheel = rig.session.Program.SoundParams[0][wheelField];
    const int pan = rig.session.Mix.MixChannel[channel][mix_field::Pan];
    const int newPan = pan == 6 ? 5 : 6; // ">3", or ">2" where it is ">3" already
    // Clicking the sound window's control for field 11 raises that field by one, as the check
    // after both edits confirms.
    auto editSound = [&] { QTest::mouseClick(sound->findChild<QWidget*>(QStringLiteral("SndR_11")), Qt::LeftButton); };
    auto editPan = [&] {
        auto* pans = rig.find<widgets::StripList>(QStringLiteral("C_MixPar_1"));
        QTest::mouseClick(pans, Qt::LeftButton, {}, pans->rowRect(channel).center());
        // The pan menu lists the pan values in order, so the action at index newPan sets that
        // value.
        auto* menu = rig.find<QMenu>(QStringLiteral("mnuPan"));
        QTRY_VERIFY(menu->isVisible());
        menu->actions().at(newPan)->trigger();
        menu->hide();
    };
    if (panFirst) {
        editPan();
        editSound();
    } else {
        editSound();
        editPan();
    }
    QCOMPARE(rig.session.Program.SoundParams[0][wheelField], wheel + 1);
    QCOMPARE(int(rig.sim().model().editMixData().MixChannel[channel][mix_field::Pan]), newPan);
    QCOMPARE(rig.action("mnuUndo")->text(),
        panFirst ? QStringLiteral("&Undo Sound 1 Pitch Wheel Mod (Program)") : QStringLiteral("&Undo Chn 4 Pan (Mix)"));

    std::vector<SysexMessage> sent;
    // From this point every byte meant for the module is recorded message by message and still
    // passed on to the simulator. As a result, only what the undo sends is captured.
    rig.midi->simulatorBackend().setModuleSink([&](const std::vector<std::uint8_t>& bytes) {
        for (const SysexMessage& m : SplitSysex(bytes))
            sent.push_back(m);
        rig.sim().receive(bytes);
    });
    // The row's window name chooses the target: "oxmain" is the main window, "SoundA" the sound
    // window, and anything else the mix tools.
    QWidget* target = window == QStringLiteral("oxmain") ? rig.window.get()
                    : window == QStringLiteral("SoundA") ? sound
                                                          : tools;
    // Ctrl+Z goes to the window a person is working in: the active one.
    target->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), target);
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    // Undoing sends exactly one message, which puts back the old value of whichever edit was
    // newest in the target window.
    const SysexMessage expected = panUndone ? *MixParamMessage(channel, mix_field::Pan, pan)
                                            : *SoundParamMessage(channel, 0, wheelField, wheel);
    QCOMPARE(sent, std::vector<SysexMessage> {expected});
    // The other edit stays where it was put, in the editor and in the module.
    QCOMPARE(int(rig.sim().model().editMixData().MixChannel[channel][mix_field::Pan]), panUndone ? pan : newPan);
    QCOMPARE(int(rig.sim().model().editProgramData(channel + 1).SoundParams[0][wheelField]),
        panUndone ? wheel + 1 : wheel);
    // The strip's pan cell text is found by index in this list. For example, pan 6 shows ">3" and
    // pan 5 shows ">2".
    QCOMPARE(rig.find<widgets::StripList>(QStringLiteral("C_MixPar_1"))->text(channel),
        QStringLiteral("3<,2<,1<,><,>1,>2,>3,PR").split(QLatin1Char(',')).at(panUndone ? pan : newPan));
    // The main window's entry names what its Ctrl+Z would take back now.
    QCOMPARE(rig.action("mnuUndo")->text(),
        panUndone ? QStringLiteral("&Undo Sound 1 Pitch Wheel Mod (Program)") : QStringLiteral("&Undo Chn 4 Pan (Mix)"));
}

void EditHistoryUiTest::compareOnAndOffLeavesTheModuleHoldingEachFixture_data()
{
    QTest::addColumn<QString>("file");
    for (const char* f : test_data::kRealDumps)
        QTest::newRow(f) << QString::fromLatin1(f);
}

void EditHistoryUiTest::compareOnAndOffLeavesTheModuleHoldingEachFixture()
{
    QFETCH(QString, file);
    Rig rig;
    // The fixture is retargeted to one-based channel 5 and loaded into session channel 4, so its
    // stored dump can be compared byte for byte.
    const SysexMessage dump = fixture(file.toLatin1().constData()).retargeted(opcode::EditProgramDump, 5);
    rig.loadProgram(dump, 4);
    QCOMPARE(rig.session.ChannelProgramDump[4], dump);
    QVERIFY(rig.button("compare")->isEnabled());
    QVERIFY(!rig.button("compare")->isChecked());

    QTest::mouseClick(rig.button("compare"), Qt::LeftButton);
    QVERIFY(rig.compare().isOn());
    QVERIFY(rig.button("compare")->isChecked());
    QVERIFY(rig.action("mnuCompare")->isChecked());
    QCOMPARE(rig.stat(0), QStringLiteral("COMPARE"));
    // Nothing was edited, so while compare is on the module holds the stored dump itself.
    QCOMPARE(rig.sim().editProgram(5), dump);

    rig.action("mnuCompare")->trigger();
    QVERIFY(!rig.compare().isOn());
    QVERIFY(!rig.button("compare")->isChecked());
    QCOMPARE(rig.stat(0), QString());
    // The dumps are compared as hex so that a failure prints readable bytes.
    QCOMPARE(QString::fromStdString(rig.sim().editProgram(5).toHex()), QString::fromStdString(dump.toHex()));
    ProgramData shown;
    QVERIFY(UnpackProgram(dump, shown));
    QCOMPARE(rig.session.Program, shown);
}

void EditHistoryUiTest::compareLocksEditsAndUndo()
{
    Rig rig;
    rig.loadProgram(fixture("edit-program-purestereo.syx"), 4);
    // The keyboard-type switch and the drag below leave the history with one step after the
    // switch, which is the count the lock checks expect.
    if (rig.session.Program.SoundParams[1][0] != 0) QTest::mouseClick(rig.find<PanelLabel>("sndtyp_1"), Qt::LeftButton);
    dragFader(rig.find<Fader>("sndvolVS_1"), {20, 90});
    const SysexMessage edited = rig.sim().editProgram(5);
    const ProgramData editBuffer = rig.session.Program;
    QVERIFY(rig.action("mnuUndo")->isEnabled());

    QTest::mouseClick(rig.button("compare"), Qt::LeftButton);
    QVERIFY(rig.compare().isOn());
    // With compare on, the module holds the stored dump instead of the edited one.
    QVERIFY(rig.sim().editProgram(5) != edited);
    QVERIFY(!rig.window->programStrip()->isEnabled());
    QVERIFY(!rig.action("mnuUndo")->isEnabled());
    QVERIFY(!rig.button("undo")->isEnabled());
    // The simulator's count of applied edits must not change while compare is on.
    const int editsBefore = rig.sim().model().appliedEdits();

    // The strip takes no clicks; the senders refuse whatever else tries; the keys do nothing.
    QTest::mouseClick(rig.find<widgets::ArrowButton>("sndpanL_1"), Qt::LeftButton);
    dragFader(rig.find<Fader>("sndvolVS_1"), {90, 20});
    rig.session.CurrentSound = 1;
    rig.session.Send->SetSoundParam(18, 5);
    QCOMPARE(rig.stat(2), QStringLiteral("Compare is on - edits are locked"));
    rig.keys(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rig.sim().model().appliedEdits(), editsBefore);
    QCOMPARE(rig.session.Program, editBuffer);
    // The attempted undo left the single drag step in place.
    QCOMPARE(rig.history().undoCount(P), 1);

    QTest::mouseClick(rig.button("compare"), Qt::LeftButton);
    QVERIFY(!rig.compare().isOn());
    // Turning compare off sends the edited program back to the module.
    QCOMPARE(rig.sim().editProgram(5), edited);
    QVERIFY(rig.window->programStrip()->isEnabled());
    QVERIFY(rig.action("mnuUndo")->isEnabled());

    // Without a whole dump stored for the channel there is nothing to compare with.
    rig.session.ChannelProgramDump[4] = SysexMessage();
    // The Edit menu's aboutToShow is what refreshes the enabled states. It is emitted by hand here
    // because the menu is not opened.
    emit rig.window->findChild<QMenu*>("mnuEdit")->aboutToShow();
    QVERIFY(!rig.action("mnuCompare")->isEnabled());
    QVERIFY(!rig.button("compare")->isEnabled());
}

void EditHistoryUiTest::aChannelChangeWhileComparingSendsTheEditBackFirst()
{
    Rig rig;
    rig.loadProgram(fixture("edit-program-4drawrock.syx"), 4);
    rig.session.CurrentSound = 0;
    rig.session.Send->SetSoundParam(4, (rig.session.Program.SoundParams[0][4] + 1) % 7);
    const SysexMessage edited = rig.sim().editProgram(5);
    QTest::mouseClick(rig.button("compare"), Qt::LeftButton);
    QVERIFY(rig.compare().isOn());

    QSignalSpy decoded(&rig.session, &Session::programDecoded);
    // The channel change ends compare at once, which is checked without waiting, and the edited
    // program is back in channel 5 before the new channel's program arrives.
    rig.window->reselectProgramRow(1);
    QVERIFY(!rig.compare().isOn());
    QCOMPARE(rig.sim().editProgram(5), edited);
    QCOMPARE(rig.stat(0), QString());
    QTRY_VERIFY_WITH_TIMEOUT(decoded.count() > 0, 5000);
    QCOMPARE(rig.session.CurrentChannel, 1);
    // Session channel 1 is the simulator's channel 2.
    QCOMPARE(rig.session.Program, rig.sim().model().editProgramData(2));
    QVERIFY(rig.window->programStrip()->isEnabled());
}

void EditHistoryUiTest::shuttingDownWhileComparingSendsTheEditBack()
{
    Rig rig;
    rig.loadProgram(fixture("edit-program-antiquepno.syx"), 4);
    rig.session.CurrentSound = 2;
    // The value read from field 120 of sound index 2 is flipped between 0 and 1, so the send
    // always changes it.
    rig.session.Send->SetSoundEnable(4, 2, rig.session.Program.SoundParams[2][120] ? 0 : 1);
    const SysexMessage edited = rig.sim().editProgram(5);
    rig.action("mnuCompare")->trigger();
    QVERIFY(rig.compare().isOn());
    // Closing the window while compare is on must end compare and leave the edited program in the
    // module.
    rig.window->close();
    QVERIFY(!rig.compare().isOn());
    QCOMPARE(rig.sim().editProgram(5), edited);
}

void EditHistoryUiTest::screenshots()
{
    Rig rig;
    rig.loadProgram(fixture("edit-program-purestereo.syx"), 4);
    rig.session.CurrentSound = 0;
    rig.session.Send->SetSoundParam(3, 90);
    // Images of the main window are saved while editing and while compare is on. The Edit menu is
    // saved with compare on and again with it off.
    rig.window->resize(rig.window->width(), 700);
    rig.window->grab().save("/tmp/history-main-editing.png");
    QTest::mouseClick(rig.button("compare"), Qt::LeftButton);
    QVERIFY(rig.compare().isOn());
    rig.window->grab().save("/tmp/history-main-compare.png");
    // The same at twice the pixel density.
    QPixmap twice(rig.window->size() * 2);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::transparent);
    rig.window->render(&twice);
    twice.save("/tmp/history-main-compare@2.png");
    auto* edit = rig.find<QMenu>("mnuEdit");
    edit->popup(rig.window->mapToGlobal(QPoint(40, 20)));
    QTRY_VERIFY(edit->isVisible());
    edit->grab().save("/tmp/history-edit-menu-compare.png");
    edit->hide();
    // Compare is switched off before the second menu image, so that image shows the menu's normal
    // state.
    rig.action("mnuCompare")->trigger();
    edit->popup(rig.window->mapToGlobal(QPoint(40, 20)));
    QTRY_VERIFY(edit->isVisible());
    edit->grab().save("/tmp/history-edit-menu.png");
    QPixmap menuTwice(edit->size() * 2);
    menuTwice.setDevicePixelRatio(2);
    menuTwice.fill(Qt::transparent);
    edit->render(&menuTwice);
    menuTwice.save("/tmp/history-edit-menu@2.png");
    edit->hide();
}

// Creates the application object and runs every private slot of the test class in order.
QTEST_MAIN(EditHistoryUiTest)
#include "edit_history_ui_test.moc"
