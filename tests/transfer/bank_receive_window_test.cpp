// The bank receive's progress window, driven by its buttons against the in-process simulator.

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "main_window/main_window.h"
#include "shell/main_window_factory.h"
#include "transfer/bank_receive_window.h"
#include "transfer/bank_rig.h"
#include "widgets/message_windows.h"
#include "widgets/panel_label.h"

using namespace tonesmith;

namespace {

// The window is declared in the derived struct, so it is built after BankRig has made the session
// and banks it is given. Controls are found by object name, and the status is read trimmed.
struct WindowRig : test::BankRig {
    BankReceiveWindow window{session, *banks};
    template <class T>
    T* find(const char* name) { return window.findChild<T*>(QString::fromLatin1(name)); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString status() { return find<widgets::PanelLabel>("StaText")->text().trimmed(); }
};

// Falls back to the system temporary folder when TONESMITH_SHOTS is unset, so these pictures are
// always written; the folder is created if needed.
QString shotPath(const QString& name)
{
    const QString dir = qEnvironmentVariable("TONESMITH_SHOTS", QDir::tempPath());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

}  // namespace

// A Qt Test class: each private slot runs as one test, and the _data slot supplies rows to the
// slot of the same name.
class RecPssTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAndNames()
    {
        WindowRig rig;
        QCOMPARE(rig.window.objectName(), QStringLiteral("RecPss"));
        QVERIFY(rig.window.windowFlags().testFlag(Qt::FramelessWindowHint));  // no caption
        QVERIFY(rig.find<QProgressBar>("pbar"));
        QVERIFY(rig.find<widgets::PanelLabel>("StaText"));
        QCOMPARE(rig.find<QPushButton>("SStart")->text(), QStringLiteral("Start"));
        QCOMPARE(rig.find<QPushButton>("SSCommand1")->text(), QStringLiteral("Cancel"));
    }

    // The kind is carried as an int, 0 to 2, and cast to BankKind. The progress maximum is the
    // slot count minus one: 127 for programs and effects, 99 for mixes.
    void eachLibraryTagReceivesItsBank_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("libraryText");
        QTest::newRow("PRlib") << BankReceiveWindow::kProgramLibrary << 0 << 127 << "USER PROGRAM Data Received...";
        QTest::newRow("MXlib") << BankReceiveWindow::kMixLibrary << 1 << 99 << "USER MIX Data Received...";
        QTest::newRow("FXlib") << BankReceiveWindow::kEffectLibrary << 2 << 127 << "USER FX Data Received...";
    }
    // Start turns a library receive on and clears the kept-window flag; the button stays disabled
    // while the bank arrives, and the window hides once the library is told.
    void eachLibraryTagReceivesItsBank()
    {
        QFETCH(QString, tag);
        QFETCH(int, kind);
        QFETCH(int, maximum);
        QFETCH(QString, libraryText);
        WindowRig rig;
        rig.banks->KeepProgressWindow = true;  // "Start" clears it
        QSignalSpy library(rig.banks.get(), &UserBanks::libraryBankReceived);
        rig.window.open(tag);
        QVERIFY(rig.window.isVisible());
        QVERIFY(!rig.window.isModal());
        rig.click("SStart");
        QVERIFY(rig.banks->receiving());
        QVERIFY(rig.banks->BankReceiveFromLibrary);
        QVERIFY(!rig.banks->KeepProgressWindow);
        QCOMPARE(rig.find<QProgressBar>("pbar")->maximum(), maximum);
        QVERIFY(!rig.find<QPushButton>("SStart")->isEnabled());
        QVERIFY(rig.run());
        QCOMPARE(library.count(), 1);
        QCOMPARE(library[0][0].value<BankKind>(), static_cast<BankKind>(kind));
        QCOMPARE(library[0][1].toString(), libraryText);
        QVERIFY(!rig.window.isVisible());
        QCOMPARE(rig.file(static_cast<BankKind>(kind)), rig.simBank(static_cast<BankKind>(kind)));
    }

    // Opening for a dump-all runs the window modally, so open() returns only after the zero-delay
    // timer has run inside it, noted the modal widget and pressed Cancel. setTag and show() then
    // reopen it without blocking for the rest of the test.
    void dumpAllKeepsTheWindowAndReportsTheStep()
    {
        WindowRig rig;
        QSignalSpy step(rig.banks.get(), &UserBanks::dumpAllStepDone);
        // The dump-all window opens it modally.
        bool modal = false;
        QTimer::singleShot(0, &rig.window, [&] {
            modal = QApplication::activeModalWidget() == &rig.window;
            rig.click("SSCommand1");
        });
        rig.window.open(BankReceiveWindow::kDumpAll);
        QVERIFY(modal);
        QVERIFY(!rig.window.isVisible());

        rig.window.setTag(BankReceiveWindow::kDumpAll);
        rig.window.show();
        rig.click("SStart");
        // Start begins the dump-all at step 1, the program bank, keeps the window, and is not a
        // library receive.
        QCOMPARE(rig.banks->DumpAllStep, 1);
        QVERIFY(rig.banks->KeepProgressWindow);
        QVERIFY(!rig.banks->BankReceiveFromLibrary);
        QVERIFY(rig.run());
        QCOMPARE(step.count(), 1);
        QCOMPARE(step[0][0].toInt(), 1);
        QVERIFY2(rig.window.isVisible(), "stays open for the next bank");
        // Between banks the bar is reset to 0 and Start stays disabled for the next step.
        QCOMPARE(rig.find<QProgressBar>("pbar")->value(), 0);
        QVERIFY2(!rig.find<QPushButton>("SStart")->isEnabled(), "the dump-all runs on");
        QCOMPARE(rig.file(BankKind::Programs), rig.simBank(BankKind::Programs));
    }

