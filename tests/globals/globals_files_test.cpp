// Global settings files: the check of a file before it is read, saving through the atomic writer
// (a read-only folder keeps its old file and says so), the save wait that gets no answer, and the
// round trip through the main window on the simulated module.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "codec/globals_layout.h"
#include "globals/globals_files.h"
#include "globals_rig.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "midi/edit_history.h"
#include "midi/senders.h"
#include "protocol/seven_bit_dump.h"
#include "shell/main_window_factory.h"
#include "widgets/panel_label.h"

using namespace tonesmith;
using test::GlobalsRig;
using widgets::PanelLabel;

namespace {

// Copies every byte of the message into a QByteArray, so file contents can be compared with a dump
// byte for byte.
QByteArray bytesOf(const SysexMessage& m)
{
    return QByteArray(reinterpret_cast<const char*>(m.bytes().data()), static_cast<qsizetype>(m.size()));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // QVERIFY here ends only this helper on failure; the calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // empty contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder nothing can be written into, even by the superuser (then it is made immutable).
struct ReadOnlyFolder {
    QString path;
    bool immutable = false;
    bool ok = false;

    // Creates locked/old.syx holding "old settings", then leaves the owner read and search rights
    // only. If a probe write still succeeds, as it does for the superuser, it tries chattr +i; ok
    // is set only when writing then fails.
    explicit ReadOnlyFolder(const QString& parent)
    {
        path = parent + QStringLiteral("/locked");
        QDir().mkpath(path);
        writeFile(path + QStringLiteral("/old.syx"), QByteArray("old settings"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!canWrite()) {
            ok = true;
            return;
        }
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        ok = immutable && !canWrite();
    }
    // Undoes the immutable flag and gives back write rights, so the temporary folder can be
    // removed.
    ~ReadOnlyFolder()
    {
        if (immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Tests writability by opening a probe file for writing and removing it if that worked.
    bool canWrite() const
    {
        QFile probe(path + QStringLiteral("/probe"));
        const bool opened = probe.open(QIODevice::WriteOnly);
        if (opened) probe.remove();
        return opened;
    }
};

} // namespace

class GlobalsFilesTest : public QObject {
    Q_OBJECT
private slots:
    void loadJudgesTheFileFirst_data();
    void loadJudgesTheFileFirst();
    void loadCancelledChangesNothing();
    void saveWritesTheModulesDump();
    void saveIntoAReadOnlyFolder();
    void saveWaitEndsUnanswered();
    void roundTripThroughTheMainWindow();
    void focusBackFromTheDialogKeepsTheFile();
};

void GlobalsFilesTest::loadJudgesTheFileFirst_data()
{
    // The directory column makes the load path a folder, so the read itself fails.
    QTest::addColumn<QByteArray>("bytes"); // empty with `directory` set: the path is a folder
    QTest::addColumn<bool>("directory");
    QTest::addColumn<QString>("why"); // empty: accepted

    // Builds a valid 31-byte global dump with entry 13 set to 6; each bad row differs from it in
    // one way.
    std::array<int, 21> data {};
    data[13] = 6;
    const SysexMessage good = SevenBitDump(0x0A, data, kGlobalDumpLength);
    const QByteArray ok = bytesOf(good);
    // Returns a copy of the good dump with one byte changed. The positions are 0-based, while the
    // messages count from 1: position 5 is "Byte 6" and position 17 is "Byte 18".
    auto with = [&ok](int at, char value) {
        QByteArray b = ok;
        b[at] = value;
        return b;
    };
    QTest::newRow("31 bytes, a global dump") << ok << false << "";
    QTest::newRow("30 bytes") << ok.left(30) << false << "The file holds 30 bytes; a global settings file holds 31.";
    QTest::newRow("32 bytes") << ok + QByteArray(1, '\xF7') << false
                              << "The file holds 32 bytes; a global settings file holds 31.";
    QTest::newRow("a program file's length")
        << QByteArray(408, '\x01') << false << "The file holds 408 bytes; a global settings file holds 31.";
    QTest::newRow("wrong opcode") << with(5, '\x08') << false << "Byte 6 is 0x08 where a global dump has 0x0A.";
    QTest::newRow("no F0") << with(0, '\x00') << false << "Byte 1 is 0x00 where a global dump has 0xF0.";
    // Position 30 is the last of the 31 bytes.
    QTest::newRow("no F7") << with(30, '\x7F') << false << "The last byte is 0x7F where a global dump ends with 0xF7.";
    QTest::newRow("a byte of 0x80 or more")
        << with(17, '\x93') << false << "Byte 18 is 0x93; the data of a global dump stays below 0x80.";
    // Only the start of this message is fixed, because the system's reason follows it; the test
    // checks with startsWith.
    QTest::newRow("unreadable") << QByteArray() << true << "It could not be read: ";
}

void GlobalsFilesTest::loadJudgesTheFileFirst()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, directory);
    QFETCH(QString, why);
    GlobalsRig rig;
    rig.loadGlobals();
    const GlobalData before = rig.session.Globals;
    const SysexMessage dumpBefore = rig.session.GlobalDump;
    // Sets entry 1 to 4 if it is 5 and to 5 otherwise, so the edit is always a change and leaves
    // exactly one undo step.
    rig.midi->senders().SetGlobalParam(1, rig.session.Globals[1] == 5 ? 4 : 5);
    QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Globals), 1);
    const GlobalData edited = rig.session.Globals;
    rig.received.clear();

