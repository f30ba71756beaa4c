#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

#include "main_window/small_windows.h"
#include "midi/midi_link.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "session/settings_store.h"
#include "shell/midi_setup_window.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "ui_driver.h"

using namespace tonesmith;
using tonesmith::test::clickWhenShown;

namespace {

StartUpOptions simulatorOnly()
{
    StartUpOptions o;
    o.midi.systemPorts = false;
    return o;
}

QStringList args(const QTemporaryDir& dir) { return {"tonesmith", "--data-dir", dir.path()}; }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksModelThenRunsOnTheSimulator();
    void laterStartKeepsTheUsersPorts();
    void mainWindowLoadsAtTickThreeAndShowsAtFour();
    void portsThatCannotTalkOpenTheSetupWindowOverTheMainWindow();
    void secondInstanceAsks_data();
    void secondInstanceAsks();
    void shutdownUnloadsSetupWindowLast();
    void settingsThatCannotBeWrittenAreShown();
    void f1InTheSetupWindowShowsTheHelp();
    void startClearsLeftoversAndKeepsDialogStateInTheProgramFolder();
    void theProgramEndsOnlyOnceItsMainWindowHasGone();
};

static void MidiSetupLoadedAfterModel(Editor& editor, bool* setupExistedDuringModel)
{
    // Checked while the model dialog is up.
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, &editor, setupExistedDuringModel] {
        if (!tonesmith::test::visibleTopLevel("QmodCh")) return;
        *setupExistedDuringModel = editor.setupWindow() != nullptr;
        t->stop();
        t->deleteLater();
    });
    t->start();
}

void StartUpTest::firstStartAsksModelThenRunsOnTheSimulator()
{
    QTemporaryDir dir;
    Editor editor(args(dir), {}, simulatorOnly());
    bool setupDuringModel = true;
    MidiSetupLoadedAfterModel(editor, &setupDuringModel);
    auto model = clickWhenShown("QmodCh", "Command1_2");
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QVERIFY(model->shown);
    QVERIFY(!setupDuringModel);
    QVERIFY(editor.firstStart());
    QCOMPARE(editor.session().ProgramFolder, QDir(dir.path()).absolutePath());

    // The fresh file, written before the set-up window loads so that a start that ends early
    // leaves one that works: 20 lines, the simulator's ports enabled, intervals 20 50 10 10, model 2.
    const QByteArray file = readAll(dir.filePath("tonesmith.ini"));
    QCOMPARE(file.count("\r\n"), 20);
    QVERIFY(file.contains("\r\nfalse\r\ntrue\r\ntrue\r\n0\r\n20\r\n50\r\n10\r\n10\r\n2\r\n0\r\n\r\n"));
    QCOMPARE(readAll(dir.filePath("ports.ini")),
             QByteArray("[Ports]\r\nKeyboardIn=\r\nSysexIn=Orvolux Simulator\r\nOut=Orvolux Simulator\r\n"));

    // Nothing else to talk to: the simulator is chosen and open.
    Session& s = editor.session();
    QVERIFY(s.Settings.SysexInEnabled && s.Settings.OutEnabled);
    QVERIFY(s.Link && s.Link->sysexIn() && s.Link->out());
    QCOMPARE(editor.setupWindow()->cbo(0)->currentText(), QString("Orvolux Simulator"));
    QVERIFY(editor.splash() && editor.splash()->isVisible());

    // Steps 3 and 7: the virtual keyboard, effect file types, start folder and help.
    QCOMPARE(s.KeyBaseNote, 60);
    QCOMPARE(s.KeyVelocity, 100);
    QCOMPARE(s.EffectFilePatterns, QStringList({"*.lfx", "*.bfx", "*.qfx"}));
    QCOMPARE(s.StartDirectory, QDir::currentPath());
    QVERIFY(!s.HelpFile.isEmpty());

    // Without a main window the start-up ends by showing the set-up window.
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QVERIFY(editor.setupWindow()->isVisible());
    QTRY_VERIFY(!editor.splash());
    QTRY_COMPARE(editor.setupWindow()->windowTitle(), QString(" OX Rom Software Ver. 10.40 - MIDI OK"));
}

void StartUpTest::laterStartKeepsTheUsersPorts()
{
    QTemporaryDir dir;
    EditorSettings mine;
    mine.ModelChoice = "2";
    mine.OutEnabled = false;
    mine.SysexInEnabled = false;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), mine), QString());
    Editor editor(args(dir), {}, simulatorOnly());
    QVERIFY(editor.StartUp());  // no model dialog: it would block here
    QVERIFY(!editor.firstStart());
    QVERIFY(!editor.session().Link->out());
    QVERIFY(!editor.setupWindow()->chea(0)->isChecked());
}

