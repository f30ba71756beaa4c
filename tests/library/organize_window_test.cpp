// The organize window driven as a person would: files opened from the menu, entries dragged into
// and within the lists by mouse, renamed in the boxes, the destination filled and saved, entries
// sent to the in-process simulator. The file dialogs and questions are answered by the test.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "file_formats/library_files.h"
#include "library/organize_window.h"
#include "library/program_library.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "widgets/unsaved_changes.h"

namespace tonesmith {
namespace {

// Joins the dumps back to back, which is the layout of a bank file.
std::vector<std::uint8_t> Concat(const std::vector<SysexMessage>& items)
{
    std::vector<std::uint8_t> out;
    for (const SysexMessage& m : items)
        out.insert(out.end(), m.bytes().begin(), m.bytes().end());
    return out;
}

// Drops the first seven bytes, the header that carries the opcode and slot number. A dump sent to
// an edit buffer can then be compared with the user slot it came from.
std::vector<std::uint8_t> Tail(const SysexMessage& m)
{
    return {m.bytes().begin() + 7, m.bytes().end()};
}

// Starts the simulator and records every sysex message the window sends. It builds the window with
// hooks that replace the file dialogs, questions and messages. Tests queue answers in `chosen`,
// `answers` and `cancels` before the action that asks, then read back what was asked and shown.
struct Rig : test::SimulatorRig {
    // Each sysex message found in what the window sent, in order.
    std::vector<SysexMessage> received;
    std::unique_ptr<OrganizeWindow> window;
    QStringList chosen; // paths the file dialogs give, in order (none left: Cancel)
    // Every file dialog request, open and save alike, in the order they came.
    QList<FileDialogRequest> dialogs;
    QList<bool> answers; // for the questions, in order (none left: OK)
    int cancels = 0; // the next questions answered "Cancel"
    // The text of every question, both yes/no and save/discard.
    QStringList questions;
    QStringList messages;
    // The channels the window has marked as loaded.
    std::vector<int> lf;