    rig.loadPath = rig.dir.filePath(QStringLiteral("g.syx"));
    if (directory)
        QDir().mkpath(rig.loadPath);
    else
        writeFile(rig.loadPath, bytes);
    rig.window->loadGlobalSettings();
    QCOMPARE(rig.loadAsked, 1);
    QVERIFY(rig.received.empty()); // shown or refused, never sent

    // On success the dump is the file's 31 bytes; entry 13 of 6 reads "Ch 5"; the status says it
    // was shown and not sent; the undo history is cleared.
    if (why.isEmpty()) {
        QVERIFY(rig.messages.isEmpty());
        QCOMPARE(rig.session.GlobalDump,
            SysexMessage::fromSpan(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), 31)));
        QCOMPARE(int(rig.session.Globals[13]), 6);
        QCOMPARE(rig.find<PanelLabel>("G_mpsValue")->text(), QStringLiteral("Ch 5"));
        QCOMPARE(
            rig.window->status(), QStringLiteral(" g.syx shown, not sent: the module keeps its own global settings."));
        // A file is a new start for the history.
        QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Globals), 0);
        Q_UNUSED(before);
        return;
    }
    QCOMPARE(rig.messages.size(), 1);
    // A refusal is one message: the native path, then "\r\n - Not OX Global File!\r\n", then the
    // reason. The edited values, the old dump and the single undo step all remain.
    const QString expected
        = QDir::toNativeSeparators(rig.loadPath) + QStringLiteral("\r\n - Not OX Global File!\r\n") + why;
    QVERIFY2(rig.messages.front().startsWith(expected), qPrintable(rig.messages.front()));
    QCOMPARE(rig.session.Globals, edited);
    QCOMPARE(rig.session.GlobalDump, dumpBefore);
    QCOMPARE(rig.session.History->undoCount(HistoryBuffer::Globals), 1);
}

void GlobalsFilesTest::loadCancelledChangesNothing()
{
    GlobalsRig rig;
    rig.loadGlobals();
    const GlobalData before = rig.session.Globals;
    rig.received.clear();
    // An empty load path means the dialog returned nothing. The dialog is still asked once, but
    // nothing is shown, sent or reported.
    rig.loadPath.clear();
    rig.window->loadGlobalSettings();
    QCOMPARE(rig.loadAsked, 1);
    QVERIFY(rig.messages.isEmpty());
    QCOMPARE(rig.session.Globals, before);
    QVERIFY(rig.received.empty());
}

void GlobalsFilesTest::saveWritesTheModulesDump()
{
    GlobalsRig rig;
    rig.savePath = rig.dir.filePath(QStringLiteral("mine.syx"));
    writeFile(rig.savePath, QByteArray("an older file"));
    rig.received.clear();
    rig.window->saveGlobalSettings();
    // Saving first asks the module for its globals, then starts a 500 ms single-shot wait for the
    // answer.
    QCOMPARE(rig.received.front(), GlobalRequest());
    QVERIFY(rig.window->files().saveWait().isActive());
    QCOMPARE(rig.window->files().saveWait().interval(), 500);
    QVERIFY(rig.window->files().saveWait().isSingleShot());
    // The dialog opens once the dump's dispatch is over, not inside it.
    QTRY_COMPARE(rig.saveAsked, 1);
    // The existing file is replaced by the module's current dump, and the pending save flag is
    // cleared.
    QCOMPARE(readFile(rig.savePath), bytesOf(rig.sim().globalDump()));
    QVERIFY(rig.messages.isEmpty());
    QCOMPARE(rig.window->status(), QStringLiteral(" Global settings saved to mine.syx"));
    QVERIFY(!rig.session.Pending.globalSavePending);
    // The wait's end after the answer says nothing.
    rig.window->files().SaveWaitEnded();
    QCOMPARE(rig.window->status(), QStringLiteral(" Global settings saved to mine.syx"));

    // Cancelled: nothing written.
    rig.savePath.clear();
    QFile::remove(rig.dir.filePath(QStringLiteral("mine.syx")));
    rig.window->saveGlobalSettings();
    QTRY_COMPARE(rig.saveAsked, 2);
    QVERIFY(!QFile::exists(rig.dir.filePath(QStringLiteral("mine.syx"))));
}

