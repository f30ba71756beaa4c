// The keyboard-zone windows against the in-process simulator: drags, spin controls, learning from
// the controller keyboard, Restore, the MIDI Out marks and undo, each checked in the bytes the
// module received and in what it holds.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>

#include "main_window/zone_scale.h"
#include "main_window/zone_windows.h"
#include "protocol/edit_messages.h"
#include "rig.h"
#include "support/shots.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

using namespace tonesmith;
using tonesmith::test::Rig;
using widgets::PanelLabel;

namespace {

// Field indices of a mix channel, passed as the second argument of SetMixParam and read back
// through simMixField.
constexpr int kLow = 23, kHigh = 24, kEnable = 15, kMidiOut = 26;

// A parameter-edit message with its four data bytes.
std::string edit(const char* data)
{
    // Rig::hex writes uppercase digit pairs joined by single spaces, so an expected message
    // written this way compares exactly with what the module logged.
    return std::string("F0 00 00 0E 0E 10 ") + data + " F7";
}

// The expected text comes from the same SoundParamMessage builder the editor uses, so this test
// does not depend on how sound-edit bytes are laid out.
std::string soundEdit(int sound, int field, int value)
{
    return Rig::hex(SoundParamMessage(0, sound, field, value)->bytes());
}

// Integer division truncates, so a twip position that is not a whole multiple of twips::kPerPixel
// lands on the pixel below it.
int px(int twips)
{
    return twips / twips::kPerPixel;
}

// Each slot builds its own Rig, so no window, history or module state carries from one slot into
// another.
class ZoneWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void zoneCasesSendExactlyTheseBytes();
    void learningTakesTheNextTwoKeysOfTheKeyboard();
    void restoreAndUndoBringTheModuleBack();
    void programZonesLeaveDrumSetsAlone();
    void screenshots();
};

// The windows are looked up by object name on every call, so mix() and sounds() return null until
// the window has been created by its first opening.
struct Windows {
    Rig& rig;
    MixZoneWindow* mix() { return rig.find<MixZoneWindow>("mixzon"); }
    ProgramZoneWindow* sounds() { return rig.find<ProgramZoneWindow>("zon"); }
    // Waiting for activation matters because later key clicks such as Ctrl+Z go to the active
    // window.
    void openMix(int channel)
    {
        QTest::mouseClick(rig.find<PanelLabel>(QStringLiteral("Mixkbd_%1").arg(channel)), Qt::LeftButton);
        QTRY_VERIFY(mix() && mix()->isVisible());
        // Some platforms hand the focus back late to a window shown again.
        if (!mix()->isActiveWindow()) QApplication::setActiveWindow(mix());
        QTRY_VERIFY(mix()->isActiveWindow());
    }
    // Unlike openMix, this does not wait for activation; a caller that needs the focus waits for
    // it itself.
    void openSounds(int sound)
    {
        QTest::mouseClick(rig.find<PanelLabel>(QStringLiteral("sndkbd_%1").arg(sound)), Qt::LeftButton);
        QTRY_VERIFY(sounds() && sounds()->isVisible());
    }
    template<class T> T* in(QWidget* w, const QString& name) { return w->findChild<T*>(name); }
};

