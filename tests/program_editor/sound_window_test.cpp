// The sound windows driven with the mouse and keys against the in-process simulated module: every
// control on sound 3 of channel 5 with the exact message it sends, the recorded programs shown,
// the arrow repeat driven by its timer tick, and the windows following the session.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "codec/program_layout.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/program_strip.h"
#include "midi/compare_mode.h"
#include "midi/edit_history.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "program_editor/sound_controls.h"
#include "program_editor/sound_menus.h"
#include "program_editor/sound_widgets.h"
#include "program_editor/sound_window.h"
#include "program_editor/sound_windows.h"
#include "protocol/message_catalogue.h"
#include "session/display_name.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "widgets/arrow_button.h"
#include "widgets/light.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"

using namespace tonesmith;
using namespace tonesmith::sound_controls;
using widgets::PanelLabel;

namespace {

// Drives the sound windows with mouse, keys and direct timer ticks against an in-process simulated
// module, and for each gesture checks the bytes the module received, the session's program, the
// simulator's program and what the window shows. Rig starts the simulator with a callback that
// keeps every message it receives, then builds SoundWindows on the session and the MIDI senders.
// loadProgram places a recorded dump in the simulator, requests it back so the session holds it as
// a received program, and clears the kept messages; every test loads before it opens a window.
// open hands back a window only once it is exposed on screen.
constexpr int kChannel = 4; // channel 5
constexpr int kSound = 2; // sound 3

// Formats bytes as upper-case two-digit hex separated by single spaces, the same form as the bytes
// column of kControls, e.g. {0xF0, 0x0E} becomes "F0 0E".
QString Hex(const std::vector<std::uint8_t>& bytes)
{
    QStringList parts;
    for (std::uint8_t b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// The editor wired to the simulator; every message the simulated module receives is kept.
struct Rig : test::SimulatorRig {
    // Each message the simulated module receives, in arrival order, appended by the callback given
    // to start.
    std::vector<std::vector<std::uint8_t>> received;
    std::unique_ptr<SoundWindows> sounds;

    Rig() : SimulatorRig(Folder::None)
    {
        session.Settings.OutPort = 0;
        session.Settings.SysexInPort = 0;
        // The callback keeps a copy of each message and returns true.
        start(7, [this](const MidiBytes& b) {
            received.push_back(b);
            return true;
        });
        session.WorkMode = WorkMode::MixProgramEdit;
        // SoundWindows takes the senders of the MIDI system, so it is built only after start.
        sounds = std::make_unique<SoundWindows>(session, midi->senders());
    }
    ~Rig() { sounds.reset(); }

    // The simulator and the dump take the channel counted from 1 (kChannel + 1, channel 5), while
    // the session and the dump request take kChannel itself.
    ProgramData simProgram() { return sim().model().editProgramData(kChannel + 1); }

    // `file` becomes the module's program on channel 5 and is received into the edit buffer.
    void loadProgram(const char* file)
    {
        const SysexMessage dump = test_data::ReadDump(file);
        // Every recorded edit-program dump is expected to be 408 bytes long.
        QVERIFY(dump.size() == 408);
        // Retargeted as an edit-program dump on channel 5, so the simulated module takes it into
        // that channel's edit buffer.
        midi->link().SendSysex(dump.retargeted(opcode::EditProgramDump, kChannel + 1));
        session.CurrentChannel = kChannel;
        // The spy is attached before the request so a decode that happens during the call is still
        // counted.
        QSignalSpy decoded(&session, &Session::programDecoded);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditProgram), kChannel);
        // A decode already seen passes at once; otherwise the test waits up to 2000 ms for it.
        QVERIFY(decoded.count() > 0 || decoded.wait(2000));
        ProgramData expected;
        QVERIFY(UnpackProgram(dump, expected));
        QCOMPARE(session.Program, expected);
        // Cleared so the messages the request produced do not count against the test.
        received.clear();
    }

    // window() yields null when the sound has no window, as for a drum set, and open then returns
    // null as well; a window that never gets exposed also gives null.
    SoundWindow* open(int sound)
    {
        sounds->open(sound);
        SoundWindow* w = sounds->window(sound);
        if (w) {
            if (!QTest::qWaitForWindowExposed(w)) return nullptr;
        }
        return w;
    }

    template<class T> static T* find(QWidget* w, const QString& name) { return w->findChild<T*>(name); }
};

void SendMove(QWidget* w, QPointF at)
{
    // A move with the left button held and no button changing, which the control reads as a drag.
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Press, one move to `at` (pixels, fractions allowed), release there.
void Drag(QWidget* w, QPoint press, QPointF at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, press);
    SendMove(w, at);
    // The release is sent at the same point as the last move, so the value set by the move is
    // where the drag ends.
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

void ChooseFromMenu(QWidget* window, const char* menuName, int index)
{
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(menuName));
    QVERIFY(menu);
    // Polls until the popup shows before choosing the item at index.
    QTRY_VERIFY(menu->isVisible());
    menu->actions().at(index)->trigger();
    menu->hide();
}

} // namespace

class SoundWindowTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlSendsItsMessage();
    void fixturesShowTheirValues();
    void arrowsRepeatByTheTimerTickAndStopAtTheLimits();
    void arrowKeysStepTheLastPressedControl();
    void valueLabelsCycle();
    void openingFillsWithoutSending();
    void unlistedChoiceValuesShowTheNumber();
    void sectionMenusNameTheirSection();
    void soundMenuSwitchesWithoutSending();
    void drumSoundsHideAndGoToTheDrumMaster();
    void windowsFollowTheSession();
    void escapeDestroysAndCloseHides();
    void sizeIsLimited();
    void mainWindowEntriesAndStripOpenTheWindows();
    void undoAndRedoThroughTheSoundWindow();
    void compareLocksTheControls();
    void screenshots();
};

// How a row of kControls is driven: a drag along a track, a drag on a scrub label, a menu choice,
// a click on a light, or a click on an enable picture.
enum class Action { Drag, Scrub, Menu, Click, Enable };

struct ControlCase {
    const char* name;
    Action action;
    int arg; // d in twips, scrub x in twips, menu item, or the enable picture's sound
    int field;
    int value;
    // The exact message expected, in Hex's format.
    const char* bytes;
};

