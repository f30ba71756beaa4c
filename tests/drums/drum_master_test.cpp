// The drum master grid driven with the mouse against the simulated module: value menus, the note
// chooser, enable boxes, the drum clipboard, "Drum n", "&Sort", audition, undo and redo, following
// stored changes. Every message the module receives is logged in order; no note is left sounding.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "codec/program_data.h"
#include "codec/sysex_message.h"
#include "drums/drum_grid_model.h"
#include "drums/drum_master_grid.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "midi/edit_history.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/senders.h"
#include "perform/key_player.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using namespace tonesmith::drum_grid;

namespace {

// Formats bytes as upper-case two-digit hex joined by single spaces. The log stores every message
// that is not sysex in this form, and the expected strings in the tests are written in it.
QString Hex(const std::vector<std::uint8_t>& bytes)
{
    QStringList parts;
    for (std::uint8_t b : bytes) parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}
// An absent message becomes an empty string, so it can still be placed in an expected list.
QString Hex(const std::optional<SysexMessage>& m) { return m ? QString::fromStdString(m->toHex()) : QString(); }

// The drum master on channel 1 of the simulated module, with sounds 2 and 4 as drum sounds.
struct DrumRig : test::SimulatorRig {
    // Channel index 0 in the session and the senders; the simulator's model numbers this channel
    // kChannel + 1.
    static constexpr int kChannel = 0;
    // Cleared by tests before each step they check, so the QCOMPARE against an expected list sees
    // only that step's messages.
    QStringList log;                          // every message the module received, in order
    // A set, so a note struck twice is held once; a single note-off clears it.
    std::set<std::pair<int, int>> sounding;   // (channel, note) of notes on
    std::unique_ptr<DrumMaster> master;

    // Every message sent to the simulated module first passes through note(), and the callback
    // then returns true. The session is put in mix program edit mode on the channel before
    // DrumMaster is built from it.
    DrumRig() : SimulatorRig(Folder::None)
    {
        start(11, [this](const MidiBytes& bytes) {
            note(bytes);
            return true;
        });
        session.WorkMode = WorkMode::MixProgramEdit;
        session.CurrentChannel = kChannel;
        master = std::make_unique<DrumMaster>(session, midi->senders(), nullptr);
    }

    // Does nothing for an empty message. A sysex buffer may hold several messages back to back,
    // and each is logged on its own so an expected list names one message per entry. Any other
    // message is logged whole, and one of three or more bytes updates the sounding set. A note-on
    // with velocity above zero adds its note. A note-off, or a note-on with velocity zero, removes
    // it.
    void note(const std::vector<std::uint8_t>& bytes)
    {
        if (bytes.empty()) return;
        if (bytes[0] == 0xF0) {
            for (const SysexMessage& m : SplitSysex(bytes)) log << QString::fromStdString(m.toHex());
            return;
        }
        log << Hex(bytes);
        const int kind = bytes[0] & 0xF0;
        const int channel = bytes[0] & 0x0F;
        if (bytes.size() < 3) return;
        if (kind == 0x90 && bytes[2] > 0) sounding.insert({channel, bytes[1]});
        if (kind == 0x80 || (kind == 0x90 && bytes[2] == 0)) sounding.erase({channel, bytes[1]});
    }

    // Reads the module's own edit buffer, as against session.Program, the editor's copy; tests
    // check both to see that they agree.
    ProgramData simProgram() { return sim().model().editProgramData(kChannel + 1); }
    // DrumParams is indexed drum first, then sound, then entry, while this helper and drum() take
    // the sound first.
    int simDrum(int sound, int drum, int entry)
    {
        return simProgram().DrumParams[static_cast<std::size_t>(drum)][static_cast<std::size_t>(sound)][static_cast<std::size_t>(entry)];
    }
    int drum(int sound, int d, int entry)
    {
        return session.Program.DrumParams[static_cast<std::size_t>(d)][static_cast<std::size_t>(sound)][static_cast<std::size_t>(entry)];
    }
    Senders& send() { return midi->senders(); }

    // Asks for the edit program dump and waits up to three seconds for it to be decoded. count() >
    // 0 also accepts a signal that arrived before the wait began. A failed QVERIFY here returns
    // from this helper only, not from the calling test.
    void loadProgram()
    {
        QSignalSpy decoded(&session, &Session::programDecoded);
        midi->link().RequestDump(static_cast<int>(RequestKind::EditProgram), kChannel);
        QVERIFY(decoded.wait(3000) || decoded.count() > 0);
    }