void StartUpTest::mainWindowLoadsAtTickThreeAndShowsAtFour()
{
    QTemporaryDir dir;
    EditorSettings working;
    working.SysexInEnabled = working.OutEnabled = true;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), working), QString());
    StartUpHooks hooks;
    int loadedAtTick = 0;
    QString fileSeen;
    hooks.loadMainWindow = [&](StartUpContext& c) -> QWidget* {
        loadedAtTick = c.session.Link ? 3 : -1;
        fileSeen = c.commandLineFile;
        auto* w = new QWidget;
        w->setObjectName("oxmain");
        return w;
    };
    Editor editor({"tonesmith", "--data-dir", dir.path(), "/tmp/song.qmp"}, hooks, simulatorOnly());
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QVERIFY(!editor.mainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(editor.mainWindow(), 5000);
    QCOMPARE(loadedAtTick, 3);
    QCOMPARE(fileSeen, QString("/tmp/song.qmp"));
    QVERIFY(!editor.mainWindow()->isVisible());  // loaded at tick 3, not yet shown
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QVERIFY(editor.mainWindow()->isVisible());
    QVERIFY(!editor.setupWindow()->isVisible());  // the ports work: nothing to set up
}

// Ports that cannot reach the module never end the program: the main window shows, the set-up
// window comes over it with the reason, and closing any box leaves the editor running.
void StartUpTest::portsThatCannotTalkOpenTheSetupWindowOverTheMainWindow()
{
    QTemporaryDir dir;
    EditorSettings off;
    off.SysexInEnabled = true;  // the output is switched off
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), off), QString());
    StartUpHooks hooks;
    hooks.loadMainWindow = [](StartUpContext&) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName("oxmain");
        return w;
    };
    Editor editor(args(dir), hooks, simulatorOnly());
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(editor.mainWindow()->isVisible());
    MidiSetupWindow* setup = editor.setupWindow();
    QVERIFY(setup->isVisible());
    QCOMPARE(setup->statusLine()->text(), QString("The MIDI output is switched off (\"Enable Midi OUT interface\")."));

    // Ticked and started: the status line clears.
    setup->chea(0)->setChecked(true);
    QTest::mouseClick(setup->startButton(), Qt::LeftButton);
    QVERIFY(editor.session().Link->ready());
    QVERIFY(!setup->statusLine()->isVisible());
    QVERIFY(editor.mainWindow()->isVisible());
}

void StartUpTest::secondInstanceAsks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("runs");
    QTest::newRow("OK") << "Command1_1" << true;
    QTest::newRow("Cancel") << "Command1_0" << false;
    QTest::newRow("frame") << "" << false;
}

void StartUpTest::secondInstanceAsks()
{
    QFETCH(QString, button);
    QFETCH(bool, runs);
    QTemporaryDir dir;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), EditorSettings{}), QString());
    InstanceLock running(dir.path());
    QVERIFY(running.acquired());
    Editor editor(args(dir), {}, simulatorOnly());
    auto question = clickWhenShown("msbo", button);
    QCOMPARE(editor.StartUp(), runs);
    QVERIFY(question->shown);
    QCOMPARE(question->text, QString("TONESMITH IS ALREADY RUNNING!\nDo you want to run another TONESMITH?"));
    QCOMPARE(editor.session().ReceiveMode, 0);
    QCOMPARE(editor.setupWindow() != nullptr, runs);
}

void StartUpTest::shutdownUnloadsSetupWindowLast()
{
    QTemporaryDir dir;
    EditorSettings settings;
    settings.OutEnabled = true;
    settings.SysexInEnabled = true;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), settings), QString());
    StartUpHooks hooks;
    bool portsOpenWhileOthersUnload = false;
    Editor* self = nullptr;
    hooks.unloadWindows = [&] {
        portsOpenWhileOthersUnload = self->session().Link && self->session().Link->out() != nullptr;
    };
    Editor editor(args(dir), hooks, simulatorOnly());
    self = &editor;
    QVERIFY(editor.StartUp());
    editor.session().PlayChannel = 9;  // the tab strip's choice
    editor.session().EffectEditorOpen = 1;
    editor.Shutdown();
    QVERIFY(portsOpenWhileOthersUnload);
    QVERIFY(!editor.setupWindow());
    QVERIFY(!editor.session().Link);
    QCOMPARE(editor.session().EffectEditorOpen, 0);
    const auto onDisk = ReadSettingsFile(dir.filePath("tonesmith.ini"));
    QCOMPARE(onDisk.state, SettingsFileState::Read);
    QCOMPARE(onDisk.settings.PlayChannel, 9);
    // The folder is free for the next editor.
    QVERIFY(InstanceLock(dir.path()).acquired());
}

