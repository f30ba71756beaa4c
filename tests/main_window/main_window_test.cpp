// The main window: start-up conversation, command-line routing, self-adjusting menus, keys, size.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>

#include "codec/initial_data.h"
#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/small_windows.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "simulator/module_simulator.h"
#include "support/simulator_rig.h"
#include "widgets/twips.h"

using namespace tonesmith;

namespace {

// A window on a link that only records what it is asked to do.
struct Bench {
    // Members are built in the order they are declared, so the folder exists before the session
    // points at it and is deleted only after the window has written its ini files there.
    QTemporaryDir dir;
    // Declared before commands on purpose: commands is built from a reference to it, and members
    // are built in declaration order.
    Session session;
    MainCommands commands{session};
    // Each message the commands pass to the link's send, in order. lastSent reads the back of this
    // list, so helpAndCompanions can push a message here to see it in the last-command window.
    std::vector<SysexMessage> sent;
    // One (kind, number) pair per dump request. The tests below expect {1, channel index} for a
    // channel's program, {2, 0} for the edit mix and {3, 0} for the effects.
    std::vector<std::pair<int, int>> requests;
    // Text meant for the message window. The hook set in the constructor records it here, so no
    // dialog ever blocks a test.
    std::vector<QString> messages;
    // Declared last, so it is destroyed first, while the commands and session it refers to still
    // exist.
    std::unique_ptr<MainWindow> window;

    Bench()
    {
        // The window reads and writes its ini files in ProgramFolder, so every file stays inside
        // this run's temporary folder.
        session.ProgramFolder = dir.path();
        // "2" is the stored model that modelChoice shows keeping the window open with the Orvolux
        // caption. Any other value changes the start-up path.
        session.Settings.ModelChoice = "2";
        MainCommands::Link l;
        // The hooks capture this, so a Bench must stay where it was built; QTemporaryDir already
        // prevents copying it.
        l.send = [this](const SysexMessage& m) { sent.push_back(m); };
        l.requestDump = [this](int kind, int number) { requests.emplace_back(kind, number); };
        // Returns an empty vector before anything has been sent, rather than reading the back of
        // an empty list.
        l.lastSent = [this] { return sent.empty() ? std::vector<std::uint8_t>{} : sent.back().bytes(); };
        // Installed before the window is built, so every command the window issues goes through
        // these recording hooks.
        commands.setLink(l);
        window = std::make_unique<MainWindow>(session, commands);
        // Replaces the real message box. Messages are only recorded, and tests compare their exact
        // text.
        window->setMessageWindow([this](const QString& t) { messages.push_back(t); });
    }
    // Looked up by objectName. It returns null when no action has that name, which is why
    // laterWindowsStayDisabledUntilRegistered checks the pointer before using it.
    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }
    QMenu* menu(const char* name) const { return window->findChild<QMenu*>(QLatin1String(name)); }
};

// Builds a dump of the right length whose content means nothing: every byte is 0x11 except the
// framing bytes. A length below 2 would leave no room for both framing bytes.
SysexMessage filledDump(std::size_t length, int opcode, int number)
{
    std::vector<std::uint8_t> b(length, 0x11);
    b.front() = 0xF0;
    b.back() = 0xF7;
    // retargeted rewrites the header's opcode and number. The tests read these back as bytes 5 and
    // 6 of a message.
    return SysexMessage(b).retargeted(opcode, number);
}

}  // namespace

// Each private slot is a test run by QtTest. A slot ending in _data supplies the rows for the test
// of the same name, which reads them with QFETCH.
class OxmainTest : public QObject {
    Q_OBJECT
private slots:
    void startUpTalksToTheSimulatorInOrder_data();
    void startUpTalksToTheSimulatorInOrder();
    void editorStartUpShowsTheFilledWindow();
    void commandLineReachesItsWindow_data();
    void commandLineReachesItsWindow();
    void channelTabsFollowKeysAndWheel_data();
    void channelTabsFollowKeysAndWheel();
    void globalStatusPanel_data();
    void globalStatusPanel();
    void mixesMenuFollowsTheDumpAndClipboard();
    void programsMenuPastesToTheCurrentChannel();
    void effectPasteNeedsAnItem();
    void saveCommandsSetTheirFlagAndRequest();
    void laterWindowsStayDisabledUntilRegistered();
    void modelChoice();
    void escMinimisesAndKeysReachThePlayerOnce();
    void widthIsLimited();
    void placementAndSettingsWrittenOnClose();
    void helpAndCompanions();
    void f1OpensTheHelpAtTheWindowsSection_data();
    void f1OpensTheHelpAtTheWindowsSection();
    void everyWindowHasAHelpSection();
    void helpListsThePlayersKeys();
};

void OxmainTest::startUpTalksToTheSimulatorInOrder_data()
{
    QTest::addColumn<int>("byHand");
    // Each row value is written into Settings.ProgramSelectByHand, which decides whether the
    // editor itself sends the program-select messages at start-up.
    QTest::newRow("editor sets program select") << 0;
    QTest::newRow("program select by hand") << 1;
}

