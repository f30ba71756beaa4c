// The dump-all manager and its transfer window, used as a musician would against the in-process
// simulator: file dialogs, messages and questions go through the window's seams.

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QCheckBox>

#include <deque>

#include "codec/mix_layout.h"
#include "file_formats/bank_files.h"
#include "file_formats/dump_all.h"
#include "main_window/main_window.h"
#include "session/display_name.h"
#include "shell/main_window_factory.h"
#include "transfer/bank_rig.h"
#include "transfer/dumpall_window.h"
#include "widgets/panel_label.h"

using namespace tonesmith;

namespace {

// Screenshots go to the folder named by TONESMITH_SHOTS, or to the temp folder when it is unset.
QString shotPath(const QString& name)
{
    const QString dir = qEnvironmentVariable("TONESMITH_SHOTS", QDir::tempPath());
    // Creates the folder if it is missing, so grab().save has somewhere to write.
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The simulator's user memory. file() gives its dump-all bytes as a QByteArray, for writing test
// files and comparing saved ones.
struct Memory {
    std::vector<SysexMessage> programs, effects, mixes;
    SysexMessage global;
    QByteArray file() const
    {
        const auto b = DumpAllBytes(programs, effects, mixes, global).bytes;
        return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }
};

// Reads every user slot in order: 128 programs, 128 effects, 100 mixes, then the global dump.
Memory MemoryOf(ModuleSimulator& sim)
{
    Memory m;
    for (int k = 0; k < 128; ++k) m.programs.push_back(sim.userProgram(k));
    for (int k = 0; k < 128; ++k) m.effects.push_back(sim.userEffects(k));
    for (int k = 0; k < 100; ++k) m.mixes.push_back(sim.userMix(k));
    m.global = sim.globalDump();
    return m;
}

// A BankRig with the dump-all window on top. The window's seams are replaced, so no real dialog or
// message box opens and each request is recorded for the tests to inspect.
struct Rig : test::BankRig {
    // Built after the BankRig base, whose session, link and banks it takes.
    DumpAllWindow window{session, link(), *banks};
    std::deque<QString> dialogAnswers;  // paths the file dialog returns, in turn; empty: cancelled
    // Every file dialog request, answered or not, in order.
    std::vector<FileDialogRequest> dialogs;
    // messages gets every text shown; asked gets every question, each answered yes.
    std::vector<QString> messages, asked;

    explicit Rig(std::uint32_t seed = 3) : BankRig(seed)
    {
        // The session points at the rig's banks object, the same one the window was given.
        session.Banks = banks.get();
        // The seams belong to the window's manager, so manager code and window code both go
        // through them.
        auto& seams = window.manager().seams;
        // Records the request, then hands out the next queued answer; an empty queue returns an
        // empty path.
        seams.chooseFile = [this](const FileDialogRequest& dialog) {
            dialogs.push_back(dialog);
            if (dialogAnswers.empty()) return QString();
            const QString path = dialogAnswers.front();
            dialogAnswers.pop_front();
            return path;
        };
        seams.showMessage = [this](const QString& text) { messages.push_back(text); };
        // Always answers yes, so any Fill or Cut question goes ahead.
        seams.ask = [this](const QString& text) {
            asked.push_back(text);
            return true;
        };
        // What BankReceiveWindow's "Start" does for the tag "DumpAll".
        window.openReceive = [this] {
            // KeepProgressWindow and DumpAllStep 1 make the program receive the first bank of the
            // chain; after each bank the window's step timer moves DumpAllStep on.
            banks->KeepProgressWindow = true;
            banks->DumpAllStep = 1;
            banks->ReceiveProgramBank();
        };
        // Shown so that clicks, drops and visibility checks act on a live window.
        window.show();
    }
    template <class T>
    T* find(const QString& name) { return window.findChild<T*>(name); }
    void click(const QString& name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Emits aboutToShow as opening the File menu would, so the window can update which entries are
    // enabled before they are checked.
    void openMenu() { emit window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"))->aboutToShow(); }
    // A disabled entry is left untriggered, so a test can show that nothing happened, such as no
    // dialog for mnuSave while lists are short.
    void menu(const char* name)
    {
        openMenu();
        QAction* a = window.findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(a);
        if (a->isEnabled()) a->trigger();
    }
    // List1 holds programs, List2 effects and List3 mixes.
    int count(int list) { return find<QListWidget>(QStringLiteral("List%1").arg(list))->count(); }
    QString path(const QString& name) { return dir.filePath(name); }
    // Writes the bytes into the rig's folder, replacing any older file, and returns the full path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path(name);
    }
    // A missing or unreadable file reads as empty.
    QByteArray read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Sends a drag-enter, then a drop, at the centre of the list's viewport, carrying the file as
    // a local URL.
    void drop(int list, const QString& file)
    {
        QListWidget* target = find<QListWidget>(QStringLiteral("List%1").arg(list));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = target->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target->viewport(), &dropped);
    }
    // Drives the chained receive: each bank to its end, then the window's step timer.
    void runChain()
    {
        // At most 20 rounds, so a chain that stalls ends the loop rather than hanging; DumpAllStep
        // 5 means every bank arrived. When the step timer is active, it is fired by hand rather
        // than waited for.
        for (int guard = 0; guard < 20 && banks->DumpAllStep < 5; ++guard) {
            run();
            settle();
            if (window.stepTimer().isActive()) window.stepTick();
        }
        settle();
    }
    // The transmit object is the window's child named BankTransmit.
    BankTransmit& transmit() { return *window.findChild<BankTransmit*>(QStringLiteral("BankTransmit")); }
    BankTransferWindow& tran() { return *window.transfer(); }
    QString tranStatus() { return tran().findChild<widgets::PanelLabel*>(QStringLiteral("StaText"))->text().trimmed(); }
    // One record per tick until done or `limit` records went.
    void ticks(int limit = 1000)
    {
        transmit().timer().stop();  // the test is the clock
        // Stops as soon as the transmit stops running, by finishing or by Cancel. Events are
        // processed after each tick, so labels and the progress bar update.
        for (int i = 0; i < limit && transmit().running(); ++i) {
            transmit().tick();
            QCoreApplication::processEvents();
        }
    }
};

}  // namespace

class DumpAllTest : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames()
    {
        Rig rig;
        QCOMPARE(rig.window.windowTitle(), QStringLiteral("OX Dump ALL Sysex Manager"));
        for (const char* name : {"List1", "List2", "List3"}) QVERIFY(rig.find<QListWidget>(QString::fromLatin1(name)));
        const std::vector<std::pair<const char*, const char*>> buttons = {
            {"SSCommand2", "Load Bank"}, {"comsavpr", "Save As Bank"}, {"dmpr", "Dump to OX"},
            {"SSCommand3", "Load Bank"}, {"comsavfx", "Save As Bank"}, {"dmfx", "Dump to OX"},
            {"SSCommand6", "Load Bank"}, {"comsavmx", "Save As Bank"}, {"dmmx", "Dump to OX"}};
        // Save As Bank and Dump to OX start disabled because the lists are empty; only Load Bank
        // is enabled.
        for (const auto& [name, text] : buttons) {
            QPushButton* b = rig.find<QPushButton>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            QCOMPARE(b->text(), QString::fromLatin1(text));
            if (QLatin1String(text) != QLatin1String("Load Bank")) QVERIFY2(!b->isEnabled(), name);
        }
        QVERIFY(rig.find<widgets::PanelLabel>(QStringLiteral("StatB")));
        QToolBar* bar = rig.find<QToolBar>(QStringLiteral("Toolbar1"));
        QVERIFY(bar);
        for (const char* key : {"loadall", "saveall", "receiveall", "transmitall"})
            QVERIFY2(rig.window.findChild<QAction*>(QString::fromLatin1(key)), key);
        QCOMPARE(rig.window.findChild<QAction*>(QStringLiteral("mnuOpen"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        // Save and Send stay disabled when the menu opens with empty lists.
        rig.openMenu();
        QVERIFY(!rig.window.findChild<QAction*>(QStringLiteral("mnuSave"))->isEnabled());
        QVERIFY(!rig.window.findChild<QAction*>(QStringLiteral("mnuSend"))->isEnabled());
    }

    // The module's memory, received through the chain and saved: the file equals the memory
    // written out as a dump-all.
    void receiveChainAndSaveGiveTheModulesOwnDumpAll()
    {
        Rig rig(11);
        const Memory memory = MemoryOf(rig.sim());
        // Clicks the toolbar's button for the receiveall action, which starts the chain at
        // DumpAllStep 1.
        QTest::mouseClick(rig.find<QToolBar>(QStringLiteral("Toolbar1"))
                              ->widgetForAction(rig.window.findChild<QAction*>(QStringLiteral("receiveall"))),
                          Qt::LeftButton);
        QCOMPARE(rig.banks->DumpAllStep, 1);
        rig.run();
        rig.settle();
        // Once the program bank has arrived, the step timer waits to start the next bank; firing
        // it moves to step 2.
        QVERIFY(rig.window.stepTimer().isActive());
        rig.window.stepTick();
        QCOMPARE(rig.banks->DumpAllStep, 2);
        // Busy: every command is ignored.
        rig.click(QStringLiteral("SSCommand2"));
        rig.menu("mnuOpen");
        // A drop on the mix list is ignored as well, so no message about the file appears.
        rig.drop(3, rig.write(QStringLiteral("x.qbm"), QByteArray(16600, 'x')));
        QVERIFY(rig.dialogs.empty());
        QVERIFY(rig.messages.empty());
        rig.runChain();
        // Step 5 ends the chain with all three lists full: 128 programs, 128 effects and 100
        // mixes.
        QCOMPARE(rig.banks->DumpAllStep, 5);
        QCOMPARE(rig.count(1), 128);
        QCOMPARE(rig.count(2), 128);
        QCOMPARE(rig.count(3), 100);
        // Effects rows show the two-digit slot followed by FX; program rows show the slot, two
        // spaces, then the name.
        QCOMPARE(rig.find<QListWidget>(QStringLiteral("List2"))->item(5)->text(), QStringLiteral("05FX"));
        QVERIFY(rig.find<QListWidget>(QStringLiteral("List1"))->item(5)->text().startsWith(QStringLiteral("05  ")));
        // The global dump received in the chain is held by the session.
        QCOMPARE(rig.session.GlobalDump, memory.global);

        // The saved ._qs file must equal the simulator's memory written as a dump-all, with its
        // sections in standard order.
        rig.dialogAnswers = {rig.path(QStringLiteral("all._qs"))};
        rig.menu("mnuSave");
        QCOMPARE(rig.dialogs.back().title, QStringLiteral("Save OX Dump All Sysex"));
        QCOMPARE(rig.messages.back(), QStringLiteral("DumpAll Saved - ") + QDir::toNativeSeparators(rig.path(QStringLiteral("all._qs"))));
        QCOMPARE(rig.read(rig.path(QStringLiteral("all._qs"))), memory.file());
        // Kept as an image of the full window in the shots folder.
        rig.window.grab().save(shotPath(QStringLiteral("dumpall-full.png")));
    }

    void loadsFindSectionsInAnyOrderAndJudgeLengths()
    {
        Rig rig;
        const Memory other = MemoryOf(test::BankRig(21).sim());
        // Mixes first, as a module may send them.
        QByteArray file = other.file();
        // Mixes (16600 bytes at 62848), then programs (52224 at 0), the global dump (31 at 79448)
        // and effects (10624 at 52224): the same 79479 bytes, with the mixes first.
        const QByteArray reordered = file.mid(62848, 16600) + file.mid(0, 52224) + file.mid(79448, 31) + file.mid(52224, 10624);
        const QString all = rig.write(QStringLiteral("mixfirst.syx"), reordered);
        // Only 1000 bytes, far short of a dump-all.
        const QString shortFile = rig.write(QStringLiteral("short.syx"), file.left(1000));
        // The first answer is refused with a message and the dialog opens again; the second answer
        // loads.
        rig.dialogAnswers = {shortFile, all};
        rig.menu("mnuOpen");
        QCOMPARE(rig.dialogs.size(), std::size_t(2));
        QCOMPARE(rig.dialogs[0].title, QStringLiteral("Load OX Dump-All Sysex File"));
        // Only the short file is reported; the reordered one loads without a message.
        QCOMPARE(rig.messages.at(0), QDir::toNativeSeparators(shortFile) + QStringLiteral(" is not a OX dump-all file! "));
        QCOMPARE(rig.messages.size(), std::size_t(1));
        // Each list is found wherever its section lay.
        QCOMPARE(rig.window.manager().list(RecordKind::Mix), other.mixes);
        QCOMPARE(rig.window.manager().list(RecordKind::Effects), other.effects);
        QCOMPARE(rig.window.manager().list(RecordKind::Program), other.programs);
        // A loaded list enables its Save As Bank, and a full load enables the dump-all Save entry.
        QVERIFY(rig.find<QPushButton>(QStringLiteral("comsavmx"))->isEnabled());
        rig.openMenu();
        QVERIFY(rig.window.findChild<QAction*>(QStringLiteral("mnuSave"))->isEnabled());
        // The list's tag on a press.
        QTest::mouseClick(rig.find<QListWidget>(QStringLiteral("List3"))->viewport(), Qt::LeftButton);
        // The tag is the loaded file's path in native separators, followed by one space.
        QCOMPARE(rig.find<widgets::PanelLabel>(QStringLiteral("StatB"))->text(), QDir::toNativeSeparators(all) + QLatin1Char(' '));

        // A program bank dropped on the mix list is refused; on the program list it loads.
        const auto bank = BankBytes(RecordKind::Program, MemoryOf(rig.sim()).programs).bytes;
        const QString qbp = rig.write(QStringLiteral("p.syx"), QByteArray(reinterpret_cast<const char*>(bank.data()), 52224));
        // Dropped on the mix list, it is refused and the mixes loaded before stay; on the program
        // list, it loads and becomes that list's tag.
        rig.drop(3, qbp);
        QCOMPARE(rig.messages.back(), QDir::toNativeSeparators(qbp) + QStringLiteral(" file does not contain OX Mixes "));
        QCOMPARE(rig.window.manager().list(RecordKind::Mix), other.mixes);
        rig.drop(1, qbp);
        QCOMPARE(rig.window.manager().tag(RecordKind::Program), qbp);
        // The right length with no section of the kind says so; nothing loads.
        const QString foreign = rig.write(QStringLiteral("f.bfx"), QByteArray(10624, 0x11));
        rig.dialogAnswers = {foreign};
        const std::size_t before = rig.messages.size();
        // Load Bank of the effects list.
        rig.click(QStringLiteral("SSCommand3"));
        QCOMPARE(rig.dialogs.back().title, QStringLiteral("Load Effect Bank File"));
        // Only one message appears, and the effects from the dump-all remain.
        QCOMPARE(rig.messages.size(), before + 1);
        QCOMPARE(rig.messages.back(), QDir::toNativeSeparators(foreign) + QStringLiteral(" file does not contain OX Effects "));
        QCOMPARE(rig.window.manager().list(RecordKind::Effects), other.effects);
    }

    void aDamagedFileLoadsAndIsReported()
    {
        Rig rig;
        QByteArray file = MemoryOf(rig.sim()).file();
        // Effects record 5, byte 20: 52224 + 5 * 83 + 20 = 52659.
        file[52224 + 5 * 83 + 20] = char(0x93);
        file[79448 + 5] = 0x33;  // the global header names no section
        const QString path = rig.write(QStringLiteral("bad._qs"), file);
        rig.dialogAnswers = {path};
        rig.menu("mnuOpen");
        // Both faults come in a single message.
        QCOMPARE(rig.messages.size(), std::size_t(1));
        const QString& report = rig.messages[0];
        QVERIFY2(report.contains(QStringLiteral("offset 52659, effects record 5: expected a data byte (below 0x80), found 0x93")), qPrintable(report));
        // The global section cannot be read, so the session's global data stay as they were, while
        // the damaged effects still fill their list.
        QVERIFY2(report.contains(QStringLiteral("Left unchanged: Global Data")), qPrintable(report));
        QCOMPARE(rig.count(2), 128);
        // The damaged set is never sent.
        rig.click(QStringLiteral("dmfx"));
        // Clears the recorded requests, so any message the Start click sent would show up below.
        rig.requests.clear();
        QTest::mouseClick(rig.tran().findChild<QPushButton*>(QStringLiteral("SStart")), Qt::LeftButton);
        QVERIFY(!rig.transmit().running());
        QVERIFY(rig.requests.empty());
        // The transfer window says why nothing was sent, beginning with the first fault's offset.
        QVERIFY2(rig.tranStatus().startsWith(QStringLiteral("Effect Data Incomplete. Nothing sent: offset 52659")), qPrintable(rig.tranStatus()));
    }

    void saveAsBankAndTheDumpAllSaveGuardTheirFiles()
    {
        Rig rig;
        // A click on the background fills from the user banks; banks never filled leave the lists.
        rig.session.UserMixBank[4] = rig.sim().userMix(4);
        // The click lands at (5, 5) on the central widget, outside the lists.
        QTest::mouseClick(rig.window.centralWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(rig.count(1), 0);
        QCOMPARE(rig.count(3), 100);
        // Row 4 shows the slot, two spaces, and the display name read from that mix.
        QCOMPARE(rig.find<QListWidget>(QStringLiteral("List3"))->item(4)->text(),
                 QStringLiteral("04  ") + DisplayName(PeekMixName(rig.sim().userMix(4))));
        rig.dialogAnswers = {rig.path(QStringLiteral("x._qs"))};
        rig.menu("mnuSave");
        QVERIFY(rig.dialogs.empty());  // the entry is disabled until all lists are full

        const Memory memory = MemoryOf(rig.sim());
        // A full dump-all is loaded, filling all lists.
        rig.dialogAnswers = {rig.write(QStringLiteral("m._qs"), memory.file())};
        rig.menu("mnuOpen");
        // No global data anywhere: an older file of that name stays as it was.
        const QString older = rig.write(QStringLiteral("older._qs"), QByteArray("older"));
        // With the session's global dump cleared, the save asks for a file to take global data
        // from.
        rig.session.GlobalDump = SysexMessage();
        rig.dialogAnswers = {older};
        rig.menu("mnuSave");
        QCOMPARE(rig.dialogs.back().title, QStringLiteral("Load OX Global Data From File"));
        // older._qs holds five bytes and no global dump, so the save stops and leaves the file
        // unwritten.
        QCOMPARE(rig.messages.back(), QStringLiteral("No OX Global Dump Data - DumpAll Sysex File cannot be created!"));
        QCOMPARE(rig.read(older), QByteArray("older"));

        // "Save As Bank" of the mixes: 16,600 bytes, record k numbered k, no question.
        rig.dialogAnswers = {rig.path(QStringLiteral("mixes.qbm"))};
        rig.click(QStringLiteral("comsavmx"));
        QCOMPARE(rig.dialogs.back().title, QStringLiteral("Save OX Mixes"));
        QCOMPARE(rig.dialogs.back().defaultSuffix, QStringLiteral("qbm"));
        QVERIFY(rig.asked.empty());
        const QByteArray mixes = rig.read(rig.path(QStringLiteral("mixes.qbm")));
        QCOMPARE(mixes.size(), 16600);
        // Record k starts at k * 166 and holds k in byte 6.
        for (int k = 0; k < 100; ++k) QCOMPARE(int(mixes[k * 166 + 6]), k);
        // The shared routine: 3 programs as a bank ask, and "OK" fills the bank.
        std::vector<FileRecord> three(3);
        // Only the messages are set; kind and index keep their defaults.
        for (int k = 0; k < 3; ++k) three[std::size_t(k)].message = memory.programs[std::size_t(k)];
        rig.dialogAnswers = {rig.path(QStringLiteral("three.qbp"))};
        // Letter 'l' makes the library suffix qlp the dialog default, but the answer ends in .qbp,
        // so the file is a bank. 3 programs ask Fill, the rig answers yes, and 128 * 408 = 52224
        // bytes are written.
        const QString written = SaveAsBank(RecordKind::Program, QStringLiteral("three"), 'l', three, rig.window.manager().seams);
        QCOMPARE(written, rig.path(QStringLiteral("three.qbp")));
        // "three" is offered as the file name.
        QCOMPARE(rig.dialogs.back().fileName, QStringLiteral("three"));
        QCOMPARE(rig.dialogs.back().defaultSuffix, QStringLiteral("qlp"));
        QCOMPARE(rig.asked.back(), QStringLiteral("You selected Save as Bank or SYX option!\r\nInitial programs will be added to complete Program Bank!"));
        QCOMPARE(rig.read(written).size(), 52224);
    }

    // Sent to a module of another seed: its memory equals the file; only the sent slots of a
    // cancelled send change.
    void theTransferSendsARecordPerTickAndCancelStopsIt()
    {
        Rig rig(3);
        // Records come from a module of seed 44 and go to the rig's module of seed 3.
        const Memory source = MemoryOf(test::BankRig(44).sim());
        const Memory before = MemoryOf(rig.sim());
        rig.dialogAnswers = {rig.write(QStringLiteral("src._qs"), source.file())};
        rig.menu("mnuOpen");

        rig.click(QStringLiteral("dmpr"));
        BankTransferWindow& tran = rig.tran();
        QVERIFY(tran.isVisible());
        QCOMPARE(tran.windowTitle(), QStringLiteral("ToneSmith"));
        // This single-bank send checks CheckMidi_1 and leaves CheckMidi_0 unavailable; mnuSend
        // below checks CheckMidi_0 instead.
        QVERIFY(tran.findChild<QCheckBox*>(QStringLiteral("CheckMidi_1"))->isChecked());
        QVERIFY(!tran.findChild<QCheckBox*>(QStringLiteral("CheckMidi_0"))->isEnabled());
        QTest::mouseClick(tran.findChild<QPushButton*>(QStringLiteral("SStart")), Qt::LeftButton);
        QVERIFY(rig.transmit().running());
        // The timer spaces records at least 20 ms apart.
        QVERIFY(rig.transmit().timer().interval() >= 20);
        // Exit stays disabled while a send runs.
        QVERIFY(!tran.findChild<QPushButton*>(QStringLiteral("SSExit"))->isEnabled());
        rig.ticks(64);
        // After 64 ticks, records 0 to 63 have gone out; the status and the progress bar show the
        // last slot sent, 63.
        QCOMPARE(rig.tranStatus(), QStringLiteral("Transmitting Program: 63"));
        QCOMPARE(tran.findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value(), 63);
        QTest::mouseClick(tran.findChild<QPushButton*>(QStringLiteral("SSCancel")), Qt::LeftButton);
        QVERIFY(!rig.transmit().running());
        // With the send stopped, the loop ends at once and sends nothing more.
        rig.ticks();
        QCOMPARE(rig.tranStatus(), QStringLiteral("Cancelled: 64 records sent."));
        // Slots 0 to 63 hold the source records and slots 64 to 127 keep their old data; the
        // session's program bank holds only the 64 sent.
        for (int k = 0; k < 128; ++k) {
            const auto& expected = k < 64 ? source.programs[std::size_t(k)] : before.programs[std::size_t(k)];
            QVERIFY2(std::equal(expected.bytes().begin() + 7, expected.bytes().end(), rig.sim().userProgram(k).bytes().begin() + 7),
                     qPrintable(QString::number(k)));
            QCOMPARE(rig.session.UserProgramBank[std::size_t(k)].empty(), k >= 64);
        }

        // All three banks.
        tran.hide();
        // mnuSend sends all three banks: 128 + 128 + 100 = 356 records.
        rig.menu("mnuSend");
        QVERIFY(tran.findChild<QCheckBox*>(QStringLiteral("CheckMidi_0"))->isChecked());
        QTest::mouseClick(tran.findChild<QPushButton*>(QStringLiteral("SStart")), Qt::LeftButton);
        // 200 ticks send the 128 programs and part of the effects, leaving the send running.
        rig.ticks(200);
        tran.grab().save(shotPath(QStringLiteral("oxtran-mid-send.png")));
        // Another file loaded meanwhile changes nothing in what goes out.
        const Memory third = MemoryOf(test::BankRig(45).sim());
        // The third file fills the lists while the send is still running.
        rig.dialogAnswers = {rig.write(QStringLiteral("third._qs"), third.file())};
        rig.menu("mnuOpen");
        rig.ticks();
        QCOMPARE(rig.window.manager().list(RecordKind::Mix), third.mixes);
        QCOMPARE(rig.tranStatus(), QStringLiteral("User Banks Transmitted: 356 records."));
        QCOMPARE(MemoryOf(rig.sim()).programs, source.programs);
        QCOMPARE(MemoryOf(rig.sim()).effects, source.effects);
        QCOMPARE(MemoryOf(rig.sim()).mixes, source.mixes);
        // The mix cache file equals the mix section of the source dump-all, bytes 62848 to 79447.
        QCOMPARE(rig.file(BankKind::Mixes), source.file().mid(62848, 16600));
        // Exit is enabled again once the send has finished.
        QVERIFY(tran.findChild<QPushButton*>(QStringLiteral("SSExit"))->isEnabled());
    }

    void aDamagedCacheIsKeptBeforeTheTransferWritesOverIt()
    {
        Rig rig(3);
        const Memory source = MemoryOf(test::BankRig(44).sim());
        // 1000 bytes of 0x7F fill the effects cache, which is no valid effects bank.
        const QByteArray damaged(1000, '\x7f');
        rig.writeFile(BankKind::Effects, damaged);
        rig.dialogAnswers = {rig.write(QStringLiteral("src._qs"), source.file())};
        rig.menu("mnuOpen");
        // Counts the messages the session shows; exactly one, about the damaged cache, must
        // appear.
        QSignalSpy told(&rig.session, &Session::messageToShow);
        rig.menu("mnuSend");
        QTest::mouseClick(rig.tran().findChild<QPushButton*>(QStringLiteral("SStart")), Qt::LeftButton);
        rig.ticks();
        QCOMPARE(rig.tranStatus(), QStringLiteral("User Banks Transmitted: 356 records."));
        const QString cache = rig.banks->cachePath(BankKind::Effects);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told[0][0].toString(), cache + QStringLiteral("\r\nThis file was damaged. The bank just sent to the module "
                                                               "replaced it. The file as it was is kept as 0fxbk.syx.bad."));
        // The old cache is kept byte for byte, at the same path with .bad added.
        QCOMPARE(rig.read(cache + QStringLiteral(".bad")), damaged);
        // The new cache is the effects section sent, bytes 52224 to 62847.
        QCOMPARE(rig.file(BankKind::Effects), source.file().mid(52224, 10624));
    }

    void closingHidesAndKeepsTheLists()
    {
        Rig rig;
        rig.dialogAnswers = {rig.write(QStringLiteral("a._qs"), MemoryOf(rig.sim()).file())};
        rig.menu("mnuOpen");
        // Close only hides the window; open shows it again with its lists intact.
        rig.window.close();
        QVERIFY(!rig.window.isVisible());
        rig.window.open();
        QCOMPARE(rig.count(1), 128);
        // The frames follow the window height.
        rig.window.resize(rig.window.width(), 700);
        QGroupBox* frame = rig.find<QGroupBox>(QStringLiteral("Frame_0"));
        // Each frame is the window height less the central widget's top plus 8, and less a further
        // 80: with a top of 30, that gives 700 - 38 - 80 = 582.
        QCOMPARE(frame->height(), 700 - (rig.window.centralWidget()->geometry().top() + 8) - 80);
    }

    // The main window's entry opens the manager, and a file named on the command line reaches it.
    void theMainWindowOpensItWithTheCommandLineFile()
    {
        QTemporaryDir dir;
        Session session;
        session.ProgramFolder = dir.path();
        session.Settings.ModelChoice = "2";
        // Output and SysEx input are on, and the ports of a simulator-only MIDI system of seed 7
        // are opened before the window is built.
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        MidiSystem midi(session, MidiSystemOptions::simulatorOnly(7));
        midi.link().OpenPorts();
        const QString path = dir.filePath(QStringLiteral("start._qs"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is closed at the end of the block, before the main window reads it.
            f.write(MemoryOf(midi.simulator()).file());
        }
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        QAction* entry = window->findChild<QAction*>(QStringLiteral("mnuDumpAll"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("OX Dump ALL Sysex Manager"));
        QVERIFY(entry->isEnabled());
        // Loading a ._qs file opens the dump-all manager, named DumpAll, with the file as the mix
        // list's tag and all 128 programs listed.
        window->load(path);
        auto* manager = window->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
        QVERIFY(manager);
        QVERIFY(manager->isVisible());
        QCOMPARE(manager->manager().tag(RecordKind::Mix), path);
        QCOMPARE(manager->manager().list(RecordKind::Program).size(), std::size_t(128));
        // Closing only hides it; the menu entry shows the same window again.
        manager->close();
        entry->trigger();
        QVERIFY(manager->isVisible());
    }

    // A save with no global data opens the globals window modally; what it fetched is saved.
    void aSaveWithoutGlobalDataAsksTheGlobalsWindow()
    {
        QTemporaryDir dir;
        Session session;
        session.ProgramFolder = dir.path();
        session.Settings.OutEnabled = true;
        session.Settings.SysexInEnabled = true;
        MidiSystem midi(session, MidiSystemOptions::simulatorOnly(7));
        midi.link().OpenPorts();
        const Memory memory = MemoryOf(midi.simulator());
        const QString in = dir.filePath(QStringLiteral("in._qs"));
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(memory.file());
        }
        std::unique_ptr<MainWindow> window(BuildMainWindow(session, midi, nullptr));
        window->setMessageWindow([](const QString&) {});
        window->load(in);
        auto* manager = window->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
        QVERIFY(manager);
        const QString out = dir.filePath(QStringLiteral("out._qs"));
        // Only a save request gets a path; any load dialog gets an empty answer.
        manager->manager().seams.chooseFile = [out](const FileDialogRequest& r) { return r.save ? out : QString(); };
        QStringList shown;
        manager->manager().seams.showMessage = [&shown](const QString& text) { shown << text; };
        // With no global data, saveDumpAll opens the globals window.
        session.GlobalDump = SysexMessage();
        bool wasModal = false;
        // A zero-delay timer runs inside the modal window's event loop while saveDumpAll waits. It
        // checks that the window is modal, supplies the global dump, and hides the window to end
        // the wait.
        QTimer::singleShot(0, [&] {
            auto* globals = window->findChild<QWidget*>(QStringLiteral("Globals"));
            QVERIFY(globals);
            wasModal = globals->isVisible() && globals->isModal();
            session.GlobalDump = memory.global;  // what the module answered meanwhile
            globals->hide();
        });
        // The save returns the path it wrote once the globals window is hidden.
        QCOMPARE(manager->manager().saveDumpAll(), out);
        QVERIFY(wasModal);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), memory.file());
        // The globals window is modal only during the save and not afterwards.
        QVERIFY(!window->findChild<QWidget*>(QStringLiteral("Globals"))->isModal());
    }
};

QTEST_MAIN(DumpAllTest)
#include "dumpall_window_test.moc"
