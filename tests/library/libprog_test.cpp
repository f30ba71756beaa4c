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
#include "library/libprog.h"
#include "library/library_files.h"
#include "library/program_drag.h"
#include "main_window/main_window_factory.h"
#include "main_window/oxmain.h"
#include "midi/midi_system.h"
#include "shell/session.h"
#include "shell/twips.h"
#include "simulator/module_simulator.h"
#include "support/test_data.h"
#include "transfer/bank_files.h"
#include "transfer/recpss.h"
#include "transfer/user_banks.h"
#include <QPushButton>
#include <QSignalSpy>

namespace tonesmith {
namespace {

// Reads every dump named in test_data::kRealDumps, in list order, so the count and order of the
// result follow that list.
std::vector<SysexMessage> RealPrograms()
{
    std::vector<SysexMessage> out;
    for (const char* file : test_data::kRealDumps)
        out.push_back(test_data::ReadDump(file));
    return out;
}

// Fixture shared by the window tests. It provides a temporary program folder, a session with MIDI
// output and sysex input on, a simulator-only MIDI system whose outgoing bytes are recorded, and a
// LibProg window whose dialogs and questions are answered from the queues below instead of by a
// user.
struct Rig {
    // Temporary folder that is removed with the Rig, so library files, saved banks and the
    // librarian's list file never outlive a test.
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<MidiSystem> midi;
    // Sysex messages the window sent, split one by one out of each stream that starts with 0xF0.
    std::vector<SysexMessage> received;
    // Every other outgoing byte stream, kept whole, such as the channel messages sent before an
    // audition.
    std::vector<std::vector<std::uint8_t>> shorts;
    std::unique_ptr<LibProg> window;
    QStringList chosen; // paths the file dialogs give, in order
    // Every file dialog request, recorded even when no path is queued and the dialog therefore
    // counts as cancelled.
    QList<FileDialogRequest> dialogs;
    QList<bool> answers; // for the questions, in order (none left: OK)
    QStringList questions;
    QStringList messages;
    // Number of times the window asked to open the write dialog.
    int writeOpened = 0;
    // Channels the window reported as loaded, in call order.
    std::vector<int> lf;

    Rig()
    {
        // The librarian's list file is later read from this folder, so pointing it at the
        // temporary folder keeps tests apart.
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(5));
        ModuleSimulator& sim = midi->simulator();
        // The sink sees each byte stream before the simulator does: it records the bytes first,
        // then forwards them so the simulator still reacts as a module would.
        midi->simulatorBackend().setModuleSink([this, &sim](const std::vector<std::uint8_t>& bytes) {
            // A single write can carry several sysex messages back to back, hence the split rather
            // than one push.
            if (!bytes.empty() && bytes[0] == 0xF0)
                for (const SysexMessage& m : SplitSysex(bytes))
                    received.push_back(m);
            else
                shorts.push_back(bytes);
            sim.receive(bytes);
        });
        // Ports are opened before the window exists so that anything it sends at once already
        // reaches the sink.
        midi->link().OpenPorts();
        makeWindow();
    }

