// The file search and the patch view driven as a person would: a generated tree searched, results
// chosen and added, a search cancelled from its walk, the patch list shown, saved, exported as PDF
// and read back with pdftotext. Dialogs are answered by the test.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "library/file_search_window.h"
#include "library/file_searcher.h"
#include "library/folder_walk.h"
#include "library/patch_texts.h"
#include "library/patch_view_window.h"
#include "main_window/main_window.h"
#include "midi/midi_system.h"
#include "session/session.h"
#include "shell/main_window_factory.h"
#include "simulator/module_simulator.h"
#include "support/shots.h"
#include "transfer/dumpall_window.h"
#include "transfer/user_banks.h"
#include "widgets/panel_label.h"

namespace tonesmith {
namespace {

void Shot(QWidget* w, const QString& name)
{
    test::SaveShot(w, name);
}

// Creates any missing parent folders and a one-byte file, and returns the path so calls can sit
// inside list initialisers as in Tree.
QString Write(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// A tree with files the program library looks for, in upper and lower case, and a link loop.
struct Tree {
    // The tree is removed together with the Tree.
    QTemporaryDir dir;
    QString root() const { return dir.path(); }
    QStringList expected; // the .qlp files in walk order
    Tree()
    {
        Write(root() + "/notes.txt");
        // The expected order puts b before a, and a subfolder before its folder's own files. Z.QLP
        // checks that an upper-case name matches *.qlp.
        expected = {Write(root() + "/b/Z.QLP"), Write(root() + "/a/sub/y.qlp"), Write(root() + "/a/x.qlp"),
            Write(root() + "/own.qlp")};
        // This file is not in expected: neither .qbp nor .txt matches the first pattern.
        Write(root() + "/a/bank.qbp");
        // A link from a/loop back to the root. expected lists each file once, so the walk must not
        // go round this loop.
        QFile::link(root(), root() + "/a/loop");
    }
};

// Builds the program-library request: the tag, patterns that each pair a mask with a description,
// a loader that records every offered path and refuses the file names in refuse, and an opener
// that records what it is asked to open.
FileSearchRequest ProgramRequest(QStringList* offered, QStringList* opened, QStringList refuse = {})
{
    FileSearchRequest r;
    r.tag = QStringLiteral("PRG");
    r.patterns = {QStringLiteral("*.qlp Programs Library"), QStringLiteral("*.qbp Program Bank "),
        QStringLiteral("*._qs OX File"), QStringLiteral("*.syx SYSEX")};
    // refuse is captured by value, so the loader still holds it after this function returns.
    r.loadToLib = [offered, refuse](const QString& path) {
        offered->append(path);
        return !refuse.contains(QFileInfo(path).fileName());
    };
    r.openListed = [opened](const QString& path) { opened->append(path); };
    return r;
}

struct Seek {
    Session session;
    // session is declared before window, so it is constructed first and the window can be built
    // from it here.
    std::unique_ptr<FileSearchWindow> window = std::make_unique<FileSearchWindow>(session);
    QStringList messages;
    Seek()
    {
        window->message = [this](const QString& t) { messages.append(t); };
    }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); }
    QListView* list() { return window->findChild<QListView*>(QStringLiteral("lstFoundFiles")); }
    QString status() { return window->findChild<widgets::PanelLabel*>(QStringLiteral("SSPan"))->text(); }
    void search(const QString& root)
    {
        window->setFolder(root);
        QSignalSpy done(&window->searcher(), &FileSearcher::finished);
        QTest::mouseClick(button("cmdSearch"), Qt::LeftButton);
        // The search is still running right after the click, and the spy waits for finished. A
        // failing ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(window->searching());
        ASSERT_TRUE(done.wait(60000)); // a bound only
    }
    void select(std::initializer_list<int> rows)
    {
        // Selects the rows in the order given. Each setCurrentIndex also makes its row current, so
        // the last row listed is the current one.
        list()->clearSelection();
        for (int row : rows)
            list()->selectionModel()->setCurrentIndex(list()->model()->index(row, 0), QItemSelectionModel::Select);
    }
};

TEST(WinSeek, FindsInWalkOrderInAnyCaseAndRelabelsItsButtons)
{
    Tree tree;
    Seek seek;
    QStringList offered, opened;
    seek.window->setRequest(ProgramRequest(&offered, &opened));
    seek.window->show();
    // The title shows the first pattern with its description, while pattern() is its mask alone.
    EXPECT_EQ(seek.window->windowTitle(), "Find: *.qlp Programs Library");
    EXPECT_EQ(seek.window->pattern(), "*.qlp");
    EXPECT_FALSE(seek.button("cmdAdd")->isEnabled());
    EXPECT_EQ(seek.button("cmdSearch")->text(), "&Search");
    EXPECT_GT(seek.window->findChild<QComboBox*>(QStringLiteral("drvList"))->count(), 0);
    seek.window->setFolder(tree.root());
    // Lets pending events run before the screenshot.
    QTest::qWait(0);
    Shot(seek.window.get(), "winseek-choose.png");

    seek.search(tree.root());
    // Found paths follow the walk order, not the order of names.
    EXPECT_EQ(seek.window->found().paths(), tree.expected);
    // Four of the six files match; notes.txt and bank.qbp do not.
    EXPECT_EQ(seek.status(), " 4 Files Found.");
    EXPECT_EQ(seek.button("cmdSearch")->text(), "&Reset");
    EXPECT_EQ(seek.button("cmdExit")->text(), "E&xit");
    EXPECT_TRUE(seek.list()->isVisible());
    Shot(seek.window.get(), "winseek-done.png");

    seek.select({1});
    EXPECT_TRUE(seek.button("cmdAdd")->isEnabled());
    // Choosing a file shows its date in the status panel.
    EXPECT_TRUE(seek.status().startsWith("Date: "));
    seek.list()->clearSelection();
    EXPECT_FALSE(seek.button("cmdAdd")->isEnabled());

    // "&Reset" empties the list and shows the folders again at the first pattern.
    seek.window->findChild<QComboBox*>(QStringLiteral("txtSearchSpec"))->setCurrentIndex(1);
    QTest::mouseClick(seek.button("cmdSearch"), Qt::LeftButton);
    EXPECT_TRUE(seek.window->found().paths().isEmpty());
    EXPECT_EQ(seek.button("cmdSearch")->text(), "&Search");
    EXPECT_EQ(seek.window->pattern(), "*.qlp");
    EXPECT_FALSE(seek.list()->isVisible());
}

TEST(WinSeek, AddOpensTheLastChosenFileTheOpenerHolds)
{
    Tree tree;
    struct Case {
        const char* what;
        QStringList refuse;
        QStringList opened;
    };
    const QString x = tree.root() + "/a/x.qlp";
    const QString y = tree.root() + "/a/sub/y.qlp";
    // Rows 1, 2 and 3 are y, x and own.qlp. Every selected file is offered to the loader, and only
    // the last one it accepts is opened; when all are refused, nothing is opened.
    const Case cases[] = {
        {"all taken: the last", {}, {tree.root() + "/own.qlp"}},
        {"the last refused: the last taken", {"own.qlp"}, {x}},
        {"none taken: nothing", {"own.qlp", "x.qlp", "y.qlp"}, {}},
    };
    for (const Case& c : cases) {
        Seek seek;
        QStringList offered, opened;
        seek.window->setRequest(ProgramRequest(&offered, &opened, c.refuse));
        seek.search(tree.root());
        seek.select({3, 1, 2});
        QTest::mouseClick(seek.button("cmdAdd"), Qt::LeftButton);
        // Selected as 3, 1, 2, the files are still offered in list order.
        EXPECT_EQ(offered, (QStringList {y, x, tree.root() + "/own.qlp"})) << c.what;
        EXPECT_EQ(opened, c.opened) << c.what;
    }
}

TEST(WinSeek, DumpAllTakesOnlyTheCurrentFile)
{
    Tree tree;
    Seek seek;
    QStringList offered;
    FileSearchRequest r;
    r.tag = QStringLiteral("DUMPALL");
    r.patterns = {QStringLiteral("*.qlp test")};
    r.loadToLib = [&offered](const QString& p) {
        offered.append(p);
        return true;
    };
    seek.window->setRequest(r);
    seek.search(tree.root());
    // The selection ends with row 2 as current, so under the DUMPALL tag only tree.expected[2],
    // x.qlp, is offered.
    seek.select({0, 3, 2});
    QTest::mouseClick(seek.button("cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(offered, QStringList {tree.expected[2]});
}

TEST(WinSeek, CancelAndEscStopARunningSearchFromItsWalk)
{
    Tree tree;
    // Three more folders under a leave the walk work still to do there when the search is
    // cancelled.
    for (int i = 0; i < 3; ++i)
        Write(tree.root() + QStringLiteral("/a/more%1/m.qlp").arg(i));
    for (const bool byEsc : {false, true}) {
        Seek seek;
        QStringList offered, opened;
        seek.window->setRequest(ProgramRequest(&offered, &opened));
        seek.window->show();
        bool shot = false;
        // When the walk reaches folder "a", the user presses Cancel (or Esc) while it waits.
        seek.window->searcher().folderHook = [&](const QString& folder) {
            if (QFileInfo(folder).fileName() != QLatin1String("a")) return;
            QMetaObject::invokeMethod(
                seek.window.get(),
                [&] {
                    // While a search runs, Exit reads Cancel and Search is disabled.
                    EXPECT_EQ(seek.button("cmdExit")->text(), "Cancel");
                    EXPECT_FALSE(seek.button("cmdSearch")->isEnabled());
                    if (!shot && !byEsc) Shot(seek.window.get(), "winseek-searching.png");
                    shot = true;
                    if (byEsc)
                        QTest::keyClick(seek.window.get(), Qt::Key_Escape);
                    else
                        QTest::mouseClick(seek.button("cmdExit"), Qt::LeftButton);
                },
                Qt::BlockingQueuedConnection);
        };
        seek.search(tree.root());
        EXPECT_TRUE(shot);
        EXPECT_TRUE(seek.window->isVisible()) << "Cancel stops the search, not the window";
        EXPECT_EQ(seek.window->found().paths(), QStringList {tree.expected[0]}) << "b/ was walked before a/";
        EXPECT_EQ(seek.status(), " 1 Files Found.");
        // With no search running, Esc closes the window and clears the status.
        QTest::keyClick(seek.window.get(), Qt::Key_Escape);
        EXPECT_FALSE(seek.window->isVisible());
        EXPECT_EQ(seek.status(), "");
    }
}

TEST(WinSeek, OverflowAndUnreadableFoldersAreReported)
{
    Tree tree;
    Seek seek;
    QStringList offered, opened;
    seek.window->setRequest(ProgramRequest(&offered, &opened));
    // With a limit of 2, the search stops at the second file and reports the overflow once.
    seek.window->searcher().limit = 2;
    seek.search(tree.root());
    EXPECT_EQ(seek.messages, QStringList {"You've filled the listbox. Search being abandoned..."});
    EXPECT_EQ(seek.window->found().paths(), tree.expected.mid(0, 2));

    // A folder that cannot be read is skipped and counted.
    seek.window->searcher().limit = kMaxFoundFiles;
    QTest::mouseClick(seek.button("cmdSearch"), Qt::LeftButton); // "&Reset"
    // Deletes a/sub when the walk reaches it, so that folder cannot be read. y.qlp is lost and 3
    // files remain.
    seek.window->searcher().folderHook = [](const QString& folder) {
        if (folder.endsWith(QLatin1String("/sub"))) QDir(folder).removeRecursively();
    };
    seek.search(tree.root());
    EXPECT_EQ(seek.status(), " 3 Files Found. 1 folder could not be read.");
}

// ---- the patch view ---------------------------------------------------------------------------

bool HaveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// Runs pdftotext with "-" so the text goes to standard output. simplified() collapses whitespace
// so lines can be found by plain search.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromLatin1(p.readAllStandardOutput()).simplified();
}

// Every line of `text` appears in `pdf` in order (footers may come between).
void ExpectLinesInOrder(const QString& text, const QString& pdfText)
{
    // at moves past each match, so a line found before the previous one fails.
    qsizetype at = 0;
    // Lines are split on CRLF, so callers turn the view's \n into \r\n first.
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        line = line.simplified(); // text extraction does not keep runs of blanks
        if (line.isEmpty()) continue;
        const qsizetype found = pdfText.indexOf(line, at);
        // A failing ASSERT ends only this helper.
        ASSERT_GE(found, 0) << line.toStdString();
        at = found + line.size();
    }
}

struct MainRig {
    QTemporaryDir dir;
    Session session;
    std::unique_ptr<MidiSystem> midi;
    std::unique_ptr<MainWindow> main;
    MainRig()
    {
        // Both folders point into the temporary directory, so the main window writes nowhere else.
        session.ProgramFolder = dir.path();
        session.StartDirectory = dir.path();
        midi = std::make_unique<MidiSystem>(session, MidiSystemOptions::simulatorOnly(3));
        main.reset(BuildMainWindow(session, *midi, nullptr));
        // The user program names from a cache of the simulator's user bank.
        QFile cache(dir.path() + "/usprbk.dat");
        cache.open(QIODevice::WriteOnly);
        // Writes all 128 user programs back to back and loads them as the bank cache, so the
        // view's names come from the simulator.
        for (int k = 0; k < 128; ++k) {
            const auto& bytes = midi->simulator().userProgram(k).bytes();
            cache.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        cache.close();
        session.Banks->LoadProgramCache(cache.fileName());
    }
    // The patch view is found by its object name once the main window has created it.
    PatchViewWindow* view() { return main->findChild<PatchViewWindow*>(QStringLiteral("printers")); }
};

TEST(Printers, MainWindowShowsTheUserBankAndSavesItsInstrumentDefinition)
{
    MainRig rig;
    QAction* entry = rig.main->actionFor(window_key::PatchView);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    PatchViewWindow* view = rig.view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Patch View -  Program Bank 0");
    const QStringList lines = view->viewText().split('\n');
    // Two title lines, 128 programs, and an empty last element after the final newline.
    ASSERT_EQ(lines.size(), 2 + 128 + 1);
    EXPECT_EQ(lines[0], " Program Bank 0");
    EXPECT_EQ(lines[1], "");
    // Each program line is a two-digit number, two spaces and a 10-character name.
    EXPECT_TRUE(lines[2 + 7].startsWith("07  "));
    const QString name7 = lines[2 + 7].mid(4);
    EXPECT_EQ(name7.size(), 10);
    EXPECT_EQ(view->textFont().pointSizeF(), 8.25);
    Shot(view, "printers.png");

    // The own folder is refused however it is spelled; then a good path is written.
    QFile::link(rig.dir.path(), rig.dir.path() + "/../" + QFileInfo(rig.dir.path()).fileName() + "-link");
    QTemporaryDir elsewhere;
    // The first three paths all name the editor's folder and are refused, each refusal asking for
    // a path again. The fourth path is written.
    QStringList chosen = {rig.dir.path() + "/bank.ini", rig.dir.path() + "/sub/../bank.ini",
        rig.dir.path() + "-link/bank.ini", elsewhere.path() + "/bank.ini"};
    QStringList messages;
    QList<FileDialogRequest> dialogs;
    PatchViewWindow::Hooks hooks;
    hooks.chooseFile = [&](const FileDialogRequest& r) {
        dialogs.append(r);
        return chosen.isEmpty() ? QString() : chosen.takeFirst();
    };
    hooks.message = [&](const QString& t) { messages.append(t); };
    view->setHooks(hooks);
    // sub must exist for "sub/../bank.ini" to resolve.
    QDir(rig.dir.path()).mkdir("sub");
    QAction* save = view->findChild<QAction*>(QStringLiteral("mnuSaveIni"));
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    // The link sits outside the temporary folder, so it is removed here rather than with it.
    QFile::remove(rig.dir.path() + "-link");
    EXPECT_EQ(messages, QStringList(3, "You cannot save this file in the editor's folder!"));
    ASSERT_EQ(dialogs.size(), 4);
    EXPECT_EQ(dialogs[0].title, "Save As Instrument Definition INI");
    EXPECT_EQ(dialogs[0].defaultSuffix, "ini");
    QFile ini(elsewhere.path() + "/bank.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    // The file begins with a CRLF device header, and program 7 is written as "7= " followed by its
    // name.
    EXPECT_TRUE(bytes.startsWith("[DEVICE]\r\nBANK=1\r\nTITLE=OX  Program Bank 0\r\nABBREVIATION=OX\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n7= " + name7.toLatin1() + "\r\n"));
    // Nothing was written into the editor's folder.
    EXPECT_FALSE(QFile::exists(rig.dir.path() + "/bank.ini"));

    // A failed write is shown, path first.
    messages.clear();
    // A folder that does not exist makes the write fail.
    chosen = {elsewhere.path() + "/missing/bank.ini"};
    save->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(elsewhere.path() + "/missing/bank.ini")) << messages[0].toStdString();

    // The PDF of the list has every line in order.
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString pdf = elsewhere.path() + "/bank.pdf";
    chosen = {pdf};
    view->findChild<QAction*>(QStringLiteral("mnuExportPdf"))->trigger();
    const QString text = PdfText(pdf);
    ExpectLinesInOrder(view->viewText().replace('\n', "\r\n"), text);
    // The PDF adds page footers that are not in the view's text.
    EXPECT_TRUE(text.contains("Page 1 of ")) << text.toStdString();
    if (const QString shots = test::ShotsFolder(); !shots.isEmpty() && HaveTool("pdftoppm"))
        QProcess::execute(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, shots + "/userbank-page"});
}

TEST(Printers, GridOfThreeHundredRowsPrintsOnNumberedPages)
{
    Session session;
    PatchViewWindow view(session);
    std::vector<PatchRow> rows;
    // arg(i, 3, 10, '0') pads to three digits, so 7 gives "Name 007".
    for (int i = 0; i < 300; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0'))});
    std::vector<PatchRow> three(rows.begin(), rows.begin() + 3);
    view.Displ_PrintGrid(QStringLiteral("mine.qlp"), three);
    EXPECT_EQ(view.windowTitle(), "Patch View - mine.qlp");
    // Grid text is the title, an empty line and one "id name" line per row, each ending in \n.
    EXPECT_EQ(view.viewText(), "mine.qlp\n\n0 Name 000\n1 Name 001\n2 Name 002\n");
    // Saving an instrument definition is enabled for the user bank view but not for a grid.
    EXPECT_FALSE(view.findChild<QAction*>(QStringLiteral("mnuSaveIni"))->isEnabled());

    view.Displ_PrintGrid(QStringLiteral("big.qlp"), rows);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/big.pdf";
    ASSERT_TRUE(view.exportPdfTo(pdf));
    if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QString text = PdfText(pdf);
    ExpectLinesInOrder(view.viewText().replace('\n', "\r\n"), text);
    // The page count is read from the first footer, and every page's footer must then name the
    // same total.
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(text);
    ASSERT_TRUE(first.hasMatch());
    const int pages = first.captured(1).toInt();
    ASSERT_GE(pages, 2);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages))) << p;
    if (const QString shots = test::ShotsFolder(); !shots.isEmpty() && HaveTool("pdftoppm"))
        QProcess::execute(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf, shots + "/grid-page"});

    // A PDF that cannot be written leaves the old file and says so.
    QStringList messages;
    PatchViewWindow::Hooks hooks;
    hooks.message = [&](const QString& t) { messages.append(t); };
    view.setHooks(hooks);
    // An unwritable folder gives false and one message that starts with the path.
    EXPECT_FALSE(view.exportPdfTo(dir.path() + "/none/big.pdf"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(dir.path() + "/none/big.pdf"));
}

