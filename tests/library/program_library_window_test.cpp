// The program librarian driven as a person would: files opened from the list, rows clicked,
// dragged, renamed, filtered and edited by keys and menus, against the in-process simulator. The
// file dialogs and questions are answered by the test.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "codec/program_layout.h"
#include "file_formats/bank_files.h"
#include "file_formats/library_files.h"
#include "library/program_drag.h"
#include "library/program_library_window.h"
#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "transfer/bank_receive_window.h"
#include "transfer/user_banks.h"
#include "widgets/twips.h"
#include "widgets/unsaved_changes.h"
#include <QPushButton>
#include <QSignalSpy>

namespace tonesmith {
namespace {

// Reads every dump named in test_data::kRealDumps, in that order, so index k is always the same
// sound; Numbered and several tests index into this vector.
std::vector<SysexMessage> RealPrograms()
{
    std::vector<SysexMessage> out;
    for (const char* file : test_data::kRealDumps)
        out.push_back(test_data::ReadDump(file));
    return out;
}

// Stands in for a person at the librarian: each window hook is replaced by a recorder that logs
// what was asked and hands back the next queued answer. A test therefore queues answers before the
// action and checks the logs after it.
struct Rig : test::SimulatorRig {
    // Sysex messages that reached the simulator's port, one element per message even when a send
    // carried several.
    std::vector<SysexMessage> received;
    // Every send that did not start with 0xF0, kept whole, such as the control changes sent before
    // an audition.
    std::vector<std::vector<std::uint8_t>> shorts;
    std::unique_ptr<ProgramLibraryWindow> window;
    QStringList chosen; // paths the file dialogs give, in order
    QList<FileDialogRequest> dialogs;
    QList<bool> answers; // for the questions, in order (none left: OK)
    QStringList questions;
    QStringList messages;
    QList<SaveChoice> saveAnswers; // for "Save changes to ...?", in order (none left: Cancel)
    QStringList saveQuestions;
    // Counts calls of the receiveBank hook; writeOpened counts calls of the openWrite hook.
    int receives = 0;
    int writeOpened = 0;
    // Channels passed to the markChannelLoaded hook, in call order.
    std::vector<int> lf;

    Rig()
    {
        // A send starting with the sysex status byte 0xF0 may hold several messages, so it is
        // split before logging. The sink returns true for every send.
        start(5, [this](const MidiBytes& bytes) {
            if (!bytes.empty() && bytes[0] == 0xF0)
                for (const SysexMessage& m : SplitSysex(bytes))
                    received.push_back(m);
            else
                shorts.push_back(bytes);
            return true;
        });
        // Every rig starts with its window already open and hooked.
        makeWindow();
    }

