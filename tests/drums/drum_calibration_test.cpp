// The drum calibration window with notes from the external keyboard input: the panel and meters,
// what is no hit, pad learning, the digit keys playing what was set, the choosers, drum-key files
// and DrumKit.ini at close.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <set>
#include <utility>

#include "drums/drum_calibration_window.h"
#include "drums/drum_keys.h"
#include "midi/midi_link.h"
#include "midi/midi_port.h"
#include "midi/midi_system.h"
#include "perform/key_codes.h"
#include "perform/key_player.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/panel_label.h"

using namespace tonesmith;

namespace {

// Rig that records every short message the simulated module gets, tracks which notes are still
// sounding, and collects the window's messages instead of showing them.
struct CalRig : test::SimulatorRig {
    QTemporaryDir& folder = dir;
    std::vector<std::vector<std::uint8_t>> sent; // short messages the module got
    // Holds (channel, note) pairs. A note-on with velocity above 0 adds its pair, and a note-off
    // or a note-on at velocity 0 removes it. An empty set means every note played has been
    // released.
    std::set<std::pair<int, int>> sounding;
    std::unique_ptr<DrumCalibrationWindow> window;
    QStringList messages;

    CalRig()
    {
        // Keyboard input is switched on for port 0 before start() runs, and fromKeyboard checks
        // that the link has a keyboard input before posting to it.
        session.Settings.KeyboardInEnabled = true;
        session.Settings.KeyboardInPort = 0;
        start(3, [this](const MidiBytes& bytes) {
            // System-exclusive messages and messages shorter than three bytes are not recorded.
            // Every message is accepted, because the handler always returns true.
            if (!bytes.empty() && bytes[0] != 0xF0 && bytes.size() >= 3) {
                sent.push_back(bytes);
                const int kind = bytes[0] & 0xF0;
                if (kind == 0x90 && bytes[2] > 0) sounding.insert({bytes[0] & 15, bytes[1]});
                if (kind == 0x80 || (kind == 0x90 && bytes[2] == 0)) sounding.erase({bytes[0] & 15, bytes[1]});
            }
            return true;
        });
        // Pad p gets note 36 + p, so digit 1 plays 36 and pad 2 is 38. The tests' expected notes
        // depend on this.
        for (std::size_t p = 0; p < kDrumPadCount; ++p) {
            session.DrumKit.names[p] = "Drum";
            session.DrumKit.notes[p] = static_cast<std::int16_t>(36 + p);
        }
        window = std::make_unique<DrumCalibrationWindow>(session);
        // Messages go into the list, so failed reads and writes can be checked without a dialog.
        window->showMessage = [this](const QString& t) { messages << t; };
        window->open();
    }

    // A message from the external keyboard, through the pass-through.
    void fromKeyboard(std::vector<std::uint8_t> bytes)
    {
        QVERIFY(midi->link().keyboardIn());
        midi->link().keyboardIn()->post(bytes);
        QApplication::processEvents();
        midi->link().ProcessKeyboardInput();
        midi->link().DrainNoteQueue();
    }

    // Finds a widget of the window by its object name. The result is null if no child has that
    // name.
    template<typename T> T* child(const QString& name) { return window->findChild<T*>(name); }
    VelocityMeter* meter(int p) { return child<VelocityMeter>(QStringLiteral("Meter_%1").arg(p)); }
    QString text(const QString& name) { return child<widgets::PanelLabel>(name)->text(); }
};

} // namespace