void OxmainTest::startUpTalksToTheSimulatorInOrder()
{
    QFETCH(int, byHand);
    // The rig owns the session, the MIDI system and the simulator, so the window talks to a
    // simulated module inside this process.
    test::SimulatorRig rig;
    Session& session = rig.session;
    session.Settings.ModelChoice = "2";
    session.Settings.ProgramSelectByHand = static_cast<std::int16_t>(byHand);
    session.Settings.GlobalTransmitChannel = 3;
    std::vector<SysexMessage> log;
    // Every sysex message sent during the run is appended to log. The log is checked as an ordered
    // conversation below.
    rig.start(1, test::LogSysex(log));
    MidiSystem& midi = *rig.midi;
    ModuleSimulator& sim = rig.sim();

    QElapsedTimer clock;
    clock.start();
    // No set-up window is passed here. The help tests pass one so that F1 from it reaches the same
    // help.
    std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
    // A no-op hook, so nothing from the start-up can open a blocking message box.
    window->setMessageWindow([](const QString&) {});
    window->load();
    window->show();
    auto* mixnam = window->findChild<QLabel*>(QStringLiteral("mixnam"));
    const QString expectedMix = QString::fromStdString(PeekMixName(sim.editMix()));
    // The QTRY macros keep processing events until the values match or the timeout runs out,
    // because the answers arrive asynchronously.
    QTRY_COMPARE_WITH_TIMEOUT(mixnam->text(), expectedMix, 5000);
    // The simulator's program numbers start at 1, while window rows start at 0: program 1 fills
    // row 0. The name is trimmed to match the row text.
    const QString expectedProgram = QString::fromStdString(PeekProgramName(sim.editProgram(1))).trimmed();
    QTRY_COMPARE_WITH_TIMEOUT(window->soundnam()->itemText(0), expectedProgram, 5000);
    // Timing is printed only for information; no check depends on it.
    qInfo("main window filled from the simulator after %lld ms", static_cast<long long>(clock.elapsed()));

    // The conversation always starts by selecting the mode. With byHand 0 the editor writes global
    // 13 twice, first 5 and then 1, and asks for the globals after each write. That gives seven
    // messages against five when the program select is set by hand.
    std::vector<SysexMessage> expected{ModeSelectMessage(1)};
    if (byHand == 0) expected.push_back(*GlobalParamMessage(13, 5));
    expected.push_back(GlobalRequest());
    // globalStatusPanel shows that a value of 1 in global 13 reads as MPS-ON, which is what the
    // panel must end on.
    if (byHand == 0) expected.push_back(*GlobalParamMessage(13, 1));
    expected.push_back(GlobalRequest());
    expected.push_back(EditMixRequest());
    // The program request is for row 0. EditProgramRequest returns a value that must be
    // dereferenced, as GlobalParamMessage does above.
    expected.push_back(*EditProgramRequest(0));
    // Only the first messages are checked. Later traffic, such as requests for the other channels,
    // may follow in any amount.
    QVERIFY(log.size() >= expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(QString::fromStdString(log[i].toHex()), QString::fromStdString(expected[i].toHex()));
    QCOMPARE(session.WorkMode, WorkMode::MixProgramEdit);
    QCOMPARE(session.ReceiveMode, receive_mode::Normal);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvolux Editor (Orvolux)"));
    QVERIFY(window->programStrip() && window->programStrip()->isVisible());
    // The width limit is stored in twips and converted to pixels by the same helper the window
    // uses.
    QVERIFY(window->width() <= twips::toPx(MainWindow::kMaxWidthTwips));
    // The module's answer to the second global request names the program-select state.
    if (byHand == 0)
        QTRY_COMPARE_WITH_TIMEOUT(window->statusText(1), GlobalStatusText(session.Globals), 5000);
    if (byHand == 0) QVERIFY(window->statusText(1).endsWith(QStringLiteral("MPS-ON")));
    // Setting TONESMITH_SHOTS to a folder saves a picture of the filled window there. Without it
    // nothing is written.
    if (qEnvironmentVariableIsSet("TONESMITH_SHOTS"))
        window->grab().save(qEnvironmentVariable("TONESMITH_SHOTS") + QStringLiteral("/oxmain.png"));

    // Tab 6 selects channel 6 to play and edit, and fetches its program.
    log.clear();
    auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabChannel"));
    // Tab indices start at 0, so tabRect(5) is the sixth tab.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(5).center());
    QCOMPARE(session.PlayChannel, 5);
    QCOMPARE(session.CurrentChannel, 5);
    QVERIFY(!log.empty());
    // The request carries the zero-based channel index 5, while the simulator below is asked for
    // program 6. This is the same off-by-one as row 0 against program 1.
    QCOMPARE(QString::fromStdString(log.back().toHex()), QString::fromStdString(EditProgramRequest(5)->toHex()));
    const QString sixth = QString::fromStdString(PeekProgramName(sim.editProgram(6))).trimmed();
    QTRY_COMPARE_WITH_TIMEOUT(window->soundnam()->itemText(5), sixth, 5000);
}

void OxmainTest::editorStartUpShowsTheFilledWindow()
{
    QTemporaryDir dir;
    // The data directory passed on the command line below points at this folder, so the editor
    // reads this file as its settings.
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("tonesmith.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Simulator on both ports (list index 0), Orvolux.
    ini.write("[OX Editor]\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nFalse\r\nTrue\r\nTrue\r\n0\r\n"
              "20\r\n50\r\n10\r\n10\r\n2\r\n0\r\n\r\n");
    ini.close();

    QElapsedTimer clock;
    clock.start();
    StartUpHooks hooks;
    hooks.loadMainWindow = LoadMainWindow;
    StartUpOptions options;
    // Keeps the machine's own MIDI ports out of the run, so the result does not depend on what is
    // connected.
    options.midi.systemPorts = false;
    // Lets this test start while another editor or test is running.
    options.singleInstanceCheck = false;
    Editor editor({QStringLiteral("tonesmith"), QStringLiteral("--data-dir"), dir.path()}, hooks, options);
    // The spy exists before StartUp is called, so a started signal sent during StartUp is not
    // missed.
    QSignalSpy started(&editor, &Editor::started);
    QVERIFY(editor.StartUp());
    QVERIFY(started.wait(5000));
    auto* window = qobject_cast<MainWindow*>(editor.mainWindow());
    QVERIFY(window && window->isVisible());
    auto* mixnam = window->findChild<QLabel*>(QStringLiteral("mixnam"));
    // The expected name comes from the editor's own simulator. The test never hard-codes a mix
    // name.
    const QString expected = QString::fromStdString(PeekMixName(editor.midi()->simulator().editMix()));
    QTRY_COMPARE_WITH_TIMEOUT(mixnam->text(), expected, 5000);
    // The sixteenth row is the last channel, so waiting for it waits for the whole start-up load.
    QTRY_VERIFY_WITH_TIMEOUT(!window->soundnam()->itemText(15).isEmpty(), 5000);
    qInfo("start-up to the window filled from the simulator: %lld ms", static_cast<long long>(clock.elapsed()));
    // Shut down explicitly before the temporary folder is removed at the end of scope.
    editor.Shutdown();
}

void OxmainTest::commandLineReachesItsWindow_data()
{
    // "%1" stands for a folder where the named files exist; "missing" files are not made.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mixLoaderPath");
    QTest::addColumn<QString>("dumpAllPath");
    QTest::addColumn<bool>("notFound");
    // An empty line and a short name like "a.qm" are neither routed to a window nor reported as
    // missing.
    QTest::newRow("empty") << QString() << QString() << QString() << false;
    QTest::newRow("four characters") << "a.qm" << QString() << QString() << false;
    QTest::newRow("mix bundle") << "%1/set.qmp" << "%1/set.qmp" << QString() << false;
    // A quoted path may contain spaces; the quotes are stripped before routing. An upper-case
    // suffix is routed like a lower-case one.
    QTest::newRow("upper case, quoted") << "\"%1/My Mixes/SET.QMP\"" << "%1/My Mixes/SET.QMP" << QString() << false;
    QTest::newRow("dump-all file") << "%1/all._qs" << QString() << "%1/all._qs" << false;
    QTest::newRow("quoted sysex") << "\"%1/bank x.syx\"" << QString() << "%1/bank x.syx" << false;
    QTest::newRow("missing file") << "%1/missing/gone.syx" << QString() << QString() << true;
}

void OxmainTest::commandLineReachesItsWindow()
{
    QFETCH(QString, line);
    QFETCH(QString, mixLoaderPath);
    QFETCH(QString, dumpAllPath);
    QFETCH(bool, notFound);
    Bench b;
    const QString folder = b.dir.path();
    // Every column gets the same folder, so the expected paths match the line once its quotes are
    // removed.
    for (QString* text : {&line, &mixLoaderPath, &dumpAllPath}) text->replace(QStringLiteral("%1"), folder);
    // The files are created empty: only their existence matters for routing. mkpath covers the "My
    // Mixes" subfolder.
    for (const QString& made : {mixLoaderPath, dumpAllPath}) {
        if (made.isEmpty()) continue;
        QDir().mkpath(QFileInfo(made).path());
        QFile f(made);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Bit 1 is set when the mix loader window opens and bit 2 when the dump-all window opens, so a
    // single value records both.
    int opened = 0;
    b.window->registerWindow(window_key::MixLoader, [&] { opened |= 1; });
    b.window->registerWindow(window_key::DumpAll, [&] { opened |= 2; });
    QSignalSpy mix(b.window.get(), &MainWindow::mixLoaderFileRequested);
    QSignalSpy all(b.window.get(), &MainWindow::dumpAllFileRequested);
    // The same load that runs at start-up, given the command line as text.
    b.window->load(line);
    QCOMPARE(mix.size(), mixLoaderPath.isEmpty() ? 0 : 1);
    QCOMPARE(all.size(), dumpAllPath.isEmpty() ? 0 : 1);
    if (!mixLoaderPath.isEmpty()) QCOMPARE(mix.at(0).at(0).toString(), mixLoaderPath);
    if (!dumpAllPath.isEmpty()) QCOMPARE(all.at(0).at(0).toString(), dumpAllPath);
    // A routed file must both open its window and send the signal carrying the path.
    QCOMPARE(opened, (mixLoaderPath.isEmpty() ? 0 : 1) | (dumpAllPath.isEmpty() ? 0 : 2));
    // A file that is not there is said so, path first.
    QCOMPARE(b.messages.size(), notFound ? std::size_t{1} : std::size_t{0});
    if (notFound)
        QCOMPARE(b.messages.front(), QDir::toNativeSeparators(line) + QStringLiteral("\r\nFile not found!"));
}

void OxmainTest::channelTabsFollowKeysAndWheel_data()
{
    QTest::addColumn<bool>("wheel");
    QTest::newRow("arrow key") << false;
    QTest::newRow("mouse wheel") << true;
}

void OxmainTest::channelTabsFollowKeysAndWheel()
{
    // A tab moved without a click must take the channel with it, as a click does.
    QFETCH(bool, wheel);
    Bench b;
    b.window->load();
    b.window->show();
    // Key and wheel events need an exposed window to reach the tab bar.
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    auto* tabs = b.window->findChild<QTabBar*>(QStringLiteral("TabChannel"));
    QCOMPARE(tabs->currentIndex(), 0);
    // Clears the requests made by load, so only the tab move is counted.
    b.requests.clear();
    if (wheel) {
        const QPointF at = tabs->tabRect(0).center();
        // An angle delta of -120 is one notch towards the user. On a tab bar that moves from tab 0
        // to tab 1.
        QWheelEvent down(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // Sent straight to the tab bar, so no other widget under the pointer can take the event.
        QApplication::sendEvent(tabs, &down);
    } else {
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
    }
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(b.session.CurrentChannel, 1);
    QCOMPARE(b.session.PlayChannel, 1);
    // Kind 1 with channel index 1: the program request for the newly chosen channel, made exactly
    // once.
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{1, 1}}));
    // The program-name box follows the tab to the same row.
    QCOMPARE(b.window->soundnam()->currentIndex(), 1);

    // A click on a tab asks once.
    b.requests.clear();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(4).center());
    QCOMPARE(b.session.CurrentChannel, 4);
    // A click on the fifth tab makes one request for index 4, not one for the click and another
    // for the tab change.
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{1, 4}}));
}

