// The write dialogs, driven as a person would against the simulator, and their place in the main
// window. TONESMITH_SHOTS set: each dialog's picture is saved there.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "codec/mix_layout.h"
#include "codec/preset_names.h"
#include "codec/program_layout.h"
#include "main_window/main_commands.h"
#include "main_window/main_window.h"
#include "main_window/mix_strip.h"
#include "perform/key_player.h"
#include "protocol/message_catalogue.h"
#include "shell/main_window_factory.h"
#include "transfer/transfer_windows.h"
#include "transfer/write_dialogs.h"
#include "transfer_rig.h"
#include "widgets/message_windows.h"

using namespace tonesmith;

namespace {

// DialogRig opens one write dialog of the chosen kind on top of the transfer rig. It also gives
// that dialog its own name table and the module's current mix and channel programs, so each test
// only has to pick a channel and drive the widgets.
struct DialogRig : test::TransferRig {
    // Filled with known names so the rows carry text the tests can compare: row 7 reads "07  Prog
    // 7    ".
    PresetNames names;
    // Held through the WriteDialog base so the three kinds are driven alike; the rig owns it and
    // it dies with the rig.
    std::unique_ptr<WriteDialog> dialog;

    explicit DialogRig(UserItemKind kind)
    {
        // A user bank with names of its own, as a received bank leaves it.
        for (int i = 0; i < kProgramsPerBank; ++i) names.setUserProgramName(i, "Prog " + std::to_string(i));
        for (int i = 0; i < kMixesPerBank; ++i) names.setUserMixName(i, "Mix " + std::to_string(i));
        // Each case passes the same writes and names; only the concrete dialog class differs, and
        // the dialog is built before the state below is filled.
        switch (kind) {
        case UserItemKind::Program:
            dialog = std::make_unique<WriteProgramDialog>(s, *writes, names);
            break;
        case UserItemKind::Mix:
            dialog = std::make_unique<WriteMixDialog>(s, *writes, names);
            break;
        case UserItemKind::Effects:
            dialog = std::make_unique<WriteEffectDialog>(s, *writes, names);
            break;
        }
        // What the main window holds after its start: the module's mix and channel programs.
        s.MixDump = sim().editMix();
        // The structured Mix is unpacked from the same dump so both stay in step. The program test
        // later overrides one of its channel fields to choose the default row.
        UnpackMix(s.MixDump, s.Mix);
        // Channels count from 0 here and from 1 in the simulator, so slot 0 holds the simulator's
        // edit program for channel 1.
        for (int ch = 0; ch < 16; ++ch) s.ChannelProgramDump[static_cast<std::size_t>(ch)] = sim().editProgram(ch + 1);
    }

    template <typename T>
    T* child(const char* name) const
    {
        // findChild searches the whole widget tree by object name and yields nullptr when nothing
        // matches. The effect test relies on that null to show that the rename box, the rename
        // button and the timer are absent.
        return dialog->findChild<T*>(QLatin1String(name));
    }
    // The location list is looked up by its object name; every test reads its rows and its current
    // row through this.
    QListWidget* list() const { return child<QListWidget>("Combo1"); }