    // Can be called again on the same Rig. Replacing the unique_ptr destroys the old window, and
    // the new one reads the same session and folder, which is how persistence across windows is
    // tested.
    void makeWindow()
    {
        window = std::make_unique<LibProg>(session);
        LibProg::Hooks hooks;
        // An empty queue yields an empty path, which the window treats as a cancelled dialog.
        hooks.chooseFile = [this](const FileDialogRequest& request) {
            dialogs << request;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        hooks.ask = [this](const QString& text) {
            questions << text;
            // An empty queue answers true, so a test only queues answers for the questions it
            // wants refused.
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.openWrite = [this] { ++writeOpened; };
        hooks.markChannelLoaded = [this](int ch) { lf.push_back(ch); };
        // Hooks are installed before open(), so even the first dialog or question goes to the
        // queues.
        window->setHooks(hooks);
        window->open();
        // Lets work that open() queued run before the test inspects the window.
        QApplication::processEvents();
    }

    // Looks up a descendant of the window by object name; the result is null when no child has
    // that name, so callers assert where it matters.
    template<typename T> T* find(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QListWidget* list() const { return find<QListWidget>("ComboFil"); }
    QTableView* grid() const { return find<QTableView>("GridX"); }
    QAction* action(const char* name) const { return find<QAction>(name); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes a program library file holding one record per message and expects an empty error
    // string. It returns the full path in the temporary folder; QFile::encodeName gives the local
    // 8-bit form the writer takes.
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
        // The path is queued before the action fires, so the dialog the action opens takes it.
        chosen << file;
        action("mnuAddFile")->trigger();
        QApplication::processEvents();
    }
    void clickEntry(int row)
    {
        QListWidgetItem* item = list()->item(row);
        ASSERT_NE(item, nullptr);
        // Clicks the centre of the entry's rectangle in viewport coordinates, the same place a
        // user would click.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    // Uses whatever model the grid shows now, so after filtering the row numbers are positions
    // among the visible rows.
    QPoint cell(int row, int column) const { return grid()->visualRect(grid()->model()->index(row, column)).center(); }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cell(row, column));
    }
    QString text(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    // Names are shown padded with trailing spaces, so comparisons trim them.
    QString name(int row) const { return text(row, 1).trimmed(); }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(grid(), static_cast<Qt::Key>(k), mods); }
};

// Builds count programs by cycling through the real dumps and renaming each "P" plus its index; if
// there were three dumps, k = 4 would take real[1] and be named "P4".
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
    EXPECT_EQ(rig.dialogs[0].title, "Load Program(s) File");
    EXPECT_EQ(rig.grid()->model()->rowCount(), 5);
    // The status line has a leading space, the loaded count and the file path in brackets.
    EXPECT_EQ(rig.window->status(), " 5 Programs loaded [" + a + "]");
    // The list entry shows the base name without the folder or the ".qlp" extension.
    EXPECT_EQ(rig.list()->item(0)->text(), "a");
    rig.addFile(b);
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
    // Plain text is not a library file, so neither the list nor the current file changes.
    rig.addFile(rig.path("odd.txt"));
    EXPECT_EQ(rig.list()->count(), 2);
    EXPECT_EQ(rig.window->currentFile(), a);
    // The list survives the window.
    rig.window->close();
    EXPECT_EQ(ReadListFile(QFile::encodeName(rig.path("qproglib.cfg")).toStdString()),
        (std::vector<std::string> {QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString()}));
    // The fresh window restores both entries but opens none of them, so the grid starts empty.
    rig.makeWindow();
    EXPECT_EQ(rig.list()->count(), 2);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 0);
}

TEST(LibProg, MissingFileIsReportedAndDropped)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(2));
    rig.addFile(a);
    const QString b = rig.writeLibrary("b.qlp", Numbered(2));
    rig.addFile(b);
    // Removed after it was listed, so the next click on its entry finds no file.
    QFile::remove(a);
    rig.clickEntry(0);
    ASSERT_EQ(rig.messages.size(), 1);
    // The message is the full path, a CR LF pair and "Not Found!"; afterwards only b's entry is
    // left.
    EXPECT_EQ(rig.messages[0], a + "\r\nNot Found!");
    EXPECT_EQ(rig.list()->count(), 1);
}

TEST(LibProg, AuditionSendsTheRowAndColumnThreeOpensWrite)
{
    Rig rig;
    const std::vector<SysexMessage> items = Numbered(4);
    rig.addFile(rig.writeLibrary("a.qlp", items));
    // In mix program edit mode with CurrentChannel 2, clicking column 2 is expected to send the
    // row as an edit program dump numbered 3, store it as channel 2's dump and name the editor's
    // program after it.
    rig.session.WorkMode = WorkMode::MixProgramEdit;
    rig.session.CurrentChannel = 2;
    // Snapshot of the user bank, to prove that an audition never writes into it.
    const std::vector<SysexMessage> cacheBefore(rig.session.UserProgramBank.begin(), rig.session.UserProgramBank.end());
    // Cleared so that only the audition's traffic is counted below.
    rig.received.clear();
    rig.shorts.clear();
    rig.clickCell(1, 2);
    QApplication::processEvents();
    const SysexMessage expected = items[1].retargeted(opcode::EditProgramDump, 3);
    ASSERT_FALSE(rig.received.empty());
    EXPECT_EQ(rig.received.back(), expected);
    EXPECT_EQ(rig.session.ChannelProgramDump[2], expected);
    // Unpacks the expected dump to get the name the editor should now show.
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
    EXPECT_TRUE(std::equal(cacheBefore.begin(), cacheBefore.end(), rig.session.UserProgramBank.begin()));
    // Program mode: edit number 0; column 3 opens the write dialog afterwards.
    rig.session.WorkMode = WorkMode::Program;
    rig.clickCell(3, 3);
    EXPECT_EQ(rig.received.back(), items[3].retargeted(opcode::EditProgramDump, 0));
    EXPECT_EQ(rig.writeOpened, 1);
    // Other columns do nothing.
    const std::size_t sent = rig.received.size();
    rig.clickCell(0, 4);
    EXPECT_EQ(rig.received.size(), sent);
}

