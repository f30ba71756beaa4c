// The MIDI monitor as a person uses it, with the main window on the in-process simulator: it opens
// from the MIDI menu and the troubleshooting window, lists what goes out and comes back, filters,
// pauses, copies and saves; its ".syx" holds exactly the SysEx that crossed the ports; the
// recorder keeps its bounds, and closed, the ports record nothing.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "midi/midi_traffic.h"
#include "protocol/edit_messages.h"
#include "protocol/message_catalogue.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "shell/midi_setup_window.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "support/simulator_rig.h"
#include "troubleshoot/midi_monitor_window.h"
#include "troubleshoot/troubleshooting_window.h"

using namespace tonesmith;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a session on the in-process simulator, opens the main window on it and keeps a copy of
// every message the simulator receives, so saved SysEx can be compared with the exact requests.
// Each test calls openFromMenu first, since find, press, choose and model all go through the
// monitor pointer it sets. Traffic is then made through session.Link. Results are read from the
// MidiMonitorModel rows, from the MidiTraffic recorder the registry owns, and from the clipboard
// or the files written through the replaced file dialog.
struct Rig : test::SimulatorRig {
    // Declared before window, so it is destroyed after the main window that is given a pointer to
    // it.
    std::unique_ptr<MidiSetupWindow> setup;
    std::unique_ptr<MainWindow> window;
    std::vector<Bytes> toModule; // every message the simulator was sent, in order
    // Texts the monitor would show the user, collected through setMessage; a failed save is
    // expected to add exactly one.
    QStringList messages;
    // Answer of the replaced file dialog; the lambda reads it at call time, so setting it before a
    // save press picks the target file.
    QString chosenPath;
    // Null until openFromMenu finds the window; every helper below dereferences it.
    MidiMonitorWindow* monitor = nullptr;

    Rig()
    {
        session.Settings.ModelChoice = "2";
        // The sink appends each message delivered to the simulator to toModule, in arrival order,
        // and returns true.
        build(5, [this](const Bytes& bytes) {
            toModule.push_back(bytes);
            return true;
        });
        setup = std::make_unique<MidiSetupWindow>(session);
        setup->load();
        // BuildMainWindow returns a raw pointer; window takes ownership of it through reset.
        window.reset(BuildMainWindow(session, *midi, setup.get()));
        // Whatever the start-up set off is over before anything is watched.
        QTest::qWait(50);
    }
    // The recorder the monitor reads from; checking it directly tells "never recorded" apart from
    // "not yet shown".
    MidiTraffic& traffic() { return midi->registry().traffic(); }