    // Sets the channel and unpacks that channel's program before showing, so the title and rename
    // text describe it: showFor(3) gives a title with "Chn: 4". Tests change any other fields they
    // need before calling this.
    void showFor(int channel)
    {
        s.CurrentChannel = channel;
        UnpackProgram(s.ChannelProgramDump[static_cast<std::size_t>(channel)], s.Program);
        dialog->show();
        // On failure QVERIFY returns only from this helper, not from the calling test.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }

    void clickRow(int row)
    {
        QListWidget* l = list();
        // Scrolling first matters for rows outside the visible area, such as 77 or 100; otherwise
        // their rectangle lies outside the viewport and the click misses.
        l->scrollToItem(l->item(row));
        const QRect r = l->visualItemRect(l->item(row));
        // The click goes to the viewport, because items are hit-tested in viewport coordinates
        // rather than those of the list widget.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }

    void shot(const char* file)
    {
        const QString dir = qEnvironmentVariable("TONESMITH_SHOTS");
        // Without the variable nothing is saved, so ordinary runs write no files.
        if (dir.isEmpty()) return;
        // mkpath creates the directory and any missing parents.
        QDir().mkpath(dir);
        dialog->grab().save(QDir(dir).filePath(QLatin1String(file)));
    }
};

}  // namespace

// QTEST_MAIN runs each private slot below as a separate test, in declaration order.
class WriteDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void programDialogShowsItsControlsAndWritesTheRenamedProgram();
    void mixDialogRenamesAndWritesOnOk();
    void effectDialogListsProgramsAsEffects();
    void mixModeProgramEditClosesAfterTheFollowUp();
    void cancelAfterOkLeavesNothingPending();
    void renameBoxTakesTenStorableCharacters();
    void charactersPlayNotesOnTheDialog();
    void verifyBoxIsKeptAndTurnsTheReadBackOff();
    void mainWindowOpensTheDialogsAndLoadsAMix();
    void aWrittenProgramIsNamedInTheMainWindowAndTheNextDialog();
};

void WriteDialogsTest::programDialogShowsItsControlsAndWritesTheRenamedProgram()
{
    DialogRig rig(UserItemKind::Program);
    // Column 13 of channel 3's mix row is set to 40, and the dialog later opens with row 40
    // selected, so this field chooses the default location.
    rig.s.Mix.MixChannel[3][13] = 40;
    rig.showFor(3);
    // The title counts channels from 1: internal channel 3 is the simulator's edit program 4. The
    // name is trimmed because stored names are padded to a fixed width.
    const QString name = QString::fromLatin1(PeekProgramName(rig.sim().editProgram(4)).c_str()).trimmed();
    QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("Write Program Chn: 4 : ") + name + QStringLiteral(" to OX"));
    QCOMPARE(rig.child<QLabel>("KindLabel")->text(), QStringLiteral("P R O G R A M"));
    QCOMPARE(rig.child<QLabel>("Label1")->text(), QStringLiteral("Select New Location:"));
    QCOMPARE(rig.child<QLabel>("Label3")->text(), QStringLiteral("Rename:"));
    QCOMPARE(rig.child<QPushButton>("SSCommand2")->text(), QStringLiteral("Rename"));
    QCOMPARE(rig.child<QPushButton>("oks")->text(), QStringLiteral("OK"));
    QCOMPARE(rig.child<QPushButton>("scl")->text(), QStringLiteral("Cancel"));
    QVERIFY(rig.child<QCheckBox>("Verify")->isChecked());
    QCOMPARE(rig.child<QTimer>("Timer1")->interval(), 100);
    QCOMPARE(rig.list()->count(), 128);
    // Each row holds a two-digit number, two spaces, then the name padded to ten characters.
    QCOMPARE(rig.list()->item(7)->text(), QStringLiteral("07  Prog 7    "));
    QCOMPARE(rig.list()->currentRow(), 40);
    QCOMPARE(rig.child<QLineEdit>("sper")->text(), name);
    // Opening and filling the dialog sends nothing; the first message goes out only on OK.
    QVERIFY(rig.sent.empty());  // filling sends nothing
    rig.shot("writePRG.png");

    auto* sper = rig.child<QLineEdit>("sper");
    sper->selectAll();
    QTest::keyClicks(sper, QStringLiteral("Stored One"));
    QTest::mouseClick(rig.child<QPushButton>("SSCommand2"), Qt::LeftButton);
    // The written location comes from the clicked row, 12, and not from the default row 40.
    rig.clickRow(12);
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    // settle pumps events until the predicate holds or settle gives up; its result is checked, so
    // a write that never verifies fails here.
    QVERIFY(rig.settle([&] { return verified.count() == 1; }));
    QVERIFY(!rig.dialog->isVisible());
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    // The user slot holds channel 4's edit program re-addressed by retargeted as a user program
    // dump at 12.
    QCOMPARE(rig.sim().userProgram(12), rig.sim().editProgram(4).retargeted(opcode::UserProgramDump, 12));
    QCOMPARE(PeekProgramName(rig.sim().userProgram(12)), std::string("Stored One"));
}

