// The drum tools driven like a user against the simulated module: each action's messages in order
// and the drum the module holds afterwards, the module's drum selection tracked by the senders, the
// voices window's group change and Compare, auditions that end, and undo/redo of it all.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <utility>

#include "codec/program_data.h"
#include "codec/sysex_message.h"
#include "codec/wave_names.h"
#include "drums/drum_calibration_window.h"
#include "drums/drum_grid_model.h"
#include "drums/drum_master_grid.h"
#include "drums/drum_tools.h"
#include "main_window/main_window.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/fader.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using namespace tonesmith::drum_grid;

namespace {

// Channel 3, sound 4 a drum sound, drum 7 current: the case the byte examples are written for.
struct ToolRig : test::SimulatorRig {
    // Channel, sound and drum are all zero-based here, so the titles show them as 3, 4 and 7.
    static constexpr int kChannel = 2;
    static constexpr int kSound = 3;
    static constexpr int kDrum = 6;
    // The log holds the hex of each outgoing sysex message, in the order it was sent.
    QStringList log;
    // The set holds each (channel, note) pair that is currently sounding, so the tests can check
    // that an audition has ended.
    std::set<std::pair<int, int>> sounding;
    std::unique_ptr<DrumTools> tools;

    // The program is loaded, sound 4 is set to type 1 through the senders, and the program is
    // reloaded so the session matches the module. The program history and the log are then
    // cleared, so none of this set-up can be undone or shows up in the expected messages.
    ToolRig() : SimulatorRig(Folder::None)
    {
        // Every byte run the rig sends to the module goes through note(). Returning true lets it
        // pass on.
        start(5, [this](const MidiBytes& bytes) {
            note(bytes);
            return true;
        });
        session.WorkMode = WorkMode::MixProgramEdit;
        session.CurrentChannel = kChannel;
        tools = std::make_unique<DrumTools>(session, midi->senders(), nullptr);
        loadProgram();
        session.CurrentSound = kSound;
        midi->senders().SetSoundType(1);
        loadProgram();
        session.History->clear(HistoryBuffer::Program);
        // Sound and drum are set last, after the reload and the history clear, so every test
        // starts on sound 4, drum 7.
        session.CurrentSound = kSound;
        session.CurrentDrum = kDrum;
        log.clear();
    }

    // Sysex is split into single messages and logged. Other messages update the sounding set, and
    // a note-on with velocity 0 counts as a note-off, as in MIDI.
    void note(const std::vector<std::uint8_t>& bytes)
    {
        if (bytes.empty()) return;
        if (bytes[0] == 0xF0) {
            for (const SysexMessage& m : SplitSysex(bytes))
                log << QString::fromStdString(m.toHex());
            return;
        }
        if (bytes.size() < 3) return;
        const int kind = bytes[0] & 0xF0;
        const int channel = bytes[0] & 0x0F;
        if (kind == 0x90 && bytes[2] > 0) sounding.insert({channel, bytes[1]});
        if (kind == 0x80 || (kind == 0x90 && bytes[2] == 0)) sounding.erase({channel, bytes[1]});
    }

    void loadProgram()
    {
        // The spy is made before the request, so the signal is caught even if it is emitted before
        // wait() is called.
        QSignalSpy decoded(&session, &Session::programDecoded);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditProgram), kChannel);
        // count() > 0 also accepts a decode that finished during the request, where wait() would
        // time out and return false.
        QVERIFY(decoded.wait(3000) || decoded.count() > 0);
    }

    // The simulator's model is asked for the program with kChannel + 1, while the session uses
    // kChannel.
    ProgramData simProgram() { return midi->simulator().model().editProgramData(kChannel + 1); }
    // simDrum reads what the module stores, and drum() reads the editor's copy. Comparing both
    // shows whether the editor and the module agree.
    int simDrum(int drum, int entry)
    {
        return simProgram().DrumParams[static_cast<std::size_t>(drum)][kSound][static_cast<std::size_t>(entry)];
    }
    int drum(int d, int entry)
    {
        return session.Program.DrumParams[static_cast<std::size_t>(d)][kSound][static_cast<std::size_t>(entry)];
    }
    // Sets a drum's field through the senders, as another window would, and forgets the messages.
    void preset(int d, int entry, int value)
    {
        session.CurrentSound = kSound;
        session.CurrentDrum = d;
        midi->senders().SetDrumParam(entry, value);
        // The history and the log are cleared, so the preset leaves no undo step and no messages
        // to expect.
        session.History->clear(HistoryBuffer::Program);
        log.clear();
    }
};