void OxmainTest::globalStatusPanel_data()
{
    QTest::addColumn<int>("generalMidi");
    QTest::addColumn<int>("programSelect");
    QTest::addColumn<QString>("shown");
    // Only a value of exactly 1 shows GM-ON; the row with 2 shows off. For select, 0 is off, 1 is
    // on, and higher values name a channel one less: 5 gives Ch4 and 2 gives Ch1.
    QTest::newRow("GM on, select off") << 1 << 0 << " GM-ON MPS-OFF";
    QTest::newRow("GM off, select on") << 0 << 1 << " GM-OFF MPS-ON";
    QTest::newRow("select on channel 4") << 0 << 5 << " GM-OFF MPS-Ch4";
    QTest::newRow("GM value 2 is off") << 2 << 2 << " GM-OFF MPS-Ch1";
}

void OxmainTest::globalStatusPanel()
{
    QFETCH(int, generalMidi);
    QFETCH(int, programSelect);
    QFETCH(QString, shown);
    Bench b;
    // A fresh window shows nothing in this panel until globals have been decoded.
    QVERIFY(b.window->statusText(1).isEmpty());
    // Index 17 holds the General MIDI state and index 13 the program-select state that the panel
    // reads.
    b.session.Globals[17] = static_cast<std::int16_t>(generalMidi);
    b.session.Globals[13] = static_cast<std::int16_t>(programSelect);
    emit b.session.globalsChanged();  // as the dispatcher does when a global dump has been decoded
    QCOMPARE(b.window->statusText(1), shown);
}