    Rig()
    {
        // Only sends that start with 0xF0 are split into messages and kept. One send may carry
        // several messages. The callback always reports success.
        start(5, [this](const MidiBytes& bytes) {
            if (!bytes.empty() && bytes[0] == 0xF0)
                for (const SysexMessage& m : SplitSysex(bytes))
                    received.push_back(m);
            return true;
        });
        window = std::make_unique<OrganizeWindow>(session);
        OrganizeWindow::Hooks hooks;
        // Takes the next queued path. An empty queue gives an empty string, which the window
        // treats as Cancel.
        hooks.chooseFile = [this](const FileDialogRequest& request) {
            dialogs << request;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        hooks.ask = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        // "Save changes to ...?": true is "Save", false "Discard"; "Cancel" comes from `cancels`.
        hooks.askSave = [this](const QString& text) {
            questions << text;
            if (cancels > 0) {
                --cancels;
                return SaveChoice::Cancel;
            }
            return answers.isEmpty() || answers.takeFirst() ? SaveChoice::Save : SaveChoice::Discard;
        };
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.markChannelLoaded = [this](int ch) { lf.push_back(ch); };
        window->setHooks(hooks);
        // Events are processed after open so the window is shown and laid out before any row
        // rectangle is asked for.
        window->open();
        QApplication::processEvents();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes raw bytes under the temporary folder. If the file can't be opened, the test fails but
    // the path is still returned.
    QString writeFile(const QString& name, const std::vector<std::uint8_t>& bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path(name);
    }
    // Gives an empty vector for a file that can't be opened. Tests use a size of 0 to show that a
    // save never wrote the file.
    std::vector<std::uint8_t> readFile(const QString& file) const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = f.readAll();
        return {all.begin(), all.end()};
    }
    std::vector<SysexMessage> userPrograms(int count)
    {
        std::vector<SysexMessage> out;
        for (int k = 0; k < count; ++k)
            out.push_back(sim().userProgram(k));
        return out;
    }
    // 128 user programs back to back, the exact program bank size of 52224 bytes. Each call
    // rewrites the same module.qbp.
    QString programBank() { return writeFile("module.qbp", Concat(userPrograms(128))); }
    // 100 user mixes, the 16600-byte mix bank size, always written to module.qbm.
    QString mixBank()
    {
        std::vector<SysexMessage> mixes;
        for (int k = 0; k < 100; ++k)
            mixes.push_back(sim().userMix(k));
        return writeFile("module.qbm", Concat(mixes));
    }
    QString effectsLibrary(int count)
    {
        std::vector<FileRecord> records(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            records[static_cast<std::size_t>(k)].kind = RecordKind::Effects;
            records[static_cast<std::size_t>(k)].message = sim().userEffects(k);
            // Labels are numbered from k + 10, so entry 3 shows label " 13", as the
            // mixes-and-effects test expects.
            records[static_cast<std::size_t>(k)].label = EffectsIndexLabel(static_cast<std::size_t>(k) + 10);
        }
        EXPECT_EQ(WriteLibraryFile(RecordKind::Effects, QFile::encodeName(path("fx.lfx")).toStdString(), records), "");
        return path("fx.lfx");
    }

    template<typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QAction* action(const char* name) const { return find<QAction>(QLatin1String(name)); }
    QListView* view(int which) const { return window->listView(which); }
    // Each list has a numbered box and button: 0 for the source, 1 for the destination.
    QLineEdit* text(int which) const { return find<QLineEdit>(QStringLiteral("Text1_%1").arg(which)); }
    QPushButton* renam(int which) const { return find<QPushButton>(QStringLiteral("Renam_%1").arg(which)); }
    QString entry(int which, int row) const { return view(which)->model()->index(row, 0).data().toString(); }
    int rows(int which) const { return view(which)->model()->rowCount(); }

    // The menu entry with the dialog answering `file`.
    void open(const char* entryName, const QString& file)
    {
        if (!file.isEmpty()) chosen << file;
        action(entryName)->trigger();
        QApplication::processEvents();
    }

    // Scrolls the row into view first, so its rectangle lies inside the viewport and a press there
    // hits it.
    QPoint rowPoint(int which, int row) const
    {
        const QModelIndex at = view(which)->model()->index(row, 0);
        view(which)->scrollTo(at);
        return view(which)->visualRect(at).center();
    }
    // Beyond the source's right edge, over the destination.
    QPoint rightOfSource(const QPoint& at) const { return {view(0)->viewport()->width() + 40, at.y()}; }
    void press(int which, const QPoint& at) { QTest::mousePress(view(which)->viewport(), Qt::LeftButton, {}, at); }
    // Built by hand so the event says the left button is held (buttons) while no button changes,
    // as during a drag.
    void move(int which, const QPoint& at)
    {
        QWidget* viewport = view(which)->viewport();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    }
    void release(int which, const QPoint& at) { QTest::mouseRelease(view(which)->viewport(), Qt::LeftButton, {}, at); }
    // A source entry dragged over to the destination.
    void append(int sourceRow)
    {
        const QPoint from = rowPoint(0, sourceRow);
        press(0, from);
        move(0, rightOfSource(from));
        release(0, rightOfSource(from));
    }
    // An entry dragged onto another entry of its own list.
    void exchange(int which, int a, int b)
    {
        const QPoint from = rowPoint(which, a);
        const QPoint to = view(which)->visualRect(view(which)->model()->index(b, 0)).center();
        ASSERT_TRUE(view(which)->viewport()->rect().contains(to));
        press(which, from);
        move(which, to);
        release(which, to);
    }
    // Press and release at one point selects the row without dragging.
    void click(int which, int row)
    {
        const QPoint at = rowPoint(which, row);
        press(which, at);
        release(which, at);
    }
    // Selects the row, replaces the box's text by typing, then clicks that list's rename button.
    void renameTo(int which, int row, const QString& name)
    {
        click(which, row);
        text(which)->clear();
        QTest::keyClicks(text(which), name);
        QTest::mouseClick(renam(which), Qt::LeftButton);
    }
    void popup(const char* entryName)
    {
        // Enabling is brought up to date first so it matches the current selection. A disabled
        // entry is not triggered, as a greyed pop-up entry can't be chosen.
        window->updateEnabling();
        QAction* a = action(entryName);
        if (a->isEnabled()) a->trigger();
    }
};

// The proof: the module's bank opened as ".qbp", twelve entries dragged over in a chosen order,
// two exchanged, one renamed, the rest filled with blanks and saved; then the recorded programs
// opened from a ".qlp" and one of them put in place of a deleted entry.
TEST(Organ, AssemblesAProgramBankByDraggingAndSavesIt)
{
    Rig rig;
    const QString bank = rig.programBank();
    rig.open("mnuOpenPrograms", bank);
    // Only the open dialog came. It asks for the program bank with suffix qbp, and panel 2 shows
    // the opened path.
    ASSERT_EQ(rig.dialogs.size(), 1);
    EXPECT_EQ(rig.dialogs[0].title, "Load Program Bank/Library");
    EXPECT_EQ(rig.dialogs[0].defaultSuffix, "qbp");
    EXPECT_EQ(rig.window->windowTitle(), "Organize Programs");
    EXPECT_EQ(rig.window->panelText(2), bank);
    ASSERT_EQ(rig.rows(0), 128);
    EXPECT_EQ(rig.entry(0, 7), "007  " + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(7))));

