// The player's key filter on a window and the on-screen keyboard, driven as a person would,
// against the simulated module.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "midi/midi_system.h"
#include "perform/key_codes.h"
#include "perform/key_player.h"
#include "perform/piano_window.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Notes from the computer keys go to CurrentChannel 1 (status 0x91), the on-screen keyboard plays
// on PlayChannel 4 (0x94), and every pad plays on channel 9 (0x99), with note 36+i as in the other
// test.
struct Rig : test::SimulatorRig {
    std::unique_ptr<KeyPlayer> player;

    Rig() : SimulatorRig(Folder::None)
    {
        session.Settings.SysexInEnabled = false; // playing only sends
        session.Settings.OutPort = 0;
        start(1);
        player = std::make_unique<KeyPlayer>(session);
        session.CurrentChannel = 1;
        session.PlayChannel = 4;
        for (int i = 0; i < kDrumPadCount; ++i) {
            session.DrumKit.notes[i] = static_cast<std::int16_t>(36 + i);
            session.DrumKit.channels[i] = 9;
        }
    }
    // Returns the logged messages and clears the log, so each comparison sees only what was sent
    // since the previous take.
    std::vector<Bytes> take()
    {
        auto out = sim().channelMessages();
        sim().clearChannelMessages();
        return out;
    }
};

// Builds the key event by hand because QTest::keyClick cannot set the auto-repeat flag or a native
// scan code. The native virtual key and native modifiers are 0, and sendEvent delivers the event
// synchronously, so its messages are logged before the next line runs.
void sendKey(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString& text,
             bool autoRepeat = false, quint32 scanCode = 0)
{
    QKeyEvent e(type, key, mods, scanCode, 0, 0, text, autoRepeat);
    QApplication::sendEvent(to, &e);
}

// Point to press for key k: the centre of a black key, or a spot near the bottom of a white one.
QPoint centre(PianoKeys* keys, int k)
{
    const QRect r = keys->keyRect(k);
    // Low on a white key, so the black keys beside it are not hit.
    return PianoKeys::isBlack(k) ? r.center() : QPoint(r.center().x(), r.bottom() - 4);
}

}  // namespace

// QtTest runs each private slot as one test; each slot builds its own Rig and window.
class PianoTest : public QObject {
    Q_OBJECT
private slots:
    void filterHandsKeysToThePlayer();
    void filterFindsDigitsByPosition();
    void windowLosingFocusReleasesHeldKeys();
    void dragPlaysEachKeyOnceAndReleasesAll();
    void keysAboveNote127AreInactive();
    void captionsAndSliders();
    void alwaysOnTopAndKeys();
    void externalNotesShowInASecondColour();
    void screenshotWithExternalNotes();
};

void PianoTest::filterHandsKeysToThePlayer()
{
    Rig rig;
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->setObjectName("field");
    // Installs the player's key filter on the whole window, so keys sent to the window reach the
    // player unless a focused child such as the text field uses them.
    InstallPlayerKeys(&window, rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A click is a press and a release: note 60 on channel 1, then its note-off (0x81).
    QTest::keyClick(&window, Qt::Key_X);
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x91, 60, 100}, {0x81, 60, 0}}));
    QTest::keyClick(field, Qt::Key_X);
    QCOMPARE(field->text(), QStringLiteral("x"));
    QVERIFY2(rig.take().empty(), "a text field keeps its keys");
    // Ctrl with X, Z or Y, and Ctrl+Shift+Z, send nothing and leave the base note at 60, so none
    // of them is read as an octave or note key.
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(rig.take().empty(), "Ctrl alone and the history keys never reach the player");
    QCOMPARE(rig.session.KeyBaseNote, 60);
    // Ctrl+Shift+X, by contrast, does reach the player, and its click sends a note-on and a
    // note-off.
    QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(rig.take().size(), std::size_t(2));

    // Auto-repeat: one press, then repeated release/press pairs, then the real release.
    sendKey(&window, QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    // Three auto-repeated release/press pairs in between still yield a single note-on and a single
    // note-off for D, which is base 60 + 1 = 61.
    for (int i = 0; i < 3; ++i) {
        sendKey(&window, QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, "d", true);
        sendKey(&window, QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d", true);
    }
    sendKey(&window, QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, "d");
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x91, 61, 100}, {0x81, 61, 0}}));

    // keypad + raises the velocity by 5, from 100 to 105, and sounds nothing.
    QTest::keyClick(&window, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(rig.session.KeyVelocity, 105);
    QCOMPARE(rig.sim().soundingCount(), 0);
}