void OxmainTest::mixesMenuFollowsTheDumpAndClipboard()
{
    Bench b;
    QMenu* menu = b.menu("mnuMixes");
    // An empty dump stands for "no mix received yet".
    b.session.MixDump = SysexMessage();
    // The menu updates its entries when it is about to show, so the test sends that signal itself
    // instead of opening the menu.
    emit menu->aboutToShow();
    QVERIFY(!b.action("mnuMixCopy")->isEnabled());
    QVERIFY(!b.action("mnuMixTransmit")->isEnabled());
    QVERIFY(!b.action("mnuMixPaste")->isEnabled());
    // With no mix the copy entry keeps its label and no name follows it.
    QCOMPARE(b.action("mnuMixCopy")->text(), QStringLiteral("&Copy "));

    // The toolbar's transmit works once the mix has arrived, though the menu last saw none.
    auto* transmitButton = b.window->findChild<QAction*>(QStringLiteral("Toolbar1_transmit"));
    transmitButton->trigger();
    // Nothing has arrived yet, so transmitting sends nothing.
    QVERIFY(b.sent.empty());
    b.session.MixDump = MakeInitialMix().retargeted(opcode::MixDump, 100);
    transmitButton->trigger();
    QCOMPARE(b.sent, (std::vector<SysexMessage>{b.session.MixDump}));
    b.sent.clear();
    // Reset so the length check below starts from an empty dump.
    b.session.MixDump = SysexMessage();

    // One byte short is not a mix.
    b.session.MixDump = filledDump(kMixDumpLength - 1, opcode::MixDump, 100);
    emit menu->aboutToShow();
    QVERIFY(!b.action("mnuMixCopy")->isEnabled());

    MixData mix = InitialMixData();
    const std::string name = "Stage Left";
    // Names are stored as the character code minus 32. For example, 'S' (83) is stored as 51 and a
    // space as 0.
    for (int i = 0; i < kNameLength; ++i) mix.MixName[i] = static_cast<std::int16_t>(name[i] - 32);
    // Packed with number 7 so the paste below can show that the number is rewritten.
    b.session.MixDump = PackMix(mix, 7);
    emit menu->aboutToShow();
    QVERIFY(b.action("mnuMixCopy")->isEnabled());
    QVERIFY(b.action("mnuMixTransmit")->isEnabled());
    // The copy label puts a colon and two spaces before the name. The paste label below uses one
    // space and no colon.
    QCOMPARE(b.action("mnuMixCopy")->text(), QStringLiteral("&Copy:  Stage Left"));
    b.action("mnuMixCopy")->trigger();
    emit menu->aboutToShow();
    QVERIFY(b.action("mnuMixPaste")->isEnabled());
    QCOMPARE(b.action("mnuMixPaste")->text(), QStringLiteral("&Paste Stage Left"));

    // Paste sends to the edit mix (number 100) whatever the copied dump's header said.
    b.sent.clear();
    b.action("mnuMixPaste")->trigger();
    QCOMPARE(b.sent.size(), std::size_t(1));
    QCOMPARE(b.sent[0].size(), kMixDumpLength);
    QCOMPARE(int(b.sent[0][5]), 0x0E);
    // The mix was packed as 7, but the paste goes out addressed to 100.
    QCOMPARE(int(b.sent[0][6]), 100);
    // The session's dump becomes the message just sent, so the menu then describes what the module
    // holds.
    QCOMPARE(b.session.MixDump, b.sent[0]);

    // Initialise sends the neutral mix to the edit buffer.
    b.sent.clear();
    // Any mode other than Normal, here 99, is reset by Initialise.
    b.session.ReceiveMode = 99;
    b.action("mnuMixInit")->trigger();
    QCOMPARE(b.sent.size(), std::size_t(1));
    QCOMPARE(b.sent[0], MakeInitialMix().retargeted(0x0E, 100));
    QCOMPARE(b.session.ReceiveMode, receive_mode::Normal);

    // Receive asks for the edit mix, but not while a refresh runs.
    b.requests.clear();
    // While a refresh runs, Receive must not add a request of its own.
    b.session.ReceiveMode = receive_mode::Refreshing;
    b.action("mnuMixReceive")->trigger();
    QVERIFY(b.requests.empty());
    // 80 is some other mode that does not block; Receive goes ahead and then leaves the mode at
    // Normal.
    b.session.ReceiveMode = 80;
    b.action("mnuMixReceive")->trigger();
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{2, 0}}));
    QCOMPARE(b.session.ReceiveMode, receive_mode::Normal);
}