// All cases share one Rig and one module, so each case's before step sets every field its expected
// bytes depend on.
void ZoneWindowsTest::zoneCasesSendExactlyTheseBytes()
{
    Rig rig;
    Windows w {rig};
    Senders& send = rig.send();
    // The lookup runs when called, and the comma expressions below open the window first, so
    // bar(r) is never searched in a null window.
    auto bar = [&](int r) { return w.in<QWidget>(w.mix(), QStringLiteral("imk_%1").arg(r)); };
    struct Case {
        const char* what;
        std::function<void()> before; // the module's state for the case
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"channel 5 left-drag to 1440 twips sends low 36",
            [&] { send.SetMixParam(4, kEnable, 1), send.SetMixParam(4, kLow, 0), send.SetMixParam(4, kHigh, 127); },
            [&] {
                w.openMix(4), test::drag(bar(4), Qt::LeftButton, {px(600), px(1440)});
            },
            {edit("24 00 20 24")}},
        {"right-drag with its end beyond 5080 twips snaps to 127",
            [&] { send.SetMixParam(4, kLow, 0), send.SetMixParam(4, kHigh, 100); },
            [&] {
                w.openMix(4), test::drag(bar(4), Qt::RightButton, {px(4000), px(5100)});
            },
            {edit("24 00 22 7F")}},
        {"right-drag just short of the snap gives 125, never 126",
            [&] { send.SetMixParam(4, kLow, 0), send.SetMixParam(4, kHigh, 100); },
            [&] {
                // A raw pixel value rather than px(), placed just short of the point where the end
                // snaps to 127.
                w.openMix(4), test::drag(bar(4), Qt::RightButton, {px(4000), 334});
            },
            {edit("24 00 22 7D")}},
        {"a drag released where it started sends nothing",
            [&] { send.SetMixParam(4, kLow, 36), send.SetMixParam(4, kHigh, 100); },
            [&] {
                // The drag leaves 36 and comes back to it, so the range is unchanged and the
                // expected list is empty.
                w.openMix(4), test::drag(bar(4), Qt::LeftButton, {px(1440), px(2000), px(1440)});
            },
            {}},
        {"channel 1 at 40..50, low spin to 55 pushes the high limit along",
            [&] { send.SetMixParam(0, kEnable, 1), send.SetMixParam(0, kLow, 40), send.SetMixParam(0, kHigh, 50); },
            [&] { w.openMix(0), w.in<QScrollBar>(w.mix(), "vbs_0")->setValue(55); },
            {edit("24 00 00 37"), edit("24 00 02 37")}},
        {"high spin below the low limit pushes the low limit down",
            [&] { send.SetMixParam(0, kLow, 40), send.SetMixParam(0, kHigh, 50); },
            [&] { w.openMix(0), w.in<QScrollBar>(w.mix(), "vts_0")->setValue(30); },
            {edit("24 00 02 1E"), edit("24 00 00 1E")}},
        {"keys 64 and 60 learned give low 60, high 64",
            [&] {
                // With MIDI Out already on for every channel, learning has nothing to switch on,
                // and only the two zone edits are expected.
                for (int c = 0; c < 16; ++c)
                    send.SetMixParam(c, kMidiOut, 1);
                send.SetMixParam(0, kLow, 0), send.SetMixParam(0, kHigh, 127);
            },
            [&] { w.openMix(0), w.in<QCheckBox>(w.mix(), "Check1")->click(), rig.play(64, 90), rig.play(60, 90); },
            {edit("24 00 00 3C"), edit("24 00 02 40")}},
        {"velocity 0 and note 0 learn nothing", [&] { send.SetMixParam(0, kLow, 0), send.SetMixParam(0, kHigh, 127); },
            [&] {
                // After the click, learning waits for keys from the controller keyboard.
                w.openMix(0), w.in<QCheckBox>(w.mix(), "Check1")->click();
                // Velocity 0 and note 0 are dropped; 62 is then the only key taken, and one key
                // does not make a range, so the module gets nothing.
                rig.play(64, 0), rig.play(0, 90), rig.play(62, 90);
            },
            {}},
        {"learning switches channel 3's MIDI Out on, deactivation switches it back",
            [&] { send.SetMixParam(2, kMidiOut, 0); },
            [&] {
                // Checking and then clearing the box, and then pressing SSCommand2, must still
                // yield exactly one switch-on and one switch-back.
                w.openMix(0), w.in<QCheckBox>(w.mix(), "Check1")->click();
                w.in<QCheckBox>(w.mix(), "Check1")->click(); // cleared in between: still switched back
                w.in<QPushButton>(w.mix(), "SSCommand2")->click();
            },
            {edit("24 01 14 01"), edit("24 01 14 00")}},
        {"zon, channel 1, sound 2 low 48",
            [&] {
                // The sound senders act on the session's current sound, so this selects the second
                // sound before its type and limits are set.
                rig.session.CurrentSound = 1;
                send.SetSoundType(0), send.SetSoundParam(28, 0), send.SetSoundParam(29, 127);
            },
            [&] { w.openSounds(1), w.in<QScrollBar>(w.sounds(), "vbs_1")->setValue(48); }, {edit("46 20 00 30")}},
    };
    for (const Case& c : cases) {
        c.before();
        // Drops what the before step sent, so only the bytes caused by act are compared.
        rig.takeSent();
        c.act();
        QTest::qWait(20);
        const std::vector<std::string> got = rig.takeSent();
        // On failure, the message names the case, the count and the first message, enough to find
        // the diverging case.
        QVERIFY2(got == c.expected,
            (std::string(c.what) + ": got " + std::to_string(got.size()) + " messages"
                + (got.empty() ? std::string() : ", first " + got.front()))
                .c_str());
        // Hiding ends any learning still running, and the next openMix shows the window again and
        // activates it.
        if (w.mix()) w.mix()->hide();
        if (w.sounds()) w.sounds()->hide();
        // Discards what hiding sent, such as a MIDI Out mark switched back, so it does not leak
        // into the next case.
        rig.takeSent();
    }
    // What the module holds agrees with the editor after all of it.
    QTRY_COMPARE(rig.session.Mix.MixChannel, rig.simMix().MixChannel);
}