// Sound 3 of channel 5 holds "PureStereo"'s sound 3; the bytes come from the address tables:
// b1 = 64 + function, b2 = 2 x 32 + page, b3 = 4 x 8 + pot x 2 + sign.
const ControlCase kControls[] = {
    {"SndV_8", Action::Drag, 225, 8, 16, "F0 00 00 0E 0E 10 43 40 20 10 F7"},
    {"SndV_9", Action::Drag, 225, 9, 66, "F0 00 00 0E 0E 10 43 40 24 42 F7"},
    {"PitchL", Action::Menu, 1, 10, 1, "F0 00 00 0E 0E 10 43 40 26 01 F7"},
    {"SndS_11", Action::Scrub, 300, 11, 4, "F0 00 00 0E 0E 10 43 41 20 04 F7"},
    {"SndS_12", Action::Scrub, 0, 12, -74, "F0 00 00 0E 0E 10 43 41 23 36 F7"},
    {"SndS_13", Action::Scrub, 0, 13, -74, "F0 00 00 0E 0E 10 43 41 25 36 F7"},
    {"SndS_14", Action::Scrub, 0, 14, -74, "F0 00 00 0E 0E 10 43 41 27 36 F7"},
    {"SndV_18", Action::Drag, 225, 18, 82, "F0 00 00 0E 0E 10 44 40 20 52 F7"},
    {"FilterP", Action::Click, 0, 19, 0, "F0 00 00 0E 0E 10 44 40 22 00 F7"},
    {"SndV_20", Action::Drag, 225, 20, 66, "F0 00 00 0E 0E 10 44 40 26 42 F7"},
    {"SndS_21", Action::Scrub, 0, 21, -74, "F0 00 00 0E 0E 10 44 41 21 36 F7"},
    {"SndS_22", Action::Scrub, 0, 22, -74, "F0 00 00 0E 0E 10 44 41 23 36 F7"},
    {"SndS_23", Action::Scrub, 0, 23, -74, "F0 00 00 0E 0E 10 44 41 25 36 F7"},
    {"SndS_24", Action::Scrub, 0, 24, -74, "F0 00 00 0E 0E 10 44 41 27 36 F7"},
    {"AmpRangL", Action::Menu, 11, 25, 11, "F0 00 00 0E 0E 10 45 40 20 0B F7"},
    {"SndS_26", Action::Scrub, 0, 26, -74, "F0 00 00 0E 0E 10 45 40 23 36 F7"},
    {"SndS_27", Action::Scrub, 0, 27, -74, "F0 00 00 0E 0E 10 45 40 25 36 F7"},
    {"LfoPit_0", Action::Menu, 5, 55, 5, "F0 00 00 0E 0E 10 49 40 20 05 F7"},
    {"SndS_56", Action::Scrub, 500, 56, 62, "F0 00 00 0E 0E 10 49 40 22 3E F7"},
    {"SndS_57", Action::Scrub, 500, 57, 62, "F0 00 00 0E 0E 10 49 40 24 3E F7"},
    {"LfoPit_3", Action::Menu, 2, 58, 2, "F0 00 00 0E 0E 10 49 40 26 02 F7"},
    {"SndV_59", Action::Drag, 225, 59, 82, "F0 00 00 0E 0E 10 49 41 20 52 F7"},
    {"SndS_60", Action::Scrub, 0, 60, -74, "F0 00 00 0E 0E 10 49 41 23 36 F7"},
    {"SndS_61", Action::Scrub, 0, 61, -74, "F0 00 00 0E 0E 10 49 41 25 36 F7"},
    {"LfoFil_0", Action::Menu, 5, 62, 5, "F0 00 00 0E 0E 10 4A 40 20 05 F7"},
    {"SndS_63", Action::Scrub, 500, 63, 62, "F0 00 00 0E 0E 10 4A 40 22 3E F7"},
    {"SndS_64", Action::Scrub, 500, 64, 62, "F0 00 00 0E 0E 10 4A 40 24 3E F7"},
    {"LfoFil_3", Action::Menu, 2, 65, 2, "F0 00 00 0E 0E 10 4A 40 26 02 F7"},
    {"SndV_66", Action::Drag, 225, 66, 82, "F0 00 00 0E 0E 10 4A 41 20 52 F7"},
    {"SndS_67", Action::Scrub, 0, 67, -74, "F0 00 00 0E 0E 10 4A 41 23 36 F7"},
    {"SndS_68", Action::Scrub, 0, 68, -74, "F0 00 00 0E 0E 10 4A 41 25 36 F7"},
    {"LfoAmp_0", Action::Menu, 5, 69, 5, "F0 00 00 0E 0E 10 4B 40 20 05 F7"},
    {"SndS_70", Action::Scrub, 500, 70, 62, "F0 00 00 0E 0E 10 4B 40 22 3E F7"},
    {"SndS_71", Action::Scrub, 500, 71, 62, "F0 00 00 0E 0E 10 4B 40 24 3E F7"},
    {"LfoAmp_3", Action::Menu, 2, 72, 2, "F0 00 00 0E 0E 10 4B 40 26 02 F7"},
    {"SndV_73", Action::Drag, 225, 73, 82, "F0 00 00 0E 0E 10 4B 41 20 52 F7"},
    {"SndS_74", Action::Scrub, 0, 74, -74, "F0 00 00 0E 0E 10 4B 41 23 36 F7"},
    {"SndS_75", Action::Scrub, 0, 75, -74, "F0 00 00 0E 0E 10 4B 41 25 36 F7"},
    {"SndEnvP_76", Action::Drag, 225, 76, 16, "F0 00 00 0E 0E 10 4C 40 20 10 F7"},
    {"SndEnvP_77", Action::Drag, 225, 77, 16, "F0 00 00 0E 0E 10 4C 40 22 10 F7"},
    {"SndEnvP_78", Action::Drag, 225, 78, 82, "F0 00 00 0E 0E 10 4C 40 24 52 F7"},
    {"SndEnvP_79", Action::Drag, 225, 79, 16, "F0 00 00 0E 0E 10 4C 40 26 10 F7"},
    {"SndEnvP_80", Action::Drag, 225, 80, 16, "F0 00 00 0E 0E 10 4C 41 20 10 F7"},
    {"SndEnvP_81", Action::Drag, 225, 81, 16, "F0 00 00 0E 0E 10 4C 41 22 10 F7"},
    {"EnvTr_0", Action::Menu, 3, 82, 3, "F0 00 00 0E 0E 10 4C 41 26 03 F7"},
    {"PitEnvT", Action::Click, 0, 83, 1, "F0 00 00 0E 0E 10 4C 42 20 01 F7"},
    {"PitEnvS", Action::Click, 0, 84, 0, "F0 00 00 0E 0E 10 4C 42 22 00 F7"},
    {"SndEnvP_85", Action::Drag, 225, 85, 82, "F0 00 00 0E 0E 10 4C 42 24 52 F7"},
    {"SndS_86", Action::Scrub, 0, 86, -74, "F0 00 00 0E 0E 10 4C 42 27 36 F7"},
    {"SndEnvF_87", Action::Drag, 225, 87, 16, "F0 00 00 0E 0E 10 4D 40 20 10 F7"},
    {"SndEnvF_88", Action::Drag, 225, 88, 16, "F0 00 00 0E 0E 10 4D 40 22 10 F7"},
    {"SndEnvF_89", Action::Drag, 225, 89, 82, "F0 00 00 0E 0E 10 4D 40 24 52 F7"},
    {"SndEnvF_90", Action::Drag, 225, 90, 16, "F0 00 00 0E 0E 10 4D 40 26 10 F7"},
    {"SndEnvF_91", Action::Drag, 225, 91, 16, "F0 00 00 0E 0E 10 4D 41 20 10 F7"},
    {"SndEnvF_92", Action::Drag, 225, 92, 16, "F0 00 00 0E 0E 10 4D 41 22 10 F7"},
    {"EnvTr_1", Action::Menu, 3, 93, 3, "F0 00 00 0E 0E 10 4D 41 26 03 F7"},
    {"FiltEnvT", Action::Click, 0, 94, 0, "F0 00 00 0E 0E 10 4D 42 20 00 F7"},
    {"FiltEnvS", Action::Click, 0, 95, 0, "F0 00 00 0E 0E 10 4D 42 22 00 F7"},
    {"SndEnvF_96", Action::Drag, 225, 96, 82, "F0 00 00 0E 0E 10 4D 42 24 52 F7"},
    {"SndS_97", Action::Scrub, 0, 97, -74, "F0 00 00 0E 0E 10 4D 42 27 36 F7"},
    {"SndEnvA_98", Action::Drag, 225, 98, 16, "F0 00 00 0E 0E 10 4E 40 20 10 F7"},
    {"SndEnvA_99", Action::Drag, 225, 99, 16, "F0 00 00 0E 0E 10 4E 40 22 10 F7"},
    {"SndEnvA_100", Action::Drag, 225, 100, 82, "F0 00 00 0E 0E 10 4E 40 24 52 F7"},
    {"SndEnvA_101", Action::Drag, 225, 101, 16, "F0 00 00 0E 0E 10 4E 40 26 10 F7"},
    {"SndEnvA_102", Action::Drag, 225, 102, 16, "F0 00 00 0E 0E 10 4E 41 20 10 F7"},
    {"SndEnvA_103", Action::Drag, 225, 103, 16, "F0 00 00 0E 0E 10 4E 41 22 10 F7"},
    {"EnvTr_2", Action::Menu, 3, 104, 3, "F0 00 00 0E 0E 10 4E 41 26 03 F7"},
    {"AmpEnvT", Action::Click, 0, 105, 0, "F0 00 00 0E 0E 10 4E 42 20 00 F7"},
    {"AmpEnvS", Action::Click, 0, 106, 0, "F0 00 00 0E 0E 10 4E 42 22 00 F7"},
    {"SndEnvA_107", Action::Drag, 225, 107, 82, "F0 00 00 0E 0E 10 4E 42 24 52 F7"},
    {"GenPoint", Action::Menu, 19, 108, 19, "F0 00 00 0E 0E 10 4F 40 20 13 F7"},
    {"sndenb_0", Action::Enable, 0, 120, 0, "F0 00 00 0E 0E 10 50 00 26 00 F7"},
    {"sndenb_1", Action::Enable, 1, 120, 0, "F0 00 00 0E 0E 10 50 20 26 00 F7"},
    {"sndenb_2", Action::Enable, 2, 120, 0, "F0 00 00 0E 0E 10 50 40 26 00 F7"},
    {"sndenb_3", Action::Enable, 3, 120, 0, "F0 00 00 0E 0E 10 50 60 26 00 F7"},
};