TEST(LibProg, RenameStartsWithTheWholeNameAndSetsTheFlag)
{
    Rig rig;
    std::vector<SysexMessage> items = Numbered(3);
    items[1] = RenamedProgram(items[1], "Rave Knave");
    rig.addFile(rig.writeLibrary("a.qlp", items));
    // A double click on the name column opens the ReText box over the cell, filled with the name.
    QTest::mouseDClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.cell(1, 1));
    auto* box = rig.find<QLineEdit>("ReText");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Rave Knave");
    // Leaving the box at once (a click elsewhere) keeps the name whole.
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &away);
    EXPECT_FALSE(box->isVisible());
    // The cell shows the name plus one trailing space.
    EXPECT_EQ(rig.text(1, 1), "Rave Knave ");
    QTest::mouseDClick(rig.grid()->viewport(), Qt::LeftButton, {}, rig.cell(1, 1));
    // Selecting all makes the typed text replace the name instead of being inserted into it.
    box->selectAll();
    QTest::keyClicks(box, "Pad");
    QTest::keyClick(box, Qt::Key_Return);
    // "Pad" is padded with spaces: the stored name is 10 characters (3 letters and 7 spaces) and
    // the cell shows one space more, 11 in all.
    EXPECT_EQ(rig.text(1, 1), "Pad        ");
    EXPECT_EQ(PeekProgramName(rig.window->library().item(1)), "Pad       ");
    EXPECT_TRUE(rig.window->library().changed());
}

TEST(LibProg, DragInTheNumberColumnExchangesRows)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(5)));
    QWidget* vp = rig.grid()->viewport();
    // x = 5 lies inside the number column, where a press starts a row drag rather than a
    // selection.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(1, 0).y()));
    // Built by hand so the move event carries the held left button in its buttons state while its
    // own button is none, as a real drag move does.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, rig.cell(3, 0).y()), vp->mapToGlobal(QPointF(5, rig.cell(3, 0).y())),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(vp, &move);
    // While dragging, the status line names the two rows to be exchanged.
    EXPECT_EQ(rig.window->status(), " P1 <-> P3");
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(3, 0).y()));
    EXPECT_EQ(rig.name(1), "P3");
    EXPECT_EQ(rig.name(3), "P1");
    // Numbers follow position, so row 1 still reads "1" after the exchange.
    EXPECT_EQ(rig.text(1, 0), "1");
    EXPECT_TRUE(rig.window->library().changed());
}

TEST(LibProg, CopyCutPasteDeleteByKeysAndPopup)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(8)));
    rig.grid()->setFocus();
    // Rows 5 up to 2 selected: copied as 2, 3, 4, 5.
    rig.clickCell(5, 1);
    rig.clickCell(2, 1, Qt::ShiftModifier);
    rig.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(rig.window->clipboard().size(), 4u);
    EXPECT_EQ(PeekProgramName(rig.window->clipboard()[0]).substr(0, 2), "P2");
    // Copying leaves the library unchanged.
    EXPECT_FALSE(rig.window->library().changed());
    // Paste with row 4 current: rows 4..7 hold the clipboard and are selected.
    rig.clickCell(4, 1);
    // Pasting inserts the four clipboard items before current row 4: 8 + 4 = 12 rows, P2..P5 in
    // rows 4..7, and the old P4 pushed down to row 8.
    rig.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 12);
    EXPECT_EQ(rig.name(4), "P2");
    EXPECT_EQ(rig.name(7), "P5");
    EXPECT_EQ(rig.name(8), "P4");
    EXPECT_EQ(rig.grid()->selectionModel()->selectedRows().size(), 4);
    EXPECT_TRUE(rig.window->library().changed());
    // Shift+Del removes the selection and renumbers.
    rig.key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 8);
    EXPECT_EQ(rig.text(7, 0), "7");
    // Cut from the pop-up's menu.
    rig.clickCell(0, 1);
    // Refreshes the actions' enabled state before it is checked.
    rig.window->updateEnabling();
    EXPECT_TRUE(rig.action("mnuCut")->isEnabled());
    rig.action("mnuCut")->trigger();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 7);
    EXPECT_EQ(rig.name(0), "P1");
    // Cut replaces the clipboard with the one cut item.
    ASSERT_EQ(rig.window->clipboard().size(), 1u);
}

