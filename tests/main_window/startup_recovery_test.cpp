// The editor as a new user meets it: whatever the ports and the settings files say, the main
// window opens, says what is wrong and loads once the ports work.

#include <QAction>
#include <QCursor>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "../shell/ui_driver.h"
#include "codec/mix_layout.h"
#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/receive_dispatcher.h"
#include "session/session.h"
#include "session/settings_files.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "simulator/module_simulator.h"
#include "widgets/twips.h"

using namespace tonesmith;
using tonesmith::test::clickWhenShown;

namespace {

// An interface that can be plugged in and out between starts ("USB In", "USB Out").
struct Plug {
    bool present = true;
};

class PlugInput : public MidiInput {
public:
    using MidiInput::MidiInput;
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    bool open_ = false;
};

class PlugOutput : public MidiOutput {
public:
    using MidiOutput::MidiOutput;
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

protected:
    bool write(const MidiBytes&) override { return true; }  // an instrument that never answers

private:
    bool open_ = false;
};

class PlugBackend : public MidiBackend {
public:
    explicit PlugBackend(const Plug& plug) : plug_(plug) {}
    void refresh() override {}
    QStringList inputNames() const override { return plug_.present ? QStringList{"USB In"} : QStringList{}; }
    QStringList outputNames() const override { return plug_.present ? QStringList{"USB Out"} : QStringList{}; }
    std::unique_ptr<MidiInput> createInput(int i) override
    {
        return std::make_unique<PlugInput>(inputNames().value(i));
    }
    std::unique_ptr<MidiOutput> createOutput(int i) override
    {
        return std::make_unique<PlugOutput>(outputNames().value(i));
    }

private:
    const Plug& plug_;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray settingsText(const char* sysexIn, const char* out, int sysexPort = 0, int outPort = 0)
{
    return QByteArray("[OX Editor]\r\n\r\n\r\n0\r\n") + QByteArray::number(sysexPort) + "\r\n" +
           QByteArray::number(outPort) + "\r\n0\r\n0\r\n0\r\nFalse\r\n" + sysexIn + "\r\n" + out +
           "\r\n0\r\n20\r\n50\r\n10\r\n10\r\n2\r\n0\r\n\r\n";
}

// One run of the editor on a data folder, with the real main window.
struct Run {
    Plug& plug;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<QSignalSpy> started;
    // What happened on the way out, in order: the messages shown, then "ended".
    std::shared_ptr<QStringList> events = std::make_shared<QStringList>();

    Run(const QTemporaryDir& dir, Plug& p) : plug(p)
    {
        StartUpHooks hooks;
        hooks.loadMainWindow = LoadMainWindow;
        StartUpOptions options;
        options.midi.systemPorts = false;
        options.midi.addBackends = [&p](MidiDeviceRegistry& r) { r.addBackend(std::make_unique<PlugBackend>(p)); };
        options.singleInstanceCheck = false;
        options.endProgram = [events = events] { *events << QStringLiteral("ended"); };
        editor = std::make_unique<Editor>(QStringList{"tonesmith", "--data-dir", dir.path()}, hooks, options);
        started = std::make_unique<QSignalSpy>(editor.get(), &Editor::started);
    }
    ~Run()
    {
        if (editor) editor->Shutdown();
    }
    bool start() { return editor->StartUp() && (started->size() > 0 || started->wait(5000)); }
    MainWindow* window() const { return qobject_cast<MainWindow*>(editor->mainWindow()); }
    MidiSetupWindow* setup() const { return editor->setupWindow(); }
    QString mixName() const { return window()->findChild<QLabel*>("mixnam")->text(); }
    QString simulatorMix() const
    {
        return QString::fromStdString(PeekMixName(editor->midi()->simulator().editMix()));
    }
    // The editor is still there for the user: the main window shows and nothing asked Qt to end.
    void stillRunning() const
    {
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(window() && window()->isVisible());
    }
};

}  // namespace

class StartupRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartBesideAnotherInterface();
    void settingsThatUsedToLockTheUserOut_data();
    void settingsThatUsedToLockTheUserOut();
    void rememberedPortMissingThenBack();
    void placementFitsTheScreen_data();
    void placementFitsTheScreen();
    void programRequestWithoutAnswerKeepsStripsAndTabsTogether();
    void exitEndsTheProgramWhenNothingCanBeWritten();
    void restartingThePortsKeepsWindowsOpenAndInPlace();
};