    void makeWindow()
    {
        // Replacing the pointer destroys any earlier window, which lets a test check what outlives
        // a window.
        window = std::make_unique<ProgramLibraryWindow>(session);
        ProgramLibraryWindow::Hooks hooks;
        hooks.chooseFile = [this](const FileDialogRequest& request) {
            dialogs << request;
            // An empty path is how the tests answer a dialog that was cancelled.
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        hooks.ask = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.askSave = [this](const QString& text) {
            saveQuestions << text;
            return saveAnswers.isEmpty() ? SaveChoice::Cancel : saveAnswers.takeFirst();
        };
        hooks.receiveBank = [this] { ++receives; };
        hooks.openWrite = [this] { ++writeOpened; };
        hooks.markChannelLoaded = [this](int ch) { lf.push_back(ch); };
        // The hooks are set before open(), so nothing the window does on opening can reach a real
        // dialog. processEvents lets that opening settle before the first check.
        window->setHooks(hooks);
        window->open();
        QApplication::processEvents();
    }

    // Looks a child up by object name; the names are the window's own, such as "ComboFil" for the
    // file list and "GridX" for the program grid.
    template<typename T> T* find(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QListWidget* list() const { return find<QListWidget>("ComboFil"); }
    QTableView* grid() const { return find<QTableView>("GridX"); }
    QAction* action(const char* name) const { return find<QAction>(name); }

    // Every file a test makes lives in the rig's own folder.
    QString path(const QString& name) const { return dir.filePath(name); }
    // Wraps each message in a FileRecord and writes them as a program library. WriteLibraryFile
    // returns an empty string on success, which is why the result is compared with "".
    QString writeLibrary(const QString& name, const std::vector<SysexMessage>& items)
    {
        std::vector<FileRecord> records(items.size());
        for (std::size_t k = 0; k < items.size(); ++k)
            records[k].message = items[k];
        EXPECT_EQ(WriteLibraryFile(RecordKind::Program, QFile::encodeName(path(name)).toStdString(), records), "");
        return path(name);
    }

    // "&Add  Program File to Librarian" with the dialog answering `file`.
    void addFile(const QString& file)
    {
        // The path is queued before the menu fires, so the chooseFile hook hands it to the dialog
        // the action opens.
        chosen << file;
        action("mnuAddFile")->trigger();
        QApplication::processEvents();
    }
    void clickEntry(int row)
    {
        QListWidgetItem* item = list()->item(row);
        ASSERT_NE(item, nullptr);
        // Clicks the centre of the item's rectangle so the list handles the click as it would a
        // real one. The ASSERT above only leaves this helper, not the test.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    // Centre of a cell in viewport coordinates; rows here are view rows, which differ from item
    // numbers while a filter is on.
    QPoint cell(int row, int column) const { return grid()->visualRect(grid()->model()->index(row, column)).center(); }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cell(row, column));
    }
    QString text(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    // Names are shown padded with spaces, so they are trimmed before comparison.
    QString name(int row) const { return text(row, 1).trimmed(); }
    // Keys go to the grid, so the grid's own shortcuts and key handling run.
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(grid(), static_cast<Qt::Key>(k), mods); }
};

// Item k is real[k % real.size()] renamed "Pk", so every name is unique even when sounds repeat.
// For example, with four real dumps, item 5 is the second dump renamed "P5".
std::vector<SysexMessage> Numbered(std::size_t count)
{
    const std::vector<SysexMessage> real = RealPrograms();
    std::vector<SysexMessage> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(RenamedProgram(real[k % real.size()], "P" + std::to_string(k)));
    return out;
}

TEST(LibProg, AddOpensTheFileAndReaddingOpensItAgain)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(5));
    const QString b = rig.writeLibrary("b.qlp", Numbered(3));
    rig.addFile(a);
    ASSERT_EQ(rig.dialogs.size(), 1);
    // One dialog opens per add, and its title is checked to tell this dialog from the save dialog.
    EXPECT_EQ(rig.dialogs[0].title, "Load Program(s) File");
    EXPECT_EQ(rig.grid()->model()->rowCount(), 5);
    EXPECT_EQ(rig.window->status(), " 5 Programs loaded [" + a + "]");
    // The list shows the file's base name, without folder or extension.
    EXPECT_EQ(rig.list()->item(0)->text(), "a");
    rig.addFile(b);
    // Adding a second file opens it in place of the first.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 3);
    // Re-adding a listed file opens that file, not the last entry; the list keeps one entry.
    rig.addFile(a);
    EXPECT_EQ(rig.list()->count(), 2);
    EXPECT_EQ(rig.window->currentFile(), a);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 5);
    // A file the librarian does not take is not listed and opens nothing.
    QFile odd(rig.path("odd.txt"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write("hello");
    odd.close();
    rig.addFile(rig.path("odd.txt"));
    EXPECT_EQ(rig.list()->count(), 2);
    EXPECT_EQ(rig.window->currentFile(), a);
    // The list survives the window.
    rig.window->close();
    // On close, the list is written to qproglib.cfg in the rig's folder in the order the files
    // were added. Paths are compared in the file system's 8-bit encoding.
    EXPECT_EQ(ReadListFile(QFile::encodeName(rig.path("qproglib.cfg")).toStdString()),
        (std::vector<std::string> {QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString()}));
    rig.makeWindow();
    EXPECT_EQ(rig.list()->count(), 2);
    // A new window lists both files but opens neither, so the grid is empty.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 0);
}

TEST(LibProg, MissingFileIsReportedAndDropped)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(2));
    rig.addFile(a);
    const QString b = rig.writeLibrary("b.qlp", Numbered(2));
    rig.addFile(b);
    // The file is removed only after it is listed, so the failure shows up when its entry is
    // clicked.
    QFile::remove(a);
    rig.clickEntry(0);
    ASSERT_EQ(rig.messages.size(), 1);
    // The message is the path, a CR LF, then the complaint.
    EXPECT_EQ(rig.messages[0], a + "\r\nNot Found!");
    EXPECT_EQ(rig.list()->count(), 1);
}

// Clicking column 2 auditions a row by sending it as an edit dump. In program mix edit the dump
// targets the current channel plus one (channel 2 gives target 3). In Program mode it targets 0.
// Column 3 also opens the write dialog.
TEST(LibProg, AuditionSendsTheRowAndColumnThreeOpensWrite)
{
    Rig rig;
    const std::vector<SysexMessage> items = Numbered(4);
    rig.addFile(rig.writeLibrary("a.qlp", items));
    rig.session.WorkMode = WorkMode::MixProgramEdit;
    rig.session.CurrentChannel = 2;
    // A snapshot of the user bank, to prove an audition leaves it alone.
    const std::vector<SysexMessage> cacheBefore(rig.session.UserProgramBank.begin(), rig.session.UserProgramBank.end());
    rig.received.clear();
    // Both logs are cleared so that only the audition's traffic is counted.
    rig.shorts.clear();
    rig.clickCell(1, 2);
    QApplication::processEvents();
    const SysexMessage expected = items[1].retargeted(opcode::EditProgramDump, 3);
    ASSERT_FALSE(rig.received.empty());
    EXPECT_EQ(rig.received.back(), expected);
    // The sent dump is also kept as the channel's dump, and the editor's program takes its name.
    EXPECT_EQ(rig.session.ChannelProgramDump[2], expected);
    EXPECT_EQ(rig.session.Program.ProgramName, [&] {
        ProgramData d;
        UnpackProgram(expected, d);
        return d.ProgramName;
    }());
    EXPECT_EQ(rig.lf, std::vector<int> {2});
    // All Notes Off on every channel came first.
    int notesOff = 0;
    for (const auto& m : rig.shorts)
        if (m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 123 && m[2] == 0) ++notesOff;
    EXPECT_EQ(notesOff, 16);
    EXPECT_EQ(rig.writeOpened, 0);
    // The user bank is unchanged by the audition.
    EXPECT_TRUE(std::equal(cacheBefore.begin(), cacheBefore.end(), rig.session.UserProgramBank.begin()));
    // Program mode: edit number 0; column 3 opens the write dialog afterwards.
    rig.session.WorkMode = WorkMode::Program;
    rig.clickCell(3, 3);
    EXPECT_EQ(rig.received.back(), items[3].retargeted(opcode::EditProgramDump, 0));
    // The write dialog opens only after the column-3 click.
    EXPECT_EQ(rig.writeOpened, 1);
    // Other columns do nothing.
    const std::size_t sent = rig.received.size();
    rig.clickCell(0, 4);
    // A click in column 4 sends nothing.
    EXPECT_EQ(rig.received.size(), sent);
}

