// The mix loader window against the simulated module: Get with its progress and Cancel, the
// controls it fills, the destination block, MixCap's limits, drops, the close rule and the question
// before a Write.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <functional>

#include "codec/mix_layout.h"
#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "main_window/main_window.h"
#include "main_window/mix_loader_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/simulator_backend.h"
#include "session/display_name.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "support/simulator_rig.h"
#include "transfer/mix_loader.h"
#include "widgets/message_windows.h"
#include "widgets/unsaved_changes.h"

using namespace tonesmith;

namespace {

// Test fixture: a simulator rig with a `MixLoaderWindow` whose three callbacks are replaced by
// recorders. Main-window refreshes are counted, shown messages are collected, and save questions
// are logged and answered from a queue, so no real dialog ever opens.
struct Rig : test::SimulatorRig {
    Session& s = session;
    PresetNames names;
    std::unique_ptr<MixLoaderWindow> window;
    int refreshes = 0;
    QStringList messages;
    QList<SaveChoice> saveAnswers; // none left: "Discard"
    QStringList saveQuestions;
    Rig()
    {
        start(7);
        window = std::make_unique<MixLoaderWindow>(s, nullptr, names);
        window->refreshMainWindow = [this] { ++refreshes; };
        window->showMessage = [this](const QString& m) { messages << m; };
        // Each question is logged, then answered with the next queued `saveAnswers` entry; a test
        // that queues nothing gets Discard every time.
        window->askSave = [this](const QString& text) {
            saveQuestions << text;
            return saveAnswers.isEmpty() ? SaveChoice::Discard : saveAnswers.takeFirst();
        };
    }
    // Looks a control up by object name among the window's children; Qt returns null when no child
    // has that name.
    template<class T> T* find(const QString& name) { return window->findChild<T*>(name); }
    void click(const QString& name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    // Polls the loader's busy flag until a Get or Write has finished; `qWaitFor` returns false
    // once `ms` runs out, which is why callers wrap this in `QVERIFY`.
    bool idle(int ms = 30000)
    {
        return QTest::qWaitFor([this] { return !window->loader().busy(); }, ms);
    }
};

} // namespace

class MixQsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs a paced Get so it can be watched part-way, then closes and reopens the window, then
    // runs a Get that is cancelled part-way.
    void getFillsTheWindowBehindProgressAndCancel()
    {
        Rig rig;
        rig.sim().setPacing(true); // real wire time, so the window can be seen mid-way
        rig.window->open();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        QVERIFY(!rig.find<QPushButton>("SSCommand5")->isEnabled());
        QVERIFY(!rig.find<QPushButton>("SSCommand4")->isEnabled());
        QVERIFY(!rig.find<QProgressBar>("LoaderProgress")->isVisible());
        rig.click("SSCommand1");
        auto* progress = rig.find<QProgressBar>("LoaderProgress");
        QVERIFY(QTest::qWaitFor([&] { return progress->value() >= 6; }, 30000));
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->maximum(), 18);
        QVERIFY(rig.find<QPushButton>("LoaderCancel")->isVisible());
        // While the Get runs, Get, Load, Write and the fourth command are all disabled, so no
        // second transfer can start over it.
        for (const char* name : {"SSCommand1", "SSCommand2", "SSCommand5", "SSCommand4"})
            QVERIFY2(!rig.find<QPushButton>(name)->isEnabled(), name);
        test::SaveShot(rig.window.get(), QStringLiteral("mixqs-during-get.png"));
        QVERIFY(rig.idle());
        QCOMPARE(rig.find<QLabel>("Stat")->text(), QStringLiteral(" Mix, Programs and Effect Received!"));
        QVERIFY(!progress->isVisible());
        QVERIFY(rig.find<QPushButton>("SSCommand5")->isEnabled());
        QVERIFY(rig.find<QPushButton>("SSCommand4")->isEnabled());
        // Slot labels count from 0 and the simulator's edit programs from 1, so label `SSp_i`
        // shows program `i + 1`'s display name with one trailing space.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(rig.find<QLabel>(QStringLiteral("SSp_%1").arg(i))->text(),
                DisplayName(PeekProgramName(rig.sim().editProgram(i + 1))) + QLatin1Char(' '));
        MixData mix;
        QVERIFY(UnpackMix(rig.sim().editMix(), mix));
        QCOMPARE(rig.find<QComboBox>("fschan")->currentIndex(), int(mix.MixFxChannel));
        // The edit's text is padded to ten characters before the comparison, so it matches the
        // mix's display name even when the edit holds fewer characters.
        QCOMPARE(
            rig.find<QLineEdit>("MixCap")->text().leftJustified(10), DisplayName(PeekMixName(rig.sim().editMix())));
        test::SaveShot(rig.window.get(), QStringLiteral("mixqs-after-get.png"));

        // Closing hides the window and, after a Get, refreshes the main window once.
        rig.click("SSCommand9");
        QVERIFY(!rig.window->isVisible());
        QCOMPARE(rig.refreshes, 1);
        rig.window->open();
        rig.window->close();
        QCOMPARE(rig.refreshes, 1);

        // Cancel mid-way: what is missing, and nothing to save.
        rig.window->open();
        rig.click("SSCommand1");
        QVERIFY(QTest::qWaitFor([&] { return progress->value() >= 3; }, 30000));
        // Cancel takes effect within the click: `busy()` is checked at once, with no wait.
        rig.click("LoaderCancel");
        QVERIFY(!rig.window->loader().busy());
        QVERIFY(rig.find<QLabel>("Stat")->text().startsWith(QStringLiteral(" Cancelled. Not received: Programs Chn ")));
        QVERIFY(!rig.find<QPushButton>("SSCommand5")->isEnabled());
        // A cancelled Get also clears the session's receive mode.
        QCOMPARE(rig.s.ReceiveMode, 0);
    }

    // Walks one received bundle through every choice of the save question: Cancel, a Save whose
    // file dialog is cancelled, a real Save, and Discard.
    void aReceivedBundleIsAskedAboutBeforeItIsLost()
    {
        Rig rig;
        rig.window->open();
        rig.click("SSCommand1");
        QVERIFY(rig.idle());
        QVERIFY(rig.window->hasUnsavedChanges());
        const QString question = "Save changes to " + rig.window->loader().name.trimmed() + "?";
        // Snapshot of the received bytes, used to prove that the Cancel round leaves the bundle
        // untouched.
        const std::vector<std::uint8_t> received = rig.window->loader().saveBytes();
        QStringList dialogs;
        QString answer;
        // The file dialog is replaced too: each request's title is logged and `answer` is
        // returned, so while `answer` is empty every dialog behaves as cancelled.
        rig.window->loader().chooseFile = [&](const FileDialogRequest& request) {
            dialogs << request.title;
            return answer;
        };

        // "Cancel": the window stays, and neither "Load" nor "Get" starts.
        rig.saveAnswers = {SaveChoice::Cancel, SaveChoice::Cancel, SaveChoice::Cancel, SaveChoice::Cancel};
        rig.window->close();
        QVERIFY(rig.window->isVisible());
        rig.click("SSCommand2");
        rig.click("SSCommand1");
        QVERIFY(!rig.window->loader().busy());
        QVERIFY(dialogs.isEmpty());
        // With Cancel as the answer, settling all unsaved work reports failure.
        QVERIFY(!SettleAllUnsavedWork());
        QCOMPARE(rig.saveQuestions, QStringList(4, question));
        QCOMPARE(rig.window->loader().saveBytes(), received);

        // "Save" whose dialog is cancelled is a "Cancel" too.
        rig.saveAnswers = {SaveChoice::Save};
        rig.window->close();
        QVERIFY(rig.window->isVisible());
        // Save opens exactly one file dialog; its empty answer leaves the bundle unsaved and the
        // window open.
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(rig.window->hasUnsavedChanges());

        // "Save": the file holds the bundle and the window closes.
        const QString path = rig.dir.filePath(QStringLiteral("kept.qmp"));
        answer = path;
        rig.saveAnswers = {SaveChoice::Save};
        rig.window->close();
        QVERIFY(!rig.window->isVisible());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file holds 6777 bytes, the same size the truncated-drop test in
        // `dropsLoadTheFirstFileAndRefuseOthers` checks against.
        QCOMPARE(saved.size(), qint64(6777));
        QVERIFY(!rig.window->hasUnsavedChanges());

        // Received again, "Discard" lets "Load" replace it.
        rig.window->open();
        rig.click("SSCommand1");
        QVERIFY(rig.idle());
        rig.saveAnswers = {SaveChoice::Discard};
        rig.click("SSCommand2");
        QCOMPARE(rig.window->loader().bundleFile(), path);
        QVERIFY(!rig.window->hasUnsavedChanges());
        QCOMPARE(rig.saveQuestions.size(), 7);
    }

    // Covers the sixteen destination labels, the program list, the scroll bar, the include boxes,
    // the effect channel and the mix name's input limits.
    void destinationBlockAndName()
    {
        Rig rig;
        rig.window->open();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        auto* list = rig.find<QListWidget>("prglist");
        QCOMPARE(list->count(), 128);
        QCOMPARE(rig.find<QComboBox>("Combo1")->count(), 100);
        auto* des2 = rig.find<QLabel>("Des_2");
        QCOMPARE(des2->text(), list->item(2)->text());
        // The click lands near the label's right edge; it selects row 2 and marks only that label
        // red.
        QTest::mouseClick(des2, Qt::LeftButton, {}, QPoint(des2->width() - 8, des2->height() / 2));
        QCOMPARE(rig.window->selectedRow(), 2);
        QVERIFY(des2->styleSheet().contains(QStringLiteral("red")));
        QVERIFY(!rig.find<QLabel>("Des_0")->styleSheet().contains(QStringLiteral("red")));
        list->scrollToItem(list->item(40));
        // With row 2 selected, clicking list entry 40 assigns program 40 to row 2's destination.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(40)).center());
        QCOMPARE(des2->text(), list->item(40)->text());
        QCOMPARE(rig.window->loader().destination[2], 40);
        // The scroll bar's end assigns 112..127 and drops the choice.
        rig.find<QScrollBar>("VScroll1")->setValue(112);
        // Row `i` gets scroll value plus `i`: row 2 gets 112 + 2 = 114 and row 15 gets 112 + 15 =
        // 127.
        QCOMPARE(rig.window->loader().destination[2], 114);
        QCOMPARE(rig.find<QLabel>("Des_15")->text(), list->item(127)->text());
        // Unticking the fourth row's box clears `included[3]`.
        rig.find<QCheckBox>("Check1_3")->click();
        QVERIFY(!rig.window->loader().included[3]);
        rig.find<QComboBox>("fschan")->setCurrentIndex(5);
        // `setCurrentIndex` does not emit `activated`, so the test emits it by hand; only then
        // does the loader's `fxChannel` change.
        emit rig.find<QComboBox>("fschan")->activated(5);
        QCOMPARE(rig.window->loader().fxChannel, 5);
        // MixCap: ten characters of codes 32..127.
        auto* cap = rig.find<QLineEdit>("MixCap");
        cap->clear();
        QTest::keyClicks(cap, QStringLiteral("Grand "));
        // An é typed between the two words is not kept. "Grand " is 6 characters and "Pian" brings
        // the total to the 10-character cap, so "o Set" is refused.
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
        QCoreApplication::sendEvent(cap, &accented);
        QTest::keyClicks(cap, QStringLiteral("Piano Set"));
        QCOMPARE(cap->text(), QStringLiteral("Grand Pian"));
        QCOMPARE(rig.window->loader().name, QStringLiteral("Grand Pian"));
    }

    // A second rig receives drops of bundles saved from the first, since the loader window must
    // start empty to show what a drop loads.
    void dropsLoadTheFirstFileAndRefuseOthers()
    {
        Rig rig;
        rig.window->open();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.click("SSCommand1");
        QVERIFY(rig.idle());
        const QString path = rig.dir.filePath(QStringLiteral("drop.qmp"));
        QVERIFY(rig.window->loader().saveTo(path));
        Rig other;
        other.window->open();
        auto drop = [&](const QString& file) {
            QMimeData data;
            // Every drop carries two URLs, the file under test first; only the first one is
            // expected to be loaded.
            data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(rig.dir.filePath("second.qmp"))});
            QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
            // Straight to the window's handler: the offscreen platform runs no drag.
            static_cast<QObject*>(other.window.get())->event(&event);
        };
        // A file it cannot take is said, path first, and changes nothing.
        const QString missing = rig.dir.filePath(QStringLiteral("missing.qmp"));
        drop(missing);
        // A failed drop leaves the loader not ready and posts exactly one message.
        QVERIFY(!other.window->loader().ready());
        QCOMPARE(other.messages.size(), 1);
        QVERIFY2(other.messages[0].startsWith(QDir::toNativeSeparators(missing) + "\r\ncannot be read"),
            qPrintable(other.messages[0]));
        drop(path);
        QVERIFY(other.window->loader().ready());
        QVERIFY(other.find<QPushButton>("SSCommand4")->isEnabled());
        QCOMPARE(other.find<QLabel>("SSp_0")->text(), rig.find<QLabel>("SSp_0")->text());
        QCOMPARE(other.find<QLineEdit>("MixCap")->text(), rig.find<QLineEdit>("MixCap")->text());
        QFile whole(path);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const QString truncated = rig.dir.filePath(QStringLiteral("truncated.qmp"));
        QFile cut(truncated);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Cutting the last byte leaves 6776 of the 6777 bytes, which the message below reports.
        cut.write(bytes.left(bytes.size() - 1));
        cut.close();
        const QString slot0 = other.find<QLabel>("SSp_0")->text();
        drop(truncated);
        QCOMPARE(other.messages.size(), 2);
        QCOMPARE(other.messages[1], QDir::toNativeSeparators(truncated) + "\r\nis no mix bundle: 6776 bytes, not 6777");
        // The refused file leaves the previously dropped bundle loaded, and slot 0 shows the same
        // name as before.
        QVERIFY(other.window->loader().ready());
        QCOMPARE(other.find<QLabel>("SSp_0")->text(), slot0);
        // `PRE_LOAD_ALL` accepts a path wrapped in double quotes.
        QVERIFY(other.window->PRE_LOAD_ALL(QLatin1Char('"') + path + QLatin1Char('"')));
    }

    // Sets a destination, leaves channel 5 out, then answers the Write question first with Enter
    // (Cancel) and then with a click on OK.
    void writeAsksOnceNamingWhatItOverwritesWithCancelTheDefault()
    {
        Rig rig;
        rig.window->open();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        rig.click("SSCommand1");
        QVERIFY(rig.idle());
        // Scroll value 17 places the sixteen rows on User Programs 17..32. With row 4 left out (17
        // + 4 = 21), the question lists 17..20 and 22..32.
        rig.find<QScrollBar>("VScroll1")->setValue(17);
        rig.find<QComboBox>("Combo1")->setCurrentIndex(12);
        rig.find<QCheckBox>("Check1_4")->click(); // channel 5's program stays out
        const int fx = rig.window->loader().fxChannel;
        const SysexMessage userProgram = rig.sim().userProgram(17);
        const SysexMessage userMix = rig.sim().userMix(12);
        std::vector<SysexMessage> sent;
        // Every SysEx message sent to the module is recorded and still forwarded to the simulator,
        // so an empty list proves the Cancel sent nothing.
        rig.midi->simulatorBackend().setModuleSink([&](const std::vector<std::uint8_t>& bytes) {
            for (const SysexMessage& m : SplitSysex(bytes))
                sent.push_back(m);
            rig.sim().receive(bytes);
        });

        // Each Write asks; the answer is a key or a click, as a person gives it.
        QString asked;
        bool cancelIsDefault = false;
        std::function<void(OkCancelWindow*)> answer;
        // The question is modal and the click does not return while it is up, so a 1 ms timer
        // watches for the active modal window. When it finds one it stops, records the label and
        // which button is default, and then answers.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<OkCancelWindow*>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            asked = box->label()->text();
            cancelIsDefault = box->cancelButton()->isDefault() && !box->okButton()->isDefault();
            answer(box);
        });
        answer = [](OkCancelWindow* box) { QTest::keyClick(box, Qt::Key_Return); };
        poll.start(1);
        rig.click("SSCommand4");
        QCOMPARE(asked,
            QStringLiteral("Overwrite User Mix 12, User Programs 17..20, 22..32 and User Effect %1?").arg(17 + fx));
        QVERIFY(cancelIsDefault);
        QVERIFY(!rig.window->loader().busy());
        // A short wait lets anything sent late reach `sent` before it is checked.
        QTest::qWait(50);
        QVERIFY2(sent.empty(), "Enter took the default: Cancel");
        QCOMPARE(rig.sim().userProgram(17), userProgram);
        QCOMPARE(rig.sim().userMix(12), userMix);

        answer = [](OkCancelWindow* box) { QTest::mouseClick(box->okButton(), Qt::LeftButton); };
        poll.start(1);
        rig.click("SSCommand4");
        QVERIFY(rig.idle());
        // 17 items were written: 4 + 11 = 15 programs, plus the mix and the effect.
        QCOMPARE(rig.window->loader().writtenItems().size(), 17);
        QVERIFY(rig.sim().userMix(12) != userMix);
        // The lists name the written locations at once.
        QCOMPARE(rig.find<QListWidget>("prglist")->item(17)->text(),
            DisplayName(PresetEntry(17, PeekProgramName(rig.sim().userProgram(17)))));
    }

    // A bundle saved by one rig is handed to a second rig's main window through its file-request
    // signal, then the window is opened through the main window's menu entry.
    void theMainWindowOpensItAndHandsItCommandLineBundles()
    {
        Rig rig;
        // The Get runs without the loader window ever being opened.
        rig.click("SSCommand1");
        QVERIFY(rig.idle());
        const QString path = rig.dir.filePath(QStringLiteral("line.qmp"));
        QVERIFY(rig.window->loader().saveTo(path));
        Rig other;
        std::unique_ptr<MainWindow> main(BuildMainWindow(other.s, *other.midi, nullptr));
        QAction* entry = main->actionFor(window_key::MixLoader);
        QVERIFY(entry && entry->isEnabled());
        bool toolbar = false;
        // The toolbar's entry is found by its `windowKey` property; if no action carries the key,
        // `toolbar` stays false and the check fails.
        for (QToolBar* bar : main->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (a->property("windowKey").toString() == window_key::MixLoader) toolbar = a->isEnabled();
        QVERIFY(toolbar);
        emit main->mixLoaderFileRequested(path);
        // The main window owns the loader window as a child named "MixQS"; after the request
        // signal, the loaded bundle is ready before the window is shown.
        auto* loader = main->findChild<MixLoaderWindow*>(QStringLiteral("MixQS"));
        QVERIFY(loader);
        QVERIFY(loader->loader().ready());
        entry->trigger();
        QVERIFY(loader->isVisible());
        QCOMPARE(loader->findChild<QLabel*>(QStringLiteral("SSp_3"))->text(), rig.find<QLabel>("SSp_3")->text());
    }
};

// `QTEST_MAIN` creates the application object and runs each private slot as a test, in declaration
// order.
QTEST_MAIN(MixQsTest)
#include "mix_loader_window_test.moc"