void OxmainTest::programsMenuPastesToTheCurrentChannel()
{
    Bench b;
    // The load fills every channel's dump with a neutral program; the loop at the end of this test
    // checks that.
    b.window->load();
    QMenu* menu = b.menu("mnuPrograms");
    b.session.CurrentChannel = 2;
    // Channel index 2 starts empty, so all three entries must start disabled.
    b.session.ChannelProgramDump[2] = SysexMessage();
    emit menu->aboutToShow();
    QVERIFY(!b.action("mnuPrgCopy")->isEnabled());
    QVERIFY(!b.action("mnuPrgTransmit")->isEnabled());
    QVERIFY(!b.action("mnuPrgPaste")->isEnabled());

    SysexMessage dump;
    // A program dump stored in the test data folder.
    QFile f(QStringLiteral(TONESMITH_TEST_DATA "/edit-program-raveknave.syx"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    dump = SysexMessage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    QCOMPARE(dump.size(), kProgramDumpLength);
    b.session.ChannelProgramDump[2] = dump;
    // The copy label takes its name from the program row, not from the dump bytes.
    b.window->setProgramRowName(2, QStringLiteral("Rave Knave"));
    emit menu->aboutToShow();
    QVERIFY(b.action("mnuPrgCopy")->isEnabled());
    QVERIFY(b.action("mnuPrgTransmit")->isEnabled());
    QCOMPARE(b.action("mnuPrgCopy")->text(), QStringLiteral("&Copy:  Rave Knave"));
    b.action("mnuPrgCopy")->trigger();
    QCOMPARE(b.action("mnuPrgPaste")->text(), QStringLiteral("&Paste Rave Knave"));

    // Paste on channel 5: edit-program dump, number = channel + 1, data unchanged.
    b.session.CurrentChannel = 4;
    b.sent.clear();
    emit menu->aboutToShow();
    QVERIFY(b.action("mnuPrgPaste")->isEnabled());
    b.action("mnuPrgPaste")->trigger();
    QCOMPARE(b.sent.size(), std::size_t(1));
    QCOMPARE(int(b.sent[0][5]), 0x02);
    QCOMPARE(int(b.sent[0][6]), 5);
    // Only the header up to byte 6 is rewritten; everything from byte 7 on is the copied dump as
    // it was.
    QVERIFY(std::equal(dump.bytes().begin() + 7, dump.bytes().end(), b.sent[0].bytes().begin() + 7));
    // The row of the channel it was pasted to takes the copied name.
    QCOMPARE(b.window->soundnam()->itemText(4), QStringLiteral("Rave Knave"));

    // Initialise writes the neutral program to channel 5's edit buffer and names the row.
    b.sent.clear();
    b.action("mnuPrgInit")->trigger();
    QCOMPARE(b.sent.size(), std::size_t(1));
    QCOMPARE(int(b.sent[0][5]), 0x02);
    QCOMPARE(int(b.sent[0][6]), 5);
    // Its name is ten DEL codes, shown as the one mark for codes without a glyph.
    QCOMPARE(PeekProgramName(MakeInitialProgram()), std::string(10, '\x7F'));
    QCOMPARE(b.window->soundnam()->itemText(4), QString(10, QChar(0x00B7)));

    // Receive = choosing the current row again.
    b.requests.clear();
    b.window->soundnam()->setCurrentIndex(6);
    // Between choosing row 6 and triggering Receive, exactly one request {1, 6} is recorded.
    b.action("mnuPrgReceive")->trigger();
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{1, 6}}));
    QCOMPARE(b.session.CurrentChannel, 6);

    // The load's start-up neutral programs are addressed to the edit buffers, never to user memory.
    for (int ch = 0; ch < 16; ++ch) {
        // Channels 2 and 4 were replaced above, so only the others still hold what the load put
        // there.
        if (ch == 2 || ch == 4) continue;
        QCOMPARE(int(b.session.ChannelProgramDump[ch][5]), 0x02);
        // The header number is the channel index plus one: index 0 is addressed as 1, up to index
        // 15 as 16.
        QCOMPARE(int(b.session.ChannelProgramDump[ch][6]), ch + 1);
    }
}

void OxmainTest::effectPasteNeedsAnItem()
{
    Bench b;
    QMenu* menu = b.menu("mnuEffect");
    emit menu->aboutToShow();
    QVERIFY(!b.action("mnuFxPaste")->isEnabled());
    // Triggered while disabled it must leave EffectsDump untouched.
    b.action("mnuFxPaste")->trigger();  // nothing to paste: nothing happens
    QVERIFY(b.session.EffectsDump.empty());

    b.action("mnuFxCopy")->trigger();
    // Copy does not copy anything yet. It marks the mode and asks for the effects, and the
    // clipboard is filled when the answer arrives.
    QCOMPARE(b.session.ReceiveMode, receive_mode::EffectCopy);
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{3, 0}}));

    const SysexMessage fx = filledDump(kEffectsDumpLength, 0x08, 1);
    // The clipboard holds 85 leading bytes followed by the dump. The paste below must take only
    // what follows those bytes.
    b.session.EffectClipboard.assign(85, 0);
    b.session.EffectClipboard.insert(b.session.EffectClipboard.end(), fx.bytes().begin(), fx.bytes().end());
    emit menu->aboutToShow();
    QVERIFY(b.action("mnuFxPaste")->isEnabled());
    bool pasted = false;
    // A copy of the current hooks with only pasteEffectsDump replaced, so the send and request
    // hooks keep recording.
    auto link = b.commands.link();
    link.pasteEffectsDump = [&] { pasted = true; };
    b.commands.setLink(link);
    b.action("mnuFxPaste")->trigger();
    QVERIFY(pasted);
    // After the paste the session's effects dump equals the dump without its 85 leading bytes.
    QCOMPARE(b.session.EffectsDump, fx);
}