    // Start with an unknown tag sends nothing and leaves ReceiveMode at 0.
    void anUnknownTagDoesNothing()
    {
        WindowRig rig;
        rig.window.open(QStringLiteral("Other"));
        rig.click("SStart");
        QVERIFY(!rig.banks->receiving());
        QVERIFY(rig.requests.empty());
        QCOMPARE(rig.session.ReceiveMode, 0);
    }

    // The first Cancel stops the receive but keeps the window, with Start enabled again and no mix
    // cache written; a second Cancel closes it.
    void cancelMidwayNamesTheMissingSlotsAndASecondCancelCloses()
    {
        WindowRig rig;
        rig.window.open(BankReceiveWindow::kMixLibrary);
        rig.click("SStart");
        connect(&rig.banks->chain(), &RequestChain::slotFilled, &rig.window, [&rig](int slot) {
            // Slot 30 counts from zero, so slots 1..31 are filled and the status names 32..100 as
            // missing.
            if (slot == 30) {
                rig.window.grab().save(shotPath(QStringLiteral("recpss-mid-receive.png")));
                rig.click("SSCommand1");
            }
        });
        QVERIFY(rig.run());
        QCOMPARE(rig.status(), QStringLiteral("User Mixes 32..100 not received"));
        QVERIFY(rig.window.isVisible());
        QVERIFY(rig.find<QPushButton>("SStart")->isEnabled());
        rig.window.grab().save(shotPath(QStringLiteral("recpss-cancelled.png")));
        QVERIFY(!QFile::exists(rig.banks->cachePath(BankKind::Mixes)));
        rig.click("SSCommand1");
        QVERIFY(!rig.window.isVisible());
        QCOMPARE(rig.session.ReceiveMode, 0);
    }

    void statusShowsTheSlotArriving()
    {
        WindowRig rig;
        rig.window.open(BankReceiveWindow::kProgramLibrary);
        rig.click("SStart");
        // Pumps events and fires any paced send until three slots are filled, stopping after 40
        // turns at most.
        for (int i = 0; i < 40 && rig.banks->chain().filledCount() < 3; ++i) {
            QCoreApplication::processEvents();
            if (rig.link().TimerMM().isActive()) rig.link().FirePacedSend();
        }
        QVERIFY(rig.status().startsWith(QStringLiteral("Received User Program : 3  ")));
        // The third slot is index 2: the status names it 3, while the bar holds the index.
        QCOMPARE(rig.find<QProgressBar>("pbar")->value(), 2);
        rig.click("SSCommand1");
        QCOMPARE(rig.status(), QStringLiteral("User Programs 4..128 not received"));
    }

    // The editor as it starts: the program cache is read at load, the user names reach the mix
    // strip, and the retry question is the shared QuestionWindow.
    void theMainWindowLoadsTheCacheAndAsksWithMsbo()
    {
        // Its own session and MIDI system on simulator seed 7, not a BankRig, since the main
        // window builds the user banks itself.
        QTemporaryDir dir;
        Session session;
        session.ProgramFolder = dir.path();
        session.Settings.ModelChoice = "2";
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        MidiSystem midi(session, MidiSystemOptions::simulatorOnly(7));
        midi.link().OpenPorts();
        // Written before the window is built so that load() finds it. Slot 5 must then be bytes
        // 2040..2448 of the file (5 × 408 to 6 × 408).
        const QByteArray cache = test::MadeBank(0x00, 128, 408, 0x21);
        {
            QFile f(dir.filePath(kProgramCacheName));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(cache);
        }
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        // Messages go to a callback that drops them.
        window->setMessageWindow([](const QString&) {});
        window->load();
        QVERIFY(session.Banks);
        QCOMPARE(session.UserProgramBank[5].bytes(), std::vector<std::uint8_t>(cache.begin() + 5 * 408, cache.begin() + 6 * 408));

        // Every request is dropped and the answer time-out is 1. A 1 ms poll catches the question
        // box while it is the active modal widget, keeps its text and answers it.
        SimulatorFaults faults;
        faults.dropRate = 1.0;
        midi.simulator().setFaults(faults);
        session.Banks->chain().setAnswerTimeout(1);
        QString question;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QuestionWindow*>(QApplication::activeModalWidget());
            if (!box) return;
            question = box->label()->text();
            QTest::mouseClick(box->pairButton(0), Qt::LeftButton);  // "Cancel"
        });
        poll.start(1);
        QSignalSpy stopped(session.Banks, &UserBanks::receiveStopped);
        QVERIFY(session.Banks->ReceiveMixBank());
        QVERIFY(stopped.wait(30000));  // a bound only
        // The question counts slots from 0, while the stop message names the whole bank from 1.
        QCOMPARE(question, QStringLiteral("Mix No. 0 not received - Try again?"));
        QCOMPARE(session.ReceiveMode, 0);
        QCOMPARE(stopped[0][1].toString(), QStringLiteral("User Mixes 1..100 not received"));
        QVERIFY(!QFile::exists(dir.filePath(kMixCacheName)));
        // load() set session.Banks, and destroying the window clears it again.
        window.reset();
        QVERIFY(!session.Banks);
    }
};

// QTEST_MAIN makes the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(RecPssTest)
#include "bank_receive_window_test.moc"