// Double-clicking the name column opens the "ReText" box with the trimmed name. The grid shows
// names 11 characters wide, while the stored name is 10 characters padded with spaces.
TEST(LibProg, RenameStartsWithTheWholeNameAndSetsTheFlag)
{
    Rig rig;
    std::vector<SysexMessage> items = Numbered(3);
    items[1] = RenamedProgram(items[1], "Rave Knave");
    rig.addFile(rig.writeLibrary("a.qlp", items));
    QTest::mouseDClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.cell(1, 1));
    auto* box = rig.find<QLineEdit>("ReText");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Rave Knave");
    // Leaving the box at once (a click elsewhere) keeps the name whole.
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &away);
    EXPECT_FALSE(box->isVisible());
    // "Rave Knave" is 10 characters, so the cell adds one space to make 11.
    EXPECT_EQ(rig.text(1, 1), "Rave Knave ");
    QTest::mouseDClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.cell(1, 1));
    box->selectAll();
    QTest::keyClicks(box, "Pad");
    QTest::keyClick(box, Qt::Key_Return);
    // "Pad" plus 8 spaces fills the 11-character cell. The stored name below is "Pad" plus 7
    // spaces, 10 characters.
    EXPECT_EQ(rig.text(1, 1), "Pad        ");
    EXPECT_EQ(PeekProgramName(rig.window->library().item(1)), "Pad       ");
    // A rename marks the library as changed.
    EXPECT_TRUE(rig.window->library().changed());
}

// A press in the number column at x 5 followed by a move with the button held swaps the two rows
// on release. Only the names move; the numbers stay with the positions.
TEST(LibProg, DragInTheNumberColumnExchangesRows)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(5)));
    QWidget* vp = rig.grid()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(1, 0).y()));
    // The move event carries LeftButton among its held buttons, so the grid sees a drag still
    // under way.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, rig.cell(3, 0).y()), vp->mapToGlobal(QPointF(5, rig.cell(3, 0).y())),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &move);
    // While the drag is under way, the status names both rows.
    EXPECT_EQ(rig.window->status(), " P1 <-> P3");
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(3, 0).y()));
    EXPECT_EQ(rig.name(1), "P3");
    EXPECT_EQ(rig.name(3), "P1");
    // Row 1 still shows number 1 after the swap.
    EXPECT_EQ(rig.text(1, 0), "1");
    EXPECT_TRUE(rig.window->library().changed());
}

// Clipboard editing through keys and menus.
TEST(LibProg, CopyCutPasteDeleteByKeysAndPopup)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(8)));
    rig.grid()->setFocus();
    // Rows 5 up to 2 selected: copied as 2, 3, 4, 5.
    rig.clickCell(5, 1);
    // Clicking row 5, then shift-clicking row 2, selects rows 2 to 5. They are copied top to
    // bottom whatever the order of clicking.
    rig.clickCell(2, 1, Qt::ShiftModifier);
    rig.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(rig.window->clipboard().size(), 4u);
    EXPECT_EQ(PeekProgramName(rig.window->clipboard()[0]).substr(0, 2), "P2");
    // Copying does not count as a change.
    EXPECT_FALSE(rig.window->library().changed());
    // Paste with row 4 current: rows 4..7 hold the clipboard and are selected.
    rig.clickCell(4, 1);
    rig.key(Qt::Key_V, Qt::ControlModifier);
    // Pasting four items into eight rows gives twelve. The old P4 is pushed from row 4 to row 8.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 12);
    EXPECT_EQ(rig.name(4), "P2");
    EXPECT_EQ(rig.name(7), "P5");
    EXPECT_EQ(rig.name(8), "P4");
    EXPECT_EQ(rig.grid()->selectionModel()->selectedRows().size(), 4);
    EXPECT_TRUE(rig.window->library().changed());
    // Shift+Del removes the selection and renumbers.
    rig.key(Qt::Key_Delete, Qt::ShiftModifier);
    // Removing the four pasted rows leaves eight. The last row is numbered 7 because numbering
    // starts at 0.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 8);
    EXPECT_EQ(rig.text(7, 0), "7");
    // Cut from the pop-up's menu.
    rig.clickCell(0, 1);
    // Enabling is refreshed by hand before the Cut action is checked.
    rig.window->updateEnabling();
    EXPECT_TRUE(rig.action("mnuCut")->isEnabled());
    rig.action("mnuCut")->trigger();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 7);
    // Cutting row 0 removes P0, and the clipboard then holds only that one item.
    EXPECT_EQ(rig.name(0), "P1");
    ASSERT_EQ(rig.window->clipboard().size(), 1u);
}