void OxmainTest::saveCommandsSetTheirFlagAndRequest()
{
    Bench b;
    auto* saveButton = b.window->findChild<QAction*>(QStringLiteral("Toolbar1_savefile"));
    // Save works without any registered window, unlike the entries in the next test.
    for (QAction* a : {b.action("mnuPrgSave"), b.action("mnuMixSave"), b.action("mnuFxSave"), saveButton})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

    b.session.CurrentChannel = 3;
    // With no row chosen yet, the request goes to channel 3.
    b.action("mnuPrgSave")->trigger();  // no row chosen: the current channel
    b.window->soundnam()->setCurrentIndex(9);
    b.action("mnuPrgSave")->trigger();
    b.action("mnuMixSave")->trigger();
    b.action("mnuFxSave")->trigger();
    QVERIFY(b.session.Pending.programSavePending);
    QVERIFY(b.session.Pending.mixSavePending);
    QVERIFY(b.session.Pending.effectsSavePending);
    QCOMPARE(b.session.CurrentChannel, 9);
    // The expected order is program for channel 3, program for row 9, then the mix and the
    // effects. Saving only asks for dumps and raises flags.
    QCOMPARE(b.requests, (std::vector<std::pair<int, int>>{{1, 3}, {1, 9}, {2, 0}, {3, 0}}));
    // Nothing is sent; saving never writes to the module directly.
    QVERIFY(b.sent.empty());
}

