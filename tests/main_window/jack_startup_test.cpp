// The editor as a user with a MIDI interface meets it, over JACK: tonesmith-sim runs as its own
// process and stands in for the module. A first start, the user's port choice, the module going
// away mid-session and coming back.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../shell/ui_driver.h"
#include "codec/mix_layout.h"
#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "shell/splash_window.h"
#include "shell/startup.h"
#include "simulator/module_simulator.h"

using namespace tonesmith;
using tonesmith::test::clickWhenShown;

namespace {

constexpr int kSeed = 5;

// tonesmith-sim under a name of this run's own, so parallel runs never meet.
class SimulatorProcess {
public:
    explicit SimulatorProcess(QString name) : name_(std::move(name)) {}
    ~SimulatorProcess() { stop(); }
    bool start()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(TONESMITH_SIM_PATH),
                       {"--seed", QString::number(kSeed), "--pacing", "--name", name_});
        if (!process_.waitForStarted()) return false;
        QByteArray out;
        for (int i = 0; i < 300 && !out.contains("ready"); ++i) {
            process_.waitForReadyRead(100);
            out += process_.readAllStandardOutput();
            if (process_.state() == QProcess::NotRunning) return false;
        }
        return out.contains("ready");
    }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        process_.waitForFinished(30000);
    }
    QString portSuffix(const char* direction) const { return QStringLiteral(":") + name_ + QLatin1Char(' ') + direction; }

private:
    QString name_;
    QProcess process_;
};

int rowEndingWith(QComboBox* list, const QString& suffix)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).endsWith(suffix)) return i;
    return -1;
}

}  // namespace

class JackStartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartThenTheModuleGoesAndComesBack();
};

void JackStartupTest::firstStartThenTheModuleGoesAndComesBack()
{
    if (!qEnvironmentVariableIsSet("TONESMITH_JACK")) QSKIP("TONESMITH_JACK not set: no JACK server for this test");
    SimulatorProcess sim(QStringLiteral("Orvolux Simulator %1").arg(QCoreApplication::applicationPid()));
    QVERIFY(sim.start());
    const QString jackMix = QString::fromStdString(PeekMixName(ModuleSimulator(kSeed).editMix()));

    QTemporaryDir dir;
    StartUpHooks hooks;
    hooks.loadMainWindow = LoadMainWindow;
    StartUpOptions options;
    options.singleInstanceCheck = false;
    Editor editor({"tonesmith", "--data-dir", dir.path()}, hooks, options);
    QSignalSpy started(&editor, &Editor::started);
    auto model = clickWhenShown("QmodCh", "Command1_2");
    QVERIFY(editor.StartUp());
    QVERIFY(started.wait(10000));
    QVERIFY(model->shown);

    // A first start beside a running module: the editor opens on the built-in simulator and
    // shows the set-up window with the module's ports listed.
    auto* window = qobject_cast<MainWindow*>(editor.mainWindow());
    QVERIFY(window && window->isVisible());
    MidiSetupWindow* setup = editor.setupWindow();
    QVERIFY(setup->isVisible());
    const int out = rowEndingWith(setup->cbo(0), sim.portSuffix("in"));
    const int in = rowEndingWith(setup->cbi(1), sim.portSuffix("out"));
    QVERIFY2(out >= 0 && in >= 0, "tonesmith-sim's ports are not listed");

    // The user picks the module's ports and presses Start: the load runs against it.
    auto* mixnam = window->findChild<QLabel*>("mixnam");
    mixnam->clear();
    setup->cbo(0)->setCurrentIndex(out);
    setup->cbi(1)->setCurrentIndex(in);
    QTest::mouseClick(setup->startButton(), Qt::LeftButton);
    QVERIFY(editor.session().Link->ready());
    auto receiveMix = window->findChild<QAction*>("mnuMixReceive");
    // JACK drops the events of a cycle an overloaded server overran; asking again is what a user does.
    auto showsJackMix = [&] { return mixnam->text() == jackMix; };
    for (int attempt = 0; attempt < 5 && !showsJackMix(); ++attempt) {
        if (attempt > 0) receiveMix->trigger();
        static_cast<void>(QTest::qWaitFor(showsJackMix, 6000));  // checked after the loop
    }
    QCOMPARE(mixnam->text(), jackMix);

    // The module goes away: the next request ends with a message, not silence.
    sim.stop();
    editor.session().Link->setChainTimeout(1500);
    mixnam->clear();
    receiveMix->trigger();
    // (An answer JACK dropped earlier may be named with it.)
    QTRY_VERIFY_WITH_TIMEOUT(window->statusText(2).startsWith(" No answer from the module: ") &&
                                 window->statusText(2).endsWith("Current Mix not received!"),
                             20000);
    QVERIFY(mixnam->text().isEmpty());

    // Back again, and Start: the editor reloads from it.
    QVERIFY(sim.start());
    for (int attempt = 0; attempt < 5 && !showsJackMix(); ++attempt) {
        QTest::mouseClick(setup->startButton(), Qt::LeftButton);
        static_cast<void>(QTest::qWaitFor(showsJackMix, 6000));  // checked after the loop
    }
    QCOMPARE(mixnam->text(), jackMix);
    QVERIFY(window->isVisible());
    editor.Shutdown();
}

QTEST_MAIN(JackStartupTest)
#include "jack_startup_test.moc"