void SoundWindowTest::everyControlSendsItsMessage()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    // 75 rows: the 71 fields of the control table plus the four enable pictures that share field
    // 120.
    QCOMPARE(std::size(kControls), std::size_t(75));
    for (const ControlCase& c : kControls) {
        const QString name = QString::fromLatin1(c.name);
        QWidget* control = Rig::find<QWidget>(w, name);
        QVERIFY2(control, c.name);
        // Cleared per control, so each gesture must produce exactly one message.
        rig.received.clear();
        switch (c.action) {
        case Action::Drag: {
            const auto* track = qobject_cast<SoundTrack*>(control);
            QVERIFY2(track, c.name);
            // The offset in twips is shifted by the pointer offset and turned into pixels,
            // fractions kept. With d = 225 a 0..99 vertical slider lands on 82 and an envelope
            // time on 16, as the rows expect.
            const double along = (kPointerOffsetTwips + c.arg) / double(twips::kPerPixel);
            const QPointF at
                = track->vertical() ? QPointF(track->width() / 2.0, along) : QPointF(along, track->height() / 2.0);
            Drag(control, QPoint(control->width() / 2, control->height() / 2), at);
            break;
        }
        case Action::Scrub:
            // Pressed near the label's corner and moved to arg twips from its left edge: 300 on
            // 0..12 gives 4, 0 on −99..99 gives −74, and 500 on 0..99 gives 61.875, rounded to 62.
            Drag(control, QPoint(2, 2), QPointF(c.arg / double(twips::kPerPixel), 3));
            break;
        case Action::Menu:
            QTest::mouseClick(control, Qt::LeftButton);
            // The menu is found by the name of the control's choice, and arg is the index of the
            // item chosen.
            ChooseFromMenu(w, MenuName(ControlFor(c.field)->choice), c.arg);
            break;
        case Action::Click:
        case Action::Enable:
            // Click rows expect the light's new state in value; Enable rows expect field 120 of
            // the sound named by arg.
            QTest::mouseClick(control, Qt::LeftButton);
            break;
        }
        QVERIFY2(rig.received.size() == 1, qPrintable(name + QStringLiteral(": %1 messages").arg(rig.received.size())));
        QCOMPARE(Hex(rig.received.back()), QString::fromLatin1(c.bytes));
        // An enable picture writes field 120 of its own sound, not of kSound.
        const int sound = c.action == Action::Enable ? c.arg : kSound;
        QCOMPARE(int(rig.session.Program.SoundParams[sound][c.field]), c.value);
        // Both the session's copy and the simulated module must hold the new value.
        QCOMPARE(int(rig.simProgram().SoundParams[sound][c.field]), c.value);
        // The control shows what it sent.
        const Control* shown = ControlFor(c.field);
        // Each kind shows its value in its own way: a track's value label and thumb, a scrub
        // label's number, a menu label's caption, or a light's state.
        if (c.action == Action::Drag) {
            QCOMPARE(
                Rig::find<PanelLabel>(w, QStringLiteral("SndP_%1").arg(c.field))->text(), QString::number(c.value));
            QCOMPARE(qobject_cast<SoundTrack*>(control)->value(), c.value);
        } else if (c.action == Action::Scrub) {
            QCOMPARE(qobject_cast<PanelLabel*>(control)->text(), QString::number(c.value));
        } else if (c.action == Action::Menu) {
            QCOMPARE(qobject_cast<PanelLabel*>(control)->text(),
                QString::fromStdString(MenuCaptions(shown->choice)[std::size_t(c.value)]));
        } else if (c.action == Action::Click) {
            QCOMPARE(qobject_cast<widgets::Light*>(control)->state(), c.value);
        } else {
            QCOMPARE(qobject_cast<widgets::Light*>(control)->isOn(), c.value != 0);
        }
    }
    // The simulator now holds exactly the edit buffer's program.
    QCOMPARE(rig.simProgram(), rig.session.Program);
}

