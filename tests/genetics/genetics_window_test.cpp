// The genetics window driven as a person would, opened from the main window's menu against the
// in-process simulator: parents auditioned, litters bred without a byte sent, kids heard, kept,
// renamed and saved, drops from the librarian, "Do", the messages and the litter history. File
// dialogs, questions and messages are answered by the test.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "codec/program_layout.h"
#include "genetics/genetics_book.h"
#include "genetics/genetics_window.h"
#include "library/program_library_window.h"
#include "main_window/main_window.h"
#include "midi/midi_link.h"
#include "midi/midi_system.h"
#include "perform/key_player.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "support/simulator_rig.h"
#include "support/test_data.h"
#include "transfer/user_banks.h"
#include "transfer/user_writes.h"
#include "widgets/twips.h"

namespace tonesmith {
namespace {

// Compares programs by their data alone: it drops the first kHeaderLength bytes, so two dumps
// whose headers differ but whose data match give equal vectors. A message no longer than the
// header gives an empty vector, so two such messages always compare equal.
std::vector<std::uint8_t> Body(const SysexMessage& m)
{
    return m.size() > kHeaderLength ? std::vector<std::uint8_t>(m.bytes().begin() + kHeaderLength, m.bytes().end())
                                    : std::vector<std::uint8_t> {};
}

// Joins the simulator rig to a real main window, opens Genetics from its menu, and swaps the
// window's file, question and message hooks for ones that answer from and record into the fields
// below.
struct Rig : test::SimulatorRig {
    // Holds each SysEx message the module was sent, split one per message. Writes whose first byte
    // is not 0xF0 are dropped, and every write reports success.
    std::vector<SysexMessage> received;
    std::unique_ptr<MainWindow> main;
    GeneticsWindow* window = nullptr;
    // Holds the file names the file dialogs return, taken from the front one per dialog. Once the
    // list is empty, a dialog returns an empty QString.
    QStringList chosen;
    // Holds each file dialog request in the order it was made, so tests can check filters and
    // default names.
    QList<FileDialogRequest> dialogs;
    QStringList questions;
    QStringList messages;