TEST(LibProg, AddCurrentInsertsTheEditorsProgramAtTheTop)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(3)));
    rig.window->updateEnabling();
    // With no dump on the current channel, adding the editor's program is disabled.
    EXPECT_FALSE(rig.action("mnuAddCurrent")->isEnabled());
    rig.session.CurrentChannel = 0;
    rig.session.ChannelProgramDump[0] = RenamedProgram(RealPrograms()[0], "Current");
    rig.window->updateEnabling();
    // The action's label carries the current program's name.
    EXPECT_EQ(rig.action("mnuAddCurrent")->text(), "Add: Current");
    rig.clickCell(2, 1);
    // Although row 2 is current, the program goes to the top, 3 + 1 = 4 rows, and the clipboard is
    // not used.
    rig.action("mnuAddCurrent")->trigger();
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
    // Sorting counts as a change to the library.
    rig.action("mnuSort_0")->trigger();
    EXPECT_EQ(rig.name(0), "4Draw Rock");
    EXPECT_TRUE(rig.window->library().changed());
    // The filter narrows the rows; numbers stay the items'.
    auto* filter = rig.find<QLineEdit>("FilterText");
    // Ctrl+F is sent to the window; the typing then goes to the filter box.
    QTest::keyClick(rig.window.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(filter, "rave");
    // "rave" matches both "Rave Knave" and "Rave Copy", so matching ignores case.
    ASSERT_EQ(rig.grid()->model()->rowCount(), 2);
    // The number column shows the item's position in the whole library, 3, not its filtered row 0.
    EXPECT_EQ(rig.text(0, 0), "3");
    EXPECT_EQ(rig.name(0), "Rave Copy");
    // Duplicates: the later of the two (after the sort, the original) is marked, selected and counted.
    rig.action("mnuDuplicates")->trigger();
    EXPECT_EQ(rig.window->status(), " 1 duplicate program marked");
    const auto selected = rig.grid()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(rig.name(selected[0].row()), "Rave Knave");
    EXPECT_TRUE(
        rig.grid()->model()->index(selected[0].row(), 1).data(Qt::ToolTipRole).toString().startsWith("Same sounds as"));
    // One delete cleans it; Esc clears the filter first.
    rig.window->deleteRows();
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_TRUE(filter->text().isEmpty());
    EXPECT_TRUE(rig.window->isVisible());
    EXPECT_EQ(rig.grid()->model()->rowCount(), 4);
}

TEST(LibProg, SaveAsBankThenReopen)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    rig.addFile(a);
    // Adding one program marks the library changed, so Save As has something to save.
    rig.window->PasteAdd(RealPrograms()[2]);
    // A bank name: the fill question, then the file, which becomes current and listed.
    rig.chosen << rig.path("bank.qbp");
    // Answers OK to the question about filling up a bank.
    rig.answers << true;
    rig.action("mnuSaveAs")->trigger();
    ASSERT_EQ(rig.questions.size(), 1);
    EXPECT_EQ(rig.questions[0],
        "You selected Save as Bank or SYX option!\r\nInitial programs will be added to complete Program Bank!");
    EXPECT_EQ(rig.dialogs.back().title, "Save OX Programs");
    // The save dialog is offered the current file's path as its starting name.
    EXPECT_EQ(rig.dialogs.back().fileName, a);
    // A saved bank has a fixed size whatever the number of items in the library.
    EXPECT_EQ(QFileInfo(rig.path("bank.qbp")).size(), 52224);
    EXPECT_FALSE(rig.window->library().changed());
    EXPECT_EQ(rig.window->currentFile(), rig.path("bank.qbp"));
    EXPECT_EQ(rig.list()->count(), 2);
    // Opening a first and then the bank makes the grid come from the file on disk, which holds a
    // full bank of 128 programs.
    rig.clickEntry(0);
    rig.clickEntry(1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 128);
}