TEST(LibProg, AddCurrentInsertsTheEditorsProgramAtTheTop)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(3)));
    rig.window->updateEnabling();
    // The action stays disabled while the current channel holds no program dump.
    EXPECT_FALSE(rig.action("mnuAddCurrent")->isEnabled());
    rig.session.CurrentChannel = 0;
    rig.session.ChannelProgramDump[0] = RenamedProgram(RealPrograms()[0], "Current");
    rig.window->updateEnabling();
    // Once a dump is present, the entry's text carries that program's name.
    EXPECT_EQ(rig.action("mnuAddCurrent")->text(), "Add: Current");
    rig.clickCell(2, 1);
    rig.action("mnuAddCurrent")->trigger();
    // The program goes in at the top even though row 2 is selected, and the clipboard is left
    // untouched.
    EXPECT_EQ(rig.name(0), "Current");
    EXPECT_EQ(rig.grid()->model()->rowCount(), 4);
    EXPECT_TRUE(rig.window->clipboard().empty());
}

TEST(LibProg, SortFilterAndDuplicates)
{
    Rig rig;
    std::vector<SysexMessage> items = RealPrograms();
    items.push_back(RenamedProgram(items[1], "Rave Copy"));
    rig.addFile(rig.writeLibrary("a.qlp", items));
    // Sorting counts as a change.
    rig.action("mnuSort_0")->trigger();
    EXPECT_EQ(rig.name(0), "4Draw Rock");
    EXPECT_TRUE(rig.window->library().changed());
    // The filter narrows the rows; numbers stay the items'.
    auto* filter = rig.find<QLineEdit>("FilterText");
    // Ctrl+F on the window moves focus to the filter box. The typed text then matches names
    // without regard to case.
    QTest::keyClick(rig.window.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(filter, "rave");
    ASSERT_EQ(rig.grid()->model()->rowCount(), 2);
    // The first row left by the filter shows its item's number, 3, not its view row.
    EXPECT_EQ(rig.text(0, 0), "3");
    EXPECT_EQ(rig.name(0), "Rave Copy");
    // Duplicates: the later of the two (after the sort, the original) is marked, selected and counted.
    rig.action("mnuDuplicates")->trigger();
    // Duplicates are marked, selected and counted in the status.
    EXPECT_EQ(rig.window->status(), " 1 duplicate program marked");
    const auto selected = rig.grid()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(rig.name(selected[0].row()), "Rave Knave");
    EXPECT_TRUE(
        rig.grid()->model()->index(selected[0].row(), 1).data(Qt::ToolTipRole).toString().startsWith("Same sounds as"));
    // One delete cleans it; Esc clears the filter first.
    rig.window->deleteRows();
    // Escape in the filter box clears it and leaves the window shown, unlike Escape on the grid,
    // which hides the window.
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(rig.window->isVisible());
    // With the filter cleared and the duplicate gone, four rows remain.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 4);
}

// The library holds 4 items: 3 from the file and 1 pasted. Saving to a .qbp name asks about
// filling the bank. The bank file holds 128 records of 408 bytes, so 128 × 408 = 52224 bytes.
TEST(LibProg, SaveAsBankThenReopen)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    rig.addFile(a);
    rig.window->PasteAdd(RealPrograms()[2]);
    // A bank name: the fill question, then the file, which becomes current and listed.
    rig.chosen << rig.path("bank.qbp");
    // The fill question is answered yes.
    rig.answers << true;
    rig.action("mnuSaveAs")->trigger();
    ASSERT_EQ(rig.questions.size(), 1);
    EXPECT_EQ(rig.questions[0],
        "You selected Save as Bank or SYX option!\r\nInitial programs will be added to complete Program Bank!");
    EXPECT_EQ(rig.dialogs.back().title, "Save OX Programs");
    // The dialog starts with the current file's path.
    EXPECT_EQ(rig.dialogs.back().fileName, a);
    EXPECT_EQ(QFileInfo(rig.path("bank.qbp")).size(), 52224);
    // A successful save clears the changed flag, and the saved file becomes the current one and
    // joins the list.
    EXPECT_FALSE(rig.window->library().changed());
    EXPECT_EQ(rig.window->currentFile(), rig.path("bank.qbp"));
    EXPECT_EQ(rig.list()->count(), 2);
    // Row 0 is clicked first so that clicking row 1 actually reopens the bank from disk.
    rig.clickEntry(0);
    rig.clickEntry(1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 128);
}

// Opening file a, then deleting one row, leaves 2 rows and the changed flag set. The test then
// checks that no answer short of Discard, or Save with a path given, loses those edits.
TEST(LibProg, CancelledSaveKeepsTheItems)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    const QString b = rig.writeLibrary("b.qlp", Numbered(6));
    rig.addFile(a);
    rig.addFile(b);
    rig.clickEntry(0);
    rig.window->deleteRows();
    rig.clickCell(0, 1);
    rig.key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(rig.window->library().changed());
    // The same file again: "Revert to saved a?"; Cancel keeps the edits.
    rig.answers << false;
    rig.clickEntry(0);
    EXPECT_EQ(rig.questions.back(), "Revert to saved a?");
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    // "Save changes to <a>?": Save, then the dialog is cancelled: nothing is lost, b is not opened.
    rig.saveAnswers << SaveChoice::Save;
    // No path is queued, so the save dialog is cancelled and b never opens.
    rig.clickEntry(1);
    EXPECT_EQ(rig.saveQuestions.back(), "Save changes to " + a + "?");
    EXPECT_EQ(rig.window->currentFile(), a);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(rig.window->library().changed());
    // "&New" with the same answers keeps them too.
    rig.saveAnswers << SaveChoice::Save;
    // No path is queued, so this save is also cancelled and New does nothing.
    rig.action("mnuNew")->trigger();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    // "Discard" drops the changes and opens b.
    rig.saveAnswers << SaveChoice::Discard;
    // Discard drops the edits and opens b with its 6 rows.
    rig.clickEntry(1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 6);
    EXPECT_FALSE(rig.window->library().changed());
}