// For every recorded dump and every sound whose field 0 is not 1, opens its window and checks that
// each control, the curve picture, the generator bars, the four enable lights, the amp envelope
// graph and the title all show the stored program. Nothing may be sent while showing.
void SoundWindowTest::fixturesShowTheirValues()
{
    for (const char* file : test_data::kRealDumps) {
        Rig rig;
        rig.loadProgram(file);
        const ProgramData& p = rig.session.Program;
        for (int s = 0; s < 4; ++s) {
            // Sounds with field 0 equal to 1 are skipped, since they get no sound window.
            if (p.SoundParams[s][0] == 1) continue;
            SoundWindow* w = rig.open(s);
            QVERIFY(w);
            const auto& v = p.SoundParams[s];
            for (const Control& c : Controls()) {
                const QString name = QString::fromStdString(ControlName(c));
                const int value = v[c.field];
                switch (c.kind) {
                case Kind::VerticalSlider:
                case Kind::EnvelopeLevel:
                case Kind::EnvelopeTime: {
                    auto* track = Rig::find<SoundTrack>(w, name);
                    QCOMPARE(track->value(), value);
                    // The thumb is placed from the value clamped to the control's range, while the
                    // value and its label keep the stored value unclamped.
                    QCOMPARE(track->thumbTwips(),
                        ThumbTwips(c.kind, c.minimum, c.maximum, std::clamp(value, c.minimum, c.maximum)));
                    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndP_%1").arg(c.field))->text(),
                        QString::number(value));
                    break;
                }
                case Kind::Scrub:
                    QCOMPARE(Rig::find<PanelLabel>(w, name)->text(), QString::number(value));
                    break;
                case Kind::Choice:
                    QCOMPARE(
                        Rig::find<PanelLabel>(w, name)->text(), QString::fromStdString(ChoiceText(c.choice, value)));
                    break;
                case Kind::TwoState:
                    QCOMPARE(Rig::find<widgets::Light>(w, name)->state(), value);
                    break;
                }
            }
            // The amp range curve picture follows field 25.
            QCOMPARE(Rig::find<CurvePicture>(w, QStringLiteral("ampcur"))->curve(), int(v[25]));
            for (int i = 0; i < kGeneratorPoints; ++i) {
                QWidget* bar = Rig::find<QWidget>(w, QStringLiteral("plin_%1").arg(i));
                // Each generator bar's top, converted from twips to pixels, comes from
                // GeneratorBarTop of its point field.
                QCOMPARE(bar->y(), twips::toPx(GeneratorBarTop(v[kGeneratorFirstPoint + i])));
            }
            // Every window shows all four sounds' enable lights, read from field 120 of each
            // sound.
            for (int k = 0; k < 4; ++k)
                QCOMPARE(Rig::find<widgets::Light>(w, QStringLiteral("sndenb_%1").arg(k))->isOn(),
                    p.SoundParams[k][120] != 0);
            const auto graph = Rig::find<EnvelopeGraph>(w, QStringLiteral("enva"))->points();
            // The amp envelope graph is built from fields 98 to 103, the same six that
            // EnvelopePoints takes.
            const auto want = EnvelopePoints(v[98], v[99], v[100], v[101], v[102], v[103]);
            for (std::size_t i = 0; i < 6; ++i) {
                QCOMPARE(graph[i].x, want[i].x);
                QCOMPARE(graph[i].y, want[i].y);
            }
            // The title starts with the sound number and ends with the channel number 5 and the
            // trimmed program name in brackets.
            QVERIFY(w->windowTitle().startsWith(QStringLiteral("Sound %1 - ").arg(s + 1)));
            QVERIFY(w->windowTitle().endsWith(
                QStringLiteral("(5 %1)").arg(DisplayName(NameText(p.ProgramName)).trimmed())));
        }
        QVERIFY2(rig.received.empty(), file); // showing never sends
        QCOMPARE(rig.simProgram(), rig.session.Program);
    }
}

// Holds an arrow down, steps it with explicit calls to CntTmr_Timer and releases away from it,
// checking the messages, the stored values and the labels. Then it checks single clicks, values
// stored outside their range, and a tick with no target.
void SoundWindowTest::arrowsRepeatByTheTimerTickAndStopAtTheLimits()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    struct Case {
        const char* arrow;
        int field;
        int start;
        int ticks;
        int end;
        int messages;
        const char* why;
    } cases[] = {
        {"SndR_57", 57, 97, 4, 99, 2, "a delay stops at 99"},
        {"SndL_57", 57, 1, 3, 0, 1, "and at 0"},
        {"SndR_11", 11, 11, 3, 12, 1, "pitch wheel range ends at 12"},
        {"SndD_8", 8, -23, 3, -24, 1, "semitone tune ends at -24"},
        {"SndU_8", 8, 23, 3, 24, 1, "and at +24"},
        {"SndL_26", 26, -97, 4, -99, 2, "aftertouch depth steps like the others"},
        {"SndR_27", 27, 98, 2, 99, 1, "amp LFO depth steps like the others"},
        {"SndR_76", 76, 10, 3, 13, 3, "envelope times step right"},
    };
    for (const Case& c : cases) {
        rig.session.CurrentSound = kSound;
        // The start value is stored through the senders, which sends a message; the clear after
        // the lookup keeps it out of the count.
        rig.midi->senders().SetSoundParam(c.field, c.start);
        auto* arrow = Rig::find<widgets::ArrowButton>(w, QString::fromLatin1(c.arrow));
        QVERIFY2(arrow, c.arrow);
        rig.received.clear();
        // The press alone only starts the timer and sets the target; each tick steps once until
        // the limit. Row one: 97 steps to 98 and 99 in two ticks, and the other two send nothing.
        QTest::mousePress(arrow, Qt::LeftButton);
        QVERIFY2(w->repeatTimer()->isActive(), c.why);
        QCOMPARE(w->repeatTarget(), c.field);
        for (int t = 0; t < c.ticks; ++t)
            w->CntTmr_Timer();
        // Released away from the arrow: no extra step.
        QTest::mouseRelease(arrow, Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(!w->repeatTimer()->isActive());
        QVERIFY2(int(rig.received.size()) == c.messages, c.why);
        QCOMPARE(int(rig.session.Program.SoundParams[kSound][c.field]), c.end);
        QCOMPARE(int(rig.simProgram().SoundParams[kSound][c.field]), c.end);
        const QString label
            = ControlFor(c.field)->kind == Kind::Scrub ? QStringLiteral("SndS_%1") : QStringLiteral("SndP_%1");
        QCOMPARE(Rig::find<PanelLabel>(w, label.arg(c.field))->text(), QString::number(c.end));
    }
    // A short click steps once; at the limit it sends nothing.
    rig.received.clear();
    // A click released on the arrow steps once: wheel range 12 goes left to 11 with one message.
    QTest::mouseClick(Rig::find<widgets::ArrowButton>(w, QStringLiteral("SndL_11")), Qt::LeftButton);
    QCOMPARE(int(rig.session.Program.SoundParams[kSound][11]), 11);
    QCOMPARE(rig.received.size(), std::size_t(1));
    rig.received.clear();
    // At +24 the up arrow sends nothing.
    QTest::mouseClick(Rig::find<widgets::ArrowButton>(w, QStringLiteral("SndU_8")), Qt::LeftButton);
    QVERIFY(rig.received.empty());
    // A value stored outside its range never steps further out.
    rig.session.CurrentSound = kSound;
    // 100 lies outside the delay's 0..99, so the right arrow is refused and the left one steps
    // back to 99.
    rig.midi->senders().SetSoundParam(57, 100);
    rig.received.clear();
    QTest::mouseClick(Rig::find<widgets::ArrowButton>(w, QStringLiteral("SndR_57")), Qt::LeftButton);
    QVERIFY(rig.received.empty());
    QTest::mouseClick(Rig::find<widgets::ArrowButton>(w, QStringLiteral("SndL_57")), Qt::LeftButton);
    QCOMPARE(int(rig.session.Program.SoundParams[kSound][57]), 99);
    // A tick with no target stops the timer.
    w->repeatTimer()->start();
    // Pressing a light clears the repeat target to 0; a tick with target 0 stops the timer that
    // was started by hand.
    QTest::mousePress(Rig::find<widgets::Light>(w, QStringLiteral("FilterP")), Qt::LeftButton);
    QCOMPARE(w->repeatTarget(), 0);
    w->CntTmr_Timer();
    QVERIFY(!w->repeatTimer()->isActive());
    // Released away from the light, so the press does not toggle it.
    QTest::mouseRelease(Rig::find<widgets::Light>(w, QStringLiteral("FilterP")), Qt::LeftButton, {}, QPoint(-20, -20));
}

