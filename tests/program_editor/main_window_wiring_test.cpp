// The main window's side of the sub-editors: "&Modulation" opens the matrix, their keys reach the
// keyboard player, a sound switched back to a keyboard sound closes them.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "codec/wave_names.h"
#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "program_editor/envelope_editor.h"
#include "program_editor/modulation_window.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sub_editors.h"
#include "program_editor/tracking_generator_window.h"
#include "program_editor/wave_select_window.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/panel_label.h"

using namespace tonesmith;

// Each test builds the full main window on a simulated MIDI setup and waits up to five seconds for
// channel 0's program dump before clicking anything.
class MainWindowWiringTest : public QObject {
    Q_OBJECT
private slots:
    // A sound window's envelope graphs and its "Modulation" button open the sub-editors, on the
    // sound the window shows.
    void soundWindowOpensItsSubEditors()
    {
        // The simulator rig owns the session and the MIDI system that the window is built on.
        test::SimulatorRig rig;
        Session& session = rig.session;
        session.Settings.ModelChoice = "2";
        rig.start(3);
        MidiSystem& midi = *rig.midi;
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        // Messages meant for the user go to an empty sink, so no dialog blocks the test.
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        // The controls show program data only after this dump has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(session.ChannelProgramDump[0].size() > 0, 5000);
        // The scan runs from 3 down to 0, so the lowest-numbered keyboard sound (type 0) wins; the
        // test is skipped when there is none.
        int keyboardSound = -1;
        for (int s = 3; s >= 0; --s)
            if (session.Program.SoundParams[s][0] == 0) keyboardSound = s;
        if (keyboardSound < 0) QSKIP("the simulator's first program has no keyboard sound");

        // The edit actions are indexed by sound number.
        const QString keys[4] = {window_key::EditSound1, window_key::EditSound2, window_key::EditSound3,
                                 window_key::EditSound4};
        window->actionFor(keys[keyboardSound])->trigger();
        QWidget* sound = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("Sound%1").arg(QChar('A' + keyboardSound))) sound = w;
        QVERIFY(sound);
        // The sub-editors object is found by object name on the main window.
        auto* subs = window->findChild<SoundSubEditors*>(QStringLiteral("SoundSubEditors"));

        // "enva" is the amp envelope graph. Clicking it builds the amp editor, which is why
        // envelopeBuilt is checked afterwards.
        QWidget* amp = sound->findChild<QWidget*>(QStringLiteral("enva"));
        QVERIFY(amp);
        QTest::mouseClick(amp, Qt::LeftButton);
        QVERIFY(subs->envelopeBuilt(envelope::Kind::Amp));
        EnvelopeEditor* editor = subs->envelopeEditor(envelope::Kind::Amp);
        QVERIFY(editor->isVisible());
        // The session's active sub-editor number is expected to be 12 after the amp editor opens.
        QCOMPARE(session.ActiveSubEditor, 12);
        // The title carries the 1-based sound number.
        QVERIFY(editor->windowTitle().contains(QString::number(keyboardSound + 1)));