    void openFromMenu()
    {
        QAction* entry = window->findChild<QAction*>(QStringLiteral("mnuMidiMonitor"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        monitor = window->findChild<MidiMonitorWindow*>(QStringLiteral("MidiMonitor"));
        QVERIFY(monitor && monitor->isVisible());
        // Saves open no dialog: the file choice is answered with chosenPath.
        monitor->setChooseFile([this](const FileDialogRequest&) { return chosenPath; });
        monitor->setMessage([this](const QString& t) { messages << t; });
    }
    template<class T = QWidget> T* find(const char* name) const { return monitor->findChild<T*>(QLatin1String(name)); }
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void choose(const char* combo, const QString& text)
    {
        auto* c = find<QComboBox>(combo);
        // findText gives -1 for a missing entry, and QVERIFY2 then names the text that was not
        // offered.
        const int i = c->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        c->setCurrentIndex(i);
    }
    MidiMonitorModel& model() const { return monitor->model(); }
    // Asks for the global data and waits until the answer is listed.
    void globalRoundTrip()
    {
        const int before = model().heldCount();
        // Emptying the dump first makes the wait below pass only on a fresh answer, not on one
        // left over from start-up.
        session.GlobalDump = SysexMessage();
        session.Link->RequestDump(static_cast<int>(RequestKind::Global));
        QTRY_VERIFY(!session.GlobalDump.empty());
        // Two more held entries: the request going out and the dump coming back. heldCount is
        // compared rather than rowCount.
        QTRY_VERIFY(model().heldCount() >= before + 2);
    }
    QStringList column(int column) const
    {
        QStringList out;
        // Walks the shown rows in model order and reads each cell's display text.
        for (int r = 0; r < model().rowCount(); ++r)
            out << model().index(r, column).data().toString();
        return out;
    }
};

} // namespace

class MidiMonitorTest : public QObject {
    Q_OBJECT
private slots:
    // The menu action and the troubleshooting window's Monitor button both lead to the same
    // window, found by object name under the main window.
    void opensFromTheMenuAndTheTroubleshootingWindow()
    {
        Rig rig;
        QAction* entry = rig.window->findChild<QAction*>(QStringLiteral("mnuMidiMonitor"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("MIDI &Monitor"));
        QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+M")));
        QTest::mouseClick(rig.setup->troubleButton(), Qt::LeftButton);
        auto* troubl = rig.window->findChild<TroubleshootingWindow*>(QStringLiteral("Troubl"));
        QVERIFY(troubl);
        auto* button = troubl->findChild<QPushButton*>(QStringLiteral("Monitor"));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        auto* monitor = rig.window->findChild<MidiMonitorWindow*>(QStringLiteral("MidiMonitor"));
        QVERIFY(monitor && monitor->isVisible());
        QCOMPARE(monitor->windowTitle(), QStringLiteral("MIDI Monitor"));
    }

    void closedRecordsNothing()
    {
        Rig rig;
        // With the monitor never opened, a note and a full global round trip must leave the
        // recorder empty.
        rig.session.Link->SendShort(0x90, 60, 100);
        rig.session.Link->RequestDump(static_cast<int>(RequestKind::Global));
        QTRY_VERIFY(!rig.session.GlobalDump.empty());
        QCOMPARE(rig.traffic().count(), std::size_t {0});

        rig.openFromMenu();
        rig.globalRoundTrip();
        const std::size_t open = rig.traffic().count();
        // Exactly two entries while open: the global request out and the dump in.
        QCOMPARE(open, std::size_t {2});
        // Hiding the window switches the recorder off; the later note and round trip must leave
        // the count where it was.
        rig.monitor->hide();
        QVERIFY(!rig.traffic().recording());
        rig.session.Link->SendShort(0x90, 60, 100);
        // Clearing the dump makes the wait prove the second round trip really happened while
        // nothing was recorded.
        rig.session.GlobalDump = SysexMessage();
        rig.session.Link->RequestDump(static_cast<int>(RequestKind::Global));
        QTRY_VERIFY(!rig.session.GlobalDump.empty());
        QCOMPARE(rig.traffic().count(), open);
    }

    void listsBothDirectionsAndFilters()
    {
        Rig rig;
        rig.openFromMenu();
        rig.globalRoundTrip();
        rig.session.Link->SendShort(0x92, 60, 100); // channel 3
        rig.session.Link->SendShort(0xB4, 7, 90); // channel 5
        // Four rows: request out, dump in, then the two short messages.
        QTRY_COMPARE(rig.model().rowCount(), 4);
        QCOMPARE(rig.column(MidiMonitorModel::Direction),
            (QStringList {QStringLiteral("Out"), QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("Out")}));
        const QStringList described = rig.column(MidiMonitorModel::Description);
        QCOMPARE(described.value(0), QStringLiteral("Request: Global Data"));
        QCOMPARE(described.value(1), QStringLiteral("Dump: Global Data"));
        // Status 0x92 is shown as Chn 3, so channels count from 1 in descriptions.
        QCOMPARE(described.value(2), QStringLiteral("Note On Chn 3: C 3 (60) vel 100"));
        QCOMPARE(described.value(3), QStringLiteral("Control Change Chn 5: CC 7 Volume = 90"));

        // Each step changes one combo and earlier choices stay in force, so the filters combine.
        struct Step {
            const char* combo;
            QString choice;
            QStringList expected; // descriptions left
        };
        // Worked through: after Direction Out, Kind Note leaves only row 2; All Kinds brings back
        // the three Out rows; Chn 5 then leaves row 3; In and Out with everything else open shows
        // all four, and choosing the one simulator port changes nothing.
        const Step steps[] = {
            {"Direction", QStringLiteral("In"), {described[1]}},
            {"Direction", QStringLiteral("Out"), {described[0], described[2], described[3]}},
            {"Kind", QStringLiteral("Note"), {described[2]}},
            {"Kind", QStringLiteral("All Kinds"), {described[0], described[2], described[3]}},
            {"Channel", QStringLiteral("Chn 5"), {described[3]}},
            {"Channel", QStringLiteral("All Channels"), {described[0], described[2], described[3]}},
            {"Direction", QStringLiteral("In and Out"), described},
            {"Port", QStringLiteral("Orvolux Simulator"), described},
        };
        for (const Step& s : steps) {
            rig.choose(s.combo, s.choice);
            QCOMPARE(rig.column(MidiMonitorModel::Description), s.expected);
        }
        // Text finds descriptions and bytes alike, in any case.
        rig.find<QLineEdit>("Find")->setText(QStringLiteral("global"));
        // "global" matches the request and the dump by their descriptions.
        QCOMPARE(rig.model().rowCount(), 2);
        // "b4 07" matches only the control change, by its hex bytes.
        rig.find<QLineEdit>("Find")->setText(QStringLiteral("b4 07"));
        QCOMPARE(rig.column(MidiMonitorModel::Description), QStringList {described[3]});
        // New traffic passes the filter as it comes.
        rig.session.Link->SendShort(0xB4, 7, 20);
        QTRY_COMPARE(rig.model().rowCount(), 2);
        // Five held (the four plus the new control change), two of them shown.
        QCOMPARE(rig.find<QLabel>("Count")->text(), QStringLiteral("2 shown of 5"));
    }

    void pictureOfAFilteredMonitor()
    {
        Rig rig;
        rig.openFromMenu();
        rig.monitor->resize(1000, 420);
        rig.globalRoundTrip();
        rig.session.MixDump = SysexMessage();
        rig.session.Link->RequestDump(static_cast<int>(RequestKind::EditMix));
        QTRY_VERIFY(!rig.session.MixDump.empty());
        rig.session.Link->SendSysex(*SoundParamMessage(3, 2, 9, -99));
        rig.session.Link->SendSysex(*MixParamMessage(4, 16, 100));
        rig.session.Link->SendSysex(*GlobalParamMessage(1, 2));
        rig.session.Link->SendShort(0x93, 64, 90);
        rig.session.Link->SendShort(0xB3, 1, 40);
        rig.session.Link->SendShort(0x83, 64, 0);
        // Ten held: two requests and their two dumps, three parameter SysEx and three short
        // messages.
        QTRY_COMPARE(rig.model().heldCount(), 10);
        test::SaveShot(rig.monitor, QStringLiteral("midi_monitor_all.png"));
        rig.choose("Direction", QStringLiteral("Out"));
        // Status low nibble 3 shows as Chn 4, so the three short messages match; one further
        // outgoing row is expected to match as well, making four.
        rig.find<QLineEdit>("Find")->setText(QStringLiteral("chn 4"));
        QCOMPARE(rig.model().rowCount(), 4);
        test::SaveShot(rig.monitor, QStringLiteral("midi_monitor_filtered.png"));
    }

    void pauseStopsRecordingAndClearForgets()
    {
        Rig rig;
        rig.openFromMenu();
        rig.session.Link->SendShort(0x90, 60, 1);
        QTRY_COMPARE(rig.model().rowCount(), 1);
        // Pause turns into Resume and stops the recorder itself, not just the view.
        rig.press("Pause");
        QCOMPARE(rig.find<QPushButton>("Pause")->text(), QStringLiteral("Resume"));
        QVERIFY(!rig.traffic().recording());
        rig.session.Link->SendShort(0x90, 61, 1);
        // pull reads the recorder now, so the single row is not merely a poll that has not
        // happened yet.
        rig.model().pull();
        QCOMPARE(rig.model().rowCount(), 1);
        // Still one entry: note 61 was never recorded, so resuming cannot bring it back.
        QCOMPARE(rig.traffic().count(), std::size_t {1});
        rig.press("Pause");
        rig.session.Link->SendShort(0x90, 62, 1);
        QTRY_COMPARE(rig.model().rowCount(), 2);
        QVERIFY(rig.model().index(1, MidiMonitorModel::Description).data().toString().contains(QStringLiteral("(62)")));

        // Clear empties both the model and the recorder, and Copy and Save SysEx turn off with
        // nothing to act on.
        rig.press("Clear");
        QCOMPARE(rig.model().rowCount(), 0);
        QCOMPARE(rig.traffic().count(), std::size_t {0});
        QVERIFY(!rig.find<QPushButton>("Copy")->isEnabled());
        QVERIFY(!rig.find<QPushButton>("SaveSyx")->isEnabled());
    }

    void copyTakesTheSelectionOrEverythingShown()
    {
        Rig rig;
        rig.openFromMenu();
        rig.globalRoundTrip();
        auto* view = rig.find<QTableView>("Messages");
        // Row 1 is the incoming global dump.
        view->selectRow(1);
        rig.press("Copy");
        const QString one = QApplication::clipboard()->text();
        // One CRLF-ended line with tab-separated columns: direction, port, hex bytes and
        // description follow in that order.
        QCOMPARE(one.count(QStringLiteral("\r\n")), 1);
        QVERIFY(one.contains(QStringLiteral("\tIn\tOrvolux Simulator\tF0 00 00 0E 0E 0A ")));
        QVERIFY(one.endsWith(QStringLiteral(" F7\tDump: Global Data\r\n")));
        QApplication::clipboard()->clear();
        view->setFocus();
        // Ctrl+C in the table yields the same text as the Copy button.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), one);
        view->clearSelection();
        // With nothing selected, Copy takes every shown row: request and dump, two lines.
        rig.press("Copy");
        const QString all = QApplication::clipboard()->text();
        QCOMPARE(all.count(QStringLiteral("\r\n")), 2);
        QVERIFY(
            all.contains(QStringLiteral("\tOut\tOrvolux Simulator\tF0 00 00 0E 0E 0B F7\tRequest: Global Data\r\n")));
    }

    void syxHoldsTheTrafficByteForByte()
    {
        Rig rig;
        rig.openFromMenu();
        rig.globalRoundTrip();
        rig.session.MixDump = SysexMessage();
        rig.session.Link->RequestDump(static_cast<int>(RequestKind::EditMix));
        QTRY_VERIFY(!rig.session.MixDump.empty());
        rig.session.Link->SendShort(0x90, 60, 100); // not SysEx: not in the file
        // Five rows: two requests, two dumps and the note.
        QTRY_COMPARE(rig.model().rowCount(), 5);

        Bytes expected;
        // Expected file: global request, global dump, mix request, mix dump, in crossing order.
        // The last three messages sent to the module were the global request, the mix request and
        // the note, hence size-3 and size-2.
        for (const Bytes* part : {&rig.toModule.at(rig.toModule.size() - 3), &rig.session.GlobalDump.bytes(),
                 &rig.toModule.at(rig.toModule.size() - 2), &rig.session.MixDump.bytes()})
            expected.insert(expected.end(), part->begin(), part->end());
        // Confirms the size-3 pick really is the global request.
        QCOMPARE(rig.toModule.at(rig.toModule.size() - 3), GlobalRequest().bytes());

        rig.chosenPath = rig.dir.filePath(QStringLiteral("traffic.syx"));
        rig.press("SaveSyx");
        QFile file(rig.chosenPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QCOMPARE(Bytes(saved.begin(), saved.end()), expected);
        // No message means the save reported no failure.
        QVERIFY(rig.messages.isEmpty());

        // Only what is shown: the answers alone.
        rig.choose("Direction", QStringLiteral("In"));
        rig.press("SaveSyx");
        QFile in(rig.chosenPath);
        QVERIFY(in.open(QIODevice::ReadOnly));
        Bytes answers = rig.session.GlobalDump.bytes();
        answers.insert(answers.end(), rig.session.MixDump.bytes().begin(), rig.session.MixDump.bytes().end());
        const QByteArray inSaved = in.readAll();
        QCOMPARE(Bytes(inSaved.begin(), inSaved.end()), answers);

        // The text file: one line per row shown.
        rig.chosenPath = rig.dir.filePath(QStringLiteral("traffic.txt"));
        rig.press("SaveText");
        QFile text(rig.chosenPath);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(text.readAll()), rig.model().shownText());
    }

    void aFailedSaveIsReported()
    {
        Rig rig;
        rig.openFromMenu();
        rig.globalRoundTrip();
        // The folders under the temporary dir do not exist, so writing fails; exactly one message
        // is reported and it starts with the chosen path.
        rig.chosenPath = rig.dir.filePath(QStringLiteral("missing/folder/traffic.syx"));
        rig.press("SaveSyx");
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(rig.messages[0].startsWith(rig.chosenPath));
    }

    void droppedMessagesAreMarked()
    {
        Rig rig;
        rig.openFromMenu();
        // SysEx delivery off: the input drops the answer.
        rig.session.Link->SetSysexDelivery(false);
        // The request goes straight into the simulator without the out port, so no Out row
        // appears; only the dump it answers with is listed.
        rig.midi->simulator().receive(GlobalRequest().bytes());
        // A closed output drops what is sent.
        rig.session.Link->CloseOut();
        rig.session.Link->SendShort(0x90, 60, 100);
        // Two rows: the dropped dump and the note sent after CloseOut.
        QTRY_COMPARE(rig.model().rowCount(), 2);
        const QStringList described = rig.column(MidiMonitorModel::Description);
        QCOMPARE(described.value(0), QStringLiteral("Dump: Global Data [dropped by the port]"));
        QCOMPARE(described.value(1), QStringLiteral("Note On Chn 1: C 3 (60) vel 100 [dropped by the port]"));
    }

    void theRecorderKeepsItsBounds()
    {
        Rig rig;
        rig.openFromMenu();
        MidiTraffic& traffic = rig.traffic();
        // Bounds are a message count and a byte total; with the byte bound 0, only the count of
        // 100 is expected to apply.
        traffic.setLimits(100, 0);
        for (int i = 0; i < 250; ++i)
            rig.session.Link->SendShort(0x90, i % 128, 1);
        QCOMPARE(traffic.count(), std::size_t {100});
        rig.model().pull();
        QCOMPARE(rig.model().heldCount(), 100);
        QCOMPARE(rig.model().rowCount(), 100);
        // The newest are kept.
        QCOMPARE(rig.model().entry(99).bytes, (Bytes {0x90, 249 % 128, 1}));
        QCOMPARE(rig.model().entry(0).bytes, (Bytes {0x90, 150 % 128, 1}));

        // By bytes: ten program-sized messages fit, the eleventh pushes the first out.
        const Bytes big(408, 0x00);
        // Each entry is charged its payload plus the entry struct, here 408 +
        // sizeof(TrafficEntry).
        const std::size_t perEntry = big.size() + sizeof(TrafficEntry);
        traffic.setLimits(0, 10 * perEntry);
        for (int i = 0; i < 11; ++i)
            traffic.record(MidiDirection::In, QStringLiteral("x"), big, false);
        // The eleventh entry pushed the first out, leaving ten, and the byte total stays within
        // the bound.
        QCOMPARE(traffic.count(), std::size_t {10});
        QVERIFY(traffic.byteCount() <= 10 * perEntry);
        rig.model().pull();
        QCOMPARE(rig.model().heldCount(), 10);
        QCOMPARE(rig.model().rowCount(), 10);

        // The default bounds are the documented ones.
        QCOMPARE(MidiTraffic::kMaxMessages, std::size_t {50000});
        QCOMPARE(MidiTraffic::kMaxBytes, std::size_t {16} * 1024 * 1024);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(MidiMonitorTest)
#include "midi_monitor_test.moc"