class DrumCalibrationTest : public QObject {
    Q_OBJECT
private slots:
    void notesFromTheKeyboardLightThePadsOnThatNote()
    {
        CalRig rig;
        // While the window is shown, InputListener reads -2. Hiding the window sets it back to 0,
        // as checked at the end of the test.
        QCOMPARE(rig.session.InputListener, -2);
        // Indices 4 and 5 now share note 40, so one hit must light both meters.
        rig.session.DrumKit.notes[5] = 40; // pads 5 and 6 share note 40
        rig.window->open();
        struct Case {
            const char* what;
            std::vector<std::uint8_t> bytes;
            std::vector<int> lit; // pads whose meter shows the velocity
            int velocity;
        };
        // Only a note-on with velocity above 0 lights meters, on any channel: 0x99 works as well
        // as 0x90. Releases, note-offs, controllers and poly pressure leave every meter at 0.
        const Case cases[] = {
            {"a note-on", {0x90, 38, 90}, {2}, 90},
            {"two pads share note 40", {0x99, 40, 64}, {4, 5}, 64},
            {"a note-on at velocity 0 is a release", {0x90, 41, 0}, {}, 0},
            {"a note-off", {0x80, 42, 70}, {}, 0},
            {"a hi-hat pedal controller", {0xB0, 43, 127}, {}, 0},
            {"poly pressure", {0xA0, 44, 100}, {}, 0},
        };
        for (const Case& c : cases) {
            // The meters are reset before each case, so a case sees only its own hit.
            rig.window->resetMeters();
            rig.fromKeyboard(c.bytes);
            for (int p = 0; p < 16; ++p) {
                const bool lit = std::find(c.lit.begin(), c.lit.end(), p) != c.lit.end();
                QCOMPARE(rig.meter(p)->value(), lit ? c.velocity : 0);
            }
        }
        // The panel shows the last hit. Note 40 = 3 × 12 + 4 reads as E in octave 3 − 2 = 1.
        QCOMPARE(
            rig.child<QLabel>(QStringLiteral("Panel_0"))->text(), QStringLiteral(" Note No. 40 - E1. Velocity - 64"));
        QCOMPARE(rig.text(QStringLiteral("Vel_5")), QStringLiteral("64"));
        // A click on a meter puts them all down.
        QTest::mouseClick(rig.meter(4), Qt::LeftButton);
        QCOMPARE(rig.meter(5)->value(), 0);
        // Hidden, it gives the notes back.
        rig.window->hide();
        QCOMPARE(rig.session.InputListener, 0);
    }

    void learningGivesEachPadTheNextHitAndTheDigitsPlayIt()
    {
        CalRig rig;
        auto* learn = rig.child<QCheckBox>(QStringLiteral("LearnPads"));
        // Clicking pad 0's number highlights it, and learning then starts from that pad.
        QTest::mouseClick(rig.child<widgets::PanelLabel>(QStringLiteral("PadNo_0")), Qt::LeftButton);
        learn->setChecked(true);
        QCOMPARE(rig.window->highlightedPad(), 0);
        for (int p = 0; p < 16; ++p) {
            // Each note-on gives the highlighted pad its note and moves on to the next pad. The
            // note-off after it must not take the following pad.
            rig.fromKeyboard({0x90, static_cast<std::uint8_t>(60 + p), 100});
            rig.fromKeyboard({0x80, static_cast<std::uint8_t>(60 + p), 0}); // a release names nothing
            QCOMPARE(rig.session.DrumKit.notes[static_cast<std::size_t>(p)], 60 + p);
            QCOMPARE(rig.child<QLineEdit>(QStringLiteral("NoteNo_%1").arg(p))->text(), QString::number(60 + p));
        }
        // After the sixteenth pad, learning switches itself off and the highlight clears to -1.
        // The last meter keeps velocity 100.
        QVERIFY(!learn->isChecked());
        QCOMPARE(rig.window->highlightedPad(), -1);
        QCOMPARE(rig.meter(15)->value(), 100);

        // Digit 3 plays pad 3's learned note at once.
        auto* player = new KeyPlayer(rig.session, rig.window.get());
        rig.session.Player = player;
        rig.sent.clear();
        // FirstDigit + 2 is digit 3, which plays pad index 2, learned as note 62. The note number
        // is byte 1 of the last message sent.
        player->KeyDown(player_key::FirstDigit + 2, false);
        QVERIFY(!rig.sent.empty());
        QCOMPARE(static_cast<int>(rig.sent.back()[1]), 62);
        player->KeyUp(player_key::FirstDigit + 2);
        QVERIFY(rig.sounding.empty());
    }