    // Destination row k receives source row order[k]; e.g. row 5 is source 64.
    const int order[12] = {12, 5, 99, 0, 127, 64, 33, 7, 80, 21, 110, 3};
    for (int k : order)
        rig.append(k);
    ASSERT_EQ(rig.rows(1), 12);
    EXPECT_EQ(rig.entry(1, 5), "005  " + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(64))));
    EXPECT_TRUE(rig.window->list(OrganizeWindow::kDestination).changed());
    // After every release the pointer and the first panel are back to normal.
    EXPECT_EQ(rig.window->panelText(1), "");
    EXPECT_EQ(rig.view(0)->viewport()->cursor().shape(), Qt::ArrowCursor);

    // After the exchange, row 3 holds source 5 (order[1]). The selection follows the dropped entry
    // to row 3, and its box shows the trimmed name.
    rig.exchange(1, 1, 3);
    EXPECT_TRUE(rig.entry(1, 1).startsWith("001  "));
    EXPECT_EQ(rig.entry(1, 3), "003  " + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(5))));
    EXPECT_EQ(rig.window->selected(OrganizeWindow::kDestination), 3u);
    EXPECT_EQ(rig.text(1)->text(), QString::fromLatin1(PeekProgramName(rig.sim().userProgram(5))).trimmed());

    rig.renameTo(1, 2, "My Lead");
    // The typed name is padded to 10 characters: "My Lead" plus three blanks.
    EXPECT_EQ(rig.entry(1, 2), "002  My Lead   ");

    rig.popup("mnuFill");
    // Fill adds 116 blanks after the 12 dragged entries, up to 128.
    ASSERT_EQ(rig.rows(1), 128);
    EXPECT_EQ(rig.entry(1, 12), "012  IniProgram");
    EXPECT_EQ(rig.entry(1, 127), "127  IniProgram");

    const QString out = rig.path("assembled.qbp");
    rig.chosen << out;
    rig.action("mnuSaveDestination")->trigger();
    const FileDialogRequest& save = rig.dialogs.back();
    EXPECT_EQ(save.title, "Save Destination Bank");
    EXPECT_EQ(save.defaultSuffix, "qbp");
    // A full 128-entry bank is offered as .qbp first, then as a bank sysex (.syx). The save clears
    // the destination's mark.
    EXPECT_EQ(save.filters, (QStringList {"OX Program Bank (*.qbp)", "OX Bank Sysex (*.syx)"}));
    EXPECT_FALSE(rig.window->list(OrganizeWindow::kDestination).changed());

    // The file the test expects, built from the module's programs by the librarian's own renamer.
    std::vector<SysexMessage> expected;
    for (int k : order)
        expected.push_back(rig.sim().userProgram(k));
    std::swap(expected[1], expected[3]);
    expected[2] = RenamedProgram(expected[2], "My Lead");
    while (expected.size() < 128)
        expected.push_back(RenamedProgram(MakeInitialProgram(), "IniProgram"));
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] = expected[k].retargeted(opcode::UserProgramDump, static_cast<int>(k));
    EXPECT_EQ(rig.readFile(out), Concat(expected));

    // The four recorded programs from a library: the destination is full, so a drop adds nothing,
    // until an entry is deleted from it.
    std::vector<FileRecord> recorded;
    for (const char* file : test_data::kRealDumps)
        recorded.push_back(FileRecord {RecordKind::Program, 0, 0, test_data::ReadDump(file), {}, {}});
    const QString library = rig.path("recorded.qlp");
    ASSERT_EQ(WriteLibraryFile(RecordKind::Program, QFile::encodeName(library).toStdString(), recorded), "");
    rig.open("mnuOpenPrograms", library);
    ASSERT_EQ(rig.rows(0), 4);
    EXPECT_EQ(rig.entry(0, 0), "000  PureStereo");
    // Opening a file of the same kind replaces only the source.
    EXPECT_EQ(rig.rows(1), 128); // the same kind: the destination stays
    rig.append(0);
    // The full destination refuses the dropped entry.
    EXPECT_EQ(rig.rows(1), 128);
    rig.click(1, 40);
    rig.popup("mnuDelete");
    ASSERT_EQ(rig.rows(1), 127);
    // Row 40 now shows the former row 41. That row was a fill blank, since only rows 0..11 were
    // dragged in.
    EXPECT_EQ(rig.entry(1, 40), "040  IniProgram");
    rig.append(3);
    // The freed place lets the drop land at the end, as row 127.
    EXPECT_EQ(rig.entry(1, 127), "127  4Draw Rock");
}