void PianoTest::filterFindsDigitsByPosition()
{
    Rig rig;
    QWidget window;
    InstallPlayerKeys(&window, rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A US layout without position: Shift+1 types "!" and is released as "1" after Shift.
    SetPlayerNativeKeys(NativeKeys::None);
    // The press is reported as "!" with Shift and the release as "1" without it. Both must resolve
    // to key 1 so the release stops the note the shifted press started: note 45, which is pad 10's
    // note on channel 9.
    sendKey(&window, QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
    sendKey(&window, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, "1");
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x99, 45, 100}, {0x89, 45, 0}}));

    // Another layout on X11: Shift+7 types "/", the key is still the seventh of the row.
    SetPlayerNativeKeys(NativeKeys::Xkb);
    // The press reports Slash and the release reports 7, but both carry scan 16, and the position
    // decides. The expected note is 51, the last pad's note.
    sendKey(&window, QEvent::KeyPress, Qt::Key_Slash, Qt::ShiftModifier, "/", false, 16);
    sendKey(&window, QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7", false, 16);
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x99, 51, 100}, {0x89, 51, 0}}));
    // Scan 18 is the key '9' by position (see KeyAtPosition), so Key_9 and ParenLeft name the same
    // key, and Shift gives note 51 again.
    sendKey(&window, QEvent::KeyPress, Qt::Key_9, Qt::ShiftModifier, "(", false, 18);
    sendKey(&window, QEvent::KeyRelease, Qt::Key_ParenLeft, Qt::ShiftModifier, "(", false, 18);
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x99, 51, 100}, {0x89, 51, 0}}));
    // The native key kind is set for the whole program, not for this window, so it is put back to
    // None for the tests that follow.
    SetPlayerNativeKeys(NativeKeys::None);
    QCOMPARE(rig.sim().soundingCount(), 0);
}

void PianoTest::windowLosingFocusReleasesHeldKeys()
{
    Rig rig;
    QWidget window;
    InstallPlayerKeys(&window, rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    sendKey(&window, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    sendKey(&window, QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3");
    QCOMPARE(rig.sim().soundingCount(), 2);
    // Deactivating the window must release the two held keys, the note and the pad, in the module
    // and in the player.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    QCOMPARE(rig.sim().soundingCount(), 0);
    QCOMPARE(rig.player->heldCount(), 0);
    rig.take();
    // The real release of X arrives after its note was already stopped and must not send a second
    // note-off.
    sendKey(&window, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QVERIFY2(rig.take().empty(), "the late release sends nothing more");
}

void PianoTest::dragPlaysEachKeyOnceAndReleasesAll()
{
    Rig rig;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Opening the window sets the base note from the octave slider: position 3 gives 36 here, 4
    // gives 48 in captionsAndSliders.
    QCOMPARE(rig.session.KeyBaseNote, 36);  // the octave slider starts at 3
    rig.take();
    PianoKeys* keys = w.findChild<PianoKeys*>("Keys");
    QVERIFY(keys);
    auto* note = w.findChild<widgets::PanelLabel*>("NoteLabel");

    // C, the same C again, C#, D, back over C# to C.
    QTest::mousePress(keys, Qt::LeftButton, {}, centre(keys, 0));
    // A small move inside the same key sends nothing; a note is sent only when the pointer reaches
    // a different key.
    QTest::mouseMove(keys, centre(keys, 0) + QPoint(2, 0));
    QTest::mouseMove(keys, centre(keys, 1));
    QTest::mouseMove(keys, centre(keys, 2));
    QTest::mouseMove(keys, centre(keys, 1));
    QCOMPARE(note->text(), QStringLiteral("C# 1"));
    QVERIFY(keys->pressed(0) && keys->pressed(1) && keys->pressed(2));
    QVERIFY(!keys->pressed(3));
    // Going back to C# sends its note-on again (37) while C, C# and D stay sounding. Notes are
    // named on the same scale as the player's texts, so 37 is "C# 1".
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x94, 36, 100}, {0x94, 37, 100}, {0x94, 38, 100}, {0x94, 37, 100}}));
    QCOMPARE(rig.sim().soundingNotes(4), (std::vector<int>{36, 37, 38}));
    QTest::mouseRelease(keys, Qt::LeftButton, {}, centre(keys, 1));
    // The window's note-offs are note-ons with velocity 0 on channel 4, one for each sounding
    // note, whichever key the button is released over.
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x94, 36, 0}, {0x94, 37, 0}, {0x94, 38, 0}}));
    QVERIFY(!keys->pressed(0) && !keys->pressed(1) && !keys->pressed(2));
    QVERIFY(w.played().empty());

    // A long glissando back and forth: every note it played is silenced at the release.
    QTest::mousePress(keys, Qt::LeftButton, {}, centre(keys, 0));
    // Twenty passes over all keys, alternating direction. Key 59 is the last, so all 60 notes from
    // 36 to 95 sound until the release.
    for (int pass = 0; pass < 20; ++pass)
        for (int k = 0; k < PianoKeys::kKeyCount; ++k) QTest::mouseMove(keys, centre(keys, pass % 2 ? 59 - k : k));
    QCOMPARE(rig.sim().soundingCount(), 60);
    QTest::mouseRelease(keys, Qt::LeftButton, {}, centre(keys, 0));
    QCOMPARE(rig.sim().soundingCount(), 0);

    // A drag still going when the window hides is released as well.
    rig.session.PlayChannel = 7;
    QTest::mousePress(keys, Qt::LeftButton, {}, centre(keys, 5));
    QCOMPARE(rig.sim().soundingNotes(7), (std::vector<int>{41}));
    w.hide();
    QCOMPARE(rig.sim().soundingCount(), 0);
}