void WriteDialogsTest::mixDialogRenamesAndWritesOnOk()
{
    DialogRig rig(UserItemKind::Mix);
    // Bank 1, number 30 becomes the mix dialog's default row, 30.
    rig.s.CurrentMix = {1, 30};
    rig.showFor(0);
    const QString name = QString::fromLatin1(PeekMixName(rig.sim().editMix()).c_str()).trimmed();
    QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("Write Mix : ") + name + QStringLiteral(" to OX"));
    QCOMPARE(rig.child<QLabel>("KindLabel")->text(), QStringLiteral("M I X"));
    // The mix list has 100 rows, against 128 for programs and effects.
    QCOMPARE(rig.list()->count(), 100);
    QCOMPARE(rig.list()->currentRow(), 30);
    QCOMPARE(rig.list()->item(30)->text(), QStringLiteral("30  Mix 30    "));
    rig.shot("writeMIX.png");
    auto* sper = rig.child<QLineEdit>("sper");
    sper->selectAll();
    QTest::keyClicks(sper, QStringLiteral("Live Set"));
    rig.clickRow(33);
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    QVERIFY(rig.settle([&] { return verified.count() == 1; }));
    QVERIFY(!rig.dialog->isVisible());
    // The stored mix name is padded with spaces to ten characters, so "Live Set" gains two.
    QCOMPARE(PeekMixName(rig.sim().userMix(33)), std::string("Live Set  "));
    QCOMPARE(rig.sim().userMix(33), rig.sim().editMix().retargeted(opcode::MixDump, 33));
    // After the write, the current mix points at the written location, 33, in the same bank.
    QCOMPARE(rig.s.CurrentMix.bank, 1);
    QCOMPARE(rig.s.CurrentMix.number, 33);
}

void WriteDialogsTest::effectDialogListsProgramsAsEffects()
{
    DialogRig rig(UserItemKind::Effects);
    rig.showFor(0);
    QCOMPARE(rig.dialog->windowTitle(), QStringLiteral("Write Effect to OX"));
    QCOMPARE(rig.child<QLabel>("KindLabel")->text(), QStringLiteral("E F F E C T"));
    QCOMPARE(rig.list()->count(), 128);
    QCOMPARE(rig.list()->currentRow(), 0);
    // The effect list reuses the program names with " - FX" appended.
    QCOMPARE(rig.list()->item(5)->text(), QStringLiteral("05  Prog 5    - FX"));
    // The effect dialog has no rename box, rename button or follow-up timer, so each lookup
    // returns nullptr.
    QVERIFY(!rig.child<QLineEdit>("sper"));
    QVERIFY(!rig.child<QPushButton>("SSCommand2"));
    QVERIFY(!rig.child<QTimer>("Timer1"));
    rig.shot("writeFX.png");
    rig.clickRow(100);
    QSignalSpy verified(rig.writes.get(), &UserWrites::verified);
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    QVERIFY(rig.settle([&] { return verified.count() == 1; }));
    QVERIFY(!rig.dialog->isVisible());
    // Channel 0 maps to the simulator's effects for channel 1, written into user effects slot 100.
    QCOMPARE(rig.sim().userEffects(100), rig.sim().editEffects(1).retargeted(opcode::UserEffectsDump, 100));
}