TEST(Organ, DraggingShowsWhereTheEntryGoesAndAReleaseOnNothingDoesNothing)
{
    Rig rig;
    rig.open("mnuOpenPrograms", rig.programBank());
    // Five entries are dragged in first, so the preview row appears at index 5.
    for (int k : {3, 9, 17, 4, 60})
        rig.append(k);
    const QString name = QString::fromLatin1(PeekProgramName(rig.sim().userProgram(42))).trimmed();
    const QPoint from = rig.rowPoint(0, 42);
    rig.press(0, from);
    // A press alone shows the entry's trimmed name and a blank in panel 1, and sets a bitmap
    // cursor.
    EXPECT_EQ(rig.window->panelText(1), name + " ");
    EXPECT_EQ(rig.view(0)->viewport()->cursor().shape(), Qt::BitmapCursor);
    // Over the destination: the entry it would become is shown under the last one.
    rig.move(0, rig.rightOfSource(from));
    // The preview is a real row: the model has six rows while the pointer is over the destination.
    ASSERT_EQ(rig.rows(1), 6);
    EXPECT_EQ(rig.entry(1, 5), "005  " + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(42))));
    // A screenshot is saved only when TONESMITH_SHOTS names a folder.
    if (const QByteArray shots = qgetenv("TONESMITH_SHOTS"); !shots.isEmpty()) {
        // A grab leaves the pointer out: it is drawn where it stands.
        QPixmap shot = rig.window->grab();
        const QCursor pointer = rig.view(0)->viewport()->cursor();
        QPainter painter(&shot);
        // Maps the pointer spot to window coordinates. Subtracting the hot spot puts the cursor's
        // tip on that spot.
        const QPoint at = rig.view(0)->viewport()->mapTo(rig.window.get(), rig.rightOfSource(from));
        painter.drawPixmap(at - pointer.hotSpot(), pointer.pixmap());
        painter.end();
        shot.save(QString::fromLocal8Bit(shots) + QStringLiteral("/organ_mid_drag.png"));
    }
    // Back inside the source: no append is offered.
    rig.move(0, from + QPoint(0, 20));
    // Back inside the source the preview row is gone. Yet the release, made to the right, still
    // appends: what counts is where the button comes up.
    EXPECT_EQ(rig.rows(1), 5);
    rig.release(0, rig.rightOfSource(from));
    EXPECT_EQ(rig.rows(1), 6);
    EXPECT_EQ(rig.window->panelText(1), "");

    // A release below the last entry of the destination changes nothing.
    const std::vector<OrganizeRecord> before = rig.window->list(OrganizeWindow::kDestination).records();
    rig.press(1, rig.rowPoint(1, 1));
    // The press is on destination row 1. The release lands 5 pixels above the viewport's bottom,
    // below the last of the six rows, so no row is hit.
    rig.release(1, QPoint(10, rig.view(1)->viewport()->height() - 5));
    EXPECT_EQ(rig.window->list(OrganizeWindow::kDestination).records(), before);
}

TEST(Organ, MenusFollowTheSelection)
{
    Rig rig;
    rig.window->updateEnabling();
    // With nothing opened, the saves, Dump and Delete are all disabled.
    EXPECT_FALSE(rig.action("mnuSaveSource")->isEnabled());
    EXPECT_FALSE(rig.action("mnuSaveDestination")->isEnabled());
    EXPECT_FALSE(rig.action("mnuDump")->isEnabled());
    EXPECT_FALSE(rig.action("mnuDelete")->isEnabled());
    rig.open("mnuOpenPrograms", rig.programBank());
    EXPECT_TRUE(rig.action("mnuSaveSource")->isEnabled());
    // An unchanged source can be saved, but the empty destination can't.
    EXPECT_FALSE(rig.action("mnuSaveDestination")->isEnabled());
    rig.click(0, 7);
    EXPECT_TRUE(rig.action("mnuDump")->isEnabled());
    // The Dump entry's text names the selected entry in full, as its entry text shows it.
    EXPECT_EQ(rig.action("mnuDump")->text(),
        "Dump 007  " + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(7))) + " to edit");
    EXPECT_EQ(rig.text(0)->text(), QString::fromLatin1(PeekProgramName(rig.sim().userProgram(7))).trimmed());
    rig.append(7);
    EXPECT_TRUE(rig.action("mnuSaveDestination")->isEnabled());
    EXPECT_TRUE(rig.action("mnuDelete")->isEnabled());
    // Clear empties the destination and drops its mark. Delete is disabled again since no entry is
    // left.
    rig.popup("mnuClear");
    EXPECT_EQ(rig.rows(1), 0);
    EXPECT_FALSE(rig.window->list(OrganizeWindow::kDestination).changed());
    EXPECT_FALSE(rig.action("mnuDelete")->isEnabled());
}