void GlobalsFilesTest::saveIntoAReadOnlyFolder()
{
    GlobalsRig rig;
    ReadOnlyFolder folder(rig.dir.path());
    // The test is skipped where neither permissions nor chattr can make a folder unwritable.
    if (!folder.ok) QSKIP("no folder here can be made read-only");
    rig.savePath = folder.path + QStringLiteral("/old.syx");
    rig.window->saveGlobalSettings();
    QTRY_COMPARE(rig.saveAsked, 1);
    QCOMPARE(rig.messages.size(), 1);
    const QString message = rig.messages.front();
    // The message starts with the native path and a line break and contains "Could not be
    // written". The old file keeps "old settings" and the status says nothing was saved.
    QVERIFY2(message.startsWith(QDir::toNativeSeparators(rig.savePath) + QStringLiteral("\r\n")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Could not be written")), qPrintable(message));
    QCOMPARE(readFile(rig.savePath), QByteArray("old settings"));
    QCOMPARE(rig.window->status(), QStringLiteral(" Global settings not saved."));
}

void GlobalsFilesTest::saveWaitEndsUnanswered()
{
    GlobalsRig rig;
    rig.answerGlobalRequests = false;
    rig.savePath = rig.dir.filePath(QStringLiteral("never.syx"));
    rig.window->saveGlobalSettings();
    // Both saves share one wait. Calling SaveWaitEnded directly plays its timeout, which clears
    // the pending flag and reports that the module did not answer.
    rig.window->saveGlobalSettings(); // a second save restarts the one wait
    QVERIFY(rig.window->files().saveWait().isActive());
    QVERIFY(rig.session.Pending.globalSavePending);
    rig.window->files().SaveWaitEnded(); // the wait's one tick
    QVERIFY(!rig.session.Pending.globalSavePending);
    QCOMPARE(rig.window->status(), QStringLiteral(" No answer from the module: global settings not saved!"));
    // A late dump is shown, not saved.
    rig.answerGlobalRequests = true;
    // A dump that arrives after the wait has ended is only shown: no dialog opens and no file is
    // written.
    rig.loadGlobals();
    QCoreApplication::processEvents();
    QCOMPARE(rig.saveAsked, 0);
    QVERIFY(!QFile::exists(rig.savePath));
}

void GlobalsFilesTest::roundTripThroughTheMainWindow()
{
    GlobalsRig rig(11, false);
    std::unique_ptr<MainWindow> main(BuildMainWindow(rig.session, *rig.midi, nullptr));
    // The menu entry is enabled with Ctrl+G as its shortcut, and the toolbar button is enabled
    // too.
    QAction* entry = main->findChild<QAction*>(QStringLiteral("mnuGlobals"));
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    QVERIFY(main->findChild<QAction*>(QStringLiteral("Toolbar1_globalset"))->isEnabled());
    entry->trigger();
    auto* window = main->findChild<GlobalsWindow*>(QStringLiteral("Globals"));
    QVERIFY(window && window->isVisible());
    GlobalsWindow::Dialogs d;
    QString path = rig.dir.filePath(QStringLiteral("round.syx"));
    QStringList messages;
    // The same path answers both save and load, so the load reads back the file just saved.
    d.savePath = [&path](QWidget*) { return path; };
    d.loadPath = [&path](QWidget*) { return path; };
    d.message = [&messages](const QString& t, QWidget*) { messages << t; };
    window->setDialogs(d);
    rig.loadGlobals();

    // Saved: the file is the module's global dump.
    window->saveGlobalSettings();
    QTRY_VERIFY(QFile::exists(path));
    const SysexMessage saved = rig.sim().globalDump();
    QCOMPARE(readFile(path), bytesOf(saved));
    GlobalData fileValues {};
    QVERIFY(DecodeGlobals(saved, fileValues));
    const QString fileStatus = GlobalStatusText(fileValues);

    // Changed here: the module and the status panel follow.
    const int gm = fileValues[17] == 1 ? 0 : 1;
    QTest::mouseClick(window->findChild<PanelLabel*>(QStringLiteral("G_Gm")), Qt::LeftButton);
    QCOMPARE(rig.simEntry(17), gm);
    QVERIFY(test::DragTrackTo(
        window->findChild<widgets::SliderTrack*>(QStringLiteral("G_Tune")), -12, 12, fileValues[1] == 7 ? 8 : 7));
    QVERIFY(main->statusText(1) != fileStatus);
    // Undo puts the panel back too.
    rig.session.History->undo(HistoryBuffer::Globals);
    rig.session.History->undo(HistoryBuffer::Globals);
    QCOMPARE(main->statusText(1), fileStatus);
    rig.session.History->redo(HistoryBuffer::Globals);
    rig.session.History->redo(HistoryBuffer::Globals);
    QVERIFY(main->statusText(1) != fileStatus);

    // Loaded: shown in the window and the status panel, nothing sent.
    rig.received.clear();
    window->loadGlobalSettings();
    QVERIFY(messages.isEmpty());
    QVERIFY(rig.received.empty());
    QCOMPARE(rig.session.Globals, fileValues);
    QCOMPARE(main->statusText(1), fileStatus);
    QCOMPARE(window->findChild<PanelLabel*>(QStringLiteral("G_TuneValue"))->text(), QString::number(fileValues[1]));
    QCOMPARE(window->findChild<PanelLabel*>(QStringLiteral("G_Gm"))->text(),
        QString::fromLatin1(fileValues[17] == 1 ? "ON" : "OFF"));
    // Loading shows the file's Gm but sends nothing, so the module keeps the value set by the
    // click.
    QCOMPARE(rig.simEntry(17), gm); // the module keeps what it was told
    QVERIFY(window->status().contains(QStringLiteral("shown, not sent")));

    // A freshly started editor on another module shows the file too.
    GlobalsRig fresh(23);
    fresh.loadGlobals();
    fresh.received.clear();
    fresh.loadPath = path;
    fresh.window->loadGlobalSettings();
    QVERIFY(fresh.messages.isEmpty());
    QVERIFY(fresh.received.empty());
    QCOMPARE(fresh.session.Globals, fileValues);
    QCOMPARE(fresh.find<widgets::SliderTrack>("G_FTune")->value(), int(fileValues[2]));
    QCOMPARE(fresh.find<PanelLabel>("G_mpsValue")->text(), QString::fromStdString(GlobalValueText(13, fileValues[13])));
}

void GlobalsFilesTest::focusBackFromTheDialogKeepsTheFile()
{
    // The file dialog takes the focus and gives it back: no activation of the window, which would
    // ask the module again and show its settings instead of the file's.
    GlobalsRig rig;
    std::array<int, 21> data {};
    data[13] = 6;
    const QString path = rig.dir.filePath(QStringLiteral("shown.syx"));
    writeFile(path, bytesOf(SevenBitDump(0x0A, data, kGlobalDumpLength)));
    GlobalsWindow::Dialogs d;
    // A dialog that accepts itself after 50 ms runs inside loadPath, so focus leaves the window
    // and comes back as it would with a real file dialog.
    d.loadPath = [&path](QWidget* parent) {
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("fileDialog"));
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        dialog.exec();
        return path;
    };
    rig.window->setDialogs(d);
    rig.window->open();
    QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
    rig.loadGlobals();
    rig.received.clear();
    rig.window->loadGlobalSettings();
    // The window system hands the focus back to the window the dialog belonged to.
    rig.window->activateWindow();
    QTRY_VERIFY(rig.window->isActiveWindow());
    // Waits 50 ms so that any request set off by the reactivation would be sent and recorded.
    QTest::qWait(50);
    // The first message is printed in hex only when one was sent, so front is never called on an
    // empty list.
    QVERIFY2(rig.received.empty(), rig.received.empty() ? "" : rig.received.front().toHex().c_str());
    QCOMPARE(rig.find<PanelLabel>("G_mpsValue")->text(), QStringLiteral("Ch 5"));

    // A later activation asks again, as every activation does.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    rig.received.clear();
    rig.window->open();
    QTRY_VERIFY(!rig.received.empty());
    QCOMPARE(rig.received.front(), GlobalRequest());
}

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(GlobalsFilesTest)
#include "globals_files_test.moc"