// The last pressed track becomes the target of the arrow keys. A key press starts the repeat
// timer, each tick steps once, and the release stops it. Keys that are not arrows go on to the
// keyboard player.
void SoundWindowTest::arrowKeysStepTheLastPressedControl()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    KeyPlayer player(rig.session);
    rig.session.CurrentSound = kSound;
    rig.midi->senders().SetSoundParam(18, 50);
    auto* track = Rig::find<SoundTrack>(w, QStringLiteral("SndV_18"));
    // The press and release only make this track the last pressed; the value stays at 50, since
    // two Up ticks later give exactly 52.
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(2, 2));
    rig.received.clear();
    // Left does not fit a vertical slider.
    QTest::keyPress(w, Qt::Key_Left);
    QVERIFY(w->repeatTimer()->isActive());
    w->CntTmr_Timer();
    QTest::keyRelease(w, Qt::Key_Left);
    QVERIFY(!w->repeatTimer()->isActive());
    QVERIFY(rig.received.empty());
    QTest::keyPress(w, Qt::Key_Up);
    w->CntTmr_Timer();
    w->CntTmr_Timer();
    QTest::keyRelease(w, Qt::Key_Up);
    // Two ticks, two messages: the key press itself adds no step.
    QCOMPARE(int(rig.session.Program.SoundParams[kSound][18]), 52);
    QCOMPARE(rig.received.size(), std::size_t(2));
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndP_18"))->text(), QStringLiteral("52"));
    // Note keys reach the keyboard player, except with Ctrl alone.
    rig.sim().clearChannelMessages();
    QTest::keyClick(w, Qt::Key_X);
    QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
    // X plays note 60 at velocity 100 on channel 5, as a note-on status byte and then a note-off;
    // Ctrl+X sends nothing.
    QCOMPARE(rig.sim().channelMessages(),
             (std::vector<std::vector<std::uint8_t>>{{0x90 + kChannel, 60, 100}, {0x80 + kChannel, 60, 0}}));
    // No note is left sounding after the release.
    QCOMPARE(rig.sim().soundingCount(), 0);
}

// Clicking a value label cycles the field through its minimum, zero and maximum: from 5 the clicks
// give −99, 0, 99 and −99 again, each sent and shown on the label and the track.
void SoundWindowTest::valueLabelsCycle()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    auto* label = Rig::find<PanelLabel>(w, QStringLiteral("SndP_9"));
    rig.session.CurrentSound = kSound;
    rig.midi->senders().SetSoundParam(9, 5);
    const int expected[] = {-99, 0, 99, -99};
    for (int v : expected) {
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(int(rig.simProgram().SoundParams[kSound][9]), v);
        QCOMPARE(label->text(), QString::number(v));
        QCOMPARE(Rig::find<SoundTrack>(w, QStringLiteral("SndV_9"))->value(), v);
    }
}

// Opening a window and refilling it must not touch the receive mode a request chain has set, nor
// send anything. Opening sound 0 also makes it the current sound.
void SoundWindowTest::openingFillsWithoutSending()
{
    Rig rig;
    rig.loadProgram("edit-program-raveknave.syx");
    // A window opened while a request chain runs leaves the chain's mode alone.
    rig.session.ReceiveMode = receive_mode::ReceiveChain;
    SoundWindow* w = rig.open(0);
    QVERIFY(w);
    w->Snd_Refresh();
    QCOMPARE(rig.session.ReceiveMode, receive_mode::ReceiveChain);
    // Reset by hand so the rig does not leave the session in chain mode.
    rig.session.ReceiveMode = receive_mode::Normal;
    QVERIFY(rig.received.empty());
    QCOMPARE(rig.session.CurrentSound, 0);
}

// Values past a choice's list are written straight into the session's program, so the simulator
// never sees them. The labels must show them as plain numbers and keep them unchanged, without
// sending.
void SoundWindowTest::unlistedChoiceValuesShowTheNumber()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    auto& p = rig.session.Program.SoundParams[kSound];
    p[25] = 13;
    p[108] = 27;
    p[69] = 9;
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("AmpRangL"))->text(), QStringLiteral("13"));
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("GenPoint"))->text(), QStringLiteral("27"));
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("LfoAmp_0"))->text(), QStringLiteral("9"));
    QCOMPARE(int(p[25]), 13);
    QCOMPARE(int(p[108]), 27);
    QVERIFY(rig.received.empty());
}