// Each kind sent from the source to its edit buffer in each working mode; a running bank receive
// keeps its mode.
TEST(Organ, DumpSendsTheSelectedEntryToItsEditBuffer)
{
    const struct {
        RecordKind kind;
        WorkMode mode;
        // With the current channel set to 4, these are the edit buffer numbers the sent message
        // must carry for each kind and mode.
        int buffer; // the edit buffer the module should hold it in
    } cases[] = {
        {RecordKind::Program, WorkMode::Mix, 5},
        {RecordKind::Program, WorkMode::MixProgramEdit, 5},
        {RecordKind::Program, WorkMode::Program, 0},
        {RecordKind::Mix, WorkMode::Mix, 100},
        {RecordKind::Effects, WorkMode::Mix, 1},
        {RecordKind::Effects, WorkMode::MixProgramEdit, 1},
        {RecordKind::Effects, WorkMode::Program, 0},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh rig, so each mode and kind starts from a fresh session and
        // window.
        Rig rig;
        rig.session.WorkMode = c.mode;
        rig.session.CurrentChannel = 4;
        switch (c.kind) {
        case RecordKind::Program:
            rig.open("mnuOpenPrograms", rig.programBank());
            break;
        case RecordKind::Mix:
            rig.open("mnuOpenMixes", rig.mixBank());
            break;
        default:
            rig.open("mnuOpenEffects", rig.effectsLibrary(20));
            break;
        }
        rig.click(0, 11);
        // Messages from the open are cleared, so only what Dump sends is counted.
        rig.received.clear();
        rig.action("mnuDump")->trigger();
        ASSERT_EQ(rig.received.size(), 1u);
        const SysexMessage& sent = rig.received[0];
        EXPECT_EQ(sent.number(), c.buffer);
        switch (c.kind) {
        case RecordKind::Program:
            // A program sent also becomes the channel 4 program dump in the session, marks channel
            // 4 loaded, and sets the session's program name.
            EXPECT_EQ(sent.opcode(), 0x02);
            EXPECT_EQ(Tail(rig.sim().editProgram(c.buffer)), Tail(rig.sim().userProgram(11)));
            EXPECT_EQ(rig.session.ChannelProgramDump[4], sent);
            EXPECT_EQ(rig.lf, std::vector<int> {4});
            EXPECT_EQ(NameText(rig.session.Program.ProgramName), PeekProgramName(rig.sim().userProgram(11)));
            break;
        case RecordKind::Mix:
            EXPECT_EQ(sent.opcode(), 0x0E);
            EXPECT_EQ(Tail(rig.sim().editMix()), Tail(rig.sim().userMix(11)));
            EXPECT_EQ(rig.session.MixDump, sent);
            break;
        default:
            EXPECT_EQ(sent.opcode(), 0x08);
            EXPECT_EQ(Tail(rig.sim().editEffects(c.buffer)), Tail(rig.sim().userEffects(11)));
            EXPECT_EQ(rig.session.EffectsDump, sent);
            break;
        }
        // A dump made outside a bank receive leaves the session in normal receive mode.
        EXPECT_EQ(rig.session.ReceiveMode, receive_mode::Normal);
        // During a bank receive the entry is still heard, and the receive goes on.
        rig.session.ReceiveMode = receive_mode::ProgramBank;
        rig.received.clear();
        rig.action("mnuDump")->trigger();
        EXPECT_EQ(rig.received.size(), 1u);
        EXPECT_EQ(rig.session.ReceiveMode, receive_mode::ProgramBank);
    }
}

TEST(Organ, MixesAndEffectsToo)
{
    Rig rig;
    rig.open("mnuOpenMixes", rig.mixBank());
    EXPECT_EQ(rig.window->windowTitle(), "Organize Mixes");
    EXPECT_EQ(rig.dialogs.back().title, "Load Mix Bank/Library");
    ASSERT_EQ(rig.rows(0), 100);
    for (int k : {40, 2, 77})
        rig.append(k);
    rig.renameTo(1, 0, "Live Set");
    // Dragging within the source reorders it and marks it changed, just as in the destination.
    rig.exchange(0, 0, 1); // the source may be reordered too
    EXPECT_TRUE(rig.window->list(OrganizeWindow::kSource).changed());
    // A library of three mixes.
    const QString out = rig.path("three.qlm");
    rig.chosen << out;
    rig.action("mnuSaveDestination")->trigger();
    // Three mixes are fewer than a bank, so only the mix library filter is offered.
    EXPECT_EQ(rig.dialogs.back().filters, QStringList {"Mix Library (*.qlm)"});
    std::vector<SysexMessage> expected = {rig.sim().userMix(40), rig.sim().userMix(2), rig.sim().userMix(77)};
    // Only the name bits change: the mix decodes as before with its new name.
    MixData renamed;
    ASSERT_TRUE(UnpackMix(rig.sim().userMix(40), renamed));
    for (std::size_t k = 0; k < 10; ++k)
        renamed.MixName[k] = NameCharValue("Live Set  "[k]);
    expected[0] = PackMix(renamed, 0);
    for (std::size_t k = 0; k < 3; ++k)
        expected[k] = expected[k].retargeted(opcode::MixDump, static_cast<int>(k));
    EXPECT_EQ(rig.readFile(out), Concat(expected));
    // Filled, the same list is a bank of 100.
    rig.popup("mnuFill");
    // Fill adds 97 blanks to the three mixes, up to 100. The saved bank is then 100 × 166 = 16600
    // bytes.
    EXPECT_EQ(rig.entry(1, 99), "099  InitialMix");
    const QString bank = rig.path("filled.qbm");
    rig.chosen << bank;
    rig.action("mnuSaveDestination")->trigger();
    EXPECT_EQ(rig.dialogs.back().defaultSuffix, "qbm");
    EXPECT_EQ(rig.readFile(bank).size(), 16600u);

    // Effects: the kind changes (the saved destination is not asked about), labels are renamed.
    const int questionsBefore = static_cast<int>(rig.questions.size());
    // The destination was just saved, so only the changed source is asked about. false answers
    // Discard.
    rig.answers << false; // the changed source is not saved
    rig.open("mnuOpenEffects", rig.effectsLibrary(12));
    EXPECT_EQ(rig.questions.mid(questionsBefore), QStringList {"Save changes to " + rig.path("module.qbm") + "?"});
    EXPECT_EQ(rig.window->windowTitle(), "Organize Effects");
    // Opening another kind empties the destination.
    EXPECT_EQ(rig.rows(1), 0);
    ASSERT_EQ(rig.rows(0), 12);
    EXPECT_EQ(rig.entry(0, 3).left(8), "003   13");
    rig.append(3);
    rig.append(8);
    rig.renameTo(1, 1, "Long hall");
    // The effects rename box takes up to 85 characters, the label width.
    EXPECT_EQ(rig.text(1)->maxLength(), 85);
    rig.window->updateEnabling();
    // Fill is not offered for effects.
    EXPECT_FALSE(rig.action("mnuFill")->isEnabled());
    const QString fx = rig.path("two.lfx");
    rig.chosen << fx;
    rig.action("mnuSaveDestination")->trigger();
    EXPECT_EQ(rig.dialogs.back().filters, QStringList {"EFFECT Library (*.lfx)"});
    std::vector<std::uint8_t> want;
    // Each saved effects record is its 85-byte label followed by its dump. Entry 3 keeps label "
    // 13", and the renamed entry gets "Long hall" padded to 85.
    for (const auto& [k, label] :
        {std::pair {3, EffectsIndexLabel(13)}, std::pair {8, *PaddedLabel("Long hall", 85)}}) {
        want.insert(want.end(), label.begin(), label.end());
        const auto& dump = rig.sim().userEffects(k).bytes();
        want.insert(want.end(), dump.begin(), dump.end());
    }
    EXPECT_EQ(rig.readFile(fx), want);
}

