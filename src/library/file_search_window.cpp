/*
 * Runs the search dialog as three stages held in `stage_` (Choosing, Searching, Done). In Choosing
 * the user picks a pattern and a root folder. startSearch hands both to the FileSearcher, whose
 * thread posts batches of paths to showProgress, which appends them to FoundFilesModel.
 * searchFinished then moves the window to Done. updateEnabling turns the stage into the visible
 * page, the button captions and the enabled controls. Chosen files go to the request's loadToLib
 * callback, and the last one it accepted goes to openListed. InstallFileSearch makes the window
 * the session's file search.
 */
#include "library/file_search_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "library/file_searcher.h"
#include "perform/player_keys.h"
#include "session/session.h"
#include "widgets/message_windows.h"
#include "widgets/panel_label.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

// ---- found files ------------------------------------------------------------------------------

int FoundFilesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has children, and each stored path is one row.
    return parent.isValid() ? 0 : static_cast<int>(paths_.size());
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= paths_.size()) return {};
    // Separators are converted for display and tooltip only; paths() still returns the stored
    // text.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return QDir::toNativeSeparators(paths_[index.row()]);
    return {};
}

void FoundFilesModel::append(const QStringList& paths)
{
    // An empty batch must return here, since beginInsertRows with a last row before the first is
    // invalid.
    if (paths.isEmpty()) return;
    const int first = static_cast<int>(paths_.size());
    // Views are told the exact new range: with 3 rows present and 2 paths added, rows 3 to 4 are
    // announced before the append.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(paths.size()) - 1);
    paths_.append(paths);
    endInsertRows();
}

void FoundFilesModel::clear()
{
    // A reset, not a row removal, so attached views drop their selection and current index along
    // with the rows.
    beginResetModel();
    paths_.clear();
    endResetModel();
}

// ---- the window -------------------------------------------------------------------------------

namespace {

QString PatternOf(const QString& entry)
{
    // The pattern is the first five characters of the combo entry, trimmed; "*.lib  Library files"
    // yields "*.lib".
    return entry.left(5).trimmed();
}

} // namespace