TEST(LibProg, CancelledSaveKeepsTheItems)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    const QString b = rig.writeLibrary("b.qlp", Numbered(6));
    rig.addFile(a);
    rig.addFile(b);
    rig.clickEntry(0);
    // Together with the Shift+Del below, this leaves a with two of its three rows and marks it
    // changed.
    rig.window->deleteRows();
    rig.clickCell(0, 1);
    rig.key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(rig.window->library().changed());
    // The same file again: "Revert to saved a?"; Cancel keeps the edits.
    rig.answers << false;
    // Clicking the open file's own entry asks to revert; the queued false keeps the edits.
    rig.clickEntry(0);
    EXPECT_EQ(rig.questions.back(), "Revert to saved a?");
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    // "Save changes in a": OK, then the dialog is cancelled: nothing is lost, b is not opened.
    rig.clickEntry(1);
    EXPECT_EQ(rig.questions.back(), "Save changes in a");
    EXPECT_EQ(rig.window->currentFile(), a);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    EXPECT_TRUE(rig.window->library().changed());
    // "&New" with the same answers keeps them too.
    rig.action("mnuNew")->trigger();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 2);
    // "Cancel" to the question discards the changes and opens b.
    rig.answers << false;
    rig.clickEntry(1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 6);
    EXPECT_FALSE(rig.window->library().changed());
}

TEST(LibProg, FailedSaveIsReportedAndKeepsTheFlag)
{
    Rig rig;
    rig.addFile(rig.writeLibrary("a.qlp", Numbered(3)));
    rig.window->PasteAdd(RealPrograms()[0]);
    // The folder does not exist, so writing fails.
    rig.chosen << rig.path("no such folder/b.qlp");
    EXPECT_FALSE(rig.window->saveAs());
    ASSERT_EQ(rig.messages.size(), 1);
    // The failure message names the file; the changed flag stays set and the list gains no entry.
    EXPECT_TRUE(rig.messages[0].contains("b.qlp"));
    EXPECT_TRUE(rig.window->library().changed());
    EXPECT_EQ(rig.list()->count(), 1);
}

TEST(LibProg, ReceivedBankFillsANewLibrary)
{
    Rig rig;
    // Fills the session's user bank with the simulator's 128 user programs, which Received_Bank
    // then turns into a new library.
    for (int k = 0; k < 128; ++k)
        rig.session.UserProgramBank[static_cast<std::size_t>(k)] = rig.midi->simulator().userProgram(k);
    rig.window->Received_Bank();
    EXPECT_EQ(rig.grid()->model()->rowCount(), 128);
    EXPECT_EQ(rig.window->library().item(5), rig.midi->simulator().userProgram(5));
    EXPECT_TRUE(rig.window->library().changed());
    EXPECT_EQ(rig.window->status(), "USER PROGRAM Data Received...");
}

TEST(LibProg, EscapeHidesAndDisabledEntriesStayDisabled)
{
    Rig rig;
    // With no file loaded, search, patch view and Save As are disabled.
    rig.window->updateEnabling();
    EXPECT_FALSE(rig.action("mnuSearch")->isEnabled());
    EXPECT_FALSE(rig.action("mnuPatchView")->isEnabled());
    EXPECT_FALSE(rig.action("mnuSaveAs")->isEnabled());
    EXPECT_EQ(rig.window->windowTitle(), "OX Programs");
    // Esc in the grid hides the window, unlike Esc in a non-empty filter box.
    QTest::keyClick(rig.grid(), Qt::Key_Escape);
    EXPECT_FALSE(rig.window->isVisible());
}