TEST(LibProg, FailedSaveIsReportedAndKeepsTheFlag)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(3)));
    rig.window->PasteAdd(RealPrograms()[0]);
    // The folder does not exist, so the write fails.
    rig.chosen << rig.path("no such folder/b.qlp");
    // saveAs returns false, and the message names the file.
    EXPECT_FALSE(rig.window->saveAs());
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_TRUE(rig.messages[0].contains("b.qlp"));
    EXPECT_TRUE(rig.window->library().changed());
    // A failed save keeps the changed flag and adds nothing to the list.
    EXPECT_EQ(rig.list()->count(), 1);
}

TEST(LibProg, ReceivedBankFillsANewLibrary)
{
    Rig rig;
    // Fills the session's user bank with the simulator's 128 user programs. Received_Bank copies
    // them into a new, unsaved library.
    for (int k = 0; k < 128; ++k)
        rig.session.UserProgramBank[static_cast<std::size_t>(k)] = rig.midi->simulator().userProgram(k);
    rig.window->Received_Bank();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 128);
    EXPECT_EQ(rig.window->library().item(5), rig.midi->simulator().userProgram(5));
    EXPECT_TRUE(rig.window->library().changed());
    // The library from the received bank is marked changed and has not been saved.
    EXPECT_EQ(rig.window->status(), "USER PROGRAM Data Received...");
}

TEST(LibProg, EscapeHidesAndDisabledEntriesStayDisabled)
{
    Rig rig;
    rig.window->updateEnabling();
    // With no file open, Search, Patch View and Save As are disabled.
    EXPECT_FALSE(rig.action("mnuSearch")->isEnabled());
    EXPECT_FALSE(rig.action("mnuPatchView")->isEnabled());
    EXPECT_FALSE(rig.action("mnuSaveAs")->isEnabled());
    EXPECT_EQ(rig.window->windowTitle(), "OX Programs");
    // Escape on the grid hides the window.
    QTest::keyClick(rig.grid(), Qt::Key_Escape);
    EXPECT_FALSE(rig.window->isVisible());
}

// With TONESMITH_SHOTS set: the window filtered, with duplicates marked, saved as a picture.
TEST(LibProg, FilteredWithDuplicatesPicture)
{
    // The real dumps plus 24 simulator programs, then two renamed copies and one exact copy. That
    // gives at least three duplicates to mark.
    Rig rig;
    std::vector<SysexMessage> items = RealPrograms();
    for (int k = 0; k < 24; ++k)
        items.push_back(rig.midi->simulator().userProgram(k));
    items.push_back(RenamedProgram(items[1], "Rave Copy"));
    items.push_back(RenamedProgram(items[2], "Piano Too"));
    items.push_back(items[2]);
    rig.addFile(rig.writeLibrary("Studio Set.qlp", items));
    rig.addFile(rig.writeLibrary("Live Pianos.qlp", RealPrograms()));
    rig.clickEntry(0);
    // A fixed height keeps the picture the same size on every run.
    rig.window->resize(rig.window->width(), 560);
    QTest::keyClicks(rig.find<QLineEdit>("FilterText"), "piano");
    rig.action("mnuDuplicates")->trigger();
    EXPECT_GE(rig.window->model()->duplicateCount(), 3u);
    // The filter leaves fewer rows than there are items.
    EXPECT_LT(rig.grid()->model()->rowCount(), static_cast<int>(items.size()));
    // A picture is saved only when the variable names a folder.
    if (const QByteArray shots = qgetenv("TONESMITH_SHOTS"); !shots.isEmpty())
        rig.window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/libprog_filtered_duplicates.png"));
}

// The drag data round-trips a whole program. A bare F0 F7 message, a list of file URLs and a null
// pointer all give no program.
TEST(LibProg, GeneticsDragCarriesTheWholeProgram)
{
    const SysexMessage program = RealPrograms()[1];
    const auto data = ProgramDragData(program);
    EXPECT_EQ(ProgramFromDrag(data.get()), program);
    EXPECT_FALSE(ProgramFromDrag(ProgramDragData(SysexMessage({0xF0, 0xF7})).get()));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.qlp"))});
    EXPECT_FALSE(ProgramFromDrag(&files));
    EXPECT_FALSE(ProgramFromDrag(nullptr));
}