void ZoneWindowsTest::learningTakesTheNextTwoKeysOfTheKeyboard()
{
    Rig rig;
    Windows w {rig};
    // Index 6 is the seventh channel; enabling it makes its zone row editable for learning.
    rig.send().SetMixParam(6, kEnable, 1);
    w.openMix(6);
    auto* learn = w.in<QCheckBox>(w.mix(), "Check1");
    learn->click();
    // The mix window sets ZoneLearn to 2 where the program window sets it to 1.
    QCOMPARE(rig.session.ZoneLearn, 2);
    // The same key twice is a one-note range; the label names the last key.
    rig.play(72, 33);
    // The label reflects the key just played, before the range is complete.
    QCOMPARE(w.in<QLabel>(w.mix(), "Label1")->text(), QStringLiteral(" Note No. 72. Velocity - 33"));
    rig.play(72, 40);
    // The edit reaches the module asynchronously, hence QTRY; once the low limit has arrived, the
    // high limit is checked directly.
    QTRY_COMPARE(rig.simMixField(6, kLow), 72);
    QCOMPARE(rig.simMixField(6, kHigh), 72);
    QCOMPARE(w.in<PanelLabel>(w.mix(), "bp_6")->text(), QStringLiteral("C 4"));
    QCOMPARE(rig.find<PanelLabel>("Mixkbd_6")->text(), QStringLiteral("C 4 <> C 4"));
    // A learned range is one step of the history.
    QCOMPARE(rig.history().undoText(HistoryBuffer::Mix), QStringLiteral("&Undo Learned Keyboard Zone"));
    // Losing the activation ends learning.
    w.mix()->hide();
    // Hiding the window must clear both the learn state and the check box.
    QCOMPARE(rig.session.ZoneLearn, 0);
    QVERIFY(!learn->isChecked());
    const auto before = rig.simMix();
    // These keys arrive after learning ended, so the module's ranges must stay as they were.
    rig.play(40, 90), rig.play(50, 90);
    QCOMPARE(rig.simMix().MixChannel, before.MixChannel);
}