// With TONESMITH_SHOTS set: the window filtered, with duplicates marked, saved as a picture.
TEST(LibProg, FilteredWithDuplicatesPicture)
{
    Rig rig;
    std::vector<SysexMessage> items = RealPrograms();
    // The library mixes the real dumps, 24 simulator programs, two renamed copies and one exact
    // copy of items[2], so duplicates exist under several names.
    for (int k = 0; k < 24; ++k)
        items.push_back(rig.midi->simulator().userProgram(k));
    items.push_back(RenamedProgram(items[1], "Rave Copy"));
    items.push_back(RenamedProgram(items[2], "Piano Too"));
    items.push_back(items[2]);
    rig.addFile(rig.writeLibrary("Studio Set.qlp", items));
    rig.addFile(rig.writeLibrary("Live Pianos.qlp", RealPrograms()));
    // Adding the second file made it current; this reopens the first.
    rig.clickEntry(0);
    rig.window->resize(rig.window->width(), 560);
    QTest::keyClicks(rig.find<QLineEdit>("FilterText"), "piano");
    rig.action("mnuDuplicates")->trigger();
    // A lower bound only, since the marked count also depends on the simulator's programs.
    EXPECT_GE(rig.window->model()->duplicateCount(), 3u);
    EXPECT_LT(rig.grid()->model()->rowCount(), static_cast<int>(items.size()));
    // The picture is written only when the variable names a folder.
    if (const QByteArray shots = qgetenv("TONESMITH_SHOTS"); !shots.isEmpty())
        rig.window->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/libprog_filtered_duplicates.png"));
}

TEST(LibProg, GeneticsDragCarriesTheWholeProgram)
{
    const SysexMessage program = RealPrograms()[1];
    const auto data = ProgramDragData(program);
    // A program survives the drag data unchanged.
    EXPECT_EQ(ProgramFromDrag(data.get()), program);
    // A sysex message with nothing between F0 and F7 is not taken as a program, nor are file URLs
    // or a null pointer.
    EXPECT_FALSE(ProgramFromDrag(ProgramDragData(SysexMessage({0xF0, 0xF7})).get()));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.qlp"))});
    EXPECT_FALSE(ProgramFromDrag(&files));
    EXPECT_FALSE(ProgramFromDrag(nullptr));
}

TEST(LibProg, FilesDropOnTheGridOnly)
{
    Rig rig;
    const QString a = rig.writeLibrary("a.qlp", Numbered(3));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a)});
    // Sends a drag-enter and then a drop with the file URL at the centre of the target widget.
    auto dropOn = [&data](QWidget* target) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    };
    // The list's viewport ignores the drop; the grid takes it, lists the file and opens it.
    dropOn(rig.list()->viewport());
    EXPECT_EQ(rig.list()->count(), 0);
    dropOn(rig.grid()->viewport());
    EXPECT_EQ(rig.list()->count(), 1);
    EXPECT_EQ(rig.grid()->model()->rowCount(), 3);
    // The grid ends 1,000 twips above the window's bottom.
    rig.window->resize(rig.window->width(), 500);
    // QRect::bottom() is one pixel above the edge, hence + 1; the grid's lower edge is 1,000
    // twips, converted to pixels, above the 500-pixel window bottom.
    EXPECT_EQ(rig.grid()->geometry().bottom() + 1, 500 - twips::toPx(1000));
}

TEST(LibProg, MainWindowOpensItAndItReceivesTheUserBank)
{
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    session.Settings.OutEnabled = true;
    session.Settings.SysexInEnabled = true;
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(9));
    midi.link().OpenPorts();
    std::unique_ptr<oxmain> main(BuildMainWindow(session, midi, nullptr));
    // Messages from the main window are discarded so none of them waits for a reply.
    main->setMessageWindow([](const QString&) {});
    main->load();
    QPushButton* button = nullptr;
    // Several buttons share the name SSCommand1, so the one labelled "Program Library" is picked
    // by its text.
    for (auto* b : main->findChildren<QPushButton*>(QStringLiteral("SSCommand1")))
        if (b->text() == "Program Library") button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(main->actionFor(window_key::ProgramLibrary)->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* library = main->findChild<LibProg*>(QStringLiteral("LibProg"));
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->isVisible());
    // "&Receive User Bank": the progress window with its program-library tag, then "Start".
    library->findChild<QAction*>(QStringLiteral("mnuReceive"))->trigger();
    auto* progress = main->findChild<RecPss*>(QStringLiteral("RecPss"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->tag(), RecPss::kProgramLibrary);
    QSignalSpy arrived(session.Banks, &UserBanks::libraryBankReceived);
    // The spy is attached before Start so a quick arrival is not missed.
    QTest::mouseClick(progress->SStart(), Qt::LeftButton);
    ASSERT_TRUE(arrived.wait(60000)); // a bound only
    ASSERT_EQ(library->library().size(), 128u);
    // Spot-checks every 31st program, k = 0, 31, 62, 93 and 124, byte for byte against the
    // simulator.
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
    // One QApplication serves all the tests and exists before any widget is made.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