void PianoTest::keysAboveNote127AreInactive()
{
    Rig rig;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PianoKeys* keys = w.keys();
    // The octave key O takes the base to 96: keys from 32 up would be notes 128..155.
    QTest::keyClick(&w, Qt::Key_O);
    QCOMPARE(rig.session.KeyBaseNote, 96);
    QVERIFY(keys->playable(31));
    QVERIFY(!keys->playable(32));
    rig.take();
    QTest::mousePress(keys, Qt::LeftButton, {}, centre(keys, 31));
    QTest::mouseMove(keys, centre(keys, 32));
    QTest::mouseMove(keys, centre(keys, 59));
    QTest::mouseRelease(keys, Qt::LeftButton, {}, centre(keys, 59));
    // Dragging over the inactive keys sends nothing more: only note 127 is played and then
    // stopped.
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x94, 127, 100}, {0x94, 127, 0}}));
    const QImage shot = keys->grab().toImage();
    const QRect inactive = keys->keyRect(59);
    // Inactive keys are drawn in the colour (185, 185, 185), sampled low on the last key.
    QCOMPARE(shot.pixelColor(inactive.center().x(), inactive.bottom() - 6), QColor(185, 185, 185));
}

void PianoTest::captionsAndSliders()
{
    Rig rig;
    rig.session.KeyVelocity = 90;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The caption shows PlayChannel 4 one-based as "Chn: 5".
    QCOMPARE(w.windowTitle(), QStringLiteral("Keyboard - Octave: 3 Chn: 5"));
    auto* octave = w.findChild<widgets::Fader*>("OctaveSlider");
    auto* velocity = w.findChild<widgets::Fader*>("VelocitySlider");
    auto* label = w.findChild<widgets::PanelLabel*>("VelocityLabel");
    QCOMPARE(velocity->value(), 90);
    QCOMPARE(label->text(), QStringLiteral("90"));

    // Dragging the octave slider's thumb to its top: octave 4, base 48.
    const QPoint grip = octave->thumb()->geometry().center();
    QTest::mousePress(octave, Qt::LeftButton, {}, grip);
    QTest::mouseMove(octave, QPoint(grip.x(), 0));
    QTest::mouseRelease(octave, Qt::LeftButton, {}, QPoint(grip.x(), 0));
    QCOMPARE(octave->value(), 4);
    QCOMPARE(rig.session.KeyBaseNote, 48);
    QCOMPARE(w.windowTitle(), QStringLiteral("Keyboard - Octave: 4 Chn: 5"));

    // The velocity slider writes both PianoVelocity and KeyVelocity and updates its label.
    velocity->setValue(64);
    QCOMPARE(rig.session.PianoVelocity, 64);
    QCOMPARE(rig.session.KeyVelocity, 64);
    QCOMPARE(label->text(), QStringLiteral("64"));
    // Moving over the velocity label switches the caption to show the velocity instead of the
    // octave.
    QTest::mouseMove(label);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(label, &enter);
    QCOMPARE(w.windowTitle(), QStringLiteral("Keyboard - Note velocity: 64"));

    // Activation takes the keyboard's velocity and puts the octave caption back.
    rig.session.KeyVelocity = 110;
    rig.session.PlayChannel = 0;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    QCOMPARE(velocity->value(), 110);
    QCOMPARE(w.windowTitle(), QStringLiteral("Keyboard - Octave: 4 Chn: 1"));
    // The joystick button is disabled, in line with F3 finding no joystick window.
    QVERIFY(!w.findChild<QPushButton*>("JoystickButton")->isEnabled());
}