void SoundWindowTest::sectionMenusNameTheirSection()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    // The section menus are shared by all windows through SoundWindows.
    SoundMenus* menus = rig.sounds->menus();
    struct Case {
        const char* target;
        int section;
        const char* caption;
    } cases[] = {
        {"titlePitch", 0, "&Paste PITCH from"},
        {"tileFilter", 1, "&Paste FILTER from"},
        {"titleRange", 2, "&Paste AMP RANGE from"},
        {"tilePitchEnv", 3, "&Paste PITCH ENV from"},
        {"titleFilterEnv", 4, "&Paste FILTER ENV from"},
        {"enva", 5, "&Paste AMP ENV from"},
        {"titleLfoPitch", 6, "&Paste LFO PITCH from"},
        {"titleLfoFilter", 7, "&Paste LFO FILTER from"},
        {"titleLfoAmp", 8, "&Paste LFO AMP from"},
        {"points", 11, "&Paste GENERATOR from"},
        {"titleGenerator", 22, "&Paste AMP RANGE from"},
    };
    for (const Case& c : cases) {
        QWidget* target = Rig::find<QWidget>(w, QString::fromLatin1(c.target));
        QVERIFY2(target, c.target);
        // A right click on a section's title or picture opens the section menu; its paste item
        // names the section and carries the section number in its data.
        QTest::mouseClick(target, Qt::RightButton, {}, QPoint(3, 3));
        QTRY_VERIFY2(menus->sndx()->isVisible(), c.target);
        QCOMPARE(menus->pasteFrom()->text(), QString::fromLatin1(c.caption));
        QCOMPARE(menus->pasteFrom()->data().toInt(), c.section);
        QVERIFY(menus->pasteFrom()->isEnabled());
        menus->sndx()->hide();
    }
    // The LFO area's background opens nothing.
    QTest::mouseClick(
        Rig::find<QWidget>(w, QStringLiteral("tileLfo")), Qt::RightButton, {}, QPoint(4000 / 15, 2400 / 15));
    // A menu that never opens cannot be polled for, so the test waits a short fixed time and then
    // checks that it is hidden.
    QTest::qWait(20);
    QVERIFY(!menus->sndx()->isVisible());
    // "&Modulation" works once the matrix registered; piano and joystick wait for their windows.
    int opened = 0;
    // Registering the modulation callback enables "&Modulation"; piano and joystick stay disabled,
    // since nothing registered for them.
    rig.session.SubEditors.modulation = [&opened] { ++opened; };
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("titlePitch")), Qt::RightButton, {}, QPoint(3, 3));
    QTRY_VERIFY(menus->sndx()->isVisible());
    const QList<QAction*> items = menus->sndx()->actions();
    QCOMPARE(items.at(1)->text(), QStringLiteral("&Modulation"));
    QVERIFY(items.at(1)->isEnabled());
    QCOMPARE(items.at(2)->text(), QStringLiteral("S&how Piano"));
    QVERIFY(!items.at(2)->isEnabled());
    QCOMPARE(items.at(3)->text(), QStringLiteral("&Joystick"));
    QVERIFY(!items.at(3)->isEnabled());
    items.at(1)->trigger();
    menus->sndx()->hide();
    QCOMPARE(opened, 1);
    QVERIFY(rig.received.empty());
}

void SoundWindowTest::soundMenuSwitchesWithoutSending()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    // Only the session's copy becomes a drum set, so the menu disables that sound without anything
    // being sent.
    rig.session.Program.SoundParams[2][0] = 1; // sound 3 a drum set
    rig.session.ActiveSubEditor = sub_editor::AmpEnvelope;
    QSignalSpy switched(&rig.session, &Session::subEditorSoundSwitched);
    QVERIFY(rig.session.SubEditors.soundMenu);
    // SoundWindows registers the soundMenu callback, so any sub-editor can open the shared sound
    // menu.
    rig.session.SubEditors.soundMenu(QPoint(50, 50));
    QMenu* menu = rig.sounds->menus()->Sound();
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> items = menu->actions();
    // Five items: the four sounds followed by "&Modulation".
    QCOMPARE(items.size(), 5);
    QVERIFY(items.at(0)->isEnabled());
    QVERIFY(!items.at(2)->isEnabled());
    QCOMPARE(items.at(4)->text(), QStringLiteral("&Modulation"));
    QVERIFY(!items.at(4)->isEnabled()); // no matrix registered
    items.at(1)->trigger();
    menu->hide();
    QCOMPARE(rig.session.CurrentSound, 1);
    QCOMPARE(switched.count(), 1);
    // The switch signal carries the sub-editor that was active when the sound changed.
    QCOMPARE(switched.at(0).at(0).toInt(), sub_editor::AmpEnvelope);
    // With the matrix registered, "&Modulation" is offered unless the matrix is the active sub-editor.
    rig.session.SubEditors.modulation = [] {};
    rig.session.SubEditors.soundMenu(QPoint(50, 50));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions().at(4)->isEnabled());
    menu->hide();
    // With the matrix itself active, "&Modulation" is disabled again.
    rig.session.ActiveSubEditor = sub_editor::Modulation;
    rig.session.SubEditors.soundMenu(QPoint(50, 50));
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!menu->actions().at(4)->isEnabled());
    menu->hide();
    QVERIFY(rig.received.empty());
}

// Opening a drum-set sound hands it to the drum master and makes no window; a keyboard window
// opening closes the sub-editors first. A switch to a drum set hides the window, a switch back
// closes the sub-editors, and a refill hides a window whose sound became a drum set.
void SoundWindowTest::drumSoundsHideAndGoToTheDrumMaster()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    QSignalSpy closing(&rig.session, &Session::closeSoundSubEditors);
    int drumMaster = -1;
    rig.session.SubEditors.drumMaster = [&drumMaster](int sound) { drumMaster = sound; };
    rig.session.Program.SoundParams[1][0] = 1;
    // No closeSoundSubEditors signal for a drum set: only the drum master callback runs.
    rig.sounds->open(1);
    QCOMPARE(drumMaster, 1);
    QVERIFY(!rig.sounds->window(1));
    QCOMPARE(closing.count(), 0);
    SoundWindow* w = rig.open(3);
    QVERIFY(w);
    QCOMPARE(closing.count(), 1); // the sub-editors close before a sound window opens
    // The strip switches sound 4 to a drum set: its window hides.
    rig.session.CurrentSound = 3;
    rig.midi->senders().SetSoundType(1);
    // A window whose sound turns into a drum set is hidden rather than destroyed.
    rig.sounds->soundTypeSwitched(3, true);
    QVERIFY(!w->isVisible());
    // A switch back to keyboard closes the sub-editors.
    rig.sounds->soundTypeSwitched(3, false);
    // Switching back to a keyboard sound emits closeSoundSubEditors a second time.
    QCOMPARE(closing.count(), 2);
    // A refill of a window whose sound became a drum set hides it.
    SoundWindow* w0 = rig.open(0);
    rig.session.Program.SoundParams[0][0] = 1;
    // The refill reads the new type from the session and hides the window.
    emit rig.session.programDecoded();
    QVERIFY(!w0->isVisible());
}