// The expected hex of a drum parameter message for the rig's channel and sound.
QString Msg(int entry, int value)
{
    return QString::fromStdString(DrumParamMessage(ToolRig::kChannel, ToolRig::kSound, entry, value)->toHex());
}
QString Select(int drum)
{
    // Entry 17 with a drum number is the drum-selection message that these tests expect before
    // some edits.
    return Msg(17, drum);
}

// The drum's entries 2..16, as a dump carries them.
std::vector<int> Stored(const ProgramData& p, int drum)
{
    const auto& e = p.DrumParams[static_cast<std::size_t>(drum)][ToolRig::kSound];
    // begin + 2 up to begin + 17 takes entries 2 to 16, which are fifteen values.
    return std::vector<int>(e.begin() + 2, e.begin() + 17);
}

// A press where the fader keeps its value, as a user grabbing the thumb.
void PressThumb(widgets::Fader* f)
{
    // Rows are scanned from the top for a pointer position whose value equals the fader's current
    // value. Pressing there takes the thumb without changing the value, so the press sends only
    // what a grab sends.
    for (int y = 0; y < f->height(); ++y) {
        if (widgets::Fader::valueForPointer(y * 15.0, f->minimum(), f->maximum(), f->value()) != f->value()) continue;
        QTest::mousePress(f, Qt::LeftButton, {}, QPoint(f->width() / 2, y));
        QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(f->width() / 2, y));
        return;
    }
    QFAIL("no place on the fader keeps its value");
}

} // namespace