// The four mends: the destination of another kind is emptied only once a file is read; a
// cancelled or failed save after "OK" stops the open; a failed save is shown and keeps the mark,
// a good one clears it; a file of more than a bank says what was left out.
TEST(Organ, OpeningAndSavingKeepTheUsersWork)
{
    Rig rig;
    rig.open("mnuOpenPrograms", rig.programBank());
    rig.append(1);
    rig.append(2);

    // Another kind, its question cancelled and then its dialog: the destination stays.
    rig.answers << false;
    rig.open("mnuOpenMixes", QString());
    EXPECT_EQ(rig.questions.last(), "Save changes to the destination bank?");
    EXPECT_EQ(rig.rows(1), 2);
    EXPECT_EQ(rig.window->kind(), RecordKind::Program);

    // "OK", then the save dialog cancelled: nothing is opened and both lists stay.
    rig.exchange(0, 0, 1);
    const int dialogsBefore = static_cast<int>(rig.dialogs.size());
    rig.answers << true;
    rig.open("mnuOpenPrograms", QString());
    EXPECT_EQ(rig.questions.last(), "Save changes to " + rig.path("module.qbp") + "?");
    ASSERT_EQ(rig.dialogs.size(), dialogsBefore + 1);
    EXPECT_TRUE(rig.dialogs.last().save);
    EXPECT_EQ(rig.rows(0), 128);
    EXPECT_TRUE(rig.window->list(OrganizeWindow::kSource).changed());

    // A save that fails is shown, path first, and the mark stays; so the next open asks again
    // and stops.
    QFile blocker(rig.path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString nowhere = rig.path("blocker/source.qbp");
    rig.answers << true;
    // The second queued path is for the open dialog. The failed save must stop the open before
    // that dialog comes.
    rig.chosen << nowhere << rig.programBank();
    rig.action("mnuOpenPrograms")->trigger();
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].startsWith(nowhere)) << rig.messages[0].toStdString();
    EXPECT_TRUE(rig.window->list(OrganizeWindow::kSource).changed());
    EXPECT_EQ(rig.chosen.size(), 1); // the open dialog never came
    rig.chosen.clear();

    // A good save clears the mark: the open goes on without asking again.
    const QString saved = rig.path("source.qbp");
    rig.answers << true;
    rig.chosen << saved;
    // A 300-record library, more than a bank, opened after a refused two-byte file.
    const QString big = rig.path("big.qlp");
    std::vector<FileRecord> records(300);
    for (std::size_t k = 0; k < records.size(); ++k)
        records[k].message = rig.sim().userProgram(static_cast<int>(k % 128));
    ASSERT_EQ(WriteLibraryFile(RecordKind::Program, QFile::encodeName(big).toStdString(), records), "");
    // A refused file brings the dialog back.
    rig.chosen << rig.writeFile("odd.qbp", {0xF0, 0xF7}) << big;
    const int questions = static_cast<int>(rig.questions.size());
    rig.action("mnuOpenPrograms")->trigger();
    // Only the one question is asked. The save succeeds, and the open dialog is shown twice: once
    // for the refused file, once for the library.
    EXPECT_EQ(rig.questions.size(), questions + 1);
    EXPECT_EQ(rig.readFile(saved).size(), 52224u);
    EXPECT_TRUE(rig.chosen.isEmpty());
    ASSERT_EQ(rig.rows(0), 128);
    // The panel names the file and says what was left out.
    EXPECT_EQ(rig.window->panelText(2), big + "  (first 128 of 300)");
    EXPECT_FALSE(rig.window->list(OrganizeWindow::kSource).changed());
    // Now another kind read: the destination goes.
    rig.answers << false;
    // Reading a file of another kind empties the destination and switches the kind.
    rig.open("mnuOpenMixes", rig.mixBank());
    EXPECT_EQ(rig.rows(1), 0);
    EXPECT_EQ(rig.window->kind(), RecordKind::Mix);
}