void StartupRecoveryTest::firstStartBesideAnotherInterface()
{
    QTemporaryDir dir;
    Plug plug;
    Run run(dir, plug);
    auto model = clickWhenShown("QmodCh", "Command1_2");
    QVERIFY(run.start());
    QVERIFY(model->shown);
    run.stillRunning();
    // The simulator is chosen and enabled; the interface is listed for the user to pick.
    MidiSetupWindow* setup = run.setup();
    QVERIFY(setup->isVisible());
    QCOMPARE(setup->cbo(0)->currentText(), QString("Orvolux Simulator"));
    QVERIFY(setup->cbo(0)->findText("USB Out") >= 0);
    QVERIFY(run.editor->session().Link->ready());
    QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
    // Written at once: a kill now still leaves a file the next start uses.
    const QByteArray ini = readAll(dir.filePath("tonesmith.ini"));
    QVERIFY(ini.contains("\r\nfalse\r\ntrue\r\ntrue\r\n"));
    QVERIFY(readAll(dir.filePath("ports.ini")).contains("Out=Orvolux Simulator\r\n"));
}

void StartupRecoveryTest::settingsThatUsedToLockTheUserOut_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("loadsAtOnce");
    QTest::addColumn<QString>("message");  // a box after start, or empty
    QTest::addColumn<bool>("asksModel");
    QTest::newRow("output unticked") << settingsText("True", "False") << false << QString() << false;
    QTest::newRow("both unticked") << settingsText("False", "False") << false << QString() << false;
    QTest::newRow("enable lines read 1") << settingsText("1", "1") << true << QString() << false;
    QTest::newRow("enable lines read yes") << settingsText("yes", "YES") << true << QString() << false;
    QTest::newRow("left by a first start that was killed")
        << settingsText("true", "true") << true << QString() << false;
    QTest::newRow("stale SysEx input index")
        << settingsText("True", "True", 9, 0) << true
        << QString("Midi IN (Orvolux) Interface not set! Default to Orvolux Simulator") << false;
    QTest::newRow("junk") << QByteArray("\x01\x02 garbage \xFF\xFE\r\n\r\nTrue\r\n", 20) << true
                          << QString("tonesmith.ini.bad") << true;
}

void StartupRecoveryTest::settingsThatUsedToLockTheUserOut()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, loadsAtOnce);
    QFETCH(QString, message);
    QFETCH(bool, asksModel);
    QTemporaryDir dir;
    writeRaw(dir.filePath("tonesmith.ini"), ini);
    Plug plug;
    plug.present = false;
    Run run(dir, plug);
    auto damaged = asksModel ? clickWhenShown("Mesx", "Command1") : nullptr;
    auto model = asksModel ? clickWhenShown("QmodCh", "Command1_2") : nullptr;
    std::shared_ptr<test::Seen> box;
    if (!asksModel && !message.isEmpty()) box = clickWhenShown("Mesx", "Command1");
    // A pointer left over the program strip by an earlier test would clear panel 2 as it enters.
    QCursor::setPos(-10000, -10000);
    QVERIFY(run.start());
    if (asksModel) {
        QVERIFY(damaged->shown);
        QVERIFY2(damaged->text.contains(message), qPrintable(damaged->text));
        QVERIFY(model->shown);
        QCOMPARE(readAll(dir.filePath("tonesmith.ini.bad")), ini);
    }
    if (box) {
        QTRY_VERIFY_WITH_TIMEOUT(box->shown, 5000);
        QVERIFY2(box->text.contains(message), qPrintable(box->text));
    }
    run.stillRunning();

    if (loadsAtOnce) {
        QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
        return;
    }
    // Nothing is asked; the window says why and the set-up window is up with the reason.
    MainWindow* w = run.window();
    QCOMPARE(run.mixName(), QString("Not Loaded"));
    QVERIFY2(w->statusText(2).startsWith(" Not Loaded: "), qPrintable(w->statusText(2)));
    QVERIFY(run.setup()->isVisible());
    QVERIFY(!run.setup()->statusLine()->text().isEmpty());
    QTest::qWait(50);
    QCOMPARE(run.mixName(), QString("Not Loaded"));

    // Ticked and started: the load runs as at a normal start.
    run.setup()->che(1)->setChecked(true);
    run.setup()->chea(0)->setChecked(true);
    QTest::mouseClick(run.setup()->startButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
    run.stillRunning();
}