void WriteDialogsTest::mixModeProgramEditClosesAfterTheFollowUp()
{
    DialogRig rig(UserItemKind::Program);
    // In this mode OK's store does not close the dialog: Timer1 starts a follow-up, and only when
    // that ends does the dialog close.
    rig.s.WorkMode = WorkMode::MixProgramEdit;
    rig.showFor(6);
    rig.clickRow(77);
    QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    // The test waits for stored rather than verified, because the follow-up is what this mode
    // exercises.
    QVERIFY(rig.settle([&] { return stored.count() == 1; }));
    QVERIFY(rig.dialog->isVisible());
    QVERIFY(rig.child<QTimer>("Timer1")->isActive());
    // The follow-up may take several timer ticks, so up to ten seconds are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dialog->isVisible(), 10000);
    QVERIFY(!rig.child<QTimer>("Timer1")->isActive());
    rig.settle();
    const MixData module = rig.sim().model().editMixData();
    // After the follow-up, the module's edit mix gives channel 6 the value 1 in column 14 and the
    // written location, 77, in column 13.
    QCOMPARE(int(module.MixChannel[6][14]), 1);
    QCOMPARE(int(module.MixChannel[6][13]), 77);
}

void WriteDialogsTest::cancelAfterOkLeavesNothingPending()
{
    DialogRig rig(UserItemKind::Program);
    // Every answer arrives 5 ms late, which keeps the write pending long enough to press Cancel
    // first.
    SimulatorFaults late;
    late.lateRate = 1.0;
    late.lateMs = 5;
    rig.sim().setFaults(late);
    rig.showFor(1);
    const SysexMessage before = rig.sim().userProgram(rig.list()->currentRow());
    const int row = rig.list()->currentRow();
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    QVERIFY(rig.s.Pending.programWritePending);
    QVERIFY(rig.dialog->isVisible());
    // OK stays enabled while a write is pending.
    QVERIFY(rig.child<QPushButton>("oks")->isEnabled());
    QTest::mouseClick(rig.child<QPushButton>("scl"), Qt::LeftButton);
    QVERIFY(!rig.dialog->isVisible());
    // Cancel clears the pending flag, so a late answer arriving afterwards finds nothing to
    // finish.
    QVERIFY(!rig.s.Pending.programWritePending);
    // The test first waits until the simulator has no answers left to deliver, then drains any
    // remaining events. Only then can it be sure no late reply completed the write.
    rig.settle([&] { return rig.sim().pendingAnswers() == 0; });
    rig.settle();
    QCOMPARE(rig.sim().userProgram(row), before);
    // Both checks must hold: the slot is byte-for-byte unchanged, and no user program dump was
    // ever sent.
    QVERIFY(rig.sentWithOpcode(opcode::UserProgramDump).empty());
}