void PianoTest::alwaysOnTopAndKeys()
{
    Rig rig;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window opens always on top, with the menu action checked to match.
    QVERIFY(w.alwaysOnTop());
    auto* onTop = w.findChild<QAction*>("mnuAlwaysOnTop");
    QVERIFY(onTop->isChecked());
    // Triggering the action flips both the window flag and the check mark, and the window stays
    // visible afterwards.
    onTop->trigger();
    QVERIFY(!w.alwaysOnTop());
    QVERIFY(!onTop->isChecked());
    QVERIFY(w.isVisible());
    onTop->trigger();
    QVERIFY(w.alwaysOnTop());

    rig.take();
    // Computer keys in the piano window go through the player on CurrentChannel 1 (0x91) rather
    // than PlayChannel, but from the window's base of 36.
    QTest::keyClick(&w, Qt::Key_X);
    QCOMPARE(rig.take(), (std::vector<Bytes>{{0x91, 36, 100}, {0x81, 36, 0}}));
    // Escape hides the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void PianoTest::externalNotesShowInASecondColour()
{
    Rig rig;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PianoKeys* keys = w.keys();
    // Forwarded notes arrive as the pass-through sent them (base 36: note 40 is key 4).
    emit rig.session.noteForwarded(0x92, 40, 90);
    emit rig.session.noteForwarded(0x93, 43, 80);
    emit rig.session.noteForwarded(0x92, 48, 70);
    QVERIFY(keys->external(4) && keys->external(7) && keys->external(12));
    QVERIFY(!keys->pressed(4));
    const QRect r = keys->keyRect(4);
    // External notes are marked apart from pressed keys and drawn in the colour (245, 170, 60).
    QCOMPARE(keys->grab().toImage().pixelColor(r.center().x(), r.bottom() - 6), QColor(245, 170, 60));
    // A note-off status (0x82) clears key 4, and a note-on with velocity 0 (0x93) clears key 7.
    emit rig.session.noteForwarded(0x82, 40, 0);
    QVERIFY(!keys->external(4));
    emit rig.session.noteForwarded(0x93, 43, 0);
    QVERIFY(!keys->external(7));
    emit rig.session.noteForwarded(0x92, 43, 1);
    // Controller 123 (All Notes Off) on channel 2 clears key 12 from channel 2, and also key 7,
    // which was lit again by the velocity-1 note-on on channel 2 just before.
    emit rig.session.noteForwarded(0xB2, 123, 0);
    QVERIFY(!keys->external(12) && !keys->external(7));
    // Note 50 on channel 5 lights key 14; Space, the player's All Notes Off on all 16 channels,
    // must clear it.
    emit rig.session.noteForwarded(0x95, 50, 64);
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY2(!keys->external(14), "Space silences the external notes too");
}

void PianoTest::screenshotWithExternalNotes()
{
    Rig rig;
    PianoWindow w(rig.session);
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    PianoKeys* keys = w.keys();
    // A chord of forwarded notes plus a drag from key 29 to 34, so the picture shows both colours
    // together.
    for (int n : {48, 52, 55, 60}) emit rig.session.noteForwarded(0x90, n, 100);
    QTest::mousePress(keys, Qt::LeftButton, {}, centre(keys, 29));
    QTest::mouseMove(keys, centre(keys, 30));
    QTest::mouseMove(keys, centre(keys, 34));
    // The picture is saved only when TONESMITH_SHOTS names a folder; otherwise this step is
    // skipped.
    const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
    if (!dir.isEmpty()) QVERIFY(w.grab().save(dir + QStringLiteral("/piano_external_notes.png")));
    QTest::mouseRelease(keys, Qt::LeftButton, {}, centre(keys, 34));
    // Forwarded notes were only emitted as signals and never sent to the module, so once the drag
    // is released nothing sounds.
    QCOMPARE(rig.sim().soundingCount(), 0);
}

QTEST_MAIN(PianoTest)
#include "piano_window_test.moc"