void ZoneWindowsTest::restoreAndUndoBringTheModuleBack()
{
    Rig rig;
    Windows w {rig};
    for (int c = 0; c < 16; ++c)
        rig.send().SetMixParam(c, kEnable, 1);
    rig.send().SetMixParam(3, kLow, 10), rig.send().SetMixParam(3, kHigh, 90);
    rig.send().SetMixParam(9, kLow, 20), rig.send().SetMixParam(9, kHigh, 80);
    w.openMix(3);
    QCOMPARE(w.mix()->selectedRow(), 3);
    // Captured before any drag; Restore must bring the module back to exactly these ranges.
    const auto start = rig.simMix().MixChannel;
    auto bar = [&](int r) { return w.in<QWidget>(w.mix(), QStringLiteral("imk_%1").arg(r)); };
    test::drag(bar(3), Qt::LeftButton, {px(2000), px(2400)});
    test::drag(bar(9), Qt::RightButton, {px(2000), px(3000)});
    // The left drag ends at 2400 twips: (2400 + 60 - 60 + 20) / 40 = 2420 / 40 = 60 by integer
    // division.
    QTRY_COMPARE(rig.simMixField(3, kLow), (2400 + 60 - 60 + 20) / 40);
    // The right drag ends at 3000 twips: 3000 / 40 = 75.
    QTRY_COMPARE(rig.simMixField(9, kHigh), (3000) / 40);
    // At least two steps, one per drag; earlier sends may have added more.
    QCOMPARE(rig.history().undoCount(HistoryBuffer::Mix) >= 2, true);
    // Undo by key in the window: the last drag first, the row follows.
    QTest::keyClick(w.mix(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(rig.simMixField(9, kHigh), 80);
    QCOMPARE(w.in<QScrollBar>(w.mix(), "vts_9")->value(), 80);
    // Ctrl+Y redoes the drag, bringing 75 back.
    QTest::keyClick(w.mix(), Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(rig.simMixField(9, kHigh), 75);
    // Restore puts back the ranges found at activation, as one step.
    QTest::mouseClick(w.in<QPushButton>(w.mix(), "SSCommand1"), Qt::LeftButton);
    QTRY_COMPARE(rig.simMix().MixChannel, start);
    QCOMPARE(rig.history().undoText(HistoryBuffer::Mix), QStringLiteral("&Undo Restore Keyboard Zones"));
    // Undoing the single Restore step brings back both dragged values at once: 60 on row 3 and 75
    // on row 9.
    rig.history().undo(HistoryBuffer::Mix);
    QTRY_COMPARE(rig.simMixField(3, kLow), 60);
    QCOMPARE(rig.simMixField(9, kHigh), 75);
}

void ZoneWindowsTest::programZonesLeaveDrumSetsAlone()
{
    Rig rig;
    Windows w {rig};
    // Each sender call acts on CurrentSound, so it is moved before each group of calls; sound
    // index 2 is made a drum set.
    rig.session.CurrentSound = 2;
    rig.send().SetSoundType(1); // sound 3 becomes a drum set
    rig.session.CurrentSound = 1;
    rig.send().SetSoundType(0), rig.send().SetSoundParam(28, 0), rig.send().SetSoundParam(29, 127);
    rig.session.CurrentSound = 0;
    rig.send().SetSoundType(0);
    w.openSounds(0);
    // Needed here because openSounds does not wait for activation.
    QTRY_VERIFY(w.sounds()->isActiveWindow());
    auto* drumRow = w.in<QScrollBar>(w.sounds(), "vbs_2");
    QVERIFY(!drumRow->isEnabled());
    // A drum-set row is disabled and its bar is drawn with a grey line.
    QCOMPARE(w.in<ZoneBar>(w.sounds(), "imk_2")->lineColour(), QColor(128, 128, 128));
    QVERIFY(w.in<QScrollBar>(w.sounds(), "vbs_0")->isEnabled());
    // Object names count sounds from 0, while tooltips count from 1.
    QCOMPARE(w.in<PanelLabel>(w.sounds(), "bp_3")->toolTip(), QStringLiteral("Sound 4 Keyboard Zone Low Limit"));
    QCOMPARE(w.in<PanelLabel>(w.sounds(), "tp_0")->toolTip(), QStringLiteral("Sound 1 Keyboard Zone High Limit"));
    // Pressing a bar selects the row and paints its panels red; learning goes there.
    QTest::mousePress(w.in<QWidget>(w.sounds(), "imk_1"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(w.in<QWidget>(w.sounds(), "imk_1"), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.sounds()->selectedRow(), 1);
    w.in<QCheckBox>(w.sounds(), "Check1")->click();
    QCOMPARE(rig.session.ZoneLearn, 1);
    rig.takeSent();
    rig.play(50, 90), rig.play(70, 90);
    // The learned keys go to the selected row, sound index 1, as low 50 and high 70.
    QCOMPARE(rig.takeSent(), (std::vector<std::string> {soundEdit(1, 28, 50), soundEdit(1, 29, 70)}));
    // Learning edits the row's sound without changing the session's current sound.
    QCOMPARE(rig.session.CurrentSound, 0);
    // Restore sends nothing for the drum set.
    QTest::mouseClick(w.in<QPushButton>(w.sounds(), "SSCommand1"), Qt::LeftButton);
    // The drum set's limits are read after Restore; any message carrying them would mean Restore
    // touched the drum set.
    const int drumLow = rig.session.Program.SoundParams[2][28], drumHigh = rig.session.Program.SoundParams[2][29];
    for (const std::string& m : rig.takeSent())
        QVERIFY2(m != soundEdit(2, 28, drumLow) && m != soundEdit(2, 29, drumHigh), m.c_str());
    // For the two non-drum sounds, the editor and the module must agree after Restore.
    const ProgramData held = rig.sim().model().editProgramData(1);
    for (int sound : {0, 1})
        for (int field : {28, 29})
            QCOMPARE(rig.session.Program.SoundParams[sound][field], held.SoundParams[sound][field]);
    // Esc runs Done; opened for the drum set itself, the window closes at once.
    QTest::keyClick(w.sounds(), Qt::Key_Escape);
    QVERIFY(!w.sounds()->isVisible());
    // Sound index 2 is the drum set, so opening its zone window must leave nothing visible after
    // the short wait.
    QTest::mouseClick(rig.find<PanelLabel>("sndkbd_2"), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!w.sounds()->isVisible());
}

void ZoneWindowsTest::screenshots()
{
    Rig rig;
    Windows w {rig};
    // Disabling channel index 5 makes the mix shot include a disabled row.
    rig.send().SetMixParam(5, kEnable, 0);
    w.openMix(2);
    test::SaveShot(w.mix(), QStringLiteral("mixzon.png"));
    w.mix()->hide();
    w.openSounds(0);
    test::SaveShot(w.sounds(), QStringLiteral("zon.png"));
}

} // namespace

// QTEST_MAIN creates the QApplication the widgets need before any slot runs.
QTEST_MAIN(ZoneWindowsTest)
#include "zone_windows_test.moc"