FileSearchWindow::FileSearchWindow(Session& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      searcher_(new FileSearcher(this)),
      model_(new FoundFilesModel(this)),
      folders_(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("WinSeek"));
    setWindowTitle(QStringLiteral("Seek"));
    message = [this](const QString& text) { ShowMessage(text, this); };

    auto* criteria = new QLabel(QStringLiteral("Search &Criteria:"), this);
    txtSearchSpec = new QComboBox(this);
    txtSearchSpec->setObjectName(QStringLiteral("txtSearchSpec"));
    criteria->setBuddy(txtSearchSpec);

    pages_ = new QStackedWidget(this);
    auto* choosing = new QWidget(pages_);
    drvList = new QComboBox(choosing);
    drvList->setObjectName(QStringLiteral("drvList"));
    // Only valid, ready volumes are listed. The item data keeps the raw root path so setFolder and
    // driveChosen can find an entry with findData; the text shows native separators.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        drvList->addItem(QDir::toNativeSeparators(volume.rootPath()), volume.rootPath());
    }
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path lets the model reach every drive, so folders_->index() can resolve any
    // folder that setFolder is given.
    folders_->setRootPath(QString());
    dirList = new QTreeView(choosing);
    dirList->setObjectName(QStringLiteral("dirList"));
    dirList->setModel(folders_);
    // Only the name column stays visible in the folder tree.
    for (int c = 1; c < folders_->columnCount(); ++c)
        dirList->hideColumn(c);
    dirList->header()->hide();
    auto* choosingLayout = new QVBoxLayout(choosing);
    choosingLayout->setContentsMargins(0, 0, 0, 0);
    choosingLayout->addWidget(drvList);
    choosingLayout->addWidget(dirList, 1);

    auto* results = new QWidget(pages_);
    auto* foundLabel = new QLabel(QStringLiteral("&Files Found:"), results);
    lblCount = new QLabel(QStringLiteral("0"), results);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lstFoundFiles = new QListView(results);
    lstFoundFiles->setObjectName(QStringLiteral("lstFoundFiles"));
    lstFoundFiles->setModel(model_);
    lstFoundFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFoundFiles->setUniformItemSizes(true);
    lstFoundFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    foundLabel->setBuddy(lstFoundFiles);
    auto* resultsLayout = new QGridLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(foundLabel, 0, 0);
    resultsLayout->addWidget(lblCount, 0, 1, Qt::AlignRight);
    resultsLayout->addWidget(lstFoundFiles, 1, 0, 1, 2);
    pages_->addWidget(choosing);
    pages_->addWidget(results);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdAdd->setDefault(true);
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Auto-default is switched off on every button so focus on Search or Exit does not take over
    // Enter; Add is then made the default again.
    for (QPushButton* b : {cmdAdd, cmdSearch, cmdExit})
        b->setAutoDefault(false);
    cmdAdd->setDefault(true);

    SeekProgress = new QProgressBar(this);
    SeekProgress->setObjectName(QStringLiteral("SeekProgress"));
    SeekProgress->setRange(0, 0); // busy: the number of folders is not known beforehand
    SeekProgress->setTextVisible(false);
    SeekProgress->setFixedHeight(twips::toPx(180));
    SSPan = new widgets::PanelLabel(QString(), this);
    SSPan->setObjectName(QStringLiteral("SSPan"));
    SSPan->setBevel(widgets::PanelLabel::Bevel::Sunken);
    SSPan->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdSearch);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(criteria);
    layout->addWidget(txtSearchSpec);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    layout->addWidget(SeekProgress);
    layout->addWidget(SSPan);
    resize(twips::size(5400, 5600));

    // `activated` fires only on a user's choice, so the setCurrentIndex calls in setFolder and
    // driveChosen do not re-enter these slots.
    connect(txtSearchSpec, &QComboBox::activated, this, &FileSearchWindow::choosePattern);
    connect(drvList, &QComboBox::activated, this, &FileSearchWindow::driveChosen);
    connect(cmdSearch, &QPushButton::clicked, this, &FileSearchWindow::searchOrReset);
    connect(cmdAdd, &QPushButton::clicked, this, &FileSearchWindow::add);
    connect(cmdExit, &QPushButton::clicked, this, &FileSearchWindow::exitOrCancel);
    // Both signals are watched: Add's enabling follows the selection, and the date in the status
    // follows the current row.
    connect(lstFoundFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &FileSearchWindow::selectionChanged);
    connect(lstFoundFiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &FileSearchWindow::selectionChanged);
    // The searcher emits these on this object's thread from queued calls, so the slots may touch
    // widgets directly.
    connect(searcher_, &FileSearcher::progress, this, &FileSearchWindow::showProgress);
    connect(searcher_, &FileSearcher::finished, this, &FileSearchWindow::searchFinished);

    InstallPlayerKeys(this, session_);
    setFolder(QDir::currentPath());
    updateEnabling();
}

FileSearchWindow::~FileSearchWindow() = default;

void FileSearchWindow::setRequest(const FileSearchRequest& request)
{
    // A request arriving during a search is dropped, so the running search keeps its tag and
    // callbacks.
    if (searching()) return;
    request_ = request;
    txtSearchSpec->clear();
    txtSearchSpec->addItems(request.patterns);
    reset();
}

void FileSearchWindow::choosePattern(int index)
{
    // Out-of-range indexes are ignored. The title shows the whole entry text, not just the
    // extracted pattern.
    if (index < 0 || index >= txtSearchSpec->count()) return;
    txtSearchSpec->setCurrentIndex(index);
    setWindowTitle(QStringLiteral("Find: ") + txtSearchSpec->itemText(index));
}

QString FileSearchWindow::pattern() const
{
    return PatternOf(txtSearchSpec->currentText());
}