    // The player's keys play pads unless a text box is being edited: the window opens with the
    // keys on the player, a click in a name or note box edits it, a click elsewhere or Return ends
    // that, and Return chooses in the channel and note lists. Keys arrive as the window system
    // delivers them, to whatever has the focus.
    void digitKeysPlayPadsOutsideTheTextBoxes()
    {
        CalRig rig;
        new KeyPlayer(rig.session, rig.window.get());
        rig.session.DrumKit.names[0] = "Kick";
        rig.window->open();
        // Keys below are sent to the window handle, so the window must be active for them to reach
        // the focused widget.
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        QWindow* handle = rig.window->windowHandle();
        auto* kick = rig.child<QLineEdit>(QStringLiteral("DrumName_0"));
        QCOMPARE(kick->text(), QStringLiteral("Kick"));
        // Lists the note numbers of note-ons above velocity 0 among the recorded messages, in the
        // order they were sent.
        auto played = [&] {
            std::vector<int> notes;
            for (const auto& m : rig.sent)
                if ((m[0] & 0xF0) == 0x90 && m[2] > 0) notes.push_back(m[1]);
            return notes;
        };
        auto click = [&](const QString& name) {
            if (!name.isEmpty()) QTest::mouseClick(rig.child<QWidget>(name), Qt::LeftButton);
        };
        // Each character is sent to the window handle rather than to a widget, so it goes to
        // whatever has the focus.
        auto type = [&](const QString& keys) {
            for (QChar c : keys)
                QTest::keyClick(handle, c.toLatin1());
        };

        struct Case {
            const char* what;
            QString click;
            QString keys;
            std::vector<int> notes; // the pads' notes played
            bool nameTyped;          // the keys went into the name box instead
        };
        // In the last case "21" plays pad 2 then pad 1, giving 37 then 36.
        const Case cases[] = {
            {"just opened: 1 to 3 play pads 1 to 3", {}, QStringLiteral("123"), {36, 37, 38}, false},
            {"a click in pad 1's name box: the keys type", QStringLiteral("DrumName_0"), QStringLiteral("12"), {},
                true},
            {"a click on a meter ends the editing", QStringLiteral("Meter_5"), QStringLiteral("123"), {36, 37, 38},
                false},
            {"editing again, then a click on a pad number", QStringLiteral("DrumName_0"), QStringLiteral("3"), {},
                true},
            {"a click on a pad number ends it too", QStringLiteral("PadNo_6"), QStringLiteral("21"), {37, 36}, false},
        };
        for (const Case& c : cases) {
            // While a name box is being edited, the name grows by one character per key. Otherwise
            // it must stay the same. In both cases the session's name follows the box.
            const QString name = kick->text();
            rig.sent.clear();
            click(c.click);
            type(c.keys);
            QVERIFY2(played() == c.notes, c.what);
            if (c.nameTyped)
                QVERIFY2(kick->text().size() == name.size() + c.keys.size(), c.what);
            else
                QVERIFY2(kick->text() == name, c.what);
            QCOMPARE(QString::fromStdString(rig.session.DrumKit.names[0]), kick->text());
        }

        // Return ends the editing of a note box as well.
        click(QStringLiteral("NoteNo_1"));
        rig.sent.clear();
        type(QStringLiteral("1"));
        QVERIFY(played().empty());
        QTest::keyClick(handle, Qt::Key_Return);
        type(QStringLiteral("3"));
        QCOMPARE(played(), std::vector<int> {38});

        // Return chooses in the channel list and in the note list; Esc closes a list alone.
        click(QStringLiteral("ChLbl_3"));
        auto* channels = rig.child<QListWidget>(QStringLiteral("ChannelList"));
        QVERIFY(channels->isVisible());
        const int channel = rig.session.DrumKit.channels[3];
        QTest::keyClick(handle, Qt::Key_Down);
        QTest::keyClick(handle, Qt::Key_Return);
        QVERIFY(!channels->isVisible());
        QCOMPARE(rig.session.DrumKit.channels[3], channel + 1);
        QCOMPARE(rig.text(QStringLiteral("ChLbl_3")), QStringLiteral("Ch %1").arg(channel + 2));

        // Pad 2 holds note 38. Up then Return picks 37, commits it and plays it at once.
        click(QStringLiteral("NoteName_2"));
        auto* notes = rig.child<QListWidget>(QStringLiteral("NoteChooser"));
        QVERIFY(notes->isVisible());
        rig.sent.clear();
        QTest::keyClick(handle, Qt::Key_Up);
        QTest::keyClick(handle, Qt::Key_Return);
        QVERIFY(!notes->isVisible());
        QCOMPARE(rig.session.DrumKit.notes[2], 37);
        QCOMPARE(played(), std::vector<int> {37});
        // Ends the chosen note directly instead of waiting for the note-off timer.
        rig.window->finishNote();

        click(QStringLiteral("ChLbl_4"));
        QVERIFY(channels->isVisible());
        // Escape closes only the list. The window stays open and the digits play pads again.
        QTest::keyClick(handle, Qt::Key_Escape);
        QVERIFY(!channels->isVisible());
        QVERIFY(rig.window->isVisible());
        rig.sent.clear();
        type(QStringLiteral("1"));
        QCOMPARE(played(), std::vector<int> {36});
        // Releasing everything the player started must leave no note sounding.
        rig.session.Player->ReleaseAll();
        QVERIFY(rig.sounding.empty());
    }