void StartupRecoveryTest::rememberedPortMissingThenBack()
{
    QTemporaryDir dir;
    // The user chose the interface (list row 1 behind the simulator) on an earlier run.
    writeRaw(dir.filePath("tonesmith.ini"), settingsText("True", "True", 1, 1));
    const QByteArray remembered("[Ports]\r\nKeyboardIn=\r\nSysexIn=USB In\r\nOut=USB Out\r\n");
    writeRaw(dir.filePath("ports.ini"), remembered);
    Plug plug;
    {
        plug.present = false;
        Run run(dir, plug);
        auto box = clickWhenShown("Mesx", "Command1");
        QVERIFY(run.start());
        QTRY_VERIFY_WITH_TIMEOUT(box->shown, 5000);
        // Says which ports are missing, the SysEx input as well as the output.
        QVERIFY2(box->text.contains("\"USB In\" is not connected"), qPrintable(box->text));
        QVERIFY2(box->text.contains("\"USB Out\" is not connected"), qPrintable(box->text));
        run.stillRunning();
        // This run goes on the simulator and loads from it.
        QCOMPARE(run.editor->session().Link->out()->name(), QString("Orvolux Simulator"));
        QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
        run.window()->close();
    }
    QCOMPARE(readAll(dir.filePath("ports.ini")), remembered);  // the user's choice stays

    {
        plug.present = true;
        Run run(dir, plug);
        QVERIFY(run.start());
        QCOMPARE(run.editor->session().Link->out()->name(), QString("USB Out"));
        QCOMPARE(run.editor->session().Link->sysexIn()->name(), QString("USB In"));
        QCOMPARE(run.setup()->cbo(0)->currentText(), QString("USB Out"));
        run.stillRunning();

        // Picking another port and "Start" is what changes the remembered choice.
        run.setup()->cbo(0)->setCurrentIndex(run.setup()->cbo(0)->findText("Orvolux Simulator"));
        QTest::mouseClick(run.setup()->startButton(), Qt::LeftButton);
        QVERIFY(readAll(dir.filePath("ports.ini")).contains("Out=Orvolux Simulator\r\n"));
        QVERIFY(readAll(dir.filePath("ports.ini")).contains("SysexIn=USB In\r\n"));
    }
}

void StartupRecoveryTest::placementFitsTheScreen_data()
{
    QTest::addColumn<QByteArray>("oxw");
    QTest::newRow("larger monitor") << QByteArray("[OX Settings]\r\n7000\r\n11000\r\n30000\r\n9705\r\n");
    QTest::newRow("huge") << QByteArray("[OX Settings]\r\n0\r\n0\r\n999999999\r\n999999999\r\n");
    QTest::newRow("negative") << QByteArray("[OX Settings]\r\n-9000\r\n-9000\r\n6000\r\n6000\r\n");
    QTest::newRow("off-screen") << QByteArray("[OX Settings]\r\n4000\r\n5000\r\n8000\r\n9000\r\n");
}

void StartupRecoveryTest::placementFitsTheScreen()
{
    QFETCH(QByteArray, oxw);
    QTemporaryDir dir;
    writeRaw(dir.filePath("tonesmith.ini"), settingsText("True", "True"));
    writeRaw(dir.filePath("oxw.ini"), oxw);
    Plug plug;
    QRect shown;
    {
        Run run(dir, plug);
        QVERIFY(run.start());
        run.stillRunning();
        const QRect avail = run.window()->screen()->availableGeometry();
        shown = run.window()->geometry();
        const QRect framed = run.window()->frameGeometry();
        QVERIFY2(avail.contains(framed), qPrintable(QString("%1,%2 %3x%4 outside %5x%6")
                                                       .arg(framed.left()).arg(framed.top())
                                                       .arg(framed.width()).arg(framed.height())
                                                       .arg(avail.width()).arg(avail.height())));
        QVERIFY(shown.width() <= twips::toPx(MainWindow::kMaxWidthTwips));
        // A long status text never widens the window.
        run.window()->setStatus(2, QString(400, QLatin1Char('x')));
        QTest::qWait(20);
        QVERIFY(run.window()->width() <= twips::toPx(MainWindow::kMaxWidthTwips));
        run.window()->close();
    }
    // What is saved back is the fitted placement.
    const QList<QByteArray> lines = readAll(dir.filePath("oxw.ini")).split('\n');
    QCOMPARE(lines.value(3).trimmed().toInt(), twips::fromPx(shown.height()));
}