// An open window refills from a decoded program without sending, and a value stored through the
// senders shows at once in every open window. A sound turned into a drum set hides only its own
// window.
void SoundWindowTest::windowsFollowTheSession()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    // A received program refills the open window without sending.
    rig.session.Program.SoundParams[kSound][18] = 7;
    rig.session.Program.SoundParams[kSound][56] = 33;
    emit rig.session.programDecoded();
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndP_18"))->text(), QStringLiteral("7"));
    QCOMPARE(Rig::find<SoundTrack>(w, QStringLiteral("SndV_18"))->value(), 7);
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndS_56"))->text(), QStringLiteral("33"));
    QVERIFY(rig.received.empty());
    // Stores from elsewhere (another window, the strip) show at once in every open window.
    SoundWindow* other = rig.open(0);
    QVERIFY(other);
    rig.session.CurrentSound = kSound;
    // Stored through the senders for the current sound, kSound, while the window for sound 1 is
    // also open.
    rig.midi->senders().SetSoundParam(56, 40);
    rig.midi->senders().SetSoundParam(89, 12);
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndS_56"))->text(), QStringLiteral("40"));
    QCOMPARE(Rig::find<SoundTrack>(w, QStringLiteral("SndEnvF_89"))->value(), 12);
    // Field 89 at 12 puts the filter envelope's fourth point at y = 650 − 5 × 12 = 590.
    QCOMPARE(Rig::find<EnvelopeGraph>(w, QStringLiteral("envf"))->points()[3].y, 650 - 5 * 12);
    QCOMPARE(Rig::find<PanelLabel>(other, QStringLiteral("SndS_56"))->text(),
        QString::number(rig.session.Program.SoundParams[0][56]));
    // An enable click in one window must show at once in the other window's light for the same
    // sound.
    QTest::mouseClick(Rig::find<QWidget>(other, QStringLiteral("sndenb_2")), Qt::LeftButton);
    QVERIFY(!Rig::find<widgets::Light>(w, QStringLiteral("sndenb_2"))->isOn());
    // Sound 3 becomes a drum set: its window hides, the other stays.
    rig.session.CurrentSound = kSound;
    // SetSoundType acts on the current sound, so only sound 3 becomes a drum set.
    rig.midi->senders().SetSoundType(1);
    QVERIFY(!w->isVisible());
    QVERIFY(other->isVisible());
}

// The close command hides the window and clears keepAlive without deleting it. Escape deletes it,
// window() then returns null, and the next open builds a new window.
void SoundWindowTest::escapeDestroysAndCloseHides()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    QPointer<SoundWindow> w = rig.open(kSound);
    QVERIFY(w);
    QVERIFY(w->keepAlive());
    // SSCommand9 hides the window; the QPointer shows that the object still exists.
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("SSCommand9")), Qt::LeftButton);
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->keepAlive());
    w = rig.open(kSound);
    QVERIFY(w && w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    // The deletion is awaited by polling, since it does not happen during keyClick itself.
    QTRY_VERIFY(w.isNull());
    QVERIFY(!rig.sounds->window(kSound));
    // It comes back on the next open.
    QVERIFY(rig.open(kSound));
}

// Resizing past the window's limits leaves it no larger than the maximum width and height in
// twips, converted to pixels.
void SoundWindowTest::sizeIsLimited()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    w->resize(3000, 3000);
    QVERIFY(w->width() <= twips::toPx(SoundWindow::kMaxWidthTwips));
    QVERIFY(w->height() <= twips::toPx(SoundWindow::kMaxHeightTwips));
}

// The main window's four Edit Sound entries and the program strip's edit button open the sound
// windows. Keys pressed in a sound window reach the main window's keyboard player, an enable light
// switches the strip's light too, and entering mix mode closes the sub-editors without sending.
void SoundWindowTest::mainWindowEntriesAndStripOpenTheWindows()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    std::unique_ptr<MainWindow> main(BuildMainWindow(rig.session, *rig.midi, nullptr));
    QSignalSpy closing(&rig.session, &Session::closeSoundSubEditors);
    for (int s = 0; s < 4; ++s) {
        QAction* entry = main->findChild<QAction*>(QStringLiteral("mnuEditSound_%1").arg(s + 1));
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());
        // Ctrl+F1 to Ctrl+F4 open sounds 1 to 4.
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_F1 + s)));
        entry->trigger();
        auto* w = main->findChild<SoundWindow*>(SoundWindow::FormName(s));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(rig.session.CurrentSound, s);
        // Each opening emits closeSoundSubEditors once, so after sound s the count is s + 1.
        QCOMPARE(closing.count(), s + 1);
        w->hide();
    }
    // The strip's edit button of sound 2.
    auto* edit = main->findChild<PanelLabel*>(QStringLiteral("sngedit_1"));
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    // The strip's edit button for the second sound opens the window named "SoundB".
    auto* w = main->findChild<SoundWindow*>(QStringLiteral("SoundB"));
    QVERIFY(w->isVisible());
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Sound 2 - ")));
    // Keys in a sound window reach the main window's keyboard player.
    QTest::keyClick(w, Qt::Key_Q);
    // The key is handled by the main window's player: the key base note ends at 0 and the status
    // bar's third field reads "Octave -2".
    QCOMPARE(rig.session.KeyBaseNote, 0);
    QCOMPARE(main->statusText(2), QStringLiteral("Octave -2"));
    // An enable light here switches the strip's light too.
    qobject_cast<ProgramStrip*>(main->programStrip())->RefreshProgramStrip();
    // The strip is refreshed first so its light shows the current enable state before the click.
    auto* stripLight = main->programStrip()->findChild<widgets::Light*>(QStringLiteral("sndenb_3"));
    QVERIFY(stripLight && stripLight->isOn());
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("sndenb_3")), Qt::LeftButton);
    QVERIFY(!stripLight->isOn());
    rig.received.clear();
    // Mix mode closes the sub-editors.
    const int before = closing.count();
    // Mix mode emits closeSoundSubEditors once more and sends nothing to the module.
    MainCommands commands(rig.session);
    commands.enterMixMode();
    QCOMPARE(closing.count(), before + 1);
    QVERIFY(rig.received.empty());
}

