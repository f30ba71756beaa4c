// The mix, effect and sound libraries driven as a person would, against the in-process simulator:
// the same window as the program librarian, each with its kind's texts, audition, Add Current,
// bank receive, rename, saves and menu differences. Dialogs and questions are answered by the test.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "codec/effects_layout.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/library_files.h"
#include "file_formats/sound_record.h"
#include "library/library_window.h"
#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "program_editor/sound_commands.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "transfer/dumpall_window.h"

namespace tonesmith {
namespace {

// The rig wraps the simulator rig around one library window. Every hook the window would use for
// user interaction is replaced by a recorder. File dialogs are logged and answered from the
// `chosen` queue. Questions are logged and answered from `answers`, with true when the queue is
// empty. Messages are collected, and each request to open the write dialog is counted.
struct Rig : test::SimulatorRig {
    std::unique_ptr<LibraryWindow> window;
    QStringList chosen;
    QList<FileDialogRequest> dialogs;
    QStringList questions, messages;
    QList<bool> answers; // for the questions, in order (none left: OK)
    // Counts calls of the openWrite hook, so clicking a write cell can be checked without showing
    // a real dialog.
    int writeOpened = 0;

    explicit Rig(RecordKind kind)
    {
        start(5);
        // The window is built only after start(5), against the rig's session.
        window = std::make_unique<LibraryWindow>(ViewOf(kind), session);
        LibraryWindow::Hooks hooks;
        // Each request is kept so tests can check the dialog title. The answer is the next queued
        // path, or an empty QString once the queue runs out.
        hooks.chooseFile = [this](const FileDialogRequest& request) {
            dialogs << request;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        hooks.ask = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        // "Save changes to ...?": true is "Save", false "Discard".
        hooks.askSave = [this](const QString& text) {
            questions << text;
            return answers.isEmpty() || answers.takeFirst() ? SaveChoice::Save : SaveChoice::Discard;
        };
        hooks.message = [this](const QString& text) { messages << text; };
        hooks.openWrite = [this] { ++writeOpened; };
        window->setHooks(hooks);
        // Processing events after open lets any work the window queued finish before a test
        // inspects it.
        window->open();
        QApplication::processEvents();
    }
    template<typename T> T* find(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    // The widgets are reached by object name. "ComboFil" lists the opened files, and its count is
    // used as the number of files loaded.
    QListWidget* list() const { return find<QListWidget>("ComboFil"); }
    QTableView* grid() const { return find<QTableView>("GridX"); }
    QAction* action(const char* name) const { return find<QAction>(name); }
    int rows() const { return grid()->model()->rowCount(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString text(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    // Column 1 holds the padded name or label, so it is trimmed before comparing.
    QString name(int row) const { return text(row, 1).trimmed(); }
    QPoint cell(int row, int column) const { return grid()->visualRect(grid()->model()->index(row, column)).center(); }
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cell(row, column));
    }
    void key(int k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(grid(), static_cast<Qt::Key>(k), mods); }
    // Writes a library file directly through WriteLibraryFile, bypassing the window. An empty
    // returned string is expected, and the full path is returned.
    QString writeLibrary(const QString& file, const std::vector<SysexMessage>& items)
    {
        const RecordKind kind = window->kind();
        EXPECT_EQ(
            WriteLibraryFile(kind, QFile::encodeName(path(file)).toStdString(), LibraryRecordsOf(kind, items)), "");
        return path(file);
    }
    // The path is queued before the trigger so the chooseFile hook returns it. Processing events
    // afterwards lets the load complete.
    void addFile(const QString& file)
    {
        chosen << file;
        action("mnuAddFile")->trigger();
        QApplication::processEvents();
    }
    // Sends a drag-enter and then a drop carrying one file URL to the grid's viewport. sendEvent
    // delivers both events synchronously.
    void drop(const QString& file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget* target = grid()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    }
    // Double-clicking the name cell opens the "ReText" editor. Select-all makes the typed text
    // replace the old name, and Return commits it.
    void rename(int row, const QString& to)
    {
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell(row, 1));
        auto* box = find<QLineEdit>("ReText");
        ASSERT_TRUE(box->isVisible());
        box->selectAll();
        QTest::keyClicks(box, to);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// `count` items of a kind with names "N0", "N1", ... taken from the simulator's memory.
std::vector<SysexMessage> Items(RecordKind kind, ModuleSimulator& sim, std::size_t count)
{
    // Program dumps are read once and shared by all sound items.
    std::vector<SysexMessage> out;
    std::vector<SysexMessage> programs;
    for (const char* file : test_data::kRealDumps)
        programs.push_back(test_data::ReadDump(file));
    for (std::size_t k = 0; k < count; ++k) {
        const std::string name = "N" + std::to_string(k);
        const int n = static_cast<int>(k);
        switch (kind) {
        case RecordKind::Mix:
            out.push_back(RenamedItem(kind, sim.userMix(n), name));
            break;
        case RecordKind::Effects:
            out.push_back(EffectsLibraryItem(name, sim.userEffects(n)));
            break;
        case RecordKind::Sound: {
            ProgramData program;
            // Sound item k uses dump k mod N and sound (k / N) mod 4, where N is the number of
            // real dumps. With N = 3, item 4 takes dump 1, sound 1.
            UnpackProgram(programs[k % programs.size()], program);
            out.push_back(SoundLibraryItem(name, MakeSoundRecord(program, static_cast<int>(k / programs.size()) % 4)));
            break;
        }
        case RecordKind::Program:
        case RecordKind::Global:
            out.push_back(RenamedItem(kind, sim.userProgram(n), name));
            break;
        }
    }
    return out;
}

struct KindCase {
    RecordKind kind;
    const char* objectName;
    const char* caption;
    const char* addTitle;
    const char* file;
    int columns;
    // Status text expected after opening five items. An empty string means the status must stay
    // empty.
    const char* loaded; // status after opening 5; empty: none
};

const KindCase kKinds[] = {
    {RecordKind::Mix, "LibMixes", "OX Mixes", "Load Mix(s) File", "a.qlm", 20, " 5 Mixes loaded ["},
    {RecordKind::Effects, "LibEff", "OX Effects", "Load Effect(s) File", "a.lfx", 5, ""},
    {RecordKind::Sound, "LibSnd", "OX Sounds", "Load OX Sound File", "a.qls", 3, ""},
};

class LibraryKinds : public ::testing::TestWithParam<KindCase> { };

// Open, rename, drag, sort, copy, cut, paste, delete, filter, duplicates, save and reopen: the
// same person's session in each kind's window.
TEST_P(LibraryKinds, EditsSavesAndReopens)
{
    const KindCase& c = GetParam();
    Rig rig(c.kind);
    EXPECT_EQ(rig.window->objectName(), c.objectName);
    EXPECT_EQ(rig.window->windowTitle(), c.caption);
    const QString a = rig.writeLibrary(c.file, Items(c.kind, rig.sim(), 5));
    rig.addFile(a);
    ASSERT_EQ(rig.dialogs.size(), 1);
    EXPECT_EQ(rig.dialogs[0].title, c.addTitle);
    ASSERT_EQ(rig.rows(), 5);
    EXPECT_EQ(rig.grid()->model()->columnCount(), c.columns);
    // Only the first character is checked here, so an empty `loaded` selects the empty-status
    // branch.
    if (*c.loaded)
        EXPECT_TRUE(rig.window->status().startsWith(QLatin1String(c.loaded)));
    else
        EXPECT_TRUE(rig.window->status().isEmpty());
    EXPECT_EQ(rig.name(2), "N2");
    // Rename: the name or label changes, nothing else.
    const SysexMessage before = rig.window->library().item(1);
    rig.rename(1, QStringLiteral("Pad"));
    EXPECT_EQ(rig.name(1), "Pad");
    EXPECT_TRUE(rig.window->library().changed());
    // Renaming the earlier bytes in core must reproduce the window's item exactly. This proves the
    // window changed only the name or label.
    EXPECT_EQ(RenamedItem(c.kind, before, "Pad"), rig.window->library().item(1));
    // Drag in the number column exchanges rows 0 and 3.
    QWidget* vp = rig.grid()->viewport();
    // Pressing at x = 5 in row 0 and releasing in row 3 drags within the number column, which
    // swaps the two rows.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(0, 0).y()));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(5, rig.cell(3, 0).y()));
    EXPECT_EQ(rig.name(0), "N3");
    EXPECT_EQ(rig.name(3), "N0");
    // Sort by name.
    rig.action("mnuSort_0")->trigger();
    QStringList names;
    for (int r = 0; r < rig.rows(); ++r)
        names << rig.name(r);
    // Before sorting the names are N3, Pad, N2, N0, N4.
    EXPECT_EQ(names, (QStringList {"N0", "N2", "N3", "N4", "Pad"}));
    // Copy rows 1..2, paste before row 0, cut row 0, delete the selection by keys.
    rig.grid()->setFocus();
    // Rows 1 and 2 (N2 and N3) are selected and copied. Pasting with row 0 selected inserts them
    // before it, giving N2, N3, N0, N2, N3, N4, Pad.
    rig.clickCell(1, 1);
    rig.clickCell(2, 1, Qt::ShiftModifier);
    rig.key(Qt::Key_C, Qt::ControlModifier);
    rig.clickCell(0, 1);
    rig.key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(rig.rows(), 7);
    EXPECT_EQ(rig.name(0), "N2");
    EXPECT_EQ(rig.name(1), "N3");
    // Duplicates: the pasted pair's originals are marked and selected; one delete cleans them.
    rig.action("mnuDuplicates")->trigger();
    EXPECT_EQ(rig.window->model()->duplicateCount(), 2u);
    EXPECT_EQ(rig.grid()->selectionModel()->selectedRows().size(), 2);
    // The selection holds the two marked later copies. Shift+Delete removes them, leaving N2, N3,
    // N0, N4, Pad. Row 4 (Pad) is then cut, leaving four rows.
    rig.key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(rig.rows(), 5);
    rig.clickCell(4, 1);
    rig.action("mnuCut")->trigger();
    EXPECT_EQ(rig.rows(), 4);
    // The filter narrows; what is pasted meanwhile shows.
    QTest::keyClicks(rig.find<QLineEdit>("FilterText"), "n0");
    ASSERT_EQ(rig.rows(), 1);
    rig.clickCell(0, 1);
    rig.key(Qt::Key_V, Qt::ControlModifier); // the cut "Pad"
    ASSERT_EQ(rig.rows(), 2);
    EXPECT_EQ(rig.name(0), "Pad");
    rig.find<QLineEdit>("FilterText")->clear();
    ASSERT_EQ(rig.rows(), 5);
    // Save as a library of the kind and reopen it.
    const QString saved = rig.path(QStringLiteral("saved") + QString::fromLatin1(c.file).mid(1));
    rig.chosen << saved;
    EXPECT_TRUE(rig.window->saveAs());
    EXPECT_FALSE(rig.window->library().changed());
    EXPECT_EQ(rig.window->currentFile(), saved);
    // The file holds exactly five records of the kind's record size.
    EXPECT_EQ(QFileInfo(saved).size(), static_cast<qint64>(5 * LibraryRecordSize(c.kind)));
    const std::vector<SysexMessage> kept = rig.window->library().items();
    rig.window->close();
    // A fresh rig reopens the saved file. Items are compared by their row texts.
    Rig again(c.kind);
    again.chosen << saved;
    again.action("mnuAddFile")->trigger();
    ASSERT_EQ(again.rows(), 5);
    for (std::size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(RowText(c.kind, again.window->library().item(k)), RowText(c.kind, kept[k])) << k;
}

INSTANTIATE_TEST_SUITE_P(Kinds, LibraryKinds, ::testing::ValuesIn(kKinds),
    [](const auto& info) { return std::string(info.param.objectName); });

TEST(LibMixes, RowsShowBankAndProgramAuditionAndWrite)
{
    Rig rig(RecordKind::Mix);
    const std::vector<SysexMessage> items = Items(RecordKind::Mix, rig.sim(), 3);
    rig.addFile(rig.writeLibrary("m.qlm", items));
    MixData mix;
    ASSERT_TRUE(UnpackMix(items[1], mix));
    // Column 4 shows channel 0's element 14, a colon, and element 13 of the second mix.
    EXPECT_EQ(rig.text(1, 4), QStringLiteral("%1:%2").arg(mix.MixChannel[0][14]).arg(mix.MixChannel[0][13]));
    // Filtering by "bank:program" finds the mixes that use it.
    QTest::keyClicks(rig.find<QLineEdit>("FilterText"), rig.text(1, 4));
    EXPECT_GE(rig.rows(), 1);
    rig.find<QLineEdit>("FilterText")->clear();
    // Column 2 sends the mix to the edit mix; the user bank stays; column 3 opens WriteMixDialog.
    const auto bankBefore = rig.session.UserMixBank;
    rig.clickCell(1, 2);
    QApplication::processEvents();
    EXPECT_EQ(rig.session.MixDump, items[1].retargeted(opcode::MixDump, kEditMixNumber));
    EXPECT_EQ(std::vector<std::uint8_t>(rig.sim().editMix().bytes().begin() + 7, rig.sim().editMix().bytes().end()),
        std::vector<std::uint8_t>(items[1].bytes().begin() + 7, items[1].bytes().end()));
    EXPECT_EQ(rig.session.UserMixBank, bankBefore);
    EXPECT_EQ(rig.writeOpened, 0);
    rig.clickCell(2, 3);
    EXPECT_EQ(rig.writeOpened, 1);
    // A running bank receive keeps its mode.
    rig.session.ReceiveMode = receive_mode::MixBank;
    rig.clickCell(0, 2);
    EXPECT_EQ(rig.session.ReceiveMode, receive_mode::MixBank);
    rig.session.ReceiveMode = receive_mode::Normal;
}

TEST(LibMixes, AddCurrentUpAndReceivedBank)
{
    Rig rig(RecordKind::Mix);
    rig.addFile(rig.writeLibrary("m.qlm", Items(RecordKind::Mix, rig.sim(), 2)));
    rig.window->updateEnabling();
    // Up to here the test has put no mix dump in the session, and both actions are disabled.
    EXPECT_FALSE(rig.action("mnuAddCurrent")->isEnabled());
    EXPECT_FALSE(rig.action("mnuUp")->isEnabled());
    rig.session.MixDump = RenamedItem(RecordKind::Mix, rig.sim().userMix(9), "Current");
    rig.window->updateEnabling();
    EXPECT_EQ(rig.action("mnuAddCurrent")->text(), "Add: Current");
    rig.action("mnuAddCurrent")->trigger();
    // Add Current inserts the session's mix at the top.
    EXPECT_EQ(rig.name(0), "Current");
    EXPECT_EQ(rig.rows(), 3);
    // "UP": item 0 becomes the edit mix with item 0's header; saving sees it.
    rig.session.MixDump = RenamedItem(RecordKind::Mix, rig.sim().userMix(4), "Edited");
    const SysexMessage oldFirst = rig.window->library().item(0);
    rig.window->updateEnabling();
    ASSERT_TRUE(rig.action("mnuUp")->isEnabled());
    rig.action("mnuUp")->trigger();
    EXPECT_EQ(rig.name(0), "Edited");
    // Up takes the name and body from the session's mix but keeps byte 6 of the old first item.
    EXPECT_EQ(rig.window->library().item(0).bytes()[6], oldFirst.bytes()[6]);
    EXPECT_EQ(PeekMixName(rig.window->library().item(0)), "Edited    ");
    // The received user bank: a new library of the 100 mixes.
    for (int k = 0; k < 100; ++k)
        rig.session.UserMixBank[static_cast<std::size_t>(k)] = rig.sim().userMix(k);
    rig.answers << false; // "Save changes to ...?": "Discard"
    rig.window->Received_Bank();
    EXPECT_EQ(rig.rows(), 100);
    EXPECT_EQ(rig.window->status(), "USER MIX Data Received...");
    EXPECT_EQ(rig.window->library().item(7), rig.sim().userMix(7));
}

TEST(LibEff, AuditionAddCurrentAndReceivedBank)
{
    Rig rig(RecordKind::Effects);
    const std::vector<SysexMessage> items = Items(RecordKind::Effects, rig.sim(), 7);
    rig.addFile(rig.writeLibrary("e.lfx", items));
    // Mix mode: the effect goes to edit effects 1 and its history starts afresh.
    rig.session.WorkMode = WorkMode::Mix;
    rig.clickCell(2, 2);
    QApplication::processEvents();
    const SysexMessage dump = SysexMessage::fromSpan(ItemBody(RecordKind::Effects, items[2]));
    EXPECT_EQ(rig.session.EffectsDump, dump.retargeted(opcode::EditEffectsDump, 1));
    EXPECT_EQ(
        std::vector<std::uint8_t>(rig.sim().editEffects(1).bytes().begin() + 7, rig.sim().editEffects(1).bytes().end()),
        std::vector<std::uint8_t>(dump.bytes().begin() + 7, dump.bytes().end()));
    rig.clickCell(2, 3);
    EXPECT_EQ(rig.writeOpened, 1);
    // Add Current asks the module; its answer comes in labelled " 7" with the rename box open.
    rig.window->updateEnabling();
    ASSERT_TRUE(rig.action("mnuAddCurrent")->isEnabled());
    // The session's effectForLibrary signal is routed to AddCurrent so the module's reply reaches
    // the window. The loop then polls up to 50 × 10 ms for the new row.
    QObject::connect(&rig.session, &Session::effectForLibrary, rig.window.get(),
        [&rig](const SysexMessage& m) { rig.window->AddCurrent(m); });
    rig.action("mnuAddCurrent")->trigger();
    for (int i = 0; i < 50 && rig.rows() == 7; ++i)
        QTest::qWait(10);
    ASSERT_EQ(rig.rows(), 8) << rig.name(0).toStdString();
    // The new row is labelled " 7", padded to 86 characters, and the rename box is left open.
    // Escape closes it.
    EXPECT_EQ(rig.text(0, 1), QString(" 7").leftJustified(86, ' '));
    EXPECT_TRUE(rig.find<QLineEdit>("ReText")->isVisible());
    QTest::keyClick(rig.find<QLineEdit>("ReText"), Qt::Key_Escape);
    // Only an 83-byte effects dump is taken.
    rig.window->AddCurrent(rig.sim().userProgram(0));
    EXPECT_EQ(rig.rows(), 8);
    // The received bank: 128 effects labelled by index.
    for (int k = 0; k < 128; ++k)
        rig.session.UserEffectBank[static_cast<std::size_t>(k)] = rig.sim().userEffects(k);
    rig.answers << false;
    rig.window->Received_Bank();
    ASSERT_EQ(rig.rows(), 128);
    EXPECT_EQ(rig.name(5), "5");
    // Beside the bare numbers, each effect's configuration and main effect type.
    for (int row : {0, 5, 127}) {
        EffectsData effects {};
        ASSERT_TRUE(DecodeEffects(rig.sim().userEffects(row), effects));
        const QString summary = rig.text(row, 4);
        EXPECT_TRUE(summary.startsWith(QString::fromLatin1(
            kEffectsConfigurationNames[static_cast<std::size_t>(effects[kEffectsConfigurationIndex])].data())))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral(" / "))) << summary.toStdString();
    }
    EXPECT_EQ(rig.window->status(), "USER FX Data Received...");
    // "&Effect" sorts by configuration, ties by name.
    rig.action("mnuSort_1")->trigger();
    int last = -1;
    for (std::size_t k = 0; k < rig.window->library().size(); ++k) {
        // After "mnuSort_1", the first character of each row's sort key, read as a digit, must
        // never decrease from row to row.
        const int configuration = rig.window->library().row(k).order[0] - '0';
        EXPECT_GE(configuration, last);
        last = configuration;
    }
}

TEST(LibSnd, DumpMenuLoadsTheSoundAndTheSoundEditorsCopyPastes)
{
    Rig rig(RecordKind::Sound);
    // The session is pointed at the rig's senders and history, as the send command below uses
    // them.
    rig.session.Send = &rig.midi->senders();
    rig.session.History = &rig.midi->history();
    const std::vector<SysexMessage> items = Items(RecordKind::Sound, rig.sim(), 4);
    rig.addFile(rig.writeLibrary("s.qls", items));
    // Four sound records of 240 bytes give 960.
    EXPECT_EQ(QFileInfo(rig.path("s.qls")).size(), 960);
    EXPECT_FALSE(rig.action("mnuReceive")->isVisible());
    EXPECT_FALSE(rig.action("mnuAddCurrent")->isVisible());
    // "Dump" -> "Send To" -> "Sound 3" loads row 1's sound into sound 3 of the edit program.
    rig.clickCell(1, 2);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), "mnuDump");
    popup->close();
    rig.action("mnuSendSound_2")->trigger();
    QApplication::processEvents();
    const auto body = ItemBody(RecordKind::Sound, items[1]);
    SoundRecord expected {};
    std::copy(body.begin(), body.end(), expected.begin());
    EXPECT_EQ(MakeSoundRecord(rig.session.Program, 2), expected);
    // A sound copied in the sound editor pastes here with its label.
    ProgramData program;
    UnpackProgram(test_data::ReadDump(test_data::kRealDumps[0]), program);
    rig.session.Program = program;
    // CopySound fills the session's sound clipboard. The pasted row's label is the first 80
    // characters of that entry.
    CopySound(rig.session, 0);
    rig.clickCell(0, 1);
    rig.window->updateEnabling();
    rig.action("mnuPaste")->trigger();
    ASSERT_EQ(rig.rows(), 5);
    EXPECT_EQ(ItemLabel(RecordKind::Sound, rig.window->library().item(0)), rig.session.SoundClipboard.front().substr(0, 80));
    // The library's own copy fills the shared clipboard.
    rig.clickCell(3, 1);
    rig.window->updateEnabling();
    rig.action("mnuCopy")->trigger();
    ASSERT_EQ(rig.session.SoundClipboard.size(), 1u);
    EXPECT_EQ(rig.session.SoundClipboard.front().substr(0, 2), "N2");
    // A mix library dropped on the sound grid does nothing.
    Rig mixes(RecordKind::Mix);
    const QString qlm = mixes.writeLibrary("drop.qlm", Items(RecordKind::Mix, mixes.sim(), 2));
    // The sound window's file list stays at its one file. The mix window, which opened no file,
    // takes the dropped library as its first and shows its two rows.
    rig.drop(qlm);
    EXPECT_EQ(rig.list()->count(), 1);
    mixes.drop(qlm);
    EXPECT_EQ(mixes.list()->count(), 1);
    EXPECT_EQ(mixes.rows(), 2);
}

TEST(LibraryKinds, MainWindowOpensEveryLibrary)
{
    // The main window is built over a session whose program folder is a temporary directory, with
    // simulator-only MIDI and open ports. Messages are swallowed.
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(9));
    midi.link().OpenPorts();
    std::unique_ptr<MainWindow> main(BuildMainWindow(session, midi, nullptr));
    main->setMessageWindow([](const QString&) {});
    main->load();
    const std::pair<QString, const char*> entries[]
        = {{window_key::MixLibrary, "LibMixes"}, {window_key::EffectLibrary, "LibEff"},
            {window_key::SoundLibrary, "LibSnd"}, {window_key::ProgramLibrary, "LibProg"}};
    for (const auto& [key, name] : entries) {
        QAction* entry = main->actionFor(key);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isEnabled()) << name;
        // Each library menu entry must open a visible window with the expected object name.
        entry->trigger();
        auto* window = main->findChild<LibraryWindow*>(QLatin1String(name));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(window->isVisible()) << name;
    }
    for (const char* button : {"SSCommandmx", "SSCommandfx"}) {
        bool enabled = false;
        // At least one button of each name must be enabled.
        for (auto* b : main->findChildren<QPushButton*>(QLatin1String(button)))
            enabled = enabled || b->isEnabled();
        EXPECT_TRUE(enabled) << button;
    }
    // The save-as-bank routine lists what it wrote in its kind's library.
    main->actionFor(window_key::DumpAll)->trigger();
    auto* dumpAll = main->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
    ASSERT_NE(dumpAll, nullptr);
    // A copy of the dump-all seams is used, with the file chooser always returning `saved`. After
    // SaveAsBank returns that path, the mix library's file list must contain it.
    DumpAllSeams seams = dumpAll->manager().seams;
    const QString saved = dir.filePath(QStringLiteral("two.qlm"));
    seams.chooseFile = [saved](const FileDialogRequest&) { return saved; };
    const auto records = LibraryRecordsOf(RecordKind::Mix, Items(RecordKind::Mix, midi.simulator(), 2));
    ASSERT_EQ(SaveAsBank(RecordKind::Mix, QString(), 'l', records, seams), saved);
    EXPECT_TRUE(main->findChild<LibraryWindow*>(QStringLiteral("LibMixes"))->files().contains(saved));
    // Mix-mode program edit hides the mix library; mix mode the sound library.
    session.WorkMode = WorkMode::MixProgramEdit;
    emit session.closeDrumWindows();
    EXPECT_FALSE(main->findChild<LibraryWindow*>(QStringLiteral("LibMixes"))->isVisible());
    EXPECT_TRUE(main->findChild<LibraryWindow*>(QStringLiteral("LibSnd"))->isVisible());
    session.WorkMode = WorkMode::Mix;
    emit session.closeDrumWindows();
    EXPECT_FALSE(main->findChild<LibraryWindow*>(QStringLiteral("LibSnd"))->isVisible());
    EXPECT_TRUE(main->findChild<LibraryWindow*>(QStringLiteral("LibEff"))->isVisible());
}

// With TONESMITH_SHOTS set: each library filtered, with duplicates marked.
TEST(LibraryKinds, Pictures)
{
    const QByteArray shots = qgetenv("TONESMITH_SHOTS");
    for (const KindCase& c : kKinds) {
        Rig rig(c.kind);
        std::vector<SysexMessage> items = Items(c.kind, rig.sim(), 12);
        // Two renamed copies are added. Since duplicates ignore names and labels, duplicateCount
        // is expected to be 2 with the "n1" filter applied.
        items.push_back(RenamedItem(c.kind, items[3], "N3 again"));
        items.push_back(RenamedItem(c.kind, items[1], "N1 copy"));
        rig.addFile(rig.writeLibrary(QStringLiteral("Studio") + QString::fromLatin1(c.file).mid(1), items));
        rig.window->resize(rig.window->width(), 480);
        QTest::keyClicks(rig.find<QLineEdit>("FilterText"), "n1");
        rig.action("mnuDuplicates")->trigger();
        EXPECT_EQ(rig.window->model()->duplicateCount(), 2u) << c.objectName;
        // The window is grabbed and saved as an image only when TONESMITH_SHOTS is set and not
        // empty.
        if (!shots.isEmpty())
            rig.window->grab().save(
                QString::fromLocal8Bit(shots) + QStringLiteral("/%1_filtered_duplicates.png").arg(c.objectName));
    }
}

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    // The QApplication is created before the tests run, because they build widgets and send input
    // events.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