void StartupRecoveryTest::programRequestWithoutAnswerKeepsStripsAndTabsTogether()
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("tonesmith.ini"), settingsText("True", "True"));
    Plug plug;
    Run run(dir, plug);
    QVERIFY(run.start());
    Session& s = run.editor->session();
    QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(s.CurrentProgramDump.size() == kProgramDumpLength, 5000);
    QCOMPARE(s.CurrentChannel, 0);

    // The module goes quiet; a click on channel 3 asks for its program.
    run.editor->midi()->simulatorBackend().setModuleSink([](const std::vector<std::uint8_t>&) {});
    run.window()->reselectProgramRow(2);
    QCOMPARE(s.CurrentChannel, 2);
    s.Link->RequestTimedOut();  // the request timer fires
    QCOMPARE(run.window()->statusText(2), QString(" No answer from the module: Program Chn 3 not received!"));
    // Tab, name box and mix strip follow the program the strip still shows.
    QCOMPARE(s.CurrentChannel, 0);
    auto* tabs = run.window()->findChild<QTabBar*>("TabChannel");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(run.window()->soundnam()->currentIndex(), 0);

    // The module answers again: the next program that arrives takes the complaint away.
    ModuleSimulator& sim = run.editor->midi()->simulator();
    run.editor->midi()->simulatorBackend().setModuleSink([&sim](const std::vector<std::uint8_t>& bytes) { sim.receive(bytes); });
    run.window()->reselectProgramRow(2);
    QTRY_COMPARE_WITH_TIMEOUT(s.CurrentChannel, 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramDumpChannel(s.CurrentProgramDump).value_or(-1), 2, 5000);
    QCOMPARE(run.window()->statusText(2), QString());

    // A message shown after the complaint is no complaint: it stays when the module answers.
    run.editor->midi()->simulatorBackend().setModuleSink([](const std::vector<std::uint8_t>&) {});
    run.window()->reselectProgramRow(3);
    s.Link->RequestTimedOut();
    QVERIFY(run.window()->statusText(2).startsWith(QStringLiteral(" No answer from the module: ")));
    emit s.statusText(QStringLiteral(" Effect written"));
    run.editor->midi()->simulatorBackend().setModuleSink([&sim](const std::vector<std::uint8_t>& bytes) { sim.receive(bytes); });
    run.window()->reselectProgramRow(3);
    QTRY_COMPARE_WITH_TIMEOUT(ProgramDumpChannel(s.CurrentProgramDump).value_or(-1), 3, 5000);
    QCOMPARE(run.window()->statusText(2), QStringLiteral(" Effect written"));
    run.stillRunning();
}

void StartupRecoveryTest::exitEndsTheProgramWhenNothingCanBeWritten()
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("tonesmith.ini"), settingsText("True", "True"));
    Plug plug;
    Run run(dir, plug);
    QVERIFY(run.start());
    run.stillRunning();
    QVERIFY(run.events->isEmpty());

    // The data folder goes away under the editor (a pulled stick, a full or read-only disk): a
    // file stands where it was, so nothing can be written there.
    const QString moved = dir.path() + "-moved";
    QVERIFY(QDir().rename(dir.path(), moved));
    const auto putBack = qScopeGuard([&] {
        QFile::remove(dir.path());
        QDir().rename(moved, dir.path());
    });
    writeRaw(dir.path(), "not a folder");

    // Every message is answered as it comes, and noted in order.
    auto* answer = new QTimer(run.window());
    answer->setInterval(5);
    QObject::connect(answer, &QTimer::timeout, [events = run.events] {
        QWidget* box = test::visibleTopLevel("Mesx");
        if (!box) return;
        *events << box->findChild<QLabel*>("Label1")->text();
        QTest::mouseClick(box->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    answer->start();
    run.window()->findChild<QAction*>("mnuExit")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(run.events->contains("ended"), 5000);
    answer->stop();

    // Said first: settings and placement could not be written; then the program ends, once.
    QVERIFY2(run.events->size() >= 2, qPrintable(run.events->join(" | ")));
    QCOMPARE(run.events->count("ended"), 1);
    QCOMPARE(run.events->last(), QString("ended"));
    QVERIFY2(run.events->first().contains("tonesmith.ini"), qPrintable(run.events->first()));
    QVERIFY(run.events->join("\n").contains("Could not be written"));
    QVERIFY(!run.window()->isVisible());
    // Nothing is left on the screen waiting.
    QVERIFY(!test::visibleTopLevel("Mesx"));

    // What follows the end closes the ports.
    run.editor->Shutdown();
    QVERIFY(!run.editor->midi());
}

void StartupRecoveryTest::restartingThePortsKeepsWindowsOpenAndInPlace()
{
    QTemporaryDir dir;
    writeRaw(dir.filePath("tonesmith.ini"), settingsText("True", "True"));
    Plug plug;
    Run run(dir, plug);
    QVERIFY(run.start());
    QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);

    run.window()->actionFor(window_key::ProgramLibrary)->trigger();
    QWidget* library = test::visibleTopLevel("LibProg");
    QVERIFY(library);
    QVERIFY(QTest::qWaitForWindowExposed(library));
    library->move(library->pos() + QPoint(37, 23));
    QTest::qWait(20);
    const QRect placed = library->geometry();

    Session& s = run.editor->session();
    for (QPushButton* press : {run.setup()->stopButton(), run.setup()->startButton(), run.setup()->startButton()}) {
        QTest::mouseClick(press, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(s.ReceiveMode, 0, 5000);
        QTest::qWait(20);
        QVERIFY2(library->isVisible(), qPrintable(press->text() + " closed the library window"));
        QCOMPARE(library->geometry(), placed);
    }
    QTRY_COMPARE_WITH_TIMEOUT(run.mixName(), run.simulatorMix(), 5000);
    run.stillRunning();
}

QTEST_MAIN(StartupRecoveryTest)
#include "startup_recovery_test.moc"