// A file dropped on the list is ignored. Dropped on the grid, it is added and opened.
TEST(LibProg, FilesDropOnTheGridOnly)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a)});
    // Sends a drag-enter then a drop at the widget's centre, with the widget as the drop target.
    auto dropOn = [&data](QWidget* target) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    };
    dropOn(rig.list()->viewport());
    EXPECT_EQ(rig.list()->count(), 0);
    dropOn(rig.grid()->viewport());
    EXPECT_EQ(rig.list()->count(), 1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 3);
    // The grid ends 1,000 twips above the window's bottom.
    rig.window->resize(rig.window->width(), 500);
    // QRect::bottom() is the last pixel row, so bottom()+1 is the grid's height from the top. The
    // gap below the grid is 1000 twips converted to pixels.
    EXPECT_EQ(rig.grid()->geometry().bottom() + 1, 500 - twips::toPx(1000));
}

// Concatenates the raw bytes of the messages with no framing, as a library file with no header
// would hold them.
std::vector<std::uint8_t> BytesOf(const std::vector<SysexMessage>& items)
{
    std::vector<std::uint8_t> out;
    for (const SysexMessage& m : items)
        out.insert(out.end(), m.bytes().begin(), m.bytes().end());
    return out;
}

// Writes the bytes exactly as given. The file closes when f goes out of scope on return.
QString WriteBytes(const Rig& rig, const QString& name, const std::vector<std::uint8_t>& bytes)
{
    QFile f(rig.path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return rig.path(name);
}

// A real program with a byte that is no data byte at `at`.
std::vector<std::uint8_t> Damaged(std::size_t at)
{
    std::vector<std::uint8_t> bytes = Numbered(1)[0].bytes();
    // 0x93 has its high bit set, so it cannot be a MIDI data byte (0x00 to 0x7F).
    bytes[at] = 0x93;
    return bytes;
}

// Complaint for a file that is neither a library nor a file of one of the two whole sizes named.
const QString kNotAProgramLibrary
    = "is not a program library (\".qlp\"), a program bank (52224 bytes) or a dump-all file (79479 bytes)";

// Each bad file is both added and dropped on the grid, with an unsaved edit in place. Every
// refusal gives one message, path first, and leaves the list, current file, rows, flag and status
// as they were. It also asks nothing about saving.
TEST(LibProg, RefusedFilesAreReportedPathFirstAndChangeNothing)
{
    struct Case {
        const char* what;
        QString name;
        std::vector<std::uint8_t> bytes;
        QString complaint; // after the path and CR LF
    };
    const std::vector<Case> cases = {
        {"a 50,000-byte sysex file", "big.syx", std::vector<std::uint8_t>(50000, 0xF0), kNotAProgramLibrary},
        {"a single program holding 0x93", "one.syx", Damaged(100), kNotAProgramLibrary},
        {"an empty sysex file", "empty.syx", {}, kNotAProgramLibrary},
        {"a library of twelve records of noise", "noise.qlp", std::vector<std::uint8_t>(12 * 408, 0x55),
            "12 records refused, 0 kept; the first: program record 0 refused: byte 0 is 0x55, not the 0xF0 of the "
            "header F0 00 00 0E 0E"},
        {"a library whose only record holds 0x93", "bad.qlp", Damaged(100),
            "program record 0 refused: byte 100 is 0x93, not a data byte"},
        {"a library shorter than a record", "short.qlp", std::vector<std::uint8_t>(407, 0),
            "a tail of 407 bytes is shorter than a record (408 bytes)"},
    };
    for (const bool dropped : {false, true}) {
        Rig rig;
        const QString a = rig.writeLibrary("a.qlp", Numbered(5));
        rig.addFile(a);
        // An unsaved edit, which must survive too.
        rig.clickCell(0, 1);
        // Deleting row 0 leaves four rows and sets the changed flag.
        rig.key(Qt::Key_Delete, Qt::ShiftModifier);
        // The status before any refused file, to check that a refusal leaves it unchanged.
        const QString status = rig.window->status();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (dropped ? " (dropped)" : " (added)"));
            const QString path = WriteBytes(rig, c.name, c.bytes);
            rig.messages.clear();
            if (dropped) {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(path)});
                const QPoint at = rig.grid()->viewport()->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(rig.grid()->viewport(), &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(rig.grid()->viewport(), &drop);
            } else {
                rig.addFile(path);
            }
            ASSERT_EQ(rig.messages.size(), 1);
            EXPECT_EQ(rig.messages[0], path + "\r\n" + c.complaint);
            EXPECT_EQ(rig.list()->count(), 1);
            EXPECT_EQ(rig.window->currentFile(), a);
            EXPECT_EQ(rig.grid()->model()->rowCount(), 4);
            EXPECT_TRUE(rig.window->library().changed());
            EXPECT_EQ(rig.window->status(), status);
            // The save question never comes up, because the file is refused before the current one
            // would be replaced.
            EXPECT_TRUE(rig.saveQuestions.isEmpty());
        }
    }
}