void OxmainTest::laterWindowsStayDisabledUntilRegistered()
{
    Bench b;
    // Entries whose windows are registered later. They must stay disabled so they cannot open a
    // window that does not exist.
    const char* later[] = {"mnuDumpAll", "mnuMixLoader", "mnuPatchView", "mnuOrganize", "mnuMixLib", "mnuPrgLib",
                           "mnuFxLib", "mnuMixWrite", "mnuMixLoad", "mnuPrgWrite", "mnuModulation",
                           "mnuEditSound_1", "mnuEditSound_4", "mnuSoundLib", "mnuFxEditor", "mnuFxWrite",
                           "mnuMidiSetup", "mnuGlobals", "mnuGenetics", "mnuPiano", "mnuJoystick",
                           "mnuControllers", "mnuDrumCal", "mnuPrgLoad", "mnuFxLoad",
                           "mnuPcJoystick", "mnuQS_3", "mnuQS_4"};
    for (const char* name : later) {
        QAction* a = b.action(name);
        QVERIFY2(a, name);
        QVERIFY2(!a->isEnabled(), name);
    }
    // Entries that work on the window and link alone.
    const char* ready[] = {"mnuExit", "mnuMixReceive", "mnuMixInit", "mnuPrgReceive", "mnuPrgInit",
                           "mnuFxCopy", "mnuLastCom", "mnuQS_2", "mnuShowTaskBar", "mnuMixSave", "mnuPrgSave", "mnuFxSave",
                           "mnuShowStatusBar", "mnuContents", "mnuAbout"};
    for (const char* name : ready) QVERIFY2(b.action(name)->isEnabled(), name);
    // A disabled entry still carries its shortcut.
    QCOMPARE(b.action("mnuDumpAll")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(b.action("mnuEditSound_2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    QCOMPARE(b.action("mnuSoundLib")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));

    // A registered window enables its entry and its toolbar button.
    int shown = 0;
    auto* button = b.window->findChild<QAction*>(QStringLiteral("Toolbar1_globalset"));
    QVERIFY(!button->isEnabled());
    // Registering a window enables both its menu entry and its toolbar button.
    b.window->registerWindow(window_key::Globals, [&] { ++shown; });
    QVERIFY(b.action("mnuGlobals")->isEnabled());
    QVERIFY(button->isEnabled());
    button->trigger();
    b.action("mnuGlobals")->trigger();
    // Both the button and the entry call the one registered function.
    QCOMPARE(shown, 2);

    // The librarian buttons follow their menu entries.
    auto* mixLibrary = b.window->findChild<QPushButton*>(QStringLiteral("SSCommandmx"));
    // The librarian push buttons follow the registration in the same way as the menu entries.
    QVERIFY(mixLibrary && !mixLibrary->isEnabled());
    int libraryShown = 0;
    b.window->registerWindow(window_key::MixLibrary, [&] { ++libraryShown; });
    QVERIFY(mixLibrary->isEnabled());
    mixLibrary->click();
    QCOMPARE(libraryShown, 1);

    // Toolbar and status bar toggles; no other way to hide the toolbar behind the entry's back.
    QVERIFY(!b.window->createPopupMenu());
    auto* bar = b.window->findChild<QWidget*>(QStringLiteral("Toolbar1"));
    auto* status = b.window->findChild<QWidget*>(QStringLiteral("statusB"));
    // A child is visible only while its window is, so the window must be shown before the toggles
    // can be checked.
    b.window->show();
    b.action("mnuShowTaskBar")->trigger();
    b.action("mnuShowStatusBar")->trigger();
    // One trigger of each entry hides its bar; a second trigger of the toolbar entry brings that
    // bar back, checked again.
    QVERIFY(!bar->isVisible());
    QVERIFY(!status->isVisible());
    QVERIFY(!b.action("mnuShowTaskBar")->isChecked());
    b.action("mnuShowTaskBar")->trigger();
    QVERIFY(bar->isVisible());
    QVERIFY(b.action("mnuShowTaskBar")->isChecked());
}

void OxmainTest::modelChoice()
{
    {
        // Same model: caption only, no message, and nothing received is thrown away.
        Bench b;
        // Choosing the model already in use twice, with data entered in between, shows that the
        // choice throws nothing away.
        b.window->mnuQS(2);
        b.commands.names().setUserProgramName(3, "My Lead");
        b.session.MixDump = filledDump(kMixDumpLength, opcode::MixDump, 100);
        b.window->mnuQS(2);
        // The stored name is the number in two digits, two spaces, then the name padded to ten
        // characters: "My Lead" plus three spaces.
        QCOMPARE(b.commands.names().programName(3, kUserBank), std::string("03  My Lead   "));
        QCOMPARE(b.session.MixDump, filledDump(kMixDumpLength, opcode::MixDump, 100));
        QVERIFY(b.messages.empty());
        QCOMPARE(b.window->windowTitle(), QStringLiteral("Orvolux Editor (Orvolux)"));
        QVERIFY(b.action("mnuQS_2")->isChecked());
        QVERIFY(!b.action("mnuQS_3")->isChecked());
    }
    // "3" is set back at start-up here, although mnuQS(3) below stores it: a choice made at run
    // time is kept, while a stored value that cannot run is replaced.
    for (const char* stored : {"0", "1", "", "3"}) {
        // A stored model the editor cannot run counts as the Orvolux at start-up, silently.
        Bench b;
        b.session.Settings.ModelChoice = stored;
        b.window->show();
        b.window->load();
        QVERIFY(b.messages.empty());
        // The unrunnable value is written back as "2" in the settings.
        QCOMPARE(b.session.Settings.ModelChoice, std::string("2"));
        QVERIFY(b.window->isVisible());
    }
    {
        // Another model: stored, message, the window closes.
        Bench b;
        b.window->show();
        // Switching to another model stores it, shows the restart message and closes the window.
        b.window->mnuQS(3);
        QCOMPARE(b.session.Settings.ModelChoice, std::string("3"));
        QCOMPARE(b.messages, (std::vector<QString>{QStringLiteral("OX Model Setting has changed.\r\nPlease restart ToneSmith")}));
        QVERIFY(!b.window->isVisible());
    }
}

void OxmainTest::escMinimisesAndKeysReachThePlayerOnce()
{
    Bench b;
    b.window->load();
    b.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.window.get()));
    // The player is built from the same session as the window; it takes the keys typed into the
    // window.
    KeyPlayer player(b.session);
    std::vector<std::array<int, 3>> played;
    // Every note is recorded as status, first data byte and second data byte instead of being
    // sent.
    player.setSender([&](int status, int d1, int d2) { played.push_back({status, d1, d2}); });
    // A MIDI note-on and the matching note-off for note 60, the form an X key press produces
    // below.
    const std::array<int, 3> on{0x90, 60, 100}, off{0x80, 60, 0};

    // A note key typed into the program-name box plays once and never reaches the box; a key
    // the player has no use for is swallowed as well.
    const int before = b.window->soundnam()->currentIndex();
    QTest::keyClick(b.window->soundnam(), Qt::Key_X);
    // G is swallowed without playing anything, so played holds only X's pair.
    QTest::keyClick(b.window->soundnam(), Qt::Key_G);
    QCOMPARE(played, (std::vector<std::array<int, 3>>{on, off}));
    // Neither key changed the box's row, so neither reached the box.
    QCOMPARE(b.window->soundnam()->currentIndex(), before);

    // Ctrl alone held: not for the player; Ctrl+Shift is.
    QTest::keyClick(b.window.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(played.size(), std::size_t(2));
    QTest::keyClick(b.window.get(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift+X plays the same pair again, bringing the count from 2 to 4.
    QCOMPARE(played.size(), std::size_t(4));

    QVERIFY(!b.window->isMinimized());
    QTest::keyClick(b.window.get(), Qt::Key_Escape);
    QVERIFY(b.window->windowState() & Qt::WindowMinimized);
    // Esc minimises the window and plays nothing.
    QCOMPARE(played.size(), std::size_t(4));
}

void OxmainTest::widthIsLimited()
{
    Bench b;
    b.window->show();
    const int limit = twips::toPx(MainWindow::kMaxWidthTwips);
    // Both resize and setGeometry are held to the limit.
    b.window->resize(limit + 300, 500);
    QCOMPARE(b.window->width(), limit);
    b.window->setGeometry(10, 10, limit + 50, 500);
    QCOMPARE(b.window->width(), limit);
}

void OxmainTest::placementAndSettingsWrittenOnClose()
{
    Bench b;
    QFile placement(QDir(b.dir.path()).filePath(QStringLiteral("oxw.ini")));
    // The placement file is written before load, so load reads it.
    placement.open(QIODevice::WriteOnly);
    // The figures are 15 times the pixels checked below: 600 gives top 40, 900 gives left 60 and
    // 6000 gives height 400.
    placement.write("[OX Settings]\r\n600\r\n900\r\n6000\r\n8000\r\n");
    placement.close();
    b.window->load();
    b.window->show();
    QCOMPARE(b.window->geometry().left(), 60);
    QCOMPARE(b.window->geometry().top(), 40);
    QCOMPARE(b.window->geometry().height(), 400);
    // Closing writes both files: the settings file and the placement file.
    b.window->close();
    QVERIFY(QFile::exists(QDir(b.dir.path()).filePath(QStringLiteral("tonesmith.ini"))));
    // The file was closed after writing, so it can be opened again to read what close wrote.
    QVERIFY(placement.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = placement.readAll().split('\n');
    QCOMPARE(lines.value(0).trimmed(), QByteArray("[OX Settings]"));
    QCOMPARE(lines.value(1).trimmed(), QByteArray("600"));
    // The window was not moved, so the stored top and left figures come back unchanged.
    QCOMPARE(lines.value(2).trimmed(), QByteArray("900"));
}

void OxmainTest::helpAndCompanions()
{
    // Bytes are written in upper-case hex without leading zeros and separated by commas, so 0x00
    // becomes "0" and 0x0E becomes "E". An empty input gives an empty string.
    QCOMPARE(CommaHex({0xF0, 0x00, 0x00, 0x0E, 0x0E, 0x10, 0x7F}), std::string("F0,0,0,E,E,10,7F"));
    QCOMPARE(CommaHex({}), std::string());

    Bench b;
    b.window->show();
    // Pushed straight into the record, so lastSent returns it without any command being run.
    b.sent.push_back(GlobalRequest());
    b.action("mnuLastCom")->trigger();
    auto* last = b.window->findChild<LastSysexWindow*>(QStringLiteral("LastCom"));
    QVERIFY(last && last->isVisible());
    QCOMPARE(last->commandText(), QStringLiteral("F0,0,0,E,E,B,F7"));
    // Esc hides the last-command window.
    QTest::keyClick(last, Qt::Key_Escape);
    QVERIFY(!last->isVisible());

    b.action("mnuContents")->trigger();
    auto* help = b.window->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Orvolux Simulator")));

    // Hidden so the check below sees a help window shown by the set-up window's F1.
    help->hide();

    // F1 in the MIDI set-up window opens the same help window.
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    session.Settings.ModelChoice = "2";
    // A MIDI system of its own with only the simulator.
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(1));
    MidiSetupWindow setup(session);
    std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, &setup));
    setup.show();
    QTest::keyClick(&setup, Qt::Key_F1);
    auto* shared = window->findChild<HelpWindow*>();
    QVERIFY(shared && shared->isVisible());
    // F1 from the set-up window reuses the main window's single help window instead of creating a
    // second one.
    QCOMPARE(window->findChildren<HelpWindow*>().size(), qsizetype(1));

    emit b.menu("mnuHelp")->aboutToShow();
    // The version entry gets its text when the help menu is about to show: three dot-separated
    // numbers after the prefix.
    QVERIFY(b.action("mnuVersion")->text().contains(QRegularExpression(QStringLiteral("^TONESMITH Ver\\. \\d+\\.\\d+\\.\\d+$"))));
}

void OxmainTest::f1OpensTheHelpAtTheWindowsSection_data()
{
    // The menu key that opens the window, and the window's objectName, which names its section.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("window");
    const std::pair<QString, const char*> rows[] = {
        {window_key::EditSound1, "SoundA"},       {window_key::Modulation, "smodul"},
        {window_key::EffectEditor, "fxf"},        {window_key::Globals, "Globals"},
        {window_key::ProgramLibrary, "LibProg"},  {window_key::MixLibrary, "LibMixes"},
        {window_key::EffectLibrary, "LibEff"},    {window_key::SoundLibrary, "LibSnd"},
        {window_key::Organize, "Organ"},          {window_key::PatchView, "printers"},
        {window_key::DumpAll, "DumpAll"},         {window_key::MixLoader, "MixQS"},
        {window_key::Genetics, "SndMut"},         {window_key::Piano, "piano"},
        {window_key::Joystick, "jsk"},            {window_key::Controllers, "sendCC"},
        {window_key::DrumCalibration, "DrmCal"},  {window_key::DmEditor, "DMedit"},
        {window_key::MidiMonitor, "MidiMonitor"}, {window_key::MidiSetup, "md"},
    };
    // Each row is named after the window's objectName, so a failure names the window.
    for (const auto& [key, window] : rows) QTest::newRow(window) << key << QString::fromLatin1(window);
}

void OxmainTest::f1OpensTheHelpAtTheWindowsSection()
{
    QFETCH(QString, key);
    QFETCH(QString, window);
    QTemporaryDir dir;
    Session session;
    session.ProgramFolder = dir.path();
    session.Settings.ModelChoice = "2";
    MidiSystem midi(session, MidiSystemOptions::simulatorOnly(1));
    MidiSetupWindow setup(session);
    // The set-up window is passed in so the MIDI set-up entry has a window to open.
    std::unique_ptr<MainWindow> main(BuildMainWindow(session, midi, &setup));
    main->setMessageWindow([](const QString&) {});
    main->show();
    QAction* entry = main->actionFor(key);
    // Enabled only when BuildMainWindow registered that window.
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == window && w->isVisible()) shown = w;
    QVERIFY2(shown, qPrintable(window + QStringLiteral(" did not open")));
    // F1 goes to the focused widget when there is one, which is where a user's key press would go.
    QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_F1);
    auto* help = main->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->browser()->source().fragment(), window);
    // Checked against the loaded document, so a fragment with no matching anchor in the page
    // fails.
    QVERIFY(HasAnchor(*help->browser()->document(), window));

    // F1 in the main window itself opens the contents.
    help->browser()->verticalScrollBar()->setValue(help->browser()->verticalScrollBar()->maximum());
    main->showHelp();
    QVERIFY(!help->browser()->source().hasFragment());
    QCOMPARE(help->browser()->verticalScrollBar()->value(), 0);
}