// Each gesture, however many messages it sends, is one step of the program history. Eight undos
// bring back the module's exact dump and the window's old values; eight redos by key restore the
// edited program; Ctrl+Z takes one step back again.
void SoundWindowTest::undoAndRedoThroughTheSoundWindow()
{
    Rig rig;
    rig.loadProgram("edit-program-antiquepno.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    EditHistory& history = rig.midi->history();
    // The raw dump before any edit is kept, so undo can be checked byte for byte against the
    // simulator.
    const SysexMessage before = rig.sim().editProgram(kChannel + 1);
    const ProgramData beforeData = rig.simProgram();
    auto* undo = Rig::find<PanelLabel>(w, QStringLiteral("SndUndo"));
    auto* redo = Rig::find<PanelLabel>(w, QStringLiteral("SndRedo"));
    // Undo starts disabled: loading the program leaves no history.
    QVERIFY(!undo->isEnabled());

    // A drag with many moves is one step.
    auto* track = Rig::find<SoundTrack>(w, QStringLiteral("SndV_18"));
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(5, 20));
    // Four moves in a single press still make a single history step.
    for (int d : {0, 225, 675, 1000})
        SendMove(track, QPointF(5, (kPointerOffsetTwips + d) / 15.0));
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(5, 80));
    QCOMPARE(history.undoCount(HistoryBuffer::Program), 1);
    QVERIFY(undo->isEnabled());
    // The undo tooltip names the sound and the control that the step changed.
    QCOMPARE(undo->toolTip(), QStringLiteral("Undo Sound 3 Filter Frq"));
    // A scrub drag, an arrow held over several ticks, a menu choice, a picture, an enable light,
    // a value label and the arrow keys: one step each.
    Drag(Rig::find<QWidget>(w, QStringLiteral("SndS_23")), QPoint(2, 2), QPointF(10, 3));
    auto* arrow = Rig::find<widgets::ArrowButton>(w, QStringLiteral("SndR_63"));
    QTest::mousePress(arrow, Qt::LeftButton);
    w->CntTmr_Timer();
    w->CntTmr_Timer();
    QTest::mouseRelease(arrow, Qt::LeftButton);
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("LfoFil_0")), Qt::LeftButton);
    ChooseFromMenu(w, "mnuWS", 6);
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("AmpEnvS")), Qt::LeftButton);
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("sndenb_0")), Qt::LeftButton);
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("SndP_107")), Qt::LeftButton);
    QTest::keyPress(w, Qt::Key_Up);
    w->CntTmr_Timer();
    w->CntTmr_Timer();
    QTest::keyRelease(w, Qt::Key_Up);
    // Eight steps: the drag, the scrub, the held arrow, the menu choice, the picture, the enable
    // light, the value label and the held key.
    QCOMPARE(history.undoCount(HistoryBuffer::Program), 8);
    const SysexMessage after = rig.sim().editProgram(kChannel + 1);
    const ProgramData afterData = rig.simProgram();
    QVERIFY(afterData != beforeData);

    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(undo, Qt::LeftButton);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(rig.simProgram(), beforeData);
    // Undo restores the simulator's dump byte for byte, not just the decoded fields.
    QVERIFY(rig.sim().editProgram(kChannel + 1) == before);
    QCOMPARE(rig.session.Program, beforeData);
    // The window shows the old values again.
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndP_18"))->text(),
        QString::number(beforeData.SoundParams[kSound][18]));
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("LfoFil_0"))->text(),
        QString::fromStdString(ChoiceText(Choice::LfoWave, beforeData.SoundParams[kSound][62])));
    QCOMPARE(Rig::find<widgets::Light>(w, QStringLiteral("sndenb_0"))->isOn(), beforeData.SoundParams[0][120] != 0);

    // Redo by the keys: Ctrl+Y and Ctrl+Shift+Z; they never reach the keyboard player.
    KeyPlayer player(rig.session);
    QSignalSpy played(&rig.session, &Session::playingText);
    // Four redos by Ctrl+Y and four by Ctrl+Shift+Z replay all eight steps.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!redo->isEnabled());
    QCOMPARE(rig.simProgram(), afterData);
    QVERIFY(rig.sim().editProgram(kChannel + 1) == after);
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("SndP_18"))->text(),
        QString::number(afterData.SoundParams[kSound][18]));
    // playingText never fires, so none of the redo keys reached the keyboard player.
    QCOMPARE(played.count(), 0);
    // Ctrl+Z takes the last step back.
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z undoes the last step, leaving exactly one redo.
    QCOMPARE(history.redoCount(HistoryBuffer::Program), 1);
}

// With compare on, the module holds the program as received while the session keeps the edit; the
// controls, the enable lights and undo are locked, and a veil covers the window. Turning compare
// off sends the edit back to the module and unlocks the controls.
void SoundWindowTest::compareLocksTheControls()
{
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    // An edit first, so the module's program and the received one differ.
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("FilterP")), Qt::LeftButton);
    // Taken after one edit, so the session's program differs from the received dump.
    const ProgramData edited = rig.session.Program;
    auto* compare = Rig::find<PanelLabel>(w, QStringLiteral("SndCompare"));
    QVERIFY(compare->isEnabled());
    QTest::mouseClick(compare, Qt::LeftButton);
    QVERIFY(rig.midi->compare().isOn());
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("Stats"))->text(), QStringLiteral("COMPARE"));
    QVERIFY(!Rig::find<QWidget>(w, QStringLiteral("SndV_18"))->isEnabled());
    QVERIFY(Rig::find<QWidget>(w, QStringLiteral("soundVeil"))->isVisible());
    QVERIFY(!Rig::find<QWidget>(w, QStringLiteral("sndenb_1"))->isEnabled());
    QVERIFY(!Rig::find<QWidget>(w, QStringLiteral("SndUndo"))->isEnabled());
    ProgramData received;
    // With compare on, the simulator holds the dump as first received, not the edit.
    QVERIFY(UnpackProgram(test_data::ReadDump("edit-program-purestereo.syx"), received));
    QCOMPARE(rig.simProgram(), received);
    // Locked: a drag, an arrow key or a click sends nothing.
    rig.received.clear();
    Drag(Rig::find<QWidget>(w, QStringLiteral("SndV_18")), QPoint(5, 20), QPointF(5, 30));
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("sndenb_1")), Qt::LeftButton);
    QTest::keyPress(w, Qt::Key_Up);
    w->CntTmr_Timer();
    QTest::keyRelease(w, Qt::Key_Up);
    // The locked drag, click and held key send nothing and leave the session's edited program as
    // it was.
    QVERIFY(rig.received.empty());
    QCOMPARE(rig.session.Program, edited);
    // Off: the edit goes back to the module and the controls come back.
    QTest::mouseClick(compare, Qt::LeftButton);
    QVERIFY(!rig.midi->compare().isOn());
    // Turning compare off puts the edited program back in the module.
    QCOMPARE(rig.simProgram(), edited);
    QVERIFY(Rig::find<QWidget>(w, QStringLiteral("SndV_18"))->isEnabled());
    QCOMPARE(Rig::find<PanelLabel>(w, QStringLiteral("Stats"))->text(), QString());
}

void SoundWindowTest::screenshots()
{
    const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
    // Skipped unless the environment variable names a folder for the images.
    if (dir.isEmpty()) QSKIP("set TONESMITH_SHOTS to write the screenshots");
    Rig rig;
    rig.loadProgram("edit-program-purestereo.syx");
    SoundWindow* w = rig.open(kSound);
    QVERIFY(w);
    for (int scale : {1, 2}) {
        // The window is rendered at scales 1 and 2 into a black image whose pixel ratio matches
        // the scale.
        QImage image(w->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::black);
        w->render(&image);
        QVERIFY(image.save(QDir(dir).filePath(QStringLiteral("sound-window-x%1.png").arg(scale))));
    }
    // A third image shows the window in compare mode.
    QTest::mouseClick(Rig::find<QWidget>(w, QStringLiteral("SndCompare")), Qt::LeftButton);
    QVERIFY(rig.midi->compare().isOn());
    QVERIFY(w->grab().save(QDir(dir).filePath(QStringLiteral("sound-window-compare.png"))));
}

QTEST_MAIN(SoundWindowTest)
#include "sound_window_test.moc"