    void editingTheColumns()
    {
        CalRig rig;
        auto* box = rig.child<QLineEdit>(QStringLiteral("NoteNo_2"));
        box->clear();
        // The letter is rejected, and 200 is limited to 127. That note, 127 = 10 × 12 + 7, reads
        // as G8.
        QTest::keyClicks(box, QStringLiteral("2x00"));
        QCOMPARE(box->text(), QStringLiteral("127")); // digits only; 200 turns into 127
        QCOMPARE(rig.session.DrumKit.notes[2], 127);
        QCOMPARE(rig.text(QStringLiteral("NoteName_2")), QStringLiteral("G8"));

        auto* name = rig.child<QLineEdit>(QStringLiteral("DrumName_1"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Snare"));
        QCOMPARE(QString::fromStdString(rig.session.DrumKit.names[1]), QStringLiteral("Snare"));

        // Row 16 + n is an "All" entry that sets every pad to channel n, so row 18 shows "Ch 3" on
        // all sixteen. Row 9 sets one pad to channel 9, shown as "Ch 10".
        rig.window->chooseChannel(0, 16 + 2); // "All=3"
        for (int p = 0; p < 16; ++p)
            QCOMPARE(rig.text(QStringLiteral("ChLbl_%1").arg(p)), QStringLiteral("Ch 3"));
        rig.window->chooseChannel(4, 9); // "Ch 10"
        QCOMPARE(rig.session.DrumKit.channels[4], 9);

        // A chosen note plays on the pad's channel and stops when the timer fires.
        QTest::mouseClick(rig.child<widgets::PanelLabel>(QStringLiteral("NoteName_4")), Qt::LeftButton);
        auto* list = rig.child<QListWidget>(QStringLiteral("NoteChooser"));
        QVERIFY(list->isVisible());
        // The chooser opens on row 40, which is pad 4's note 36 + 4.
        QCOMPARE(list->currentRow(), 40);
        rig.sent.clear();
        rig.window->chooseNote(4, 38);
        QVERIFY(!list->isVisible());
        QCOMPARE(rig.session.DrumKit.notes[4], 38);
        // Choosing sends exactly one note-on, on the pad's channel 9 (so the status is 0x99), at
        // the session's key velocity, and arms the note-off timer.
        QCOMPARE(rig.sent.size(), 1u);
        QCOMPARE(
            rig.sent[0], (std::vector<std::uint8_t> {0x99, 38, static_cast<std::uint8_t>(rig.session.KeyVelocity)}));
        QVERIFY(rig.window->noteOffTimer().isActive());
        // Emits the timer's timeout at once, so the note-off is checked without waiting.
        QVERIFY(QMetaObject::invokeMethod(&rig.window->noteOffTimer(), "timeout", Qt::DirectConnection));
        QVERIFY(rig.sounding.empty());
    }

    void filesSaveLoadRefuseAndKitAtClose()
    {
        CalRig rig;
        const QString saved = rig.folder.filePath(QStringLiteral("kit.dms"));
        rig.session.DrumKit.names[0] = "Kick";
        rig.session.DrumKit.notes[0] = 35;
        QStringList titles;
        QList<int> listeners;
        // The stub records each dialog title and the InputListener while the dialog is open, then
        // returns the chosen path without showing anything.
        rig.window->chooseFile = [&](const FileDialogRequest& r) {
            titles << r.title;
            listeners << rig.session.InputListener; // no notes reach the window during the dialog
            return saved;
        };
        rig.window->saveFromDialog();
        QVERIFY(rig.messages.isEmpty());
        QCOMPARE(titles, QStringList {QStringLiteral("Save Drum Key Setup")});
        // During the dialog InputListener is 0, and afterwards it is back to -2.
        QCOMPARE(listeners, QList<int> {0});
        QCOMPARE(rig.session.InputListener, -2);
        const DrumKitTable written = rig.session.DrumKit;

        // Clearing the table first proves that loading restores every field from the file.
        rig.session.DrumKit = DrumKitTable {};
        rig.window->loadFromDialog();
        QCOMPARE(rig.session.DrumKit, written);
        QCOMPARE(rig.child<QLineEdit>(QStringLiteral("DrumName_0"))->text(), QStringLiteral("Kick"));

        // A DM set-up file is refused, and nothing changes.
        QFile dms(rig.folder.filePath(QStringLiteral("dm.dms")));
        QVERIFY(dms.open(QIODevice::WriteOnly));
        // A 412-byte buffer framed by F0 and F7 has the shape of a DM file, but it is not a drum
        // key file. ReadDK refuses it, naming the file and the expected first line, and leaves the
        // table as it was.
        QByteArray bytes(412, '\x01');
        bytes[0] = '\xF0';
        bytes[411] = '\xF7';
        dms.write(bytes);
        dms.close();
        QCOMPARE(rig.window->ReadDK(dms.fileName()),
            dms.fileName()
                + QStringLiteral("\r\nis no drum key set-up: the first line is not \"[Drum Calibration]\"."));
        QCOMPARE(rig.session.DrumKit, written);

        // A write that fails is shown.
        const QString blocked = rig.folder.filePath(QStringLiteral("missing/kit.dms"));
        rig.window->chooseFile = [&](const FileDialogRequest&) { return blocked; };
        rig.window->saveFromDialog();
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(rig.messages[0].startsWith(blocked));

        // Closing writes DrumKit.ini.
        rig.window->close();
        QVERIFY(!rig.window->isVisible());
        QFile ini(DrumKitPath(rig.session));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray kit = ini.readAll();
        const DrumKeysRead read = ReadDrumKeys(std::string_view(kit.constData(), static_cast<std::size_t>(kit.size())));
        QVERIFY(read.table);
        QCOMPARE(*read.table, written);
    }

    void screenshotLearningWithLitMeters()
    {
        const QString shots = qEnvironmentVariable("TONESMITH_SHOTS");
        // Runs only when TONESMITH_SHOTS names a folder. Otherwise the test returns early and
        // passes.
        if (shots.isEmpty()) return;
        CalRig rig;
        static const char* const kNames[] = {"Kick", "Snare", "Rim", "HH cl", "HH op", "Tom 1", "Tom 2", "Tom 3",
            "Crash", "Ride", "Bell", "China", "Splash", "Clap", "Cow", "Perc"};
        for (std::size_t p = 0; p < 16; ++p)
            rig.session.DrumKit.names[p] = kNames[p];
        rig.window->open();
        QTest::mouseClick(rig.child<widgets::PanelLabel>(QStringLiteral("PadNo_0")), Qt::LeftButton);
        rig.child<QCheckBox>(QStringLiteral("LearnPads"))->setChecked(true);
        const int velocities[] = {120, 96, 70, 110, 50, 88, 64, 127};
        // Eight hits on channel 10, on notes 36, 38, 40 and so on, learned onto pads 0 to 7 with
        // their meters lit at the given velocities.
        for (int p = 0; p < 8; ++p)
            rig.fromKeyboard({0x99, static_cast<std::uint8_t>(36 + 2 * p), static_cast<std::uint8_t>(velocities[p])});
        QApplication::processEvents();
        rig.window->grab().save(shots + QStringLiteral("/DrmCal.png"));
    }
};

QTEST_MAIN(DrumCalibrationTest)
#include "drum_calibration_test.moc"