    // Type 1 makes a sound a drum sound and type 0 a keyboard sound, as the tests use them. The
    // program is reloaded after the types are set so session.Program matches the module. Program
    // undo history and the log are then emptied, so no test sees these setup steps.
    void setTypes(std::array<int, 4> types)
    {
        loadProgram();
        for (int s = 0; s < 4; ++s) {
            session.CurrentSound = s;
            send().SetSoundType(types[static_cast<std::size_t>(s)]);
        }
        loadProgram();
        if (session.History) session.History->clear(HistoryBuffer::Program);
        log.clear();
    }

    // Resized to 700 pixels tall, with pending events run so the grid is laid out before any cell
    // rectangle is taken.
    DrumMasterGrid* open(int sound)
    {
        master->open(sound);
        DrumMasterGrid* w = master->window();
        w->resize(w->width(), 700);
        QApplication::processEvents();
        return w;
    }
};

// Scrolls the cell into view first; otherwise its rectangle may lie outside the viewport and a
// click there would miss it.
QRect CellRect(DrumMasterGrid* w, int row, int column)
{
    QTableView* grid = w->grid();
    const QModelIndex i = w->model()->index(row, column);
    grid->scrollTo(i);
    return grid->visualRect(i);
}

void Click(DrumMasterGrid* w, int row, int column)
{
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, CellRect(w, row, column).center());
}

void DClick(DrumMasterGrid* w, int row, int column)
{
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, CellRect(w, row, column).center());
}

// Waits for the popup, then triggers the item's action directly; the item index is the value
// stored. The menu is hidden by hand because triggering an action does not close it.
void Choose(QMenu* menu, int item)
{
    QTRY_VERIFY(menu->isVisible());
    menu->actions().at(item)->trigger();
    menu->hide();
}

// Entries 2..16, the ones a dump carries (17 only remembers the last drum select).
std::vector<int> Stored(const DrumEntries& e) { return std::vector<int>(e.begin() + 2, e.begin() + 17); }

QString Cell(DrumMasterGrid* w, int row, int column) { return w->model()->text(row, column); }

// Linear search over the model's rows; returns -1 when that sound and drum pair is not shown.
int RowOf(DrumMasterGrid* w, int sound, int drum)
{
    for (int r = 0; r < w->model()->rowCount(); ++r)
        if (w->model()->row(r).sound == sound && w->model()->row(r).drum == drum) return r;
    return -1;
}

}  // namespace

class DrumMasterTest : public QObject {
    Q_OBJECT
private slots:
    // With sounds 2 and 4 as drum sounds there are 20 rows: ten drums of sound 2, then ten of
    // sound 4. Number counts 1 to 10 in each half. Every field cell equals FieldCellText, shown
    // empty where there is no text. Only the drum menu entries of drum sounds (indices 1 and 3)
    // are enabled.
    void allDrumsListsSoundTwoThenFour()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Drum Master"));
        QCOMPARE(w->model()->rowCount(), 20);
        for (int r = 0; r < 20; ++r) {
            QCOMPARE(Cell(w, r, Number), QString::number(r % 10 + 1));
            QCOMPARE(Cell(w, r, SoundNumber), r < 10 ? QStringLiteral("2") : QStringLiteral("4"));
            // Rows 0 to 9 read sound index 1, and rows 10 to 19 read sound index 3.
            const auto& e = rig.session.Program.DrumParams[static_cast<std::size_t>(r % 10)][r < 10 ? 1u : 3u];
            for (int c = Voice; c <= NoteRange; ++c)
                QCOMPARE(Cell(w, r, c), QString::fromStdString(FieldCellText(c, e).value_or("")));
        }
        QCOMPARE(w->model()->headerData(Voice, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("   Group/Voice"));
        QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuDrum_0"))->isEnabled());
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuDrum_1"))->isEnabled());
        QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuDrum_2"))->isEnabled());
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuDrum_3"))->isEnabled());
        QVERIFY(rig.log.isEmpty());  // filling sends nothing
        // The sound sub-editors' place: opening it asks them to close.
    }