void FileSearchWindow::setFolder(const QString& path)
{
    // A relative path is resolved against the current directory before the volume and the tree are
    // looked up.
    const QString folder = QDir(path).absolutePath();
    // The drive list shows the volume that holds the folder.
    const QString volume = QStorageInfo(folder).rootPath();
    const int drive = drvList->findData(volume);
    // A volume missing from the list leaves the drive list where it was; the tree still moves.
    if (drive >= 0) drvList->setCurrentIndex(drive);
    const QModelIndex index = folders_->index(folder);
    dirList->setCurrentIndex(index);
    dirList->scrollTo(index);
    // The folder is expanded so its subfolders show right away.
    dirList->expand(index);
}

QString FileSearchWindow::rootFolder() const
{
    const QModelIndex index = dirList->currentIndex();
    // With no folder selected in the tree, the search starts from the current directory.
    return index.isValid() ? folders_->filePath(index) : QDir::currentPath();
}

void FileSearchWindow::driveChosen(int index)
{
    const QString drive = drvList->itemData(index).toString();
    // An unreadable drive is not entered, and the list goes back to the volume of the tree's
    // current folder so the two stay in agreement.
    if (!QDir(drive).isReadable()) {
        // Back to the drive the tree is on.
        const int current = drvList->findData(QStorageInfo(rootFolder()).rootPath());
        if (current >= 0) drvList->setCurrentIndex(current);
        return;
    }
    setFolder(drive);
}

bool FileSearchWindow::searching() const
{
    return stage_ == Stage::Searching;
}

void FileSearchWindow::searchOrReset()
{
    // In the Searching stage this does nothing; the button is disabled then anyway.
    if (stage_ == Stage::Choosing)
        startSearch();
    else if (stage_ == Stage::Done)
        reset();
}

void FileSearchWindow::startSearch()
{
    const QString root = rootFolder();
    const QString glob = pattern();
    // An empty pattern or root leaves the window in Choosing with nothing started.
    if (glob.isEmpty() || root.isEmpty()) return;
    model_->clear();
    lblCount->setText(QStringLiteral("0"));
    stage_ = Stage::Searching;
    setStatus(QStringLiteral(" Searching......"));
    updateEnabling();
    // The stage and controls are switched before the walk starts, so its first posted batch finds
    // the window already searching.
    searcher_->start(root, glob);
}

void FileSearchWindow::showProgress(const QStringList& paths, qint64 total, const QString& folder)
{
    // Batches that arrive outside the Searching stage are ignored.
    if (!searching()) return;
    model_->append(paths);
    // `total` is the searcher's running count, which already includes this batch.
    lblCount->setText(QString::number(total));
    setStatus(QStringLiteral(" Searching...... ") + QDir::toNativeSeparators(folder));
}

void FileSearchWindow::searchFinished(qint64 found, qint64 skipped, bool stopped, bool overflow)
{
    // A cancelled walk is reported the same way as a completed one, with whatever it found.
    Q_UNUSED(stopped);
    stage_ = Stage::Done;
    lblCount->setText(QString::number(found));
    // For example, found 12 and skipped 2 give " 12 Files Found. 2 folders could not be read."
    QString text = QStringLiteral(" %1 Files Found.").arg(found);
    if (skipped > 0)
        text += skipped == 1 ? QStringLiteral(" 1 folder could not be read.")
                             : QStringLiteral(" %1 folders could not be read.").arg(skipped);
    setStatus(text);
    updateEnabling();
    // The stage and controls are already Done when this modal message appears.
    if (overflow) message(QStringLiteral("You've filled the listbox. Search being abandoned..."));
}

void FileSearchWindow::reset()
{
    if (searching()) return;
    model_->clear();
    lblCount->setText(QStringLiteral("0"));
    stage_ = Stage::Choosing;
    // The window returns to the current directory and the first pattern of the request.
    setFolder(QDir::currentPath());
    if (txtSearchSpec->count() > 0) choosePattern(0);
    setStatus(QString());
    updateEnabling();
}