TEST(Organ, RefusedFilesAreReportedPathFirstAndChangeNothing)
{
    struct Case {
        const char* what;
        const char* entry;
        QString name;
        std::vector<std::uint8_t> bytes;
        QString complaint; // after the path and CR LF
    };
    // Refused because of size (79479 is not a bank, 166 bytes is one mix), because of suffix (a
    // program library for effects), or because every record fails its header check (three 408-byte
    // records of 0x55).
    const std::vector<Case> cases = {
        {"a dump-all file for programs", "mnuOpenPrograms", "all.syx", std::vector<std::uint8_t>(79479, 0),
            "is not a program library (\".qlp\") or a program bank (52224 bytes)"},
        {"a single mix for mixes", "mnuOpenMixes", "one.syx", std::vector<std::uint8_t>(166, 0),
            "is not a mix library (\".qlm\") or a mix bank (16600 bytes)"},
        {"a program library for effects", "mnuOpenEffects", "p.qlp", std::vector<std::uint8_t>(408, 0),
            "is not an effects library (\".lfx\")"},
        {"a program library of noise", "mnuOpenPrograms", "noise.qlp", std::vector<std::uint8_t>(3 * 408, 0x55),
            "3 records refused, 0 kept; the first: program record 0 refused: byte 0 is 0x55, not the 0xF0 of the "
            "header F0 00 00 0E 0E"},
    };
    Rig rig;
    // A program bank is loaded first, so each refusal can be checked against a window that already
    // holds something.
    const QString bank = rig.programBank();
    rig.open("mnuOpenPrograms", bank);
    ASSERT_EQ(rig.rows(0), 128);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = rig.writeFile(c.name, c.bytes);
        rig.messages.clear();
        const qsizetype dialogs = rig.dialogs.size();
        rig.open(c.entry, path);
        ASSERT_EQ(rig.messages.size(), 1);
        // The message is the path, CR LF, then the complaint.
        EXPECT_EQ(rig.messages[0], path + "\r\n" + c.complaint);
        // The dialog came back, and its Cancel left the window as it was.
        EXPECT_EQ(rig.dialogs.size(), dialogs + 2);
        EXPECT_EQ(rig.window->kind(), RecordKind::Program);
        EXPECT_EQ(rig.rows(0), 128);
        EXPECT_EQ(rig.window->panelText(2), bank);
    }
}