        // "SSPanel2" is the modulation button and must be enabled for a keyboard sound.
        auto* modulation = sound->findChild<QWidget*>(QStringLiteral("SSPanel2"));
        QVERIFY(modulation && modulation->isEnabled());
        QTest::mouseClick(modulation, Qt::LeftButton);
        QVERIFY(subs->matrix()->isVisible());
    }

    // The strip's wave panel opens the wave select window, whose picks show in the strip; its
    // right button the sound menu "Main"; the sound window's generator preview the generator.
    void stripAndSoundWindowOpenWaveSelectAndGenerator()
    {
        test::SimulatorRig rig;
        Session& session = rig.session;
        session.Settings.ModelChoice = "2";
        rig.start(3);
        MidiSystem& midi = *rig.midi;
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(session.ChannelProgramDump[0].size() > 0, 5000);
        int k = -1;
        for (int s = 3; s >= 0; --s)
            if (session.Program.SoundParams[s][0] == 0) k = s;
        if (k < 0) QSKIP("the simulator's first program has no keyboard sound");
        auto* subs = window->findChild<SoundSubEditors*>(QStringLiteral("SoundSubEditors"));

        // "sndgrp_<k>" is the wave panel in the program strip for sound k.
        auto* wave = window->findChild<widgets::PanelLabel*>(QStringLiteral("sndgrp_%1").arg(k));
        QVERIFY(wave);
        QTest::mouseClick(wave, Qt::LeftButton);
        WaveSelectWindow* select = subs->waveSelect();
        QVERIFY(select->isVisible());
        // The title shows the 1-based sound number.
        QCOMPARE(select->windowTitle(), QStringLiteral("WAVE SELECT (Sound %1)").arg(k + 1));
        auto* voices = select->findChild<QListWidget*>(QStringLiteral("SVlist"));
        const int group = session.Program.SoundParams[k][1];
        // This picks row 3 when the list has more than three rows and voice 3 is not already set,
        // otherwise row 1. For example, a long list with voice 3 set gives row 1.
        const int voice = voices->count() > 3 && session.Program.SoundParams[k][2] != 3 ? 3 : 1;
        // The row is scrolled into view first, so the click at its rectangle's centre lands on it.
        voices->scrollToItem(voices->item(voice));
        QTest::mouseClick(voices->viewport(), Qt::LeftButton, {}, voices->visualItemRect(voices->item(voice)).center());
        QCOMPARE(int(session.Program.SoundParams[k][2]), voice);
        // The strip shows the voice name for the sound's group, followed by one space.
        QCOMPARE(wave->text(), QString::fromStdString(KeyboardVoiceName(group, voice)) + " ");
        QVERIFY(session.Player);
        // The X key typed into the select window reaches the keyboard player: one key is held on
        // press and none after release.
        QTest::keyPress(select, Qt::Key_X);
        QCOMPARE(session.Player->heldCount(), 1);
        QTest::keyRelease(select, Qt::Key_X);
        QCOMPARE(session.Player->heldCount(), 0);

        // A right click on the same panel opens the "Main" menu of the SoundMenus object named
        // "menu1".
        QTest::mouseClick(wave, Qt::RightButton);
        auto* menus = window->findChild<SoundMenus*>(QStringLiteral("menu1"));
        QVERIFY(menus);
        QTRY_VERIFY(menus->Main()->isVisible());
        // The action is found by its object name as spelled here, and its text names the 1-based
        // sound.
        QCOMPARE(menus->findChild<QAction*>(QStringLiteral("mnuInitilize"))->text(),
                 QStringLiteral("Initialize Sound %1").arg(k + 1));
        menus->Main()->hide();

        const QString keys[4] = {window_key::EditSound1, window_key::EditSound2, window_key::EditSound3,
                                 window_key::EditSound4};
        window->actionFor(keys[k])->trigger();
        QWidget* sound = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("Sound%1").arg(QChar('A' + k))) sound = w;
        QVERIFY(sound);
        // "points" is the generator preview in the sound window; clicking it opens the tracking
        // generator for the same sound.
        QTest::mouseClick(sound->findChild<QWidget*>(QStringLiteral("points")), Qt::LeftButton);
        TrackingGeneratorWindow* generator = subs->generator();
        QVERIFY(generator->isVisible());
        QCOMPARE(generator->windowTitle(), QStringLiteral("TRACK GENERATOR (Snd %1)").arg(k + 1));
        // The active sub-editor number is expected to become 9.
        QCOMPARE(session.ActiveSubEditor, 9);
    }

    void modulationEntryOpensTheMatrix()
    {
        test::SimulatorRig rig;
        Session& session = rig.session;
        session.Settings.ModelChoice = "2";
        rig.start(3);
        MidiSystem& midi = *rig.midi;
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(session.ChannelProgramDump[0].size() > 0, 5000);

        QAction* entry = window->actionFor(window_key::Modulation);
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("&Modulation"));
        QVERIFY(entry->isEnabled());
        auto* subs = window->findChild<SoundSubEditors*>(QStringLiteral("SoundSubEditors"));
        QVERIFY(subs);
        // The matrix does not exist until the entry is first used.
        QVERIFY(!subs->matrixBuilt());  // built on first use
        entry->trigger();
        ModulationWindow* m = subs->matrix();
        QVERIFY(m->isVisible());
        QCOMPARE(m->windowTitle(), QStringLiteral("Sound Modulation Matrix"));

        // Keys typed in the matrix play the module; Esc hides it.
        ModuleSimulator& sim = midi.simulator();
        // Clearing the simulator's channel messages makes the counts below start from zero.
        sim.clearChannelMessages();
        QTest::keyClick(m, Qt::Key_X);
        // One key click gives two messages, a press and a release, and leaves nothing sounding.
        QCOMPARE(sim.channelMessages().size(), std::size_t(2));
        QCOMPARE(sim.soundingCount(), 0);
        // With Ctrl held, the key sends nothing, so the count stays at 2.
        QTest::keyClick(m, Qt::Key_X, Qt::ControlModifier);  // Ctrl alone never plays
        QCOMPARE(sim.channelMessages().size(), std::size_t(2));
        // Status field 2 reports the last note played.
        QCOMPARE(window->statusText(2), QStringLiteral("Play Chn. 1 Key: C 3 Vel: 100"));
        // A window that hands its keys on through the main window's signals: Shift+1 as typed
        // ("!") and released ("1") is one pad, on and off.
        session.DrumKit.notes[0] = 36;
        session.DrumKit.notes[9] = 45;
        session.DrumKit.channels[0] = 9;
        // The key goes down as "!" with Shift and comes up as "1" with no modifier, yet the last
        // message must be the note-off for note 45.
        emit window->playerKeyDown(Qt::Key_Exclam, Qt::ShiftModifier);
        emit window->playerKeyUp(Qt::Key_1, Qt::NoModifier);
        // The expected message is a MIDI note-off (high nibble 8, channel nibble 9) for note 45
        // with velocity 0.
        QCOMPARE(sim.channelMessages().back(), (std::vector<std::uint8_t>{0x89, 45, 0}));
        QCOMPARE(sim.soundingCount(), 0);
        // F2 in the matrix shows the piano, as "Mouse Piano" and "S&how Piano" do.
        QVERIFY(window->actionFor(window_key::Piano)->isEnabled());
        // F2 typed into the matrix shows the "piano" widget.
        QTest::keyClick(m, Qt::Key_F2);
        auto* keyboard = window->findChild<QWidget*>(QStringLiteral("piano"));
        QVERIFY(keyboard && keyboard->isVisible());
        keyboard->hide();
        // The toolbar's piano button must show the same widget again.
        auto* pianoButton = window->findChild<QAction*>(QStringLiteral("Toolbar1_piano"));
        QVERIFY(pianoButton && pianoButton->isEnabled());
        pianoButton->trigger();
        QVERIFY(keyboard->isVisible());
        keyboard->hide();
        // The sound window's section menu: "S&how Piano".
        auto* sndx = window->findChild<QMenu*>(QStringLiteral("sndx"));
        auto* showPiano = window->findChild<QAction*>(QStringLiteral("mnuShowPiano"));
        QVERIFY(sndx && showPiano);
        // Emitting aboutToShow lets the menu update its actions, and "mnuShowPiano" is enabled by
        // then.
        emit sndx->aboutToShow();
        QVERIFY(showPiano->isEnabled());
        showPiano->trigger();
        QVERIFY(keyboard->isVisible());
        keyboard->hide();
        // Showing the piano three times left no note sounding.
        QCOMPARE(sim.soundingCount(), 0);

        // A sound switched from drum set to keyboard sound in the program strip closes the editors.
        int drum = -1;
        // The loop keeps the last sound whose type is not 0.
        for (int s = 0; s < 4; ++s)
            if (session.Program.SoundParams[s][0] != 0) drum = s;
        // If every sound is a keyboard sound, clicking sound 0's type label makes it a drum set
        // first.
        if (drum < 0) {
            auto* type0 = window->findChild<widgets::PanelLabel*>(QStringLiteral("sndtyp_0"));
            QTest::mouseClick(type0, Qt::LeftButton);  // to a drum set first
            drum = 0;
        }
        // The current sound is chosen to differ from the drum sound. The amp editor is opened only
        // when that sound is a keyboard sound.
        session.CurrentSound = drum == 0 ? 1 : 0;
        if (session.Program.SoundParams[session.CurrentSound][0] == 0) subs->openEnvelope(envelope::Kind::Amp);
        entry->trigger();
        QVERIFY(m->isVisible());
        auto* type = window->findChild<widgets::PanelLabel*>(QStringLiteral("sndtyp_%1").arg(drum));
        // Clicking the drum sound's type label turns it into a keyboard sound (type 0), which must
        // hide the matrix and, if it was built, the amp editor.
        QTest::mouseClick(type, Qt::LeftButton);  // DM -> KBD
        QCOMPARE(int(session.Program.SoundParams[drum][0]), 0);
        QVERIFY(!m->isVisible());
        if (subs->envelopeBuilt(envelope::Kind::Amp)) QVERIFY(!subs->envelopeEditor(envelope::Kind::Amp)->isVisible());
    }
};

QTEST_MAIN(MainWindowWiringTest)
#include "main_window_wiring_test.moc"