void WriteDialogsTest::renameBoxTakesTenStorableCharacters()
{
    DialogRig rig(UserItemKind::Mix);
    rig.showFor(0);
    auto* sper = rig.child<QLineEdit>("sper");
    sper->clear();
    QTest::keyClicks(sper, QStringLiteral("Caf"));
    // A character the module cannot store (typed on a keyboard that has it) is refused.
    QTest::sendKeyEvent(QTest::Click, sper, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    QTest::keyClicks(sper, QStringLiteral(" 1234567890"));
    // "Caf" plus " 123456" is ten characters: the accented character is dropped and input stops at
    // ten, so "7890" is lost.
    QCOMPARE(sper->text(), QStringLiteral("Caf 123456"));
}

void WriteDialogsTest::charactersPlayNotesOnTheDialog()
{
    DialogRig rig(UserItemKind::Program);
    rig.showFor(0);
    KeyPlayer player(rig.s);
    QList<int> played;
    // Only the status byte's upper nibble is recorded, so the channel is ignored: 0x90 is note-on
    // and 0x80 is note-off in MIDI.
    player.setSender([&played](int status, int, int) { played << (status & 0xF0); });
    const int row = rig.list()->currentRow();
    // A letter pressed on the list plays a note-on then a note-off, and does not trigger the
    // list's own type-ahead search.
    QTest::keyClick(rig.list(), Qt::Key_X);
    QCOMPARE(played, (QList<int> {0x90, 0x80}));
    QCOMPARE(rig.list()->currentRow(), row);  // no jump to an entry starting with "x"
    // Arrow keys still move the selection by one row.
    QTest::keyClick(rig.list(), Qt::Key_Down);
    QCOMPARE(rig.list()->currentRow(), row + 1);
    QTest::keyClicks(rig.child<QLineEdit>("sper"), QStringLiteral("ab"));
    // Still two entries: keys typed into the rename box reach the box and play nothing.
    QCOMPARE(played.size(), 2);  // typing the name plays nothing
    QVERIFY(rig.sent.empty());
}

void WriteDialogsTest::verifyBoxIsKeptAndTurnsTheReadBackOff()
{
    DialogRig rig(UserItemKind::Effects);
    rig.showFor(0);
    // Unchecking saves the choice at once to the verify file in the rig's directory, with CRLF
    // line endings.
    QTest::mouseClick(rig.child<QCheckBox>("Verify"), Qt::LeftButton);
    QVERIFY(!rig.child<QCheckBox>("Verify")->isChecked());
    QFile f(rig.dir.filePath(UserWrites::verifyFileName()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Verify=0\r\n"));
    QSignalSpy stored(rig.writes.get(), &UserWrites::stored);
    QTest::mouseClick(rig.child<QPushButton>("oks"), Qt::LeftButton);
    QVERIFY(rig.settle([&] { return stored.count() == 1; }));
    rig.settle();
    // With verify off the write ends at stored, and no user effects request is sent to read it
    // back.
    QVERIFY(rig.sentWithOpcode(opcode::UserEffectsRequest).empty());
    // A new dialog (a new start) shows the kept choice.
    UserWrites again(rig.s);
    WriteEffectDialog second(rig.s, again, rig.names);
    second.show();
    QVERIFY(!second.findChild<QCheckBox*>(QStringLiteral("Verify"))->isChecked());
}

void WriteDialogsTest::mainWindowOpensTheDialogsAndLoadsAMix()
{
    test::TransferRig rig;
    rig.s.Settings.ModelChoice = "2";
    // The rig's own writes and items are dropped, so the window's instances are the only ones
    // present.
    rig.writes.reset();  // the main window brings its own services
    rig.items.reset();
    std::unique_ptr<MainWindow> window(BuildMainWindow(rig.s, *rig.midi, nullptr));
    window->setMessageWindow([](const QString&) {});
    for (const char* entry : {"mnuPrgWrite", "mnuMixWrite", "mnuFxWrite", "mnuMixLoad"})
        QVERIFY2(window->findChild<QAction*>(QLatin1String(entry))->isEnabled(), entry);
    for (const char* button : {"Toolbar1_writeprg", "Toolbar1_writemix", "Toolbar1_openfile"})
        QVERIFY2(window->findChild<QAction*>(QLatin1String(button))->isEnabled(), button);

    // "&Write Current Mix" opens WriteMixDialog modally; a person presses Cancel.
    bool seen = false;
    // trigger() does not return while the dialog runs modally. A zero-delay single shot queues the
    // person's actions, and they run inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* d = window->findChild<WriteDialog*>(QStringLiteral("writeMIX"));
        seen = d && d->isVisible();
        if (d) QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("scl")), Qt::LeftButton);
    });
    window->findChild<QAction*>(QStringLiteral("mnuMixWrite"))->trigger();
    // seen is only set if the dialog was found by its object name and was visible, so an action
    // that opened nothing fails here.
    QVERIFY(seen);
    // The effects "&Write" (the effect editor's follows it) reaches WriteEffectDialog; Escape cancels.
    seen = false;
    QTimer::singleShot(0, [&] {
        auto* d = window->findChild<WriteDialog*>(QStringLiteral("writeFX"));
        seen = d && d->isVisible();
        if (d) QTest::keyClick(d, Qt::Key_Escape);
    });
    window->findChild<QAction*>(QStringLiteral("mnuFxWrite"))->trigger();
    QVERIFY(seen);

    // "&Load Mix From Disk" through the file dialog.
    const QString path = rig.dir.filePath(QStringLiteral("one.qsm"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const SysexMessage source = rig.sim().userMix(4);
    // The file holds the raw bytes of user mix 4, with no header of its own.
    f.write(reinterpret_cast<const char*>(source.bytes().data()), static_cast<qint64>(source.size()));
    f.close();
    auto* items = window->findChild<SingleItems*>(QStringLiteral("SingleItems"));
    QVERIFY(items);
    // Replacing chooseFile supplies the path directly, so no file dialog blocks the run.
    items->chooseFile = [&](const FileDialogRequest&) { return path; };
    window->findChild<QAction*>(QStringLiteral("Toolbar1_openfile"))->trigger();
    rig.settle();
    // Loading sends the mix to the edit mix slot, re-addressed to kEditMixNumber.
    QCOMPARE(rig.sim().editMix(), source.retargeted(opcode::MixDump, kEditMixNumber));
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("mixnam"))->text().trimmed(),
             QString::fromLatin1(PeekMixName(source).c_str()).trimmed());
}