TEST(LibProg, RefusedRecordsAreCountedAndTheRestLoaded)
{
    Rig rig;
    // Two good records, a damaged third record (index 2), a fourth good record, then 10 bytes of
    // 0xF7. That is 4 × 408 + 10 bytes in all.
    std::vector<std::uint8_t> bytes = BytesOf(Numbered(2));
    const std::vector<std::uint8_t> bad = Damaged(100);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    const std::vector<std::uint8_t> good = BytesOf(Numbered(1));
    bytes.insert(bytes.end(), good.begin(), good.end());
    bytes.insert(bytes.end(), 10, 0xF7);
    const QString mixed = WriteBytes(rig, "mixed.qlp", bytes);
    rig.addFile(mixed);
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0],
        mixed + "\r\n1 record refused, 3 kept; the first: program record 2 refused: byte 100 is 0x93, not a data "
                "byte; a tail of 10 bytes is shorter than a record (408 bytes)");
    // The three readable records load, and the file is listed and made current.
    EXPECT_EQ(rig.grid()->model()->rowCount(), 3);
    EXPECT_EQ(rig.window->status(), " 3 Programs loaded [" + mixed + "]");
    EXPECT_EQ(rig.list()->count(), 1);

    // A listed file that went bad since is reported when clicked; what is shown stays.
    const QString a = rig.writeLibrary("a.qlp", Numbered(5));
    rig.addFile(a);
    // mixed.qlp is rewritten as one record of noise while it is still listed.
    WriteBytes(rig, "mixed.qlp", std::vector<std::uint8_t>(408, 0x55));
    rig.messages.clear();
    rig.clickEntry(0);
    ASSERT_EQ(rig.messages.size(), 1);
    EXPECT_EQ(rig.messages[0], mixed + "\r\nprogram record 0 refused: byte 0 is 0x55, not the 0xF0 of the header F0 00 00 0E 0E");
    EXPECT_EQ(rig.window->currentFile(), a);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 5);
    // The list's current row stays on a (row 1), not on the refused entry.
    EXPECT_EQ(rig.list()->currentRow(), 1);
}

TEST(LibProg, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    // Each step that would drop the edits asks once about saving. The work goes on only after
    // Discard, or after Save with a path given. Otherwise nothing is lost.
    enum class Step { Close, Exit, OpenOther, Receive, New };
    struct Case {
        const char* what;
        Step step;
        SaveChoice answer;
        bool saveDialogGivesAPath;
    };
    const std::vector<Case> cases = {
        {"close, Save", Step::Close, SaveChoice::Save, true},
        {"close, Save cancelled in its dialog", Step::Close, SaveChoice::Save, false},
        {"close, Discard", Step::Close, SaveChoice::Discard, false},
        {"close, Cancel", Step::Close, SaveChoice::Cancel, false},
        {"exit, Save", Step::Exit, SaveChoice::Save, true},
        {"exit, Discard", Step::Exit, SaveChoice::Discard, false},
        {"exit, Cancel", Step::Exit, SaveChoice::Cancel, false},
        {"another file, Save", Step::OpenOther, SaveChoice::Save, true},
        {"another file, Save cancelled in its dialog", Step::OpenOther, SaveChoice::Save, false},
        {"another file, Discard", Step::OpenOther, SaveChoice::Discard, false},
        {"another file, Cancel", Step::OpenOther, SaveChoice::Cancel, false},
        {"receive, Save", Step::Receive, SaveChoice::Save, true},
        {"receive, Discard", Step::Receive, SaveChoice::Discard, false},
        {"receive, Cancel", Step::Receive, SaveChoice::Cancel, false},
        {"new, Discard", Step::New, SaveChoice::Discard, false},
        {"new, Cancel", Step::New, SaveChoice::Cancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        const QString a = rig.writeLibrary("a.qlp", Numbered(4));
        const QString b = rig.writeLibrary("b.qlp", Numbered(2));
        // b is added first, so a sits at list row 1 and the current row can be checked against it.
        rig.addFile(b);
        rig.addFile(a);
        rig.clickCell(0, 1);
        // The file still holds 4 records; the window holds 3.
        rig.key(Qt::Key_Delete, Qt::ShiftModifier);
        ASSERT_EQ(rig.grid()->model()->rowCount(), 3);
        rig.saveAnswers << c.answer;
        // Without a queued path, Save ends in a cancelled dialog.
        if (c.saveDialogGivesAPath) rig.chosen << a;
        bool wentOn = false;
        switch (c.step) {
        case Step::Close:
            rig.window->close();
            wentOn = !rig.window->isVisible();
            break;
        case Step::Exit:
            wentOn = SettleAllUnsavedWork();
            break;
        case Step::OpenOther:
            rig.clickEntry(0);
            wentOn = rig.window->currentFile() == b;
            break;
        case Step::Receive:
            rig.action("mnuReceive")->trigger();
            wentOn = rig.receives == 1;
            break;
        case Step::New:
            rig.action("mnuNew")->trigger();
            wentOn = rig.window->currentFile() == "untitled";
            break;
        }
        ASSERT_EQ(rig.saveQuestions, QStringList {"Save changes to " + a + "?"});
        const bool expectOn = c.answer == SaveChoice::Discard || (c.answer == SaveChoice::Save && c.saveDialogGivesAPath);
        EXPECT_EQ(wentOn, expectOn);
        // Only a completed save rewrites a: 3 × 408 bytes instead of 4 × 408.
        EXPECT_EQ(QFileInfo(a).size(), (c.answer == SaveChoice::Save && c.saveDialogGivesAPath ? 3 : 4) * 408);
        EXPECT_EQ(rig.window->library().changed(), !expectOn);
        if (!expectOn) {
            EXPECT_EQ(rig.window->currentFile(), a);
            EXPECT_EQ(rig.grid()->model()->rowCount(), 3);
            EXPECT_EQ(rig.receives, 0);
            EXPECT_EQ(rig.list()->currentRow(), 1);
        }
        // Asked once: nothing asks again for the same changes.
        rig.window->close();
        EXPECT_EQ(rig.saveQuestions.size(), expectOn ? 1 : 2);
        rig.saveAnswers << SaveChoice::Discard;
        // Discard is queued and the window closed once more so that the rig ends with nothing
        // unsaved.
        rig.window->close();
    }
}

TEST(LibProg, AReceivedBankIsAskedAboutByItsWholeName)
{
    Rig rig;
    for (int k = 0; k < 128; ++k)
        rig.session.UserProgramBank[static_cast<std::size_t>(k)] = rig.midi->simulator().userProgram(k);
    // The received bank is an unsaved library titled "untitled". Receiving again asks about it by
    // that whole name.
    rig.window->Received_Bank();
    rig.action("mnuReceive")->trigger();
    EXPECT_EQ(rig.saveQuestions, QStringList {"Save changes to untitled?"});
    // With no save answer queued, the answer is Cancel, so the receive hook never runs and the
    // rows stay.
    EXPECT_EQ(rig.receives, 0);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 128);
}