TEST(Organ, UnsavedListsAreAskedAboutBeforeTheyAreLost)
{
    enum class Step { Frame, ExitEntry, Escape, EditorExit, OpenAnother };
    struct Case {
        const char* what;
        Step step;
        SaveChoice answer;
        bool saveDialogGivesAPath;
    };
    const std::vector<Case> cases = {
        {"frame, Save", Step::Frame, SaveChoice::Save, true},
        {"frame, Save cancelled in its dialog", Step::Frame, SaveChoice::Save, false},
        {"frame, Discard", Step::Frame, SaveChoice::Discard, false},
        {"frame, Cancel", Step::Frame, SaveChoice::Cancel, false},
        {"E&xit, Cancel", Step::ExitEntry, SaveChoice::Cancel, false},
        {"E&xit, Discard", Step::ExitEntry, SaveChoice::Discard, false},
        {"Escape, Cancel", Step::Escape, SaveChoice::Cancel, false},
        {"the editor's exit, Save", Step::EditorExit, SaveChoice::Save, true},
        {"the editor's exit, Cancel", Step::EditorExit, SaveChoice::Cancel, false},
        {"another file, Save", Step::OpenAnother, SaveChoice::Save, true},
        {"another file, Save cancelled in its dialog", Step::OpenAnother, SaveChoice::Save, false},
        {"another file, Discard", Step::OpenAnother, SaveChoice::Discard, false},
        {"another file, Cancel", Step::OpenAnother, SaveChoice::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const QString bank = rig.programBank();
        rig.open("mnuOpenPrograms", bank);
        rig.exchange(0, 0, 1);
        ASSERT_TRUE(rig.window->list(OrganizeWindow::kSource).changed());
        const std::vector<std::uint8_t> before = rig.readFile(bank);
        const QString saved = rig.path("saved.qbp");
        std::vector<FileRecord> three(3);
        for (std::size_t k = 0; k < three.size(); ++k)
            three[k].message = rig.sim().userProgram(static_cast<int>(k));
        const QString other = rig.path("three.qlp");
        ASSERT_EQ(WriteLibraryFile(RecordKind::Program, QFile::encodeName(other).toStdString(), three), "");
        // Cancel is given through `cancels`. Save queues true, and Discard queues false.
        if (c.answer == SaveChoice::Cancel) rig.cancels = 1;
        else rig.answers << (c.answer == SaveChoice::Save);
        // A Save answer then takes the save path, or an empty string that cancels the save dialog.
        if (c.answer == SaveChoice::Save) rig.chosen << (c.saveDialogGivesAPath ? saved : QString());
        rig.chosen << other; // only an open dialog that comes takes it
        const qsizetype asked = rig.questions.size();
        bool wentOn = false;
        // `wentOn` is true when the step finished: the window hidden, SettleAllUnsavedWork
        // reporting success, or the three-record library loaded.
        switch (c.step) {
        case Step::Frame:
            rig.window->close();
            wentOn = !rig.window->isVisible();
            break;
        case Step::ExitEntry:
            rig.action("mnuExit")->trigger();
            wentOn = !rig.window->isVisible();
            break;
        case Step::Escape:
            QTest::keyClick(rig.window.get(), Qt::Key_Escape);
            wentOn = !rig.window->isVisible();
            break;
        case Step::EditorExit:
            wentOn = SettleAllUnsavedWork();
            break;
        case Step::OpenAnother:
            rig.action("mnuOpenPrograms")->trigger();
            wentOn = rig.rows(0) == 3;
            break;
        }
        // Every step asks exactly one question, which names the opened bank file.
        EXPECT_EQ(rig.questions.mid(asked), QStringList {"Save changes to " + bank + "?"});
        const bool saves = c.answer == SaveChoice::Save && c.saveDialogGivesAPath;
        EXPECT_EQ(wentOn, saves || c.answer == SaveChoice::Discard);
        // The opened bank file itself is never overwritten; a save goes only to the chosen path.
        EXPECT_EQ(rig.readFile(bank), before);
        EXPECT_EQ(rig.readFile(saved).size(), saves ? 52224u : 0u);
        // A stopped step leaves the mark, the rows and the panel as they were. A step that went
        // on, after Save or after Discard, leaves the source unmarked.
        if (!wentOn) {
            EXPECT_TRUE(rig.window->list(OrganizeWindow::kSource).changed());
            EXPECT_EQ(rig.rows(0), 128);
            EXPECT_EQ(rig.window->panelText(2), bank);
        } else {
            EXPECT_FALSE(rig.window->list(OrganizeWindow::kSource).changed());
        }
    }
}

TEST(Organ, MainWindowOpensItKeysPlayAndClosingHides)
{
    test::SimulatorRig rig;
    Session& session = rig.session;
    rig.start(9);
    MidiSystem& midi = *rig.midi;
    // The main window is built through the factory with nullptr as its third argument, and its
    // messages are discarded.
    std::unique_ptr<MainWindow> main(BuildMainWindow(session, midi, nullptr));
    main->setMessageWindow([](const QString&) {});
    main->load();
    QAction* entry = main->actionFor(window_key::Organize);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(entry->text(), "&Organize OX Banks");
    entry->trigger();
    // The window is a child named "Organ", titled just "Organize" before any file is opened.
    auto* organ = main->findChild<OrganizeWindow*>(QStringLiteral("Organ"));
    ASSERT_NE(organ, nullptr);
    EXPECT_TRUE(organ->isVisible());
    EXPECT_EQ(organ->windowTitle(), "Organize");

    // Keys in a list play the module; in a rename box they type.
    ModuleSimulator& sim = midi.simulator();
    organ->activateWindow();
    QListView* list = organ->listView(OrganizeWindow::kSource);
    list->setFocus();
    // A key pressed in a list sounds one note on the simulator, and releasing it stops the note.
    QTest::keyPress(list, Qt::Key_X);
    EXPECT_EQ(sim.soundingCount(), 1);
    QTest::keyRelease(list, Qt::Key_X);
    EXPECT_EQ(sim.soundingCount(), 0);
    auto* box = organ->findChild<QLineEdit*>(QStringLiteral("Text1_0"));
    box->setFocus();
    // Typing into a rename box puts the letters in the box and sounds nothing.
    QTest::keyClicks(box, "xc");
    EXPECT_EQ(box->text(), "xc");
    EXPECT_EQ(sim.soundingCount(), 0);

    // Esc, "Exit" (menu and panel) and closing all hide; opening again shows the same window.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(organ->isVisible());
    entry->trigger();
    organ->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    EXPECT_FALSE(organ->isVisible());
    entry->trigger();
    QTest::mouseClick(organ->findChild<QLabel*>(QStringLiteral("Panel_3")), Qt::LeftButton);
    EXPECT_FALSE(organ->isVisible());
    entry->trigger();
    organ->close();
    EXPECT_FALSE(organ->isVisible());
    entry->trigger();
    // Each way of leaving only hides the window, so triggering the entry again shows the same
    // object.
    EXPECT_EQ(main->findChild<OrganizeWindow*>(QStringLiteral("Organ")), organ);
}

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    // QApplication is built before any test creates a widget. It also takes out the arguments Qt
    // knows before gtest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