void WriteDialogsTest::aWrittenProgramIsNamedInTheMainWindowAndTheNextDialog()
{
    test::TransferRig rig;
    rig.s.Settings.ModelChoice = "2";
    rig.writes.reset(); // the main window brings its own services
    rig.items.reset();
    std::unique_ptr<MainWindow> window(BuildMainWindow(rig.s, *rig.midi, nullptr));
    window->setMessageWindow([](const QString&) {});
    // Mix-mode program edit on channel 3: the write ends by pointing the channel at the location.
    rig.s.WorkMode = WorkMode::MixProgramEdit;
    rig.s.CurrentChannel = 2;
    // Internal channel 2 is the simulator's channel 3; its program is unpacked so the dialog
    // describes it.
    rig.s.ChannelProgramDump[2] = rig.sim().editProgram(3);
    UnpackProgram(rig.s.ChannelProgramDump[2], rig.s.Program);
    // The inner lambda captures person by reference. This works because the timer fires while
    // trigger() is still running the modal dialog, before runDialog returns.
    auto runDialog = [&](const std::function<void(WriteDialog*)>& person) {
        QTimer::singleShot(0, [&] { person(window->findChild<WriteDialog*>(QStringLiteral("writePRG"))); });
        window->findChild<QAction*>(QStringLiteral("mnuPrgWrite"))->trigger();
    };
    // The program renamed "Deja Jump!" and written to user 91.
    runDialog([](WriteDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("sper"))->setText(QStringLiteral("Deja Jump!"));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("SSCommand2")), Qt::LeftButton);
        // The row is chosen with setCurrentRow rather than a click; the write takes its location
        // from the current row either way.
        d->findChild<QListWidget*>(QStringLiteral("Combo1"))->setCurrentRow(91);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("oks")), Qt::LeftButton);
    });
    // Settling lets the write and the mix-mode follow-up finish before the results are read.
    rig.settle();
    QCOMPARE(PeekProgramName(rig.sim().userProgram(91)), std::string("Deja Jump!"));

    auto* strip = window->findChild<MixStrip*>(QStringLiteral("oxmixpan"));
    // The mix strip shows the channel pointed at user 91 under its new name.
    QCOMPARE(strip->programText(2), QStringLiteral("91  Deja Jump!"));
    QCOMPARE(window->soundnam()->itemText(2).trimmed(), QStringLiteral("Deja Jump!"));
    // The cached user program bank is updated as well, which is what the next dialog lists.
    QCOMPARE(PeekProgramName(rig.s.UserProgramBank[91]), std::string("Deja Jump!"));
    QString listed;
    runDialog([&listed](WriteDialog* d) {
        // The second dialog's row 91 carries the new name, so the names it lists are refreshed by
        // the write.
        listed = d->findChild<QListWidget*>(QStringLiteral("Combo1"))->item(91)->text();
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("scl")), Qt::LeftButton);
    });
    QCOMPARE(listed, QStringLiteral("91  Deja Jump!"));
}

QTEST_MAIN(WriteDialogsTest)
#include "write_dialogs_test.moc"