// The offscreen platform never moves a window; under X with a window manager the hidden and
// shown window used to come back higher up each time.
TEST(LibProg, AddingAFileKeepsTheWindowWhereItWas)
{
    Rig rig;
    rig.window->move(137, 91);
    QApplication::processEvents();
    // The position is read after events settle, since the platform may adjust the requested place.
    const QPoint place = rig.window->pos();
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(3)));
    rig.addFile(rig.writeLibrary("b.qlp", Numbered(2)));
    QApplication::processEvents();
    EXPECT_EQ(rig.window->pos(), place);
}

// The main window opens the library. A paste leaves it unsaved, so closing the main window asks
// about it first. Cancel stops the whole close; Discard lets every window close.
TEST(LibProg, ExitAsksTheLibraryFirstAndCancelKeepsTheEditorOpen)
{
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(9));
    midi.link().OpenPorts();
    std::unique_ptr<MainWindow> main(BuildMainWindow(session, midi, nullptr));
    main->setMessageWindow([](const QString&) {});
    main->load();
    main->actionFor(window_key::ProgramLibrary)->trigger();
    auto* library = main->findChild<ProgramLibraryWindow*>(QStringLiteral("LibProg"));
    ASSERT_NE(library, nullptr);
    library->PasteAdd(RealPrograms()[0]);
    // Answers in order: Cancel on the first close, Discard on the second.
    QList<SaveChoice> answers {SaveChoice::Cancel, SaveChoice::Discard};
    QStringList asked;
    LibraryWindow::Hooks hooks;
    hooks.askSave = [&](const QString& text) {
        asked << text;
        return answers.takeFirst();
    };
    library->setHooks(hooks);
    // close() returns false because the library's Cancel stopped it.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(asked, QStringList {"Save changes to untitled?"});
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(library->library().size(), 1u);
    // "Discard": the close goes on and every window goes with it.
    main->close();
    EXPECT_EQ(asked.size(), 2);
    // The library hides after the close; the count is checked again to show it was not asked a
    // third time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !library->isVisible(); }));
    EXPECT_EQ(asked.size(), 2);
}

// The "Program Library" button opens the library. Receiving the user bank through the progress
// window fills the library with the simulator's 128 programs.
TEST(LibProg, MainWindowOpensItAndItReceivesTheUserBank)
{
    test::SimulatorRig rig;
    Session& session = rig.session;
    rig.start(9);
    MidiSystem& midi = *rig.midi;
    std::unique_ptr<MainWindow> main(BuildMainWindow(session, midi, nullptr));
    main->setMessageWindow([](const QString&) {});
    main->load();
    QPushButton* button = nullptr;
    // Several buttons share this object name, so the one wanted is picked by its text.
    for (auto* b : main->findChildren<QPushButton*>(QStringLiteral("SSCommand1")))
        if (b->text() == "Program Library") button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(main->actionFor(window_key::ProgramLibrary)->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* library = main->findChild<ProgramLibraryWindow*>(QStringLiteral("LibProg"));
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->isVisible());
    // "&Receive User Bank": the progress window with its program-library tag, then "Start".
    library->findChild<QAction*>(QStringLiteral("mnuReceive"))->trigger();
    auto* progress = main->findChild<BankReceiveWindow*>(QStringLiteral("RecPss"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->tag(), BankReceiveWindow::kProgramLibrary);
    // The signal is watched before Start is clicked, so its emission cannot be missed.
    QSignalSpy arrived(session.Banks, &UserBanks::libraryBankReceived);
    QTest::mouseClick(progress->SStart(), Qt::LeftButton);
    ASSERT_TRUE(arrived.wait(60000)); // a bound only
    ASSERT_EQ(library->library().size(), 128u);
    // Spot-checks items 0, 31, 62, 93 and 124 against the simulator.
    for (int k = 0; k < 128; k += 31)
        EXPECT_EQ(library->library().item(static_cast<std::size_t>(k)).bytes(), midi.simulator().userProgram(k).bytes())
            << k;
    EXPECT_EQ(library->status(), "USER PROGRAM Data Received...");
    // Entering mix mode hides it.
    session.WorkMode = WorkMode::Mix;
    emit session.closeDrumWindows();
    EXPECT_FALSE(library->isVisible());
}

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    // QApplication is built before any widget and before gtest reads the arguments, since it may
    // take its own options out of argc and argv.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