void StartUpTest::settingsThatCannotBeWrittenAreShown()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath("blocked/data");  // below a file: nothing can be created
    Editor editor({"tonesmith", "--data-dir", folder}, {}, simulatorOnly());
    // A failed check must not leave the shutdown message waiting for a click forever.
    const auto answerShutdownMessage = qScopeGuard([] { clickWhenShown("Mesx", "Command1"); });
    auto model = clickWhenShown("QmodCh", "Command1_2");
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QVERIFY(model->shown);
    // Said once the window is up, in one box: the folder with its reason, then the failed write.
    auto message = clickWhenShown("Mesx", "Command1");
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(message->shown, 5000);
    const QString native = QDir::toNativeSeparators(folder);
    QVERIFY2(message->text.startsWith(native + "\nThe folder could not be created."), qPrintable(message->text));
    QVERIFY2(message->text.contains(QDir::toNativeSeparators(folder + "/tonesmith.ini") + "\n"), qPrintable(message->text));
    // The choice is still there for the rest of the run.
    QCOMPARE(editor.session().Settings.ModelChoice, std::string("2"));
    QVERIFY(editor.setupWindow());

    // And again when the editor ends.
    auto atEnd = clickWhenShown("Mesx", "Command1");
    editor.Shutdown();
    QVERIFY(atEnd->shown);
    QVERIFY(atEnd->text.contains("tonesmith.ini"));
}

// Without a main window (it failed to load) F1 in the set-up window still shows the help.
void StartUpTest::f1InTheSetupWindowShowsTheHelp()
{
    QTemporaryDir dir;
    EditorSettings settings;
    settings.OutEnabled = true;  // the window's activation sends a device inquiry
    settings.SysexInEnabled = true;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), settings), QString());
    Editor editor(args(dir), {}, simulatorOnly());
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    MidiSetupWindow* setup = editor.setupWindow();
    QVERIFY(QTest::qWaitForWindowExposed(setup));
    QTest::keyClick(setup, Qt::Key_F1);
    QVERIFY(tonesmith::test::visibleTopLevel("HelpWindow"));
    // The pages are there, not an empty viewer.
    auto* help = qobject_cast<HelpWindow*>(tonesmith::test::visibleTopLevel("HelpWindow"));
    QVERIFY(help);
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Orvolux Simulator")));
}

void StartUpTest::startClearsLeftoversAndKeepsDialogStateInTheProgramFolder()
{
    QTemporaryDir dir;
    EditorSettings mine;
    mine.ModelChoice = "2";
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), mine), QString());
    // A save killed before its rename, and a file of the user's that only looks alike.
    const QStringList leftovers = {".usprbk.dat.tmp-271828", ".tonesmith.ini.tmp-5"};
    const QStringList mine2 = {"usprbk.dat.tmp-271828", ".usprbk.dat.tmp-old"};
    for (const QString& name : leftovers + mine2) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    Editor editor(args(dir), {}, simulatorOnly());
    QVERIFY(editor.StartUp());
    for (const QString& name : leftovers) QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : mine2) QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));

    // What Qt's file dialogs remember goes into the program folder, not under the home folder.
    const QString dialogState = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QCOMPARE(QFileInfo(dialogState).absolutePath(), QDir(dir.path()).absolutePath());
    {
        QFileDialog dialog(nullptr, QStringLiteral("Open"), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.reject();
    }
    QVERIFY(QFile::exists(dialogState));
}

namespace {

// A main window that can refuse to close (an unsaved-changes question answered "Cancel").
class RefusingWindow : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

}  // namespace

void StartUpTest::theProgramEndsOnlyOnceItsMainWindowHasGone()
{
    QTemporaryDir dir;
    EditorSettings working;
    working.ModelChoice = "2";
    working.SysexInEnabled = working.OutEnabled = true;
    QCOMPARE(WriteSettingsFile(dir.filePath("tonesmith.ini"), working), QString());
    QPointer<RefusingWindow> window;
    StartUpHooks hooks;
    hooks.loadMainWindow = [&](StartUpContext&) -> QWidget* {
        window = new RefusingWindow;
        window->setObjectName("oxmain");
        return window;
    };
    StartUpOptions options = simulatorOnly();
    int ended = 0;
    options.endProgram = [&] { ++ended; };
    Editor editor(args(dir), hooks, options);
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, 5000);
    QVERIFY(window && window->isVisible());

    // Refused: the editor goes on; minimised: too.
    window->refuse = true;
    window->close();
    window->showMinimized();
    QTest::qWait(20);
    QCOMPARE(ended, 0);
    window->showNormal();
    // Closed: it ends, once.
    window->refuse = false;
    window->close();
    QTRY_COMPARE(ended, 1);
    QTest::qWait(20);
    QCOMPARE(ended, 1);
}

QTEST_MAIN(StartUpTest)
#include "startup_test.moc"