    // (row, column, menu item) -> the drum select, then the field; the module's drum follows.
    void valueMenusSendTheDrumSelectThenTheField()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        struct Case {
            const char* what;
            int row, column, item, sound, drum, field;
            const char* text;
            QStringList bytes;  // empty: made from the address tables
        };
        // The first case writes out its bytes to pin the wire format. The others are built as
        // DrumParamMessage for entry 17, the drum select, with the row's drum, followed by the
        // chosen field with the item's index.
        const Case cases[] = {
            {"sound 2 drum 3 pan 1>", 2, Pan, 4, 1, 2, 5, "1>",
             {"F0 00 00 0E 0E 10 48 20 06 02 F7", "F0 00 00 0E 0E 10 41 20 02 04 F7"}},
            {"sound 2 drum 1 output AUX", 0, Output, 1, 1, 0, 6, "AUX", {}},
            {"sound 4 drum 10 bus 4", 19, Bus, 3, 3, 9, 8, "BUS4", {}},
            {"sound 4 drum 1 mute group 2", 10, MuteGroup, 2, 3, 0, 15, "2", {}},
            {"sound 4 drum 5 mute group OFF", 14, MuteGroup, 0, 3, 4, 15, "OFF", {}},
            {"sound 2 drum 7 note range 3", 6, NoteRange, 3, 1, 6, 16, "3", {}},
            {"sound 2 drum 3 pan <3", 2, Pan, 0, 1, 2, 5, "<3", {}},
        };
        // The double click alone makes the row's sound and drum current in the session, before any
        // menu item is chosen. After the choice the checks cover the log, the module's stored
        // value, the module's selected drum and the cell text.
        for (const Case& c : cases) {
            rig.log.clear();
            DClick(w, c.row, c.column);
            QCOMPARE(rig.session.CurrentSound, c.sound);
            QCOMPARE(rig.session.CurrentDrum, c.drum);
            Choose(w->valueMenu(c.column), c.item);
            QStringList expected = c.bytes;
            if (expected.isEmpty())
                expected = {Hex(DrumParamMessage(DrumRig::kChannel, c.sound, 17, c.drum)),
                            Hex(DrumParamMessage(DrumRig::kChannel, c.sound, c.field, c.item))};
            QCOMPARE(rig.log, expected);
            QCOMPARE(rig.simDrum(c.sound, c.drum, c.field), c.item);
            QCOMPARE(rig.sim().model().selectedDrum(DrumRig::kChannel + 1, c.sound), c.drum);
            QCOMPARE(Cell(w, c.row, c.column), QString::fromLatin1(c.text));
        }
        QVERIFY(rig.sounding.empty());
    }

    void noteChooserSendsTheNote()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(3);
        // Rows 10 to 19 belong to sound 4, so row 12 is its drum index 2.
        const int row = 12;  // sound 4, drum 3
        DClick(w, row, Note);
        QComboBox* chooser = w->noteChooser();
        QVERIFY(chooser->isVisible());
        QCOMPARE(chooser->toolTip(), QStringLiteral("Drum Assignment to a Single Note"));
        QCOMPARE(chooser->count(), 128);
        QCOMPARE(chooser->itemText(0), QStringLiteral("C-2"));
        QCOMPARE(chooser->itemText(127), QStringLiteral("G8"));
        // The chooser opens at the drum's current note.
        QCOMPARE(chooser->currentIndex(), rig.drum(3, 2, 13));
        // The double click has already sent the drum select; opening the chooser adds nothing.
        QCOMPARE(rig.log, QStringList{Hex(DrumParamMessage(0, 3, 17, 2))});  // selecting the note sent nothing
        rig.log.clear();
        // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
        // would; only activated sends the note.
        chooser->setCurrentIndex(40);
        emit chooser->activated(40);
        QCOMPARE(rig.log, QStringList{Hex(DrumParamMessage(0, 3, 13, 40))});
        QVERIFY(!chooser->isVisible());
        // Note 40 is three octaves and four semitones above note 0 ("C -2"), so the cell shows "E
        // 1".
        QCOMPARE(Cell(w, row, Note), QStringLiteral("E 1"));
        QCOMPARE(rig.simDrum(3, 2, 13), 40);
        // A click elsewhere hides an open chooser.
        DClick(w, row, Note);
        QVERIFY(chooser->isVisible());
        Click(w, 0, Level);
        QVERIFY(!chooser->isVisible());
    }

    void enableBoxesAndTheMuteColumn()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        // Sound 2 on, sound 4 off to begin with.
        for (auto [sound, on] : {std::pair{1, 1}, std::pair{3, 0}}) {
            rig.session.CurrentSound = sound;
            rig.send().SetSoundEnable(0, sound, on);
        }
        rig.log.clear();
        DrumMasterGrid* w = rig.open(1);
        auto* box2 = w->findChild<QCheckBox*>(QStringLiteral("sndenb_1"));
        auto* box4 = w->findChild<QCheckBox*>(QStringLiteral("sndenb_3"));
        QVERIFY(box2 && box4);
        QCOMPARE(box2->toolTip(), QStringLiteral("Sound Enable. Master switch ON/OFF for Sound 2"));
        QVERIFY(box2->isChecked());
        QVERIFY(!box4->isChecked());
        for (int r = 0; r < 20; ++r) QCOMPARE(Cell(w, r, Mute), r < 10 ? QString() : QStringLiteral("M"));

        // Unticking sound 2's box sends a single enable message. Entry 120 of a sound's parameters
        // holds the enable on the module, and every row now shows "M".
        QTest::mouseClick(box2, Qt::LeftButton);
        QCOMPARE(rig.log, QStringList{Hex(SoundEnableMessage(0, 1, true, 0))});
        QCOMPARE(rig.simProgram().SoundParams[1][120], 0);
        for (int r = 0; r < 20; ++r) QCOMPARE(Cell(w, r, Mute), QStringLiteral("M"));

        // A click on the "M" column toggles its sound's box.
        rig.log.clear();
        // Row 15 is sound 4's drum 6. The click flips the box, sends the message, and makes that
        // row's sound current, which the title and status show.
        Click(w, 15, Mute);
        QVERIFY(box4->isChecked());
        QCOMPARE(rig.log, QStringList{Hex(SoundEnableMessage(0, 3, true, 1))});
        QCOMPARE(rig.simProgram().SoundParams[3][120], 1);
        QCOMPARE(Cell(w, 15, Mute), QString());
        QCOMPARE(w->status(), QStringLiteral("Mute Sound "));
        QCOMPARE(w->windowTitle(), QStringLiteral(" Drum Edit: Sound 4"));
        Click(w, 15, Mute);
        QVERIFY(!box4->isChecked());
        QCOMPARE(rig.simProgram().SoundParams[3][120], 0);

        // Undo takes the last switch back, through the sender.
        rig.log.clear();
        // Ctrl+Z on the grid sends the earlier enable state again, so the box, the module and the
        // Mute cell all go back.
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rig.log, QStringList{Hex(SoundEnableMessage(0, 3, true, 1))});
        QVERIFY(box4->isChecked());
        QCOMPARE(rig.simProgram().SoundParams[3][120], 1);
        QCOMPARE(Cell(w, 15, Mute), QString());
    }

    void copyPasteAndInitialiseSendTheWholeTone()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        QMenu* menu = w->drumMenu();
        auto* copy = menu->findChild<QAction*>(QStringLiteral("mnuCopy"));
        auto* paste = menu->findChild<QAction*>(QStringLiteral("mnuPaste"));
        auto* init = menu->findChild<QAction*>(QStringLiteral("mnuInit"));
        QVERIFY(copy && paste && init);

        // Give drum 1 of sound 2 a tone that differs from drum 6 of sound 4 in every field.
        rig.session.CurrentSound = 1;
        rig.session.CurrentDrum = 0;
        // Values for every tone field. Entries 13 (note) and 16 (note range) are left out, and the
        // paste must not change them.
        const std::vector<std::pair<int, int>> tone = {{2, 1}, {3, 3},  {4, 20}, {5, 5},  {6, 1},  {7, 40}, {8, 2},
                                                       {9, -7}, {10, 5}, {11, 2}, {12, 9}, {14, 104}, {15, 3}};
        for (auto [f, v] : tone) rig.send().SetDrumParam(f, v);
        // The target holds a voice that the pasted group has not got: undo must send its group first.
        rig.session.CurrentSound = 3;
        rig.session.CurrentDrum = 5;
        // Entries 2 and 3 pick the group and the voice; these target values differ from the source
        // drum's.
        rig.send().SetDrumParam(2, 9);
        rig.send().SetDrumParam(3, 80);
        // History is emptied so the paste is the only undo step that follows.
        rig.session.History->clear(HistoryBuffer::Program);
        rig.log.clear();

        DClick(w, 0, Number);
        QTRY_VERIFY(menu->isVisible());
        // Copy and Paste labels name the copied drum by its voice cell, sound and drum number.
        QCOMPARE(copy->text(), QStringLiteral("&Copy ") + Cell(w, 0, Voice) + QStringLiteral(" Snd: 2 / V: 1"));
        // Paste stays disabled until a copy has been made.
        QVERIFY(!paste->isEnabled());
        copy->trigger();
        menu->hide();
        QVERIFY(paste->isEnabled());
        QCOMPARE(paste->text(), QStringLiteral("&Paste ") + Cell(w, 0, Voice) + QStringLiteral(" Snd: 2 / V: 1"));

        const int target = RowOf(w, 3, 5);
        const int before13 = rig.drum(3, 5, 13);
        const int before16 = rig.drum(3, 5, 16);
        const auto beforePaste = rig.simProgram().DrumParams[5][3];
        rig.log.clear();
        DClick(w, target, Number);
        // Item 1 of the drum menu is Paste.
        Choose(menu, 1);
        // The select of the double click, the select of the paste, then the thirteen tone fields.
        QStringList expected{Hex(DrumParamMessage(0, 3, 17, 5)), Hex(DrumParamMessage(0, 3, 17, 5))};
        // The tone fields are sent in kToneFields order; each value is looked up in the tone list.
        for (int f : kToneFields) {
            int v = 0;
            for (auto [tf, tv] : tone)
                if (tf == f) v = tv;
            expected << Hex(DrumParamMessage(0, 3, f, v));
        }
        QCOMPARE(rig.log, expected);
        for (auto [f, v] : tone) QCOMPARE(rig.simDrum(3, 5, f), v);
        QCOMPARE(rig.simDrum(3, 5, 13), before13);
        QCOMPARE(rig.simDrum(3, 5, 16), before16);
        // Voice through MuteGroup must match the source row, except Note, which the paste keeps.
        // NoteRange lies after MuteGroup and is outside this range.
        for (int c = Voice; c <= MuteGroup; ++c)
            if (c != Note) QCOMPARE(Cell(w, target, c), Cell(w, 0, c));

        // The paste is one undo step: the module gets drum 6's old tone back.
        const ProgramData pasted = rig.simProgram();
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier);
        // The whole paste is undone in one step, on the module and in the session alike, over the
        // stored entries 2 to 16.
        QCOMPARE(Stored(rig.simProgram().DrumParams[5][3]), Stored(beforePaste));
        QCOMPARE(Stored(rig.session.Program.DrumParams[5][3]), Stored(beforePaste));
        QTest::keyClick(w->grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Stored(rig.simProgram().DrumParams[5][3]), Stored(pasted.DrumParams[5][3]));

        // Initialise clears the tone, amp decay and mute group included.
        rig.log.clear();
        DClick(w, target, Number);
        // Item 2, Initialise: two selects plus thirteen tone fields set to zero. Zero shows "0"
        // for amp decay and "OFF" for the mute group, and the note entry keeps its value.
        Choose(menu, 2);
        QCOMPARE(rig.log.size(), 2 + 13);
        for (int f : kToneFields) QCOMPARE(rig.simDrum(3, 5, f), 0);
        QCOMPARE(rig.simDrum(3, 5, 13), before13);
        QCOMPARE(Cell(w, target, AmpDecay), QStringLiteral("0"));
        QCOMPARE(Cell(w, target, MuteGroup), QStringLiteral("OFF"));
        QCOMPARE(Stored(rig.session.Program.DrumParams[5][3]), Stored(rig.simProgram().DrumParams[5][3]));
    }

    void drumNShowsOneSoundAndAllDrumsComesBack()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        auto* all = w->findChild<QAction*>(QStringLiteral("mnuAll"));
        // Choosing sound 4's entry shows its ten drums only, clears the All check, and names the
        // sound in the title. Choosing All brings back all 20 rows, and none of this sends
        // anything.
        w->findChild<QAction*>(QStringLiteral("mnuDrum_3"))->trigger();
        QCOMPARE(w->model()->rowCount(), 10);
        for (int r = 0; r < 10; ++r) QCOMPARE(Cell(w, r, SoundNumber), QStringLiteral("4"));
        QCOMPARE(w->windowTitle(), QStringLiteral(" Drum Edit: Sound 4"));
        QVERIFY(!all->isChecked());
        all->trigger();
        QVERIFY(all->isChecked());
        QCOMPARE(w->model()->rowCount(), 20);
        QVERIFY(rig.log.isEmpty());
    }

    void sortThenDoubleClickEditsTheDrumItsRowNames()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        // Distinct levels, falling with the row, so the sort turns the order round.
        for (int s : {1, 3})
            for (int d = 0; d < 10; ++d) {
                rig.session.CurrentSound = s;
                rig.session.CurrentDrum = d;
                // Sound 2's drum d gets level 31 - d and sound 4's drum d gets 21 - d. Sound 4's
                // drum 10 is lowest at 12, so it comes first after an ascending sort.
                rig.send().SetDrumParam(4, 31 - (s == 1 ? d : 10 + d));
            }
        // The click picks Level as the column that Sort uses.
        Click(w, 0, Level);
        w->findChild<QAction*>(QStringLiteral("mnuSort"))->trigger();
        QCOMPARE(Cell(w, 0, SoundNumber), QStringLiteral("4"));
        QCOMPARE(Cell(w, 0, Number), QStringLiteral("10"));
        for (int r = 1; r < 20; ++r)
            QVERIFY(CellLess(Cell(w, r - 1, Level).toStdString(), Cell(w, r, Level).toStdString()));
        // Row 3 now names drum 7 of sound 4.
        QCOMPARE(Cell(w, 3, Number), QStringLiteral("7"));
        rig.log.clear();
        DClick(w, 3, Pan);
        Choose(w->valueMenu(Pan), 6);
        // The edit goes to sound 4's drum index 6, the drum the sorted row names, not the drum
        // that row 3 held before the sort.
        QCOMPARE(rig.log, (QStringList{Hex(DrumParamMessage(0, 3, 17, 6)), Hex(DrumParamMessage(0, 3, 5, 6))}));
        QCOMPARE(rig.simDrum(3, 6, 5), 6);
        QCOMPARE(Cell(w, 3, Pan), QStringLiteral("3>"));
    }

    void noDrumSoundsShowOnlyTheHeader()
    {
        DrumRig rig;
        rig.setTypes({0, 0, 0, 0});
        DrumMasterGrid* w = rig.master->window();
        // Get_DRM_Snd refills the model: no rows, but the headers remain, and a decoded program
        // leaves every drum menu entry disabled.
        w->Get_DRM_Snd();
        QCOMPARE(w->model()->rowCount(), 0);
        QCOMPARE(w->model()->headerData(Level, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Lev"));
        emit rig.session.programDecoded();
        for (int n = 0; n < 4; ++n) QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuDrum_%1").arg(n))->isEnabled());
        // Opened for a keyboard sound, it does not stay.
        rig.master->open(0);
        QVERIFY(!w->isVisible());
    }

    void auditionSoundsUntilTheRelease()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        rig.session.KeyVelocity = 90;
        DrumMasterGrid* w = rig.open(1);
        const int row = 13;  // sound 4, drum 4
        const int note = rig.drum(3, 3, 13);
        const QPoint at = CellRect(w, row, Play).center();
        // The press alone sends a note-on on channel 0 with the drum's note (entry 13) and the
        // session velocity, 90.
        QTest::mousePress(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(rig.log, QStringList{Hex({0x90, static_cast<std::uint8_t>(note), 90})});
        QCOMPARE(w->status(), QStringLiteral("Note Audit "));
        QVERIFY(w->edits().auditioning());
        // The note-off goes where the note-on went, whatever changed meanwhile.
        rig.session.CurrentChannel = 5;
        QTest::mouseRelease(w->grid()->viewport(), Qt::LeftButton, {}, at);
        rig.session.CurrentChannel = 0;
        QCOMPARE(rig.log.size(), 2);
        QCOMPARE(rig.log.at(1), Hex({0x80, static_cast<std::uint8_t>(note), 0}));
        QVERIFY(rig.sounding.empty());

        // A window hidden while the button is down stops the note too.
        QTest::mousePress(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(rig.sounding.size(), std::size_t(1));
        // Escape hides the window while the button is still down, and hiding stops the note.
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(rig.sounding.empty());
    }

    void gridEditsUndoOneStepEach()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        const int oldPan = rig.drum(1, 4, 5);
        const int oldNote = rig.drum(1, 4, 13);
        DClick(w, 4, Pan);
        // Picks a pan value different from the current one, so the undo checks can see a change.
        Choose(w->valueMenu(Pan), oldPan == 1 ? 2 : 1);
        DClick(w, 4, Note);
        w->noteChooser()->setCurrentIndex(77);
        emit w->noteChooser()->activated(77);
        QCOMPARE(rig.simDrum(1, 4, 13), 77);

        // Another drum is selected on the module meanwhile: undo selects drum 5 again first.
        rig.session.CurrentSound = 3;
        rig.session.CurrentDrum = 8;
        rig.send().SetDrumParam(17, 8);
        rig.session.CurrentSound = 1;
        rig.log.clear();
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier);
        // The first undo takes back the newer edit, the note, and sends drum 5's select before it.
        QCOMPARE(rig.log, (QStringList{Hex(DrumParamMessage(0, 1, 17, 4)), Hex(DrumParamMessage(0, 1, 13, oldNote))}));
        QCOMPARE(Cell(w, 4, Note), QString::fromStdString(FieldCellText(Note, rig.session.Program.DrumParams[4][1]).value()));
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rig.simDrum(1, 4, 5), oldPan);
        QCOMPARE(Cell(w, 4, Pan), QString::fromStdString(FieldCellText(Pan, rig.session.Program.DrumParams[4][1]).value()));
        // Ctrl+Shift+Z redoes as well as Ctrl+Y; the first redo restores the pan and the next one
        // the note.
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(rig.simDrum(1, 4, 5) != oldPan);
        QTest::keyClick(w->grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rig.simDrum(1, 4, 13), 77);
        // Note 77 is six octaves and five semitones above note 0 ("C -2"), so the cell shows "F
        // 4".
        QCOMPARE(Cell(w, 4, Note), QStringLiteral("F 4"));
    }

    void followsStoredChangesAndClosesWithItsSound()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        // A store from elsewhere (a drum tool, say) shows in its cell.
        rig.session.CurrentSound = 3;
        rig.session.CurrentDrum = 2;
        // A store sent outside the grid updates its cell at once, without a refill.
        rig.send().SetDrumParam(14, 100);
        QCOMPARE(Cell(w, 12, AmpDecay), QStringLiteral("G500"));
        const QString pan = Cell(w, 12, Pan);
        // Pan 9 has no text, so the cell keeps its old text and is left alone.
        rig.send().SetDrumParam(5, 9);  // no text: the cell stays
        QCOMPARE(Cell(w, 12, Pan), pan);
        // A refill shows the edit buffer; a pan the module cannot hold is corrected first.
        emit rig.session.programDecoded();
        // The refill corrects the stored pan 9 to 6, the rightmost pan, before showing it as "3>".
        QCOMPARE(rig.session.Program.DrumParams[2][3][5], 6);
        QCOMPARE(Cell(w, 12, Pan), QStringLiteral("3>"));

        // Sound 4 turns into a keyboard sound: the window closes.
        rig.session.CurrentSound = 3;
        // Setting the shown drum sound back to type 0 closes the window.
        rig.send().SetSoundType(0);
        QVERIFY(!w->isVisible());

        // A working-mode change closes it too.
        rig.send().SetSoundType(1);
        rig.loadProgram();
        rig.open(1);
        QVERIFY(w->isVisible());
        // closeDrumWindows closes it even while its sounds are still drum sounds.
        emit rig.session.closeDrumWindows();
        QVERIFY(!w->isVisible());
    }

    void keysGoToThePlayerButNotTheEditShortcuts()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        KeyPlayer player(rig.session);
        QList<int> statuses;
        // The sender only records status bytes, so the test counts what the player would have
        // sent.
        player.setSender([&statuses](int status, int, int) { statuses << status; });
        // X plays and releases its note; Space on a box silences every channel instead of toggling it.
        QTest::keyClick(w->grid(), Qt::Key_X);
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(statuses.at(0) & 0xF0, 0x90);
        // Space on an enable box goes to the player: sixteen more messages, the last with status
        // 0xBF. The box is not toggled, so the rig's log stays empty.
        QTest::keyClick(w->findChild<QCheckBox*>(QStringLiteral("sndenb_1")), Qt::Key_Space);
        QCOMPARE(statuses.size(), 2 + 16);
        QCOMPARE(statuses.back(), 0xBF);
        // Ctrl alone and the edit shortcuts never reach the player.
        QTest::keyClick(w->grid(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w->grid(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w->grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(statuses.size(), 2 + 16);
        QCOMPARE(player.heldCount(), 0);
        QVERIFY(rig.log.isEmpty());  // Space did not toggle the box
    }

    void drumToolsWaitForTheirWindows()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumMasterGrid* w = rig.open(1);
        // With no drum tool callback registered, Gang is disabled and a double click on Level only
        // reports in the status line.
        QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuGang"))->isEnabled());
        DClick(w, 1, Level);
        QVERIFY(w->status().contains(QStringLiteral("not available")));
        // Once the tools register, the same clicks open them.
        std::vector<int> opened;
        // Once the callback is set, reopening enables Gang. The open call itself asks for HideAll,
        // followed by the tools for the Level double click, the Voice double click and Gang, in
        // that order.
        rig.session.SubEditors.drumTool = [&opened](int tool) { opened.push_back(tool); };
        rig.master->open(1);
        QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuGang"))->isEnabled());
        DClick(w, 1, Level);
        DClick(w, 1, Voice);
        w->findChild<QAction*>(QStringLiteral("mnuGang"))->trigger();
        QCOMPARE(opened, (std::vector<int>{drum_tool::HideAll, drum_tool::SingleDrum, drum_tool::Voices, drum_tool::Gang}));
    }

    // The edits behind the grid, without it: nothing goes out while the controls are being filled.
    void editsSendNothingWhileRefreshing()
    {
        DrumRig rig;
        rig.setTypes({0, 1, 0, 1});
        DrumEdits edits(rig.session, rig.send());
        edits.select(1, 4);
        edits.copy();
        rig.log.clear();
        {
            // While the guard lives, set, paste, initialise and enable calls send nothing and add
            // no undo step.
            const RefreshGuard guard(rig.session);
            edits.setField(5, 2);
            edits.paste();
            edits.initialise();
            edits.setEnable(1, false);
        }
        QVERIFY(rig.log.isEmpty());
        QVERIFY(!rig.session.History->canUndo(HistoryBuffer::Program));
        edits.auditionStop();  // nothing sounding: nothing to stop
        QVERIFY(rig.log.isEmpty());
        // After the guard, initialise sends one select plus the thirteen tone fields and adds
        // exactly one undo step.
        edits.initialise();
        QCOMPARE(rig.log.size(), 1 + 13);
        QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Program), 1);
    }

    // The program strip's edit button of a drum sound opens the drum master.
    void programStripOpensIt()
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
        auto* type = window->findChild<widgets::PanelLabel*>(QStringLiteral("sndtyp_1"));
        QVERIFY(type);
        // Clicks the type label only if sound 2 is not yet a drum sound; the next check requires
        // type 1.
        if (session.Program.SoundParams[1][0] != 1) QTest::mouseClick(type, Qt::LeftButton);
        QCOMPARE(session.Program.SoundParams[1][0], 1);
        // The edit label, the group label and the EditSound2 action each open the drum master for
        // sound 2.
        QTest::mouseClick(window->findChild<widgets::PanelLabel*>(QStringLiteral("sngedit_1")), Qt::LeftButton);
        auto* holder = window->findChild<DrumMaster*>(QStringLiteral("DrumMaster"));
        QVERIFY(holder && holder->built());
        DrumMasterGrid* w = holder->window();
        QVERIFY(w->isVisible());
        QVERIFY(w->model()->showsSound(1));
        w->hide();
        QTest::mouseClick(window->findChild<widgets::PanelLabel*>(QStringLiteral("sndgrp_1")), Qt::LeftButton);
        QVERIFY(w->isVisible());
        w->hide();
        window->actionFor(window_key::EditSound2)->trigger();
        QVERIFY(w->isVisible());
        // Entering Mix mode (the load does) closes the drum windows.
        auto* commands = window->findChild<MainCommands*>();
        QVERIFY(commands);
        // Entering Mix mode closes the drum windows; the action opens them again afterwards.
        commands->enterMixMode();
        QVERIFY(!w->isVisible());
        window->actionFor(window_key::EditSound2)->trigger();
        QVERIFY(w->isVisible());

        // Only when TONESMITH_SHOTS names a folder: sounds 2 and 4 are made drum sounds, the
        // program is reloaded, a pan cell is clicked, and the window image is saved there.
        const QString shots = qEnvironmentVariable("TONESMITH_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            for (int s : {1, 3})
                if (session.Program.SoundParams[s][0] != 1)
                    QTest::mouseClick(window->findChild<widgets::PanelLabel*>(QStringLiteral("sndtyp_%1").arg(s)), Qt::LeftButton);
            QSignalSpy decoded(&session, &Session::programDecoded);
            midi.link().RequestDump(static_cast<int>(RequestKind::EditProgram), 0);
            QVERIFY(decoded.wait(3000) || decoded.count() > 0);
            window->actionFor(window_key::EditSound2)->trigger();
            w->Get_DRM_Snd();
            QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, CellRect(w, 2, Pan).center());
            QApplication::processEvents();
            w->grab().save(shots + QStringLiteral("/drum_master.png"));
        }
    }
};

QTEST_MAIN(DrumMasterTest)
#include "drum_master_test.moc"