class DrumToolsTest : public QObject {
    Q_OBJECT
private slots:
    // The tests check, for each user action, the exact messages sent, the value in both the
    // session and the module, and the text shown.
    void singleDrumActionsSendTheirMessages()
    {
        ToolRig rig;
        rig.preset(ToolRig::kDrum, 8, 3); // bus 4
        rig.preset(ToolRig::kDrum, 14, 100); // gate decay
        rig.preset(ToolRig::kDrum, 16, 3);
        rig.session.CurrentDrum = ToolRig::kDrum;
        // Opening the window sends one selection of the current drum, and nothing else.
        rig.tools->open(drum_tool::SingleDrum);
        SingleDrumWindow* w = rig.tools->singleDrum();
        QVERIFY(w->isVisible());
        QCOMPARE(rig.log, QStringList {Select(ToolRig::kDrum)});
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("4 Drum No. 7 : ")));
        // Decay 100 opens in Filled form, "G500", as the grid shows it. Once it is moved it reads
        // "G0".
        QCOMPARE(w->valuePanel(6)->text(), QStringLiteral("G500"));

        struct Case {
            const char* what;
            std::function<void()> act;
            QStringList bytes;
            int entry, value;
            QString shown; // a value panel or button text, where one changes
            std::function<QString()> read;
        };
        auto* bus = w->findChild<QPushButton*>(QStringLiteral("BusCom"));
        auto* range = w->findChild<QPushButton*>(QStringLiteral("NoteRg"));
        auto* curve = w->findChild<QComboBox*>(QStringLiteral("VelCurve"));
        auto* output = w->findChild<QComboBox*>(QStringLiteral("OutputList"));
        // In these rows, slider moves send only the value message, while the button and combo rows
        // first send the drum selection.
        const std::vector<Case> cases = {
            {"pitch slider to -5: no selection, the module has this drum", [&] { w->slider(3)->setValue(-5); },
                {QStringLiteral("F0 00 00 0E 0E 10 43 60 11 7B F7")}, 9, -5, QStringLiteral("-1.25"),
                [&] { return w->valuePanel(3)->text(); }},
            {"bus from 4 steps to 1 after the selection", [&] { QTest::mouseClick(bus, Qt::LeftButton); },
                {QStringLiteral("F0 00 00 0E 0E 10 48 60 16 06 F7"),
                    QStringLiteral("F0 00 00 0E 0E 10 42 60 12 00 F7")},
                8, 0, QStringLiteral("1"), [&] { return bus->text(); }},
            {"decay moved to 100 reads G0", [&] { w->slider(6)->setValue(101), w->slider(6)->setValue(100); },
                {Msg(14, 101), Msg(14, 100)}, 14, 100, QStringLiteral("G0"), [&] { return w->valuePanel(6)->text(); }},
            {"note range 3 steps to 0", [&] { QTest::mouseClick(range, Qt::LeftButton); },
                {Select(ToolRig::kDrum), Msg(16, 0)}, 16, 0, QStringLiteral("0"), [&] { return range->text(); }},
            {"velocity curve MINIMUM",
                [&] {
                    curve->setCurrentIndex(12);
                    // setCurrentIndex alone does not emit activated, so the signal is emitted by
                    // hand, as a user's pick would emit it.
                    emit curve->activated(12);
                },
                {Select(ToolRig::kDrum), Msg(12, 12)}, 12, 12, QStringLiteral("MINIMUM"),
                [&] { return curve->currentText(); }},
            {"output AUX",
                [&] {
                    output->setCurrentIndex(1);
                    emit output->activated(1);
                },
                {Select(ToolRig::kDrum), Msg(6, 1)}, 6, 1, QStringLiteral("AUX"),
                [&] { return output->currentText(); }},
            {"a click on the level panel cycles to the middle",
                [&] {
                    // The level is set to 0 first, and the log is cleared inside the action, so
                    // only the click's own message is compared.
                    w->slider(0)->setValue(0);
                    rig.log.clear();
                    QTest::mouseClick(w->valuePanel(0), Qt::LeftButton);
                },
                {Msg(4, 15)}, 4, 15, QStringLiteral("51"), [&] { return w->valuePanel(0)->text(); }},
        };
        // Each row's action starts with an empty log, so the expected list holds only that
        // action's messages.
        for (const Case& c : cases) {
            rig.log.clear();
            c.act();
            QCOMPARE(rig.log, c.bytes);
            QCOMPARE(rig.drum(ToolRig::kDrum, c.entry), c.value);
            QCOMPARE(rig.simDrum(ToolRig::kDrum, c.entry), c.value);
            QCOMPARE(c.read(), c.shown);
        }

        // Restore puts back what the activation found, on the module too.
        rig.log.clear();
        // Restore must bring back the values found when the window opened: bus 3, decay 100 and
        // entry 16 equal to 3. The module's entries 2 to 16 must match the session's.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("Restore")), Qt::LeftButton);
        QCOMPARE(rig.drum(ToolRig::kDrum, 8), 3);
        QCOMPARE(rig.drum(ToolRig::kDrum, 14), 100);
        QCOMPARE(rig.drum(ToolRig::kDrum, 16), 3);
        QCOMPARE(Stored(rig.simProgram(), ToolRig::kDrum), Stored(rig.session.Program, ToolRig::kDrum));

        // The audition ends on release.
        auto* audit = w->findChild<QPushButton*>(QStringLiteral("Audit"));
        // Pressing the audition button must start a note, and releasing it must end the note.
        QTest::mousePress(audit, Qt::LeftButton);
        QVERIFY(!rig.sounding.empty());
        QTest::mouseRelease(audit, Qt::LeftButton);
        QVERIFY(rig.sounding.empty());
    }

    void editsFollowTheModulesSelectionAndUndoAll()
    {
        ToolRig rig;
        const ProgramData before = rig.session.Program;
        rig.session.CurrentDrum = ToolRig::kDrum;
        rig.tools->open(drum_tool::SingleDrum);
        SingleDrumWindow* w = rig.tools->singleDrum();
        const int level = before.DrumParams[ToolRig::kDrum][ToolRig::kSound][4];
        // Adding 5 modulo 32 keeps the level within 0 to 31 and always differs from the current
        // level.
        w->slider(0)->setValue((level + 5) % 32);

        // The gang edit selects drum 10: the single-drum window follows it, and its next edit goes
        // to drum 10 with no selection of its own.
        rig.tools->open(drum_tool::Gang);
        DrumGangWindow* g = rig.tools->gang();
        // Index 6 in the gang table is Amp Decay, field 14.
        g->chooseParameter(6); // "Amp Decay"
        rig.log.clear();
        // Taking drum 10's thumb selects that drum. The expected log holds two identical messages
        // from the press and the drag before the value message for 110.
        PressThumb(g->slider(9));
        g->slider(9)->setValue(110);
        QCOMPARE(rig.log,
            (QStringList {QStringLiteral("F0 00 00 0E 0E 10 48 60 16 09 F7"),
                QStringLiteral("F0 00 00 0E 0E 10 48 60 16 09 F7"),
                QStringLiteral("F0 00 00 0E 0E 10 48 60 10 6E F7")}));
        QCOMPARE(g->findChild<widgets::PanelLabel*>(QStringLiteral("sv_9"))->text(), QStringLiteral("G50"));
        QCOMPARE(rig.simDrum(9, 14), 110);

        // The single-drum window follows the gang edit's selection, and shows drum 10's new decay.
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("4 Drum No. 10 : ")));
        QCOMPARE(w->slider(6)->value(), 110);
        const int level10 = before.DrumParams[9][ToolRig::kSound][4];
        rig.log.clear();
        w->slider(0)->setValue((level10 + 6) % 32);
        // The module already has drum 10 selected, so the level edit sends no selection.
        QCOMPARE(rig.log, (QStringList {Msg(4, (level10 + 6) % 32)}));
        QCOMPARE(rig.simDrum(9, 4), (level10 + 6) % 32);
        // Drum 7 still holds the first level edit, which shows that the second edit did not go to
        // it.
        QCOMPARE(rig.simDrum(ToolRig::kDrum, 4), (level + 5) % 32);

        const ProgramData after = rig.session.Program;
        EditHistory& h = *rig.session.History;
        int steps = 0;
        while (h.canUndo(HistoryBuffer::Program)) {
            h.undo(HistoryBuffer::Program);
            ++steps;
        }
        // There are three value changes, so there are three undo steps: level on drum 7, decay on
        // drum 10 and level on drum 10. The thumb press that changed nothing adds no step.
        QCOMPARE(steps, 3);
        // The last undo selected drum 7 again, and the window shows it.
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("4 Drum No. 7 : ")));
        // Undo must bring every drum back in both the session and the module, not only the drums
        // that were edited.
        for (int d = 0; d < kDrumCount; ++d) {
            QCOMPARE(Stored(rig.session.Program, d), Stored(before, d));
            QCOMPARE(Stored(rig.simProgram(), d), Stored(before, d));
        }
        QCOMPARE(w->slider(0)->value(), static_cast<int>(before.DrumParams[ToolRig::kDrum][ToolRig::kSound][4]));
        // Redoing every step must give back the state recorded in after, again on both sides.
        while (h.canRedo(HistoryBuffer::Program))
            h.redo(HistoryBuffer::Program);
        for (int d = 0; d < kDrumCount; ++d) {
            QCOMPARE(Stored(rig.session.Program, d), Stored(after, d));
            QCOMPARE(Stored(rig.simProgram(), d), Stored(after, d));
        }
    }

    // Whoever selects another drum (the grid, the voices window, the gang edit, an undo), the open
    // tools show it at once: title and values, and the next edit goes to the drum in the title.
    void toolsShowTheDrumSelectedElsewhere()
    {
        ToolRig rig;
        DrumMaster master(rig.session, rig.midi->senders(), nullptr);
        master.open(ToolRig::kSound);
        DrumMasterGrid* grid = master.window();
        QVERIFY(grid->isVisible());
        // This finds the grid row of the rig's sound and the given drum, or -1 when there is none.
        auto rowOf = [&](int drum) {
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->row(r).sound == ToolRig::kSound && grid->model()->row(r).drum == drum) return r;
            return -1;
        };
        auto doubleClick = [&](int drum, int column) {
            const QModelIndex cell = grid->model()->index(rowOf(drum), column);
            // The double click lands on the centre of the cell, in the coordinates of the view's
            // viewport.
            QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, grid->grid()->visualRect(cell).center());
            // Any menu the double click opened is hidden before the next step.
            for (QMenu* m : grid->findChildren<QMenu*>())
                m->hide();
        };
        // The single-drum window on drum 4, as a double click on its level opens it.
        doubleClick(3, Level);
        SingleDrumWindow* w = rig.tools->singleDrum();
        QVERIFY(w->isVisible());
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("4 Drum No. 4 : ")));
        rig.tools->open(drum_tool::Gang);
        DrumGangWindow* gang = rig.tools->gang();
        int highSawGroup = -1, highSaw = -1;
        // The search walks through the groups until it finds a voice named "High Saw". The names
        // are trimmed before comparing.
        for (int g = 0; g < kDrumGroupCount && highSaw < 0; ++g) {
            const auto names = DrumVoiceNames(g);
            for (int v = 0; v < static_cast<int>(names.size()); ++v)
                if (QString::fromStdString(names[static_cast<std::size_t>(v)]).trimmed() == QStringLiteral("High Saw"))
                    highSawGroup = g, highSaw = v;
        }
        QVERIFY(highSaw >= 0);

        struct Case {
            const char* what;
            std::function<void()> select;
            int drum;
        };
        // Each row selects a drum by a different route, and gives the zero-based drum that the
        // tools should then show.
        const Case cases[] = {
            {"the grid: drum 5's voice cell, and High Saw chosen in the voices window",
                [&] {
                    doubleClick(4, Voice);
                    DrumVoicesWindow* v = rig.tools->voices();
                    QVERIFY(v->isVisible());
                    QCOMPARE(v->windowTitle(), QStringLiteral("SOUND: 4 DRUM: 5"));
                    v->chooseGroup(highSawGroup, highSaw);
                },
                4},
            {"the grid: drum 9's pan cell", [&] { doubleClick(8, Pan); }, 8},
            {"the gang edit: drum 2's slider taken", [&] { PressThumb(gang->slider(1)); }, 1},
            {"undoing back to an edit of drum 5",
                [&] {
                    // Each earlier row ended with an FX edit, on drums 5, 9 and 2 in that order.
                    // Undoing three times removes the edits on 2, 9 and 5, so the last undo
                    // reselects drum 5.
                    for (int i = 0; i < 3; ++i)
                        rig.session.History->undo(HistoryBuffer::Program);
                },
                4},
        };
        // Drum index 3 is the drum shown after the opening double click. After each row, this
        // holds the drum the window showed before, so its FX level can be checked as unchanged.
        int shown = 3;
        for (const Case& c : cases) {
            c.select();
            const DrumEntries& e = rig.session.Program.DrumParams[static_cast<std::size_t>(c.drum)][ToolRig::kSound];
            // The expected title is built from the drum's own group (entry 2) and voice (entry 3),
            // so it follows any change a row made.
            const QString title = QStringLiteral("4 Drum No. %1 : ").arg(c.drum + 1)
                + QString::fromStdString(DrumGroupName(e[2])) + QStringLiteral(" / ")
                + QString::fromStdString(DrumVoiceName(e[2], e[3]));
            QVERIFY2(w->windowTitle() == title, qPrintable(QLatin1String(c.what) + QStringLiteral(": ") + w->windowTitle()));
            QVERIFY2(w->slider(2)->value() == e[7], c.what);
            QVERIFY2(rig.tools->voices()->windowTitle() == QStringLiteral("SOUND: 4 DRUM: %1").arg(c.drum + 1), c.what);
            QVERIFY2(rig.tools->voices()->groupList()->currentRow() == e[2], c.what);

            // The FX level dragged: the module has this drum selected already, and edits it.
            const int before = rig.simDrum(shown, 7);
            // Adding 9 modulo 64 keeps the FX level within 0 to 63 and always changes it.
            const int fx = (e[7] + 9) % 64;
            rig.log.clear();
            w->slider(2)->setValue(fx);
            QVERIFY2(rig.log == QStringList {Msg(7, fx)}, c.what);
            QVERIFY2(rig.simDrum(c.drum, 7) == fx, c.what);
            // The drum shown before this row must keep its FX level, because the edit went only to
            // the drum in the title.
            if (shown != c.drum) QVERIFY2(rig.simDrum(shown, 7) == before, c.what);
            QVERIFY2(rig.drum(c.drum, 7) == fx, c.what);
            shown = c.drum;
        }
        // The gang window's title does not name a drum, so it stays the same through every
        // selection.
        QCOMPARE(gang->windowTitle(), QStringLiteral("4 Drum Gang Edit"));
        QVERIFY(rig.sounding.empty());
    }

    void voicesKeepAValidVoiceAndCompare()
    {
        ToolRig rig;
        const int percus = 4;
        QCOMPARE(QString::fromStdString(DrumGroupName(percus)).trimmed(), QStringLiteral("Percus"));
        QVERIFY(DrumHighestVoice(percus) >= 20);
        // Percus with voice 20 is set through the presets, so opening the window has a voice to
        // show.
        rig.preset(ToolRig::kDrum, 2, percus);
        rig.preset(ToolRig::kDrum, 3, 20);
        rig.session.CurrentDrum = ToolRig::kDrum;
        rig.tools->open(drum_tool::Voices);
        DrumVoicesWindow* v = rig.tools->voices();
        QCOMPARE(v->windowTitle(), QStringLiteral("SOUND: 4 DRUM: 7"));
        QCOMPARE(v->groupList()->currentRow(), percus);
        QCOMPARE(v->voiceList()->currentRow(), 20);
        // Opening the voices window sends nothing, unlike the single-drum window, which sends a
        // selection when it opens.
        QVERIFY(rig.log.isEmpty());

        struct Case {
            const char* what;
            int group;
            QStringList bytes;
            int voice;
        };
        const int kickHighest = DrumHighestVoice(0);
        // Choosing a group sends a selection before the group message and again before the voice
        // message. Voice 20 is kept where the group has it, and is clamped to the highest voice
        // where it does not.
        const Case cases[] = {
            {"Percus again at voice 20: group, then voice, each after the selection", percus,
                {Select(ToolRig::kDrum), QStringLiteral("F0 00 00 0E 0E 10 40 60 10 04 F7"), Select(ToolRig::kDrum),
                    QStringLiteral("F0 00 00 0E 0E 10 40 60 14 14 F7")},
                20},
            {"Kick from 20: its highest voice", 0,
                {Select(ToolRig::kDrum), Msg(2, 0), Select(ToolRig::kDrum), Msg(3, kickHighest)}, kickHighest},
        };
        for (const Case& c : cases) {
            rig.log.clear();
            v->chooseGroup(c.group);
            QCOMPARE(rig.log, c.bytes);
            QCOMPARE(rig.simDrum(ToolRig::kDrum, 2), c.group);
            QCOMPARE(rig.simDrum(ToolRig::kDrum, 3), c.voice);
            QCOMPARE(v->voiceList()->currentRow(), c.voice);
        }

        // Compare: nothing before two choices made with the mouse; Kick (group 0) is a choice.
        rig.log.clear();
        // Choices made with chooseGroup are not recorded for Compare, so with no mouse choices yet
        // Compare sends nothing.
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Compare")), Qt::LeftButton);
        QVERIFY(rig.log.isEmpty());
        QListWidget* groups = v->groupList();
        // This mouse click is the first recorded choice. The clamped Kick voice is kept, because
        // Percus has it.
        QTest::mouseClick(
            groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->item(percus)).center());
        QCOMPARE(rig.drum(ToolRig::kDrum, 2), percus);
        QCOMPARE(rig.drum(ToolRig::kDrum, 3), kickHighest); // the Kick voice exists in Percus
        // The click on Kick, group 0, is the second choice, which makes Compare possible.
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->item(0)).center());
        QCOMPARE(rig.drum(ToolRig::kDrum, 2), 0);
        // Compare swaps to Percus and then back to Kick, and the module follows each swap.
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Compare")), Qt::LeftButton);
        QCOMPARE(rig.drum(ToolRig::kDrum, 2), percus);
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Compare")), Qt::LeftButton);
        QCOMPARE(rig.drum(ToolRig::kDrum, 2), 0);
        QCOMPARE(rig.simDrum(ToolRig::kDrum, 2), 0);

        // Restore: the group and voice found at activation.
        QTest::mouseClick(v->findChild<QPushButton*>(QStringLiteral("Restore")), Qt::LeftButton);
        QCOMPARE(rig.drum(ToolRig::kDrum, 2), percus);
        QCOMPARE(rig.drum(ToolRig::kDrum, 3), 20);
        QCOMPARE(rig.simDrum(ToolRig::kDrum, 3), 20);
        // None of the group changes or compares may leave a note sounding.
        QVERIFY(rig.sounding.empty());
    }

    // In the editor: the grid's double clicks open the tools, "ALL Drums" hides them, and
    // "Drum Machine Calibration" opens the calibration window.
    void theMainWindowWiresThemIn()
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
        // The check waits up to five seconds for channel 1's program dump to arrive before the
        // drum sound is set up.
        QTRY_VERIFY_WITH_TIMEOUT(session.ChannelProgramDump[0].size() > 0, 5000);
        auto* type = window->findChild<widgets::PanelLabel*>(QStringLiteral("sndtyp_1"));
        // The type label is clicked only when sound 2 is not yet type 1, because a click on it
        // changes the type.
        if (session.Program.SoundParams[1][0] != 1) QTest::mouseClick(type, Qt::LeftButton);
        QCOMPARE(session.Program.SoundParams[1][0], 1);
        window->actionFor(window_key::EditSound2)->trigger();
        DrumMasterGrid* grid = window->findChild<DrumMaster*>(QStringLiteral("DrumMaster"))->window();
        QVERIFY(grid->isVisible());
        // Row 2 is drum 3, on sound 2, which is shown in the title as "2 Drum No. 3".
        const QModelIndex cell = grid->model()->index(2, Pitch);
        QTest::mouseDClick(grid->grid()->viewport(), Qt::LeftButton, {}, grid->grid()->visualRect(cell).center());
        auto* single = window->findChild<SingleDrumWindow*>(QStringLiteral("oxDrum"));
        QVERIFY(single && single->isVisible());
        QVERIFY(single->windowTitle().startsWith(QStringLiteral("2 Drum No. 3 : ")));
        // The grid's double-click slot is called directly, with row 4, which is drum 5.
        grid->cellDoubleClicked(4, Voice);
        auto* voices = window->findChild<DrumVoicesWindow*>(QStringLiteral("Dr_voice"));
        QVERIFY(voices && voices->isVisible());
        QCOMPARE(voices->windowTitle(), QStringLiteral("SOUND: 2 DRUM: 5"));
        // "ALL Drums" must hide both open tools.
        grid->findChild<QAction*>(QStringLiteral("mnuAll"))->trigger();
        QVERIFY(!single->isVisible());
        QVERIFY(!voices->isVisible());

        QAction* calibration = window->actionFor(window_key::DrumCalibration);
        QVERIFY(calibration->isEnabled());
        calibration->trigger();
        auto* cal = window->findChild<DrumCalibrationWindow*>(QStringLiteral("DrmCal"));
        QVERIFY(cal && cal->isVisible());
        QCOMPARE(cal->windowTitle(), QStringLiteral("Drum Calibration"));
        // The input listener is -2 while the calibration window is open, and goes back to 0 when
        // it is hidden.
        QCOMPARE(session.InputListener, -2);
        cal->hide();
        QCOMPARE(session.InputListener, 0);
    }

    // A sound of type 0 is not a drum sound, so opening the single-drum window on it must leave
    // the window hidden.
    void keyboardSoundHidesAndScreenshots()
    {
        ToolRig rig;
        rig.session.CurrentSound = 0;
        rig.session.Program.SoundParams[0][0] = 0;
        rig.tools->open(drum_tool::SingleDrum);
        QVERIFY(!rig.tools->singleDrum()->isVisible());

        const QString shots = qEnvironmentVariable("TONESMITH_SHOTS");
        // Screenshots are taken only when TONESMITH_SHOTS names a folder. Otherwise the test ends
        // here.
        if (shots.isEmpty()) return;
        rig.preset(ToolRig::kDrum, 2, 4); // Percus
        rig.preset(ToolRig::kDrum, 3, 20);
        rig.session.CurrentSound = ToolRig::kSound;
        rig.session.CurrentDrum = ToolRig::kDrum;
        rig.tools->open(drum_tool::SingleDrum);
        rig.tools->open(drum_tool::Voices);
        rig.tools->open(drum_tool::Gang);
        // Gang parameter 3 is Pitch.
        rig.tools->gang()->chooseParameter(3);
        // Pending events are processed so the windows are laid out before they are grabbed.
        QApplication::processEvents();
        rig.tools->singleDrum()->grab().save(shots + QStringLiteral("/oxDrum.png"));
        rig.tools->voices()->grab().save(shots + QStringLiteral("/Dr_voice.png"));
        rig.tools->gang()->grab().save(shots + QStringLiteral("/DrumG.png"));
    }
};

QTEST_MAIN(DrumToolsTest)
#include "drum_tools_test.moc"