    Rig()
    {
        session.Settings.ModelChoice = "2";
        // The sender is installed before the main window is built, so every SysEx the window sends
        // from here on is recorded in received.
        start(5, [this](const MidiBytes& bytes) {
            if (!bytes.empty() && bytes[0] == 0xF0)
                for (const SysexMessage& m : SplitSysex(bytes))
                    received.push_back(m);
            return true;
        });
        main.reset(BuildMainWindow(session, *midi, nullptr));
        main->setMessageWindow([](const QString&) {});
        // Copies the simulator's 128 user programs into the session bank before Genetics opens, so
        // the parent lists show the module's real names.
        for (int n = 0; n < 128; ++n)
            session.UserProgramBank[static_cast<std::size_t>(n)] = sim().userProgram(n);
        QAction* entry = main->actionFor(window_key::Genetics);
        EXPECT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        // Lets the window show before it is looked up by its object name "SndMut".
        QApplication::processEvents();
        window = main->findChild<GeneticsWindow*>(QStringLiteral("SndMut"));
        EXPECT_NE(window, nullptr);
        // Starts from the window's current hooks and replaces only three, so any other hook keeps
        // its behaviour.
        GeneticsWindow::Hooks hooks = window->hooks();
        hooks.chooseFile = [this](const FileDialogRequest& r) {
            dialogs << r;
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        hooks.ask = [this](const QString& t) {
            questions << t;
            // Every question is answered yes, so a save never stops at an overwrite question.
            return true;
        };
        hooks.message = [this](const QString& t) { messages << t; };
        window->setHooks(hooks);
    }

    template<typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
    QListWidget* list(const char* name) const { return find<QListWidget>(QLatin1String(name)); }
    QAction* action(const char* name) const { return find<QAction>(QLatin1String(name)); }
    // The edit buffer an audition reaches.
    const SysexMessage& heard()
    {
        // Picks the edit buffer by work mode. In MixProgramEdit it is the current channel plus one
        // (channel 2 reads buffer 3); otherwise it is buffer 0.
        const int buffer = session.WorkMode == WorkMode::MixProgramEdit ? session.CurrentChannel + 1 : 0;
        return sim().editProgram(buffer);
    }
    void click(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        // Scrolls first because visualItemRect of a row outside the viewport lies off screen, and
        // the click would then miss it (rows near 127, for example).
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QApplication::processEvents();
    }
    void press(const char* button)
    {
        QTest::mouseClick(find<QPushButton>(QLatin1String(button)), Qt::LeftButton);
        QApplication::processEvents();
    }
    void drop(QListWidget* target, QMimeData* mime)
    {
        // The enter event must be accepted before the drop is sent; otherwise the list would
        // ignore the drop. Both events use copy action at point (5, 5) of the viewport.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target->viewport(), &dropped);
        // The events do not own the mime data, so drop deletes it. Every mime passed in must be
        // heap-allocated and must not be used afterwards.
        delete mime;
    }
    // Packs dumps as the librarian's program-list drag data; the caller hands the result to drop,
    // which frees it.
    QMimeData* programs(const std::vector<SysexMessage>& dumps)
    {
        auto* mime = new QMimeData;
        mime->setData(ProgramListMimeType(), EncodeProgramList(dumps));
        return mime;
    }
    // Selects a row in Mommy (Parent_0), then a row in Daddy (Parent_1), then presses a breed
    // button (Breed_2 if none is named).
    void breedFrom(int mom, int dad, const char* button = "Breed_2")
    {
        click(list("Parent_0"), mom);
        click(list("Parent_1"), dad);
        press(button);
    }
    void shoot(const QString& name)
    {
        test::SaveShot(window, name);
    }
};

// Reads each recorded dump named in test_data::kRealDumps, in list order. The tests below pair
// them with four row names.
std::vector<SysexMessage> RealPrograms()
{
    std::vector<SysexMessage> out;
    for (const char* file : test_data::kRealDumps)
        out.push_back(test_data::ReadDump(file));
    return out;
}

TEST(SndMut, OpensFromTheMenuFilledWithTheUserBankAndEscHides)
{
    Rig rig;
    ASSERT_TRUE(rig.window->isVisible());
    EXPECT_EQ(rig.window->windowTitle(), "Genetics");
    // The row text is the two-digit program number, a space and the 10-character name; row 7 reads
    // "07 " plus its name.
    EXPECT_EQ(rig.list("Parent_0")->count(), 128);
    EXPECT_EQ(rig.list("Parent_1")->item(7)->text(),
        QStringLiteral("07 ") + QString::fromLatin1(PeekProgramName(rig.sim().userProgram(7))));
    EXPECT_TRUE(rig.find<QPlainTextEdit>("Notice")->isVisible());
    // The gene box lists 121 choices and starts at "Level".
    EXPECT_EQ(rig.find<QComboBox>("compar")->currentText(), "Level");
    EXPECT_EQ(rig.find<QComboBox>("compar")->count(), 121);
    QAction* entry = rig.main->actionFor(window_key::Genetics);
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(GeneticsBook::of(rig.session).marked());
    rig.shoot("opening.png");
    // A note key on a list plays once and does not move the list.
    ASSERT_NE(rig.session.Player, nullptr);
    // Records each note message the player sends as status, note and velocity. Key X on a list
    // gives middle C (60) on at velocity 100, then off.
    std::vector<std::array<int, 3>> played;
    rig.session.Player->setSender([&](int status, int d1, int d2) { played.push_back({status, d1, d2}); });
    QListWidget* mommy = rig.list("Parent_0");
    mommy->setCurrentRow(0);
    QTest::keyClick(mommy, Qt::Key_X);
    EXPECT_EQ(played, (std::vector<std::array<int, 3>> {{0x90, 60, 100}, {0x80, 60, 0}}));
    EXPECT_EQ(mommy->currentRow(), 0);
    QTest::keyClick(rig.window, Qt::Key_Escape);
    EXPECT_FALSE(rig.window->isVisible());
    // Escape hides the window and also clears both the menu check and the book's mark.
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(GeneticsBook::of(rig.session).marked());
}

TEST(SndMut, ParentsAuditionBreedingSendsNothingAndKidsAreHeard)
{
    Rig rig;
    rig.click(rig.list("Parent_0"), 3);
    // The first audition hides the Notice text.
    EXPECT_FALSE(rig.find<QPlainTextEdit>("Notice")->isVisible());
    EXPECT_EQ(Body(rig.heard()), Body(rig.sim().userProgram(3)));
    const int ch = rig.session.CurrentChannel;
    // An audition also puts the program into the channel's dump in the session and puts its name
    // into the main window's sound box for that channel.
    EXPECT_EQ(Body(rig.session.ChannelProgramDump[static_cast<std::size_t>(ch)]), Body(rig.sim().userProgram(3)));
    EXPECT_EQ(rig.main->soundnam()->itemText(ch).trimmed(),
        QString::fromLatin1(PeekProgramName(rig.sim().userProgram(3))).trimmed());
    rig.click(rig.list("Parent_1"), 5);
    // Snapshots taken before breeding, so the test can show that breeding changes neither the
    // session program nor what the module was sent.
    const ProgramData before = rig.session.Program;
    const std::size_t sent = rig.received.size();
    rig.press("Breed_2");
    EXPECT_EQ(rig.list("Kids")->count(), 128);
    EXPECT_EQ(rig.received.size(), sent) << "breeding sent something";
    EXPECT_EQ(rig.session.Program, before);
    ASSERT_EQ(rig.window->kids().size(), 128u);
    rig.click(rig.list("Kids"), 17);
    EXPECT_EQ(Body(rig.heard()), Body(rig.window->kids()[17]));
    EXPECT_EQ(rig.list("Kids")->item(17)->text(), QString::fromLatin1(PeekProgramName(rig.window->kids()[17])));
}

TEST(SndMut, TheMessages)
{
    Rig rig;
    // The three messages come in press order: breeding with nothing picked, breeding from an
    // emptied Mommy list, then "Do" with no Mommy programs.
    rig.press("Breed_0");
    rig.window->setParents(0, {}, {});
    rig.press("Breed_1");
    rig.press("DoChange");
    EXPECT_EQ(rig.messages,
        (QStringList {"Please select Parent 1 and 2!", "No Data, Drag Programs from Program Librarian",
            "No Mommy!, Drag Programs from Program Librarian"}));
    EXPECT_EQ(rig.list("Kids")->count(), 0);
    // Parents clicked before the Mommy list was replaced do not breed: the list shown has no choice.
    rig.messages.clear();
    // Mommy is replaced by a single program, so row 0 of Mommy and row 2 of Daddy breed one
    // litter.
    rig.window->setParents(0, {rig.sim().userProgram(1)}, {"01"});
    rig.breedFrom(0, 2, "Breed_0");
    ASSERT_EQ(rig.window->kids().size(), 128u);
    // Moving the kids into Mommy replaces the list, and the earlier Mommy pick goes with it. The
    // next breed therefore asks for parents again, and no second litter is recorded.
    rig.action("mnuKidsToMommy")->trigger();
    rig.press("Breed_0");
    EXPECT_EQ(rig.messages, QStringList {"Please select Parent 1 and 2!"});
    EXPECT_EQ(GeneticsBook::of(rig.session).litters().size(), 1u);
}

TEST(SndMut, KeepRenameAndSave)
{
    Rig rig;
    rig.breedFrom(1, 2, "Breed_0");
    QListWidget* best = rig.list("TheBest");
    // The first kid drags like any other.
    rig.drop(best, rig.window->kidMime(0));
    rig.drop(best, rig.window->kidMime(9));
    ASSERT_EQ(best->count(), 2);
    EXPECT_EQ(rig.window->best()[0], rig.window->kids()[0]);
    // Rename the first kept program; Enter auditions it under its new name.
    best->setCurrentRow(0);
    rig.action("mnuBestRename")->trigger();
    auto* box = rig.find<QLineEdit>("Rename");
    ASSERT_TRUE(box->isVisible());
    // The name is padded with spaces to 10 characters ("A/B:C" plus five spaces). The kept dump
    // stays 408 bytes and the edit buffer's data 401, so renaming changes no size.
    box->setText(QStringLiteral("A/B:C"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(best->item(0)->text(), "A/B:C     ");
    EXPECT_EQ(PeekProgramName(rig.window->best()[0]), "A/B:C     ");
    EXPECT_EQ(rig.window->best()[0].size(), 408u);
    EXPECT_EQ(Body(rig.heard()).size(), 401u);

    // The whole litter is a bank (exactly 128), the kept ones a library, one a single program.
    rig.chosen << QDir(rig.dir.path()).filePath("kids.qbp") << QDir(rig.dir.path()).filePath("best.qlp")
               << QDir(rig.dir.path()).filePath("one.qsp");
    rig.action("mnuKidsSaveAll")->trigger();
    rig.action("mnuBestSaveAll")->trigger();
    best->setCurrentRow(0);
    // Enabling is recomputed by hand after the row changes, before the action's state is checked.
    rig.window->updateEnabling();
    ASSERT_TRUE(rig.action("mnuBestSaveOne")->isEnabled());
    rig.action("mnuBestSaveOne")->trigger();
    ASSERT_EQ(rig.dialogs.size(), 3);
    EXPECT_TRUE(rig.dialogs[0].filters.value(0).contains(".qbp"));
    EXPECT_TRUE(rig.dialogs[1].filters.value(0).contains(".qlp"));
    // The single-program dialog offers the program name with "/" and ":" replaced by "_", so
    // "A/B:C" becomes "A_B_C".
    EXPECT_EQ(rig.dialogs[2].fileName, "A_B_C");
    // No question is asked because none of the three files existed before.
    EXPECT_TRUE(rig.questions.isEmpty());
    for (const char* f : {"kids.qbp", "best.qlp", "one.qsp"})
        EXPECT_TRUE(QFile::exists(QDir(rig.dir.path()).filePath(f))) << f;
    QFile single(QDir(rig.dir.path()).filePath("one.qsp"));
    ASSERT_TRUE(single.open(QIODevice::ReadOnly));
    EXPECT_EQ(single.size(), 408);
    // "Copy" goes to the librarian's clipboard.
    best->setCurrentRow(1);
    rig.window->updateEnabling();
    rig.action("mnuBestCopy")->trigger();
    QApplication::processEvents();
    auto* library = rig.main->findChild<ProgramLibraryWindow*>();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(library->clipboard().size(), 1u);
    EXPECT_EQ(library->clipboard()[0], rig.window->best()[1]);
}

TEST(SndMut, DropsFromTheLibrarianAndDoOverFiveMommies)
{
    Rig rig;
    const std::vector<SysexMessage> real = RealPrograms();
    QListWidget* dad = rig.list("Parent_1");
    // Dropped programs are added after the 128 bank rows, and the first new row becomes current:
    // two programs make 130 rows with row 128 selected.
    rig.drop(dad, rig.programs({real[0], real[1]}));
    EXPECT_EQ(dad->count(), 130);
    EXPECT_EQ(dad->currentRow(), 128);
    EXPECT_EQ(rig.window->parents(1)[129], real[1]);
    // The librarian's drag of one record.
    auto* record = new QMimeData;
    // A single-record drag uses its own mime type but the same list encoding; it adds one row, 131
    // in all, and row 130 becomes current.
    record->setData(ProgramRecordMimeType(), EncodeProgramList(std::span(&real[2], 1)));
    rig.drop(dad, record);
    EXPECT_EQ(dad->count(), 131);
    EXPECT_EQ(dad->currentRow(), 130);

    // Five Mommy programs: the four recorded ones and a user program.
    std::vector<SysexMessage> five = real;
    // Five programs make this a litter that is not 128 long. TheBest was empty, so moving it to
    // Mommy gives exactly five rows.
    five.push_back(rig.sim().userProgram(0));
    QListWidget* best = rig.list("TheBest");
    rig.drop(best, rig.programs(five));
    rig.action("mnuBestToMommy")->trigger();
    ASSERT_EQ(rig.list("Parent_0")->count(), 5);
    rig.action("mnuMommyToDaddy")->trigger();
    EXPECT_EQ(rig.window->parents(1), rig.window->parents(0));
    rig.find<QComboBox>("compar")->setCurrentIndex(18); // Filter Frq
    rig.find<QScrollBar>("NewValue")->setValue(42);
    rig.press("DoChange");
    const std::vector<SysexMessage> kids = rig.window->kids();
    ASSERT_EQ(kids.size(), 5u);
    // Each kid stays in step with its Mommy program. If any sound's first entry is 1, the kid
    // comes out unchanged; otherwise entry 18 of every sound is set to 42.
    for (std::size_t i = 0; i < 5; ++i) {
        ProgramData p;
        ASSERT_TRUE(UnpackProgram(kids[i], p));
        const bool drums = std::ranges::any_of(p.SoundParams, [](const auto& s) { return s[0] == 1; });
        if (drums)
            EXPECT_EQ(kids[i], five[i]);
        else
            for (const auto& s : p.SoundParams)
                EXPECT_EQ(s[18], 42);
    }
    // Voice group cannot be set for all.
    rig.find<QComboBox>("compar")->setCurrentIndex(1);
    EXPECT_FALSE(rig.find<QPushButton>("DoChange")->isEnabled());
}

TEST(SndMut, HistoryReturnsToALitterAndItsSeedBreedsItAgain)
{
    Rig rig;
    rig.breedFrom(10, 20);
    const std::vector<SysexMessage> first = rig.window->kids();
    // Saves the first litter's seed as text so it can be typed back into the Seed box later.
    const QString firstSeed = QString::number(*GeneticsBook::of(rig.session).litters()[0].seed);
    rig.drop(rig.list("TheBest"), rig.window->kidMime(3));
    // The second litter uses random genes; its history row shows "Mix" in column 1.
    rig.find<QCheckBox>("RandomGene")->setChecked(true);
    rig.breedFrom(11, 20, "Breed_0");
    rig.drop(rig.list("TheBest"), rig.window->kidMime(5));
    EXPECT_NE(rig.window->kids(), first);
    auto* history = rig.find<QTableView>("History");
    ASSERT_EQ(history->model()->rowCount(), 2);
    EXPECT_EQ(history->model()->index(1, 1).data().toString(), "Mix");
    rig.shoot("two-litters.png");
    // Clicking the first history row brings back the first litter, and its kids audition as
    // before.
    QTest::mouseClick(
        history->viewport(), Qt::LeftButton, {}, history->visualRect(history->model()->index(0, 1)).center());
    EXPECT_EQ(rig.window->kids(), first);
    rig.click(rig.list("Kids"), 17);
    EXPECT_EQ(Body(rig.heard()), Body(first[17]));
    // The same parents, genes and seed: the same litter.
    rig.find<QCheckBox>("RandomGene")->setChecked(false);
    rig.find<QLineEdit>("Seed")->setText(firstSeed);
    rig.breedFrom(10, 20);
    EXPECT_EQ(rig.window->kids(), first);
    EXPECT_NE(rig.find<QLineEdit>("Seed")->text(), firstSeed);
}

TEST(SndMut, KidsMenuReplacesListsAndResizingKeepsTheLists)
{
    Rig rig;
    QAction* toBest = rig.action("mnuKidsToBest");
    rig.window->updateEnabling();
    // Sending kids to TheBest is disabled while there are no kids.
    EXPECT_FALSE(toBest->isEnabled());
    rig.breedFrom(4, 6, "Breed_1");
    rig.window->updateEnabling();
    ASSERT_TRUE(toBest->isEnabled());
    toBest->trigger();
    EXPECT_EQ(rig.window->best(), rig.window->kids());
    rig.action("mnuKidsToMommy")->trigger();
    EXPECT_EQ(rig.window->parents(0), rig.window->kids());
    EXPECT_EQ(rig.list("Parent_0")->count(), 128);

    // The kids list reaches 700 twips above the bottom, the top offspring as tall.
    QListWidget* kids = rig.list("Kids");
    QListWidget* best = rig.list("TheBest");
    // Checked at a large size and at the minimum size, so layout must hold at both ends.
    for (const QSize size : {QSize(1200, 800), rig.window->minimumSize()}) {
        rig.window->resize(size);
        QApplication::processEvents();
        const QRect k = kids->geometry();
        // QRect::bottom is top plus height minus one, so height minus bottom minus one is the gap
        // below the list. The tolerance of 1 absorbs twips-to-pixel rounding.
        EXPECT_NEAR(rig.window->height() - k.bottom() - 1, twips::toPx(700), 1) << size.width();
        EXPECT_EQ(best->geometry().height(), k.height());
        EXPECT_NEAR(best->geometry().right() + 1, rig.window->width() - twips::toPx(150), 1);
        // The grid cell is at least 40 pixels wide and never wider than the viewport.
        EXPECT_GE(kids->gridSize().width(), 40);
        EXPECT_LE(kids->gridSize().width(), kids->viewport()->width());
    }
}

TEST(SndMut, ParentListsFollowTheUserBankWhileTheyShowIt)
{
    Rig rig;
    // Builds the expected row text: the number zero-padded to two digits, a space, then the name,
    // so 7 gives "07 " plus the name.
    auto entry = [](int n, const SysexMessage& dump) {
        return QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0')) + QString::fromLatin1(PeekProgramName(dump));
    };
    // Pumps events while busy returns true, up to 100000 turns. When the paced-send timer is
    // running it fires the send by hand, so a transfer does not wait on real time.
    auto run = [&rig](const std::function<bool()>& busy) {
        for (int turn = 0; turn < 100000 && busy(); ++turn) {
            QCoreApplication::processEvents();
            if (rig.midi->link().TimerMM().isActive()) rig.midi->link().FirePacedSend();
        }
    };
    UserBanks& banks = *rig.session.Banks;
    // As after a first start: no cache, so the bank holds the placeholder programs, and so do the lists.
    banks.LoadProgramCache(banks.cachePath(BankKind::Programs));
    // Before any receive, the lists hold the session bank's programs, and those names differ from
    // the simulator's.
    EXPECT_EQ(rig.window->parents(0)[7], rig.session.UserProgramBank[7]);
    EXPECT_NE(rig.list("Parent_0")->item(7)->text(), entry(7, rig.sim().userProgram(7)));
    // Daddy shows programs of its own, which no bank change touches.
    const std::vector<SysexMessage> own = RealPrograms();
    // Daddy is given its own four programs and names, which the bank receive below must leave
    // alone.
    rig.window->setParents(1, own, {"a", "b", "c", "d"});

    // Genetics closed, the user bank received, Genetics opened again.
    QTest::keyClick(rig.window, Qt::Key_Escape);
    // The bank is received while Genetics is closed; reopening must pick up the new programs,
    // checked at the first, a middle and the last row.
    ASSERT_TRUE(banks.ReceiveProgramBank());
    run([&] { return banks.receiving(); });
    rig.main->actionFor(window_key::Genetics)->trigger();
    ASSERT_TRUE(rig.window->isVisible());
    for (int n : {0, 7, 127}) {
        EXPECT_EQ(rig.list("Parent_0")->item(n)->text(), entry(n, rig.sim().userProgram(n))) << n;
        EXPECT_EQ(rig.window->parents(0)[static_cast<std::size_t>(n)], rig.sim().userProgram(n)) << n;
    }
    EXPECT_EQ(rig.window->parents(1), own);
    EXPECT_EQ(rig.list("Parent_1")->item(0)->text(), "a");

    // A write into user memory renames its row at once.
    auto* writes = rig.main->findChild<UserWrites*>(QStringLiteral("UserWrites"));
    ASSERT_NE(writes, nullptr);
    QSignalSpy stored(writes, &UserWrites::stored);
    // Writes program 9 and waits until it is stored and no check is still running. The stored
    // program equals the edit buffer of the current channel plus one.
    writes->writeProgram(9);
    run([&] { return stored.isEmpty() || writes->verifying(); });
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(Body(rig.sim().userProgram(9)), Body(rig.sim().editProgram(rig.session.CurrentChannel + 1)));
    EXPECT_EQ(rig.list("Parent_0")->item(9)->text(), entry(9, rig.sim().userProgram(9)));
    // Daddy still shows its own four rows after the write.
    EXPECT_EQ(rig.list("Parent_1")->count(), 4);
}

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    // QApplication is built first so widgets can exist; it takes Qt's own arguments from argv
    // before gtest parses the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