void OxmainTest::everyWindowHasAHelpSection()
{
    // Windows the table above cannot open from a menu: they still carry the key, so each needs
    // a section of its own name.
    const char* windows[] = {"md",       "SoundA",  "SoundB",  "SoundC",  "SoundD",   "envelp",   "envelf",
                             "envela",   "smodul",  "pointers", "sndsel", "selprgm",  "oxmix",    "MixGang",
                             "mixzon",   "zon",     "MixQS",   "fxf",     "CopyFX",   "Globals",  "Drum_MST",
                             "oxDrum",   "Dr_voice", "DrumG",  "DrmCal",  "LibProg",  "LibMixes", "LibEff",
                             "LibSnd",   "Organ",   "WinSeek", "printers", "writePRG", "writeMIX", "writeFX",
                             "DumpAll",  "OXTran",  "RecPss",  "SndMut",  "piano",    "jsk",      "sendCC",
                             "Troubl",   "MidiMonitor", "DMedit", "Trig"};
    // A help window on its own, with no main window.
    HelpWindow help;
    for (const char* w : windows) {
        // The first argument is left empty. Only the window name chooses the section.
        help.showSection(QString(), QString::fromLatin1(w));
        QCOMPARE(help.browser()->source().fragment(), QString::fromLatin1(w));
    }
    // A window the pages do not know gets the contents.
    help.showSection(QString(), QStringLiteral("NoSuchWindow"));
    // An unknown name leaves the source without a fragment, so the contents page shows.
    QVERIFY(!help.browser()->source().hasFragment());
}

void OxmainTest::helpListsThePlayersKeys()
{
    HelpWindow help;
    help.showSection(QString(), QStringLiteral("playerkeys"));
    const QString page = help.browser()->toPlainText();
    // The marker is replaced by the generated list, so it must not appear in the page.
    QVERIFY(!page.contains(QLatin1String(kPlayerKeysMark)));
    const std::vector<PlayerKeyLine> lines = PlayerKeyLines();
    QVERIFY(lines.size() > 5);
    for (const PlayerKeyLine& line : lines) {
        // Each line's keys and its description must both appear in the page.
        QVERIFY2(page.contains(line.keys), qPrintable(line.keys));
        QVERIFY2(page.contains(line.does), qPrintable(line.does));
    }
}

// QTEST_MAIN supplies main with a QApplication, which the widgets here require.
QTEST_MAIN(OxmainTest)
#include "main_window_test.moc"