TEST(Printers, FontThenColourEscHidesAndPreviewShowsThePages)
{
    Session session;
    PatchViewWindow view(session);
    view.Displ_PrintGrid(QStringLiteral("t"), {{"0", "A"}});
    QFont chosen(QStringLiteral("Liberation Serif"));
    chosen.setPointSize(12);
    chosen.setBold(true);
    chosen.setItalic(true);
    // An empty optional stands for a cancelled font dialog, and the colour hook answers blue.
    std::optional<QFont> font;
    std::optional<QColor> colour = QColor(Qt::blue);
    PatchViewWindow::Hooks hooks;
    hooks.chooseFont = [&](const QFont&) { return font; };
    hooks.chooseColour = [&](const QColor&) { return colour; };
    view.setHooks(hooks);
    const QFont before = view.textFont();
    view.findChild<QAction*>(QStringLiteral("mnuFont"))->trigger(); // cancelled
    EXPECT_EQ(view.textFont(), before);
    font = chosen;
    view.findChild<QAction*>(QStringLiteral("mnuFont"))->trigger();
    EXPECT_EQ(view.textFont().family(), chosen.family());
    EXPECT_TRUE(view.textFont().italic());
    // After the font action, the text has the colour the hook chose.
    EXPECT_EQ(
        view.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->palette().color(QPalette::Text), QColor(Qt::blue));
    // The printer takes name, size and boldness only.
    EXPECT_EQ(view.printFont().family(), chosen.family());
    EXPECT_EQ(view.printFont().pointSizeF(), 12.0);
    EXPECT_TRUE(view.printFont().bold());
    EXPECT_FALSE(view.printFont().italic());

    // The real preview dialog, looked at and closed.
    std::vector<PatchRow> rows;
    for (int i = 0; i < 80; ++i)
        rows.push_back({QString::number(i), QStringLiteral("Program %1").arg(i)});
    view.Displ_PrintGrid(QStringLiteral("preview.qlp"), rows);
    // Empty hooks make the preview open the real dialog.
    view.setHooks({});
    bool seen = false;
    // The zero timer runs inside the modal dialog's own event loop, started by the trigger below.
    // Rejecting the dialog lets trigger return.
    QTimer::singleShot(0, &view, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->resize(700, 800);
        QApplication::processEvents();
        Shot(dialog, "preview.png");
        seen = true;
        dialog->reject();
    });
    view.findChild<QAction*>(QStringLiteral("mnuPreview"))->trigger();
    EXPECT_TRUE(seen);

    view.show();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST(Printers, LibraryOpenersAreRegisteredWithTheMainWindow)
{
    MainRig rig;
    // Building the main window registers both library openers in the session.
    ASSERT_TRUE(rig.session.Librarian.fileSearch);
    ASSERT_TRUE(rig.session.Librarian.patchView);
    rig.session.Librarian.patchView(QStringLiteral("lib.qlp"), {{"0", "Alpha"}, {"1", "Beta"}});
    ASSERT_NE(rig.view(), nullptr);
    EXPECT_EQ(rig.view()->viewText(), "lib.qlp\n\n0 Alpha\n1 Beta\n");

    // The dump-all manager's "Search..." asks for its tag and patterns and loads the file it gets.
    rig.main->actionFor(window_key::DumpAll)->trigger();
    auto* dumpAll = rig.main->findChild<DumpAllWindow*>(QStringLiteral("DumpAll"));
    ASSERT_NE(dumpAll, nullptr);
    QAction* search = dumpAll->findChild<QAction*>(QStringLiteral("mnuSearch"));
    ASSERT_TRUE(search->isEnabled());
    FileSearchRequest asked;
    // Replaced so the request is captured instead of the search window being opened.
    rig.session.Librarian.fileSearch = [&](QWidget*, const FileSearchRequest& r) { asked = r; };
    search->trigger();
    EXPECT_EQ(asked.tag, "DUMPALL");
    EXPECT_EQ(asked.patterns, (QStringList{"*._qs OX File", "*.syx SYSEX"}));
    ASSERT_TRUE(asked.loadToLib);
    QStringList shown;
    dumpAll->manager().seams.showMessage = [&](const QString& t) { shown.append(t); };
    // usprbk.dat is a program cache, which the manager's own check refuses with one message.
    EXPECT_FALSE(asked.loadToLib(rig.dir.path() + "/usprbk.dat"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("is not an Orvolux, Orvalto, Orvundo dump-all file!")) << "the manager's own check";
}

} // namespace
} // namespace tonesmith

int main(int argc, char** argv)
{
    // The QApplication must exist before any test builds a widget. InitGoogleTest then removes its
    // own flags from argv.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