void FileSearchWindow::selectionChanged()
{
    const QModelIndex current = lstFoundFiles->currentIndex();
    // A date is shown only when the current row is also selected; deselecting with Ctrl-click
    // leaves the previous status text.
    if (current.isValid() && lstFoundFiles->selectionModel()->isSelected(current)) {
        const QFileInfo info(model_->paths()[current.row()]);
        setStatus(QStringLiteral("Date: ") + QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    }
    updateEnabling();
}

void FileSearchWindow::add()
{
    // This repeats Add's enabling test, so a default-button press or a direct call cannot act
    // outside Done or without a selection.
    if (searching() || !cmdAdd->isEnabled() || !request_.loadToLib) return;
    const QStringList& paths = model_->paths();
    if (request_.tag == QLatin1String("DUMPALL")) {
        // The dump-all manager holds one file: the current one of the selection.
        const QModelIndex current = lstFoundFiles->currentIndex();
        if (current.isValid()) request_.loadToLib(paths[current.row()]);
        return;
    }
    QModelIndexList rows = lstFoundFiles->selectionModel()->selectedRows();
    // selectedRows comes in the order rows were picked; sorting loads them in list order. With
    // rows 7, 2 and 5 picked and 7 refused, 2 and 5 load and 5 is opened.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString lastHeld;
    for (const QModelIndex& row : rows) {
        const QString path = paths[row.row()];
        if (request_.loadToLib(path)) lastHeld = path;
    }
    // Open the last chosen file the opener's list holds; when it took none, nothing.
    if (!lastHeld.isEmpty() && request_.openListed) request_.openListed(lastHeld);
}

void FileSearchWindow::exitOrCancel()
{
    // While searching, Exit reads Cancel and only sets the stop flag. The window stays until
    // searchFinished arrives.
    if (searching()) {
        searcher_->cancel();
        return;
    }
    setStatus(QString());
    hide();
    // Ends a running exec() with Rejected.
    QDialog::reject();
}

void FileSearchWindow::reject()
{
    // Esc takes the same path as Exit, so during a search it cancels the search instead of closing
    // the window.
    exitOrCancel();
}

void FileSearchWindow::closeEvent(QCloseEvent* e)
{
    if (searching()) {
        searcher_->cancel();
        // The close is refused while the walk stops; a later close goes through once the stage is
        // Done.
        e->ignore();
        return;
    }
    setStatus(QString());
    QDialog::closeEvent(e);
}

QString FileSearchWindow::status() const
{
    return SSPan->text();
}

void FileSearchWindow::setStatus(const QString& text)
{
    SSPan->setText(text);
}

void FileSearchWindow::updateEnabling()
{
    const bool busy = stage_ == Stage::Searching;
    const bool chosen = lstFoundFiles->selectionModel()->hasSelection();
    // Page 0 is the folder chooser; both Searching and Done show the results page.
    pages_->setCurrentIndex(stage_ == Stage::Choosing ? 0 : 1);
    cmdAdd->setEnabled(!busy && stage_ == Stage::Done && chosen && static_cast<bool>(request_.loadToLib));
    cmdSearch->setText(stage_ == Stage::Choosing ? QStringLiteral("&Search") : QStringLiteral("&Reset"));
    cmdSearch->setEnabled(!busy);
    cmdExit->setText(busy ? QStringLiteral("Cancel") : QStringLiteral("E&xit"));
    txtSearchSpec->setEnabled(!busy);
    SeekProgress->setVisible(busy);
}

void InstallFileSearch(Session& session, QWidget* owner)
{
    // If the owner has been destroyed, the guard turns the callback into a no-op. The session is
    // captured by reference and must outlive the callback.
    QPointer<QWidget> guard(owner);
    session.Librarian.fileSearch = [&session, guard](QWidget* opener, const FileSearchRequest& request) {
        if (!guard) return;
        // One window per owner: it is found by object name among the owner's children and built
        // only on first use.
        auto* window = guard->findChild<FileSearchWindow*>(QStringLiteral("WinSeek"));
        if (!window) window = new FileSearchWindow(session, guard);
        window->setRequest(request);
        if (opener) CentreOn(*window, opener->geometry());
        // Modal; the call returns once the window is hidden through Exit, Esc or close.
        window->exec();
    };
}

} // namespace tonesmith
