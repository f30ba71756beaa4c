/*
 * The library window for one kind of record: a list of remembered files on top, and below it a
 * filterable grid over one file's records, with menus whose texts and presence come from the
 * LibraryKindView it is built with. Opening a list entry reads the file, loads its records into
 * library_, and refills the LibraryModel that GridX shows. Edits change library_ first, then
 * report inserted, removed or exchanged indices to the model, then refill. current_ holds the open
 * file's path or "untitled", and files_ holds the list file's paths, read once and written back on
 * close or destruction. Unsaved edits are settled before anything replaces them, and hooks_ let
 * the owner replace dialogs and module actions.
 */
#include "library/library_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <filesystem>

#include "codec/mix_layout.h"
#include "codec/program_layout.h"
#include "file_formats/dump_all.h"
#include "file_formats/library_files.h"
#include "library/library_audition.h"
#include "library/program_audition.h"
#include "library/program_drag.h"
#include "midi/midi_link.h"
#include "midi/receive_dispatcher.h"
#include "perform/player_keys.h"
#include "session/display_name.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"
#include "widgets/window_habits.h"

namespace tonesmith {

namespace {

// The window's placement, kept while the program runs.
QRect& RememberedPlacement()
{
    // A function-local static, so every library window reads and writes the same rectangle. A
    // width of 0 means none has been stored yet, which open() checks.
    static QRect placement;
    return placement;
}

std::string PathBytes(const QString& path)
{
    // encodeName gives the file system's byte form that the std::string readers and
    // std::filesystem take; readList turns those bytes back with decodeName.
    return QFile::encodeName(path).toStdString();
}

} // namespace

// ---- the window ------------------------------------------------------------------------------------

LibraryWindow::LibraryWindow(const LibraryKindView& view, Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(view), session_(session), library_(view.kind)
{
    setObjectName(view_.objectName);
    setWindowTitle(view_.caption);
    // The first file dialog starts in the session's start folder; choose() moves directory_ to
    // each picked file's folder.
    directory_ = session_.StartDirectory;
    build();
    InstallPlayerKeys(this, session_);
}

LibraryWindow::~LibraryWindow()
{
    // Only an open window writes on destruction; closeEvent already wrote and cleared open_, so a
    // closed window is not written twice.
    if (open_) writeListFile();
}

void LibraryWindow::build()
{
    // The model holds references to view_ and library_, both set in the member initialisers before
    // build() runs.
    model_ = new LibraryModel(view_, library_, this);

    menuBar_ = new QMenuBar(this);
    buildMenus();

    ComboFil = new QListWidget(this);
    ComboFil->setObjectName(QStringLiteral("ComboFil"));
    ComboFil->setToolTip(view_.listTooltip);
    connect(
        ComboFil, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openEntry(ComboFil->row(item)); });

    SpaceBar = new QWidget(this);
    SpaceBar->setObjectName(QStringLiteral("SpaceBar"));
    SpaceBar->setCursor(Qt::SizeVerCursor);
    SpaceBar->setAutoFillBackground(true);
    SpaceBar->installEventFilter(this);

    FilterText = new QLineEdit(this);
    FilterText->setObjectName(QStringLiteral("FilterText"));
    FilterText->setPlaceholderText(view_.filterHint);
    FilterText->setClearButtonEnabled(true);
    FilterText->installEventFilter(this);
    connect(FilterText, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Every keystroke refilters the grid; setFilter ignores unchanged text.
        model_->setFilter(text);
        updateEnabling();
    });

    GridX = new QTableView(this);
    GridX->setObjectName(QStringLiteral("GridX"));
    GridX->setModel(model_);
    GridX->horizontalHeader()->hide();
    GridX->verticalHeader()->hide();
    // Fixed 18-pixel rows that the user cannot resize.
    GridX->verticalHeader()->setDefaultSectionSize(18);
    GridX->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridX->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridX->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridX->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridX->setWordWrap(false);
    GridX->setTextElideMode(Qt::ElideNone);
    QFont gridFont = GridX->font();
    gridFont.setPointSizeF(7.5);
    GridX->setFont(gridFont);
    GridX->setContextMenuPolicy(Qt::CustomContextMenu);
    GridX->setDragEnabled(false);
    for (std::size_t c = 0; c < view_.columnTwips.size(); ++c)
        GridX->setColumnWidth(static_cast<int>(c), twips::toPx(view_.columnTwips[c]));
    GridX->viewport()->installEventFilter(this);
    GridX->installEventFilter(this);
    // Files are dropped on the grid only.
    GridX->viewport()->setAcceptDrops(view_.takesDrops);
    connect(
        GridX, &QTableView::clicked, this, [this](const QModelIndex& index) { audition(index.row(), index.column()); });
    connect(GridX, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateEnabling();
        editMenu_->popup(GridX->viewport()->mapToGlobal(at));
    });
    connect(GridX->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& now, const QModelIndex&) { model_->setCurrentCell(now); });

    // A child of the viewport, so the visualRect used in startRename, which is in viewport
    // coordinates, places it exactly over the name cell.
    ReText = new QLineEdit(GridX->viewport());
    ReText->setObjectName(QStringLiteral("ReText"));
    ReText->setMaxLength(static_cast<int>(RenameLength(view_.kind)));
    ReText->hide();
    ReText->installEventFilter(this);
    // Enter commits the rename.
    connect(ReText, &QLineEdit::returnPressed, this, &LibraryWindow::commitRename);

    Stat = new QStatusBar(this);
    Stat->setObjectName(QStringLiteral("Stat"));
    Stat->setSizeGripEnabled(false);
    statText_ = new QLabel(Stat);
    statText_->setObjectName(QStringLiteral("StatText"));
    Stat->addWidget(statText_, 1);

    ComboFil->installEventFilter(this);

    // Window width is 360 twips plus the first widthColumns column widths, then 160 more twips.
    // For programs: 7270 + 360 = 7630 twips, and the height is 6600 twips.
    int gridTwips = 360;
    for (std::size_t c = 0; c < view_.columnTwips.size() && c < static_cast<std::size_t>(view_.widthColumns); ++c)
        gridTwips += view_.columnTwips[c];
    listHeightPx_ = twips::toPx(1080);
    resize(twips::toPx(gridTwips) + twips::toPx(160), twips::toPx(6600));
    // Actions exist by now (buildMenus ran), so their first enabled state can be set.
    updateEnabling();
}

void LibraryWindow::buildMenus()
{
    // Adds an action with an object name and connects triggered to slot. Slots may take the
    // checked bool, as the full-path and on-top entries do.
    auto entry = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    fileMenu_ = menuBar_->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("mnuFile"));
    newAct_ = entry(fileMenu_, "mnuNew", QStringLiteral("&New"), [this] { newLibrary(); });
    addAct_ = entry(fileMenu_, "mnuAddFile", view_.addEntry, [this] { addFile(); });
    removeAct_
        = entry(fileMenu_, "mnuRemoveFile", QStringLiteral("&Remove File from Librarian"), [this] { removeFile(); });
    searchAct_ = entry(fileMenu_, "mnuSearch", QStringLiteral("Sea&rch..."), [this] { search(); });
    saveAsAct_ = entry(fileMenu_, "mnuSaveAs", QStringLiteral("Save &As"), [this] { saveAs(); });
    patchViewAct_ = entry(fileMenu_, "mnuPatchView", QStringLiteral("&Patch View"), [this] { patchView(); });
    patchViewAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    editMenu_ = menuBar_->addMenu(QStringLiteral("&Edit"));
    editMenu_->setObjectName(QStringLiteral("mnuEdit"));
    copyAct_ = entry(editMenu_, "mnuCopy", QStringLiteral("&Copy"), [this] { copy(); });
    copyAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    pasteAct_ = entry(editMenu_, "mnuPaste", QStringLiteral("&Paste"), [this] { paste(); });
    pasteAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    cutAct_ = entry(editMenu_, "mnuCut", QStringLiteral("&Cut"), [this] { cut(); });
    cutAct_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    deleteAct_ = entry(editMenu_, "mnuDelete", QStringLiteral("&Delete"), [this] { deleteRows(); });
    deleteAct_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    addCurrentAct_ = entry(editMenu_, "mnuAddCurrent", QStringLiteral("Add Current"), [this] { AddCurrent(); });
    editMenu_->addSeparator();
    duplicatesAct_
        = entry(editMenu_, "mnuDuplicates", QStringLiteral("Find &Duplicates"), [this] { findDuplicates(); });

    optionsMenu_ = menuBar_->addMenu(QStringLiteral("&Options"));
    optionsMenu_->setObjectName(QStringLiteral("mnuOptions"));
    receiveAct_ = entry(optionsMenu_, "mnuReceive", view_.receiveEntry, [this] {
        // Asked before the receive starts, so a "Cancel" leaves the module alone too.
        if (hooks_.receiveBank && settleUnsavedChanges()) hooks_.receiveBank();
    });
    // Hidden for sounds, whose view has no receive text.
    receiveAct_->setVisible(!view_.receiveEntry.isEmpty());
    if (view_.sorts.empty()) {
        // Sounds: the entry itself sorts by label.
        sortEntry_ = entry(optionsMenu_, "mnuSort_0", view_.sortMenu, [this] { sortBy(SortColumn::Label); });
    } else {
        // With sorts, a submenu gets one action per sort, and sortEntry_ is the submenu's own
        // action so updateEnabling can enable or disable all of them at once.
        sortMenu_ = optionsMenu_->addMenu(view_.sortMenu);
        sortMenu_->setObjectName(QStringLiteral("mnuSort"));
        sortEntry_ = sortMenu_->menuAction();
        int n = 0;
        for (const auto& [text, column] : view_.sorts) {
            QAction* a = sortMenu_->addAction(text);
            a->setObjectName(QStringLiteral("mnuSort_%1").arg(n++));
            // The column is copied so that each lambda captures its own value.
            const SortColumn c = column;
            connect(a, &QAction::triggered, this, [this, c] { sortBy(c); });
        }
    }
    fullPathAct_
        = entry(optionsMenu_, "mnuFullPath", QStringLiteral("Display Full Path"), [this](bool on) { setFullPath(on); });
    fullPathAct_->setCheckable(true);
    onTopAct_
        = entry(optionsMenu_, "mnuOnTop", QStringLiteral("Always on Top!"), [this](bool on) { setAlwaysOnTop(on); });
    onTopAct_->setCheckable(true);
    // Hidden for sounds, which cannot add the current record.
    addCurrentAct_->setVisible(view_.hasAddCurrent);
    if (view_.hasUp) {
        // A bare action on the menu bar, created only for mixes; upAct_ stays null otherwise,
        // which updateEnabling checks.
        upAct_ = menuBar_->addAction(QStringLiteral("UP"));
        upAct_->setObjectName(QStringLiteral("mnuUp"));
        connect(upAct_, &QAction::triggered, this, [this] { up(); });
    }
    if (view_.hasDumpMenu) {
        dumpMenu_ = menuBar_->addMenu(QStringLiteral("Dump"));
        dumpMenu_->setObjectName(QStringLiteral("mnuDump"));
        QMenu* sendTo = dumpMenu_->addMenu(QStringLiteral("Send To"));
        sendTo->setObjectName(QStringLiteral("mnuSendTo"));
        // Four entries for sound indices 0..3, shown as "Sound 1".."Sound 4".
        for (int sound = 0; sound < 4; ++sound) {
            QAction* a = sendTo->addAction(QStringLiteral("Sound %1").arg(sound + 1));
            a->setObjectName(QStringLiteral("mnuSendSound_%1").arg(sound));
            connect(a, &QAction::triggered, this, [this, sound] { sendSound(sound); });
        }
    }

    for (QMenu* m : {fileMenu_, editMenu_, optionsMenu_})
        connect(m, &QMenu::aboutToShow, this, &LibraryWindow::updateEnabling);
    // The grid's shortcuts work while the window has the focus (the menus may be closed).
    for (QAction* a : {copyAct_, pasteAct_, cutAct_, deleteAct_, patchViewAct_}) {
        // Added to the window with window context, so the shortcuts fire without the menu being
        // open.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Ctrl+F has no menu entry; it moves the focus to the filter box and selects its text.
    auto* findAct = new QAction(this);
    findAct->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(findAct, &QAction::triggered, this, [this] {
        FilterText->setFocus();
        FilterText->selectAll();
    });
    addAction(findAct);
}

void LibraryWindow::updateEnabling()
{
    // gridShown is false while the grid is hidden during a load, paste or sort, and GridX may
    // still be null in calls made before build() created it.
    const bool gridShown = GridX && !GridX->isHidden();
    const bool items = !library_.empty();
    copyAct_->setEnabled(items && gridShown);
    cutAct_->setEnabled(copyAct_->isEnabled());
    deleteAct_->setEnabled(copyAct_->isEnabled());
    sortEntry_->setEnabled(copyAct_->isEnabled());
    // Looking for duplicates needs at least two items.
    duplicatesAct_->setEnabled(library_.size() > 1);
    // For sounds, pasteSource() rebuilds soundPaste_ from the shared sound clipboard on each call.
    pasteAct_->setEnabled(!pasteSource().empty() && gridShown);
    switch (view_.kind) {
    case RecordKind::Program:
    case RecordKind::Mix: {
        // Programs use the current channel's program and mixes the session's mix dump. When it is
        // a whole item, the entry reads "Add: " and its trimmed name.
        const SysexMessage current = view_.kind == RecordKind::Program ? currentProgram() : session_.MixDump;
        const bool haveCurrent = IsWholeLibraryItem(view_.kind, current);
        const std::string name = view_.kind == RecordKind::Program ? PeekProgramName(current) : PeekMixName(current);
        addCurrentAct_->setEnabled(haveCurrent);
        addCurrentAct_->setText(
            haveCurrent ? QStringLiteral("Add: ") + DisplayName(name).trimmed() : QStringLiteral("Add Current"));
        break;
    }
    case RecordKind::Effects:
        // The module is asked for its edit effects; whatever answers is checked then.
        addCurrentAct_->setEnabled(session_.Link != nullptr);
        break;
    case RecordKind::Sound:
    case RecordKind::Global:
        addCurrentAct_->setEnabled(false);
        break;
    }
    if (upAct_) {
        MixData decoded;
        // UP needs items to overwrite and a mix dump that decodes.
        upAct_->setEnabled(items && UnpackMix(session_.MixDump, decoded));
    }
    saveAsAct_->setEnabled(items);
    // Remove needs a selected list entry, not just a current row.
    removeAct_->setEnabled(
        ComboFil->currentRow() >= 0 && ComboFil->currentItem() && ComboFil->currentItem()->isSelected());
    // Enabled once the main window registered those windows.
    searchAct_->setEnabled(static_cast<bool>(session_.Librarian.fileSearch));
    patchViewAct_->setEnabled(static_cast<bool>(session_.Librarian.patchView));
    // Receive needs a module link and a receive entry for this kind.
    receiveAct_->setEnabled(session_.Link != nullptr && !view_.receiveEntry.isEmpty());
}

QString LibraryWindow::listFilePath() const
{
    // One list file per kind, kept in the program folder.
    return session_.ProgramFolder + QLatin1Char('/') + QLatin1String(ListFileName(view_.kind));
}

void LibraryWindow::readList()
{
    // Reads only once per window. listRead_ also gates writeListFile, so a list that was never
    // read is never overwritten.
    if (listRead_) return;
    listRead_ = true;
    files_.clear();
    for (const std::string& path : ReadListFile(PathBytes(listFilePath())))
        files_ << QFile::decodeName(QByteArray::fromStdString(path));
    rebuildFileList();
    // No entry is selected after reading, so nothing opens by itself.
    ComboFil->setCurrentRow(-1);
}

void LibraryWindow::open()
{
    if (!open_) {
        // All four windows share one remembered placement.
        const QRect& placement = RememberedPlacement();
        // The shared placement is applied only when a closed window opens, and only once some
        // window has stored one.
        if (placement.width() > 0) setGeometry(placement);
    }
    readList();
    open_ = true;
    updateEnabling();
    ShowRaised(this);
}

void LibraryWindow::closeEvent(QCloseEvent* e)
{
    // A cancelled save question keeps the window open.
    if (!settleUnsavedChanges()) {
        e->ignore();
        return;
    }
    writeListFile();
    open_ = false;
    QWidget::closeEvent(e);
}

void LibraryWindow::writeListFile()
{
    if (!listRead_) return;
    std::vector<std::string> paths;
    for (const QString& f : files_)
        paths.push_back(PathBytes(f));
    // Errors are ignored: the list is a convenience, never the user's data.
    (void)WriteListFile(PathBytes(listFilePath()), paths);
}

QString LibraryWindow::entryText(const QString& path) const
{
    // The short form is the file name minus its last four characters: "/x/Bank.qlp" gives "Bank".
    // Names shorter than four characters give an empty text.
    if (fullPath_) return path;
    const QString name = QFileInfo(path).fileName();
    return name.left(std::max<qsizetype>(0, name.size() - 4));
}

void LibraryWindow::rebuildFileList()
{
    const int row = ComboFil->currentRow();
    ComboFil->clear();
    for (const QString& f : files_)
        ComboFil->addItem(entryText(f));
    // Keeps the selected row across the rebuild when it still exists.
    if (row >= 0 && row < ComboFil->count()) ComboFil->setCurrentRow(row);
}

void LibraryWindow::setFullPath(bool on)
{
    fullPath_ = on;
    fullPathAct_->setChecked(on);
    rebuildFileList();
}

void LibraryWindow::setAlwaysOnTop(bool on)
{
    onTopAct_->setChecked(on);
    KeepOnTop(*this, on, OnTopGeometry::Kept);
}

QString LibraryWindow::status() const
{
    return statText_->text();
}
void LibraryWindow::setStat(const QString& text)
{
    statText_->setText(text);
}

QString LibraryWindow::choose(FileDialogRequest request)
{
    // Without a chooseFile hook no dialog is shown, and the empty result reads as a cancel to
    // every caller.
    if (!hooks_.chooseFile) return {};
    request.directory = directory_;
    if (session_.Link) {
        // Both sysex deliveries are switched off while the dialog is up; afterwards only keyboard
        // sysex delivery is switched back on here.
        session_.Link->SetSysexDelivery(false);
        session_.Link->SetKeyboardSysexDelivery(false);
    }
    const QString path = hooks_.chooseFile(request);
    if (session_.Link) session_.Link->SetKeyboardSysexDelivery(true);
    // The next dialog starts in the chosen file's folder.
    if (!path.isEmpty()) directory_ = QFileInfo(path).absolutePath();
    return path;
}

bool LibraryWindow::ask(const QString& text)
{
    if (hooks_.ask) return hooks_.ask(text);
    // The fallback box leaves its answer in session_.MessageAnswer, where 1 counts as yes.
    A_MESSBOX(session_, text, true, this);
    return session_.MessageAnswer == 1;
}

void LibraryWindow::message(const QString& text)
{
    if (hooks_.message)
        hooks_.message(text);
    else
        ShowMessage(text, this);
}

// ---- files -----------------------------------------------------------------------------------------

bool LibraryWindow::LoadTOLib(const QString& path)
{
    // Lists a path without reading its records. A path already listed returns true unchecked, and
    // one LibraryRefusal rejects returns false after a message.
    if (path.isEmpty()) return false;
    readList();
    if (files_.contains(path)) return true;
    if (refused(path)) return false;
    files_ << path;
    rebuildFileList();
    return true;
}

void LibraryWindow::takeFile(const QString& path)
{
    if (path.isEmpty()) return;
    // A new path must pass refused(), then read with some records, then join the list. showEntry
    // then opens it, reading it again.
    if (!files_.contains(path)) {
        // Read before listing: a file that gives nothing never joins the list.
        readList();
        if (refused(path) || !readOrRefuse(path) || !LoadTOLib(path)) return;
    }
    showEntry(static_cast<int>(files_.indexOf(path)));
}

bool LibraryWindow::refused(const QString& path)
{
    std::optional<std::uintmax_t> size;
    std::error_code error;
    // file_size reports failure through error instead of throwing. The size is then left empty and
    // LibraryRefusal judges without it; an empty refusal text means the file is accepted.
    const auto bytes = std::filesystem::file_size(std::filesystem::path(PathBytes(path)), error);
    if (!error) size = bytes;
    const std::string refusal = LibraryRefusal(view_.kind, PathBytes(path), size);
    if (refusal.empty()) return false;
    message(path + QStringLiteral("\r\n") + QString::fromStdString(refusal));
    return true;
}

void LibraryWindow::showEntry(int row)
{
    ComboFil->setCurrentRow(row);
    // Scrolls the entry to the top of the list, then opens it.
    ComboFil->scrollToItem(ComboFil->item(row), QAbstractItemView::PositionAtTop);
    openEntry(row);
}

void LibraryWindow::addFile()
{
    FileDialogRequest request;
    request.save = false;
    request.title = view_.addTitle;
    request.defaultSuffix = view_.addSuffix;
    request.filters = view_.addFilters;
    const bool shown = isVisible();
    // Hidden while the dialog is open, then back where the user left it.
    const QPoint place = pos();
    hide();
    const QString path = choose(request);
    if (shown) {
        move(place);
        // Shown again only if the window was visible before the dialog.
        show();
    }
    // A cancelled dialog gives an empty path, which takeFile ignores.
    takeFile(path);
}

void LibraryWindow::removeFile()
{
    const int row = ComboFil->currentRow();
    if (row < 0 || row >= files_.size()) return;
    // The grid is cleared and the entry dropped without settleUnsavedChanges, whichever file was
    // open.
    library_.clear();
    refillAll();
    files_.removeAt(row);
    rebuildFileList();
    ComboFil->setCurrentRow(-1);
    // "untitled" means no file is open; a later saveAs then saves as a bank, since the name lacks
    // libraryTail.
    current_ = QStringLiteral("untitled");
    updateEnabling();
}

bool LibraryWindow::hasUnsavedChanges() const
{
    return library_.changed();
}

bool LibraryWindow::settleUnsavedChanges()
{
    if (!library_.changed()) return true;
    // The askSave hook replaces the default dialog. SettleUnsaved gets saveAs as the save step and
    // a flag reset as the discard step, and a false result stops the caller.
    const SaveQuestion ask = hooks_.askSave ? hooks_.askSave
                                            : SaveQuestion([this](const QString& text) { return AskSaveChanges(text, this); });
    return SettleUnsaved(
        current_, ask, [this] { return saveAs(); }, [this] { library_.setChanged(false); });
}

void LibraryWindow::openEntry(int row)
{
    if (row < 0 || row >= files_.size()) return;
    const QString path = files_[row];
    // previous is -1 when the open file is "untitled" or not listed, so restoring then clears the
    // list selection.
    const int previous = static_cast<int>(files_.indexOf(current_));
    auto restoreSelection = [this, previous] { ComboFil->setCurrentRow(previous); };
    // Clicking the open, unedited file again does nothing.
    if (path == current_ && !library_.changed()) return;
    // The file is judged before anything is asked or replaced.
    std::optional<LibraryRead> read;
    // A missing file is not read here; read stays empty and readFile reports it and drops it from
    // the list.
    if (QFileInfo::exists(path)) {
        read = readOrRefuse(path);
        if (!read) {
            restoreSelection();
            return;
        }
    }
    if (path == current_) {
        // The same file with edits means "revert": declining keeps the edits.
        if (!ask(QStringLiteral("Revert to saved ") + entryText(path) + QStringLiteral("?"))) return;
    } else if (!settleUnsavedChanges()) {
        restoreSelection();
        return;
    }
    // The old edits are settled or discarded by now, so the flag is cleared before the new records
    // load.
    library_.setChanged(false);
    current_ = path;
    ComboFil->setCurrentRow(row);
    if (hooks_.showCurrentFile) hooks_.showCurrentFile(path);
    readFile(path, read);
}

std::optional<LibraryRead> LibraryWindow::readOrRefuse(const QString& path)
{
    LibraryRead read = ReadLibraryFile(view_.kind, PathBytes(path));
    // Refused only when nothing usable came back and problems were reported; a file with neither
    // loads as an empty library.
    if (read.records.empty() && !read.problems.empty()) {
        message(path + QStringLiteral("\r\n") + QString::fromStdString(RefusalText(read)));
        return std::nullopt;
    }
    return read;
}

void LibraryWindow::readFile(const QString& path, const std::optional<LibraryRead>& read)
{
    // Status starts at, for programs, " NO PROGRAMS LOADED" and is replaced below on success.
    if (!view_.loadedWord.isEmpty()) setStat(QStringLiteral(" NO %1 LOADED").arg(view_.loadedWord.toUpper()));
    if (!read) {
        library_.clear();
        refill();
        message(path + QStringLiteral("\r\nNot Found!"));
        files_.removeAll(path);
        current_ = QStringLiteral("untitled");
        rebuildFileList();
        ComboFil->setCurrentRow(-1);
        updateEnabling();
        return;
    }
    // The grid is hidden while records load and the model resets.
    GridX->hide();
    library_.load(read->records);
    refillAll();
    GridX->show();
    if (!view_.loadedWord.isEmpty())
        setStat(QStringLiteral(" %1 %2 loaded [%3]").arg(library_.size()).arg(view_.loadedWord).arg(path));
    updateEnabling();
    // Some records refused: the rest is shown, and the user told what was left out.
    if (!read->problems.empty()) message(path + QStringLiteral("\r\n") + QString::fromStdString(RefusalText(*read)));
}

bool LibraryWindow::newLibrary()
{
    // Returns false when the user cancels the save question, so callers such as Received_Bank
    // stop.
    if (!settleUnsavedChanges()) return false;
    library_.clear();
    refillAll();
    current_ = QStringLiteral("untitled");
    ComboFil->setCurrentRow(-1);
    ComboFil->clearSelection();
    updateEnabling();
    return true;
}

bool LibraryWindow::saveAs()
{
    if (library_.empty()) return false;
    std::optional<QString> path;
    // Sounds save through their own dialog and writer; the other kinds go through SaveAsBank.
    if (view_.kind == RecordKind::Sound) {
        if (!saveSounds()) return false;
        path = current_;
    } else {
        // A current file ending in the kind's library ending is saved as a library under its name:
        // "a.qlp" for programs. Anything else, "untitled" included, is saved as a bank with no
        // preset name.
        const bool isLibrary = current_.endsWith(view_.libraryTail, Qt::CaseInsensitive);
        path = saveItems(
            library_.items(), isLibrary ? SaveKind::Library : SaveKind::Bank, isLibrary ? current_ : QString());
    }
    if (!path) return false;
    library_.setChanged(false);
    current_ = *path;
    // The list selection follows the saved file, and clears to -1 when it isn't listed.
    ComboFil->setCurrentRow(static_cast<int>(files_.indexOf(*path)));
    if (!view_.loadedWord.isEmpty())
        setStat(QStringLiteral(" %1 %2 saved [%3]").arg(library_.size()).arg(view_.loadedWord).arg(*path));
    updateEnabling();
    return true;
}

bool LibraryWindow::saveSounds()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Save OX Sound Library");
    request.defaultSuffix = QStringLiteral("qls");
    request.filters = {QStringLiteral("OX Sound Library Files (*.qls)")};
    // The dialog starts on the current name.
    request.fileName = current_;
    const QString path = choose(request);
    if (path.isEmpty()) return false;
    const std::string error
        = WriteLibraryFile(RecordKind::Sound, PathBytes(path), LibraryRecordsOf(RecordKind::Sound, library_.items()));
    if (!error.empty()) {
        message(QString::fromLocal8Bit(error.c_str()));
        return false;
    }
    // The saved sound file joins the list.
    LoadTOLib(path);
    current_ = path;
    return true;
}

DumpAllSeams LibraryWindow::saveSeams()
{
    DumpAllSeams seams;
    seams.chooseFile = [this](const FileDialogRequest& request) { return choose(request); };
    seams.ask = [this](const QString& text) { return ask(text); };
    seams.showMessage = [this](const QString& text) { message(text); };
    // Files that SaveAsBank writes may join this window's list; the kind argument is not used.
    seams.loadIntoLibrary = [this](RecordKind, const QString& path) { LoadTOLib(path); };
    return seams;
}

std::optional<QString> LibraryWindow::saveItems(
    std::span<const SysexMessage> items, SaveKind saveKind, const QString& name)
{
    // Sounds never take this path, and an empty selection saves nothing.
    if (items.empty() || view_.kind == RecordKind::Sound) return std::nullopt;
    const QString path
        = SaveAsBank(view_.kind, name, SaveLetter(saveKind), LibraryRecordsOf(view_.kind, items), saveSeams());
    if (path.isEmpty()) return std::nullopt;
    return path;
}

void LibraryWindow::appendToClipboard(const SysexMessage& record)
{
    clipboard_.push_back(record);
    updateEnabling();
}

SysexMessage LibraryWindow::currentProgram() const
{
    if (currentProgramSource_) return currentProgramSource_();
    // An override source wins. Otherwise the channel is clamped to 0..15: 20 reads channel 15 and
    // -1 reads channel 0.
    const std::size_t ch = static_cast<std::size_t>(std::clamp(session_.CurrentChannel, 0, 15));
    return session_.ChannelProgramDump[ch];
}

// ---- the grid ----------------------------------------------------------------------------------------

void LibraryWindow::refill()
{
    model_->refill();
    updateEnabling();
}

void LibraryWindow::refillAll()
{
    // After a whole reload or sort the recorded inserted indices mean nothing, so only the filter
    // decides.
    model_->forgetInserted();
    refill();
}

void LibraryWindow::showInserted(std::size_t at, std::size_t count)
{
    // The model must hear about the insertion before refill, so the new items are shown even if
    // the filter hides them.
    model_->itemsInserted(at, count);
    refill();
    selectItems(at, count);
}

std::vector<std::size_t> LibraryWindow::selectedItems() const
{
    std::vector<std::size_t> items;
    // Selected rows become item indices, sorted ascending. With no selection, the current row
    // counts alone.
    for (const QModelIndex& i : GridX->selectionModel()->selectedRows())
        items.push_back(model_->itemAt(i.row()));
    if (items.empty() && GridX->currentIndex().isValid()) items.push_back(model_->itemAt(GridX->currentIndex().row()));
    std::sort(items.begin(), items.end());
    return items;
}

std::size_t LibraryWindow::currentItem() const
{
    const QModelIndex current = GridX->currentIndex();
    // With no current row, the result is library_.size(), one past the last item.
    if (!current.isValid() || current.row() >= model_->rowCount()) return library_.size();
    return model_->itemAt(current.row());
}

void LibraryWindow::selectItems(std::size_t first, std::size_t count)
{
    GridX->clearSelection();
    bool top = true;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::optional<int> row = model_->rowOf(i);
        // Items hidden by the filter are skipped; the first visible one becomes current.
        if (!row) continue;
        selectRow(*row, top);
        top = false;
    }
}

void LibraryWindow::selectRow(int row, bool makeCurrent)
{
    if (makeCurrent) GridX->setCurrentIndex(model_->index(row, 0));
    GridX->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void LibraryWindow::copy()
{
    // Ignored while the rename editor is open.
    if (ReText->isVisible() || library_.empty()) return;
    const std::vector<std::size_t> items = selectedItems();
    if (items.empty()) return;
    clipboard_ = library_.copy(items);
    // Sounds go to the one sound clipboard the sound menus paste from (they take the first).
    if (view_.kind == RecordKind::Sound) {
        // The shared sound clipboard is replaced, holding only whole sound items as byte strings.
        session_.SoundClipboard.clear();
        for (const SysexMessage& item : clipboard_)
            if (IsWholeLibraryItem(RecordKind::Sound, item))
                session_.SoundClipboard.emplace_back(item.bytes().begin(), item.bytes().end());
    }
    updateEnabling();
}

const std::vector<SysexMessage>& LibraryWindow::pasteSource() const
{
    if (view_.kind != RecordKind::Sound) return clipboard_;
    // Sounds paste from the shared clipboard: what this or another sound library copied, or the
    // sound editor's copy with its label.
    soundPaste_.clear();
    for (const std::string& entry : session_.SoundClipboard)
        if (entry.size() == kSoundLibraryRecordLength)
            soundPaste_.emplace_back(std::vector<std::uint8_t>(entry.begin(), entry.end()));
    return soundPaste_;
}

void LibraryWindow::deleteRows()
{
    if (ReText->isVisible()) return;
    const std::vector<std::size_t> items = selectedItems();
    // Nothing removed, nothing to update.
    if (!library_.remove(items)) return;
    // Told before refill, so the revealed indices shift past the removed items.
    model_->itemsRemoved(items);
    refill();
    if (model_->rowCount() > 0) {
        // The current row goes to the item now in the first removed item's place, or to the last
        // item. Items 0..9 with {3,4} removed leave 8 items, and item 3 (formerly 5) becomes
        // current. A filtered-out item falls back to row 0.
        const int row
            = std::min(model_->rowOf(std::min(items.front(), library_.size() - 1)).value_or(0), model_->rowCount() - 1);
        GridX->setCurrentIndex(model_->index(row, 0));
    }
    if (!view_.loadedWord.isEmpty()) setStat(QStringLiteral(" %1 %2").arg(library_.size()).arg(view_.loadedWord));
}

void LibraryWindow::cut()
{
    if (ReText->isVisible()) return;
    // Copies and then deletes the same selection.
    copy();
    deleteRows();
}

void LibraryWindow::paste()
{
    // A copy, because for sounds the source is the member cache that updateEnabling rebuilds.
    const std::vector<SysexMessage> records = pasteSource();
    if (ReText->isVisible() || records.empty()) return;
    GridX->hide();
    // Inserted before the current item, or at the end when there is none. at is where the records
    // actually went.
    const std::size_t at = library_.insert(currentItem(), records);
    model_->itemsInserted(at, records.size());
    refill();
    GridX->show();
    selectItems(at, records.size());
}

void LibraryWindow::PasteAdd(const SysexMessage& record)
{
    showInserted(library_.insert(currentItem(), std::span(&record, 1)), 1);
}

void LibraryWindow::AddCurrent()
{
    SysexMessage current;
    switch (view_.kind) {
    case RecordKind::Program:
        current = currentProgram();
        break;
    case RecordKind::Mix:
        current = session_.MixDump;
        break;
    case RecordKind::Effects:
        // The module's answer comes back through AddCurrent(dump).
        if (session_.Dispatcher) session_.Dispatcher->ReceiveEffectForLibrary();
        return;
    case RecordKind::Sound:
    case RecordKind::Global:
        return;
    }
    if (!IsWholeLibraryItem(view_.kind, current)) return;
    // The current record goes to the top of the library.
    showInserted(library_.insert(0, std::span(&current, 1)), 1);
}

void LibraryWindow::AddCurrent(const SysexMessage& effectsDump)
{
    // Only an effects dump: anything else would shift every later record of a saved library.
    if (view_.kind != RecordKind::Effects || !IsWholeItem(RecordKind::Effects, effectsDump.bytes())) return;
    // Labelled with a space and the item count before insertion (12 items give " 12"), and then
    // the rename editor opens on it.
    const SysexMessage item = EffectsLibraryItem(" " + std::to_string(library_.size()), effectsDump);
    const std::size_t at = library_.insert(0, std::span(&item, 1));
    showInserted(at, 1);
    // The editor opens only when the new item has a visible row.
    if (const std::optional<int> row = model_->rowOf(at)) startRename(*row);
}

void LibraryWindow::up()
{
    MixData decoded;
    if (library_.empty() || !UnpackMix(session_.MixDump, decoded)) return;
    const SysexMessage& first = library_.item(0);
    // Keeps the first record's bytes 5 and 6 when it is longer than a header; a shorter record
    // gets kEditMixNumber and no retarget.
    const int number = first.size() > kHeaderLength ? first.bytes()[6] : kEditMixNumber;
    SysexMessage mix = PackMix(decoded, number);
    if (first.size() > kHeaderLength) mix = mix.retargeted(first.bytes()[5], number);
    // Item 0 is overwritten by the current mix; the rest of the library stays as it is.
    library_.replace(0, std::move(mix));
    refill();
}

void LibraryWindow::sendSound(int sound)
{
    // dumpRow_ is the sound row that audition() remembered when it opened the Dump menu.
    if (dumpRow_ < 0 || dumpRow_ >= model_->rowCount()) return;
    const SysexMessage& item = library_.item(model_->itemAt(dumpRow_));
    if (hooks_.loadSound)
        hooks_.loadSound(sound, item);
    else
        LoadLibrarySound(session_, item, sound);
}

void LibraryWindow::sortBy(SortColumn column)
{
    if (library_.empty()) return;
    GridX->hide();
    // Sorting reorders items, so the recorded inserted indices are dropped with refillAll.
    library_.sort(column);
    refillAll();
    GridX->show();
}

void LibraryWindow::findDuplicates()
{
    // Every visible marked row is selected, the first becoming current.
    const std::size_t count = model_->markDuplicates();
    GridX->clearSelection();
    bool first = true;
    for (std::size_t i = 0; i < library_.size(); ++i) {
        if (!model_->marked(i)) continue;
        const std::optional<int> row = model_->rowOf(i);
        if (!row) continue;
        selectRow(*row, first);
        first = false;
    }
    // For example " 3 duplicate programs marked", or " 1 duplicate program marked" for one.
    setStat(count == 0 ? QStringLiteral(" No duplicates found")
                       : QStringLiteral(" %1 duplicate %2 marked")
                             .arg(count)
                             .arg(count == 1 ? view_.duplicateWord : view_.duplicatePlural));
}

void LibraryWindow::audition(int row, int column)
{
    if (model_->rowCount() == 0 || row < 0 || row >= model_->rowCount()) return;
    const std::size_t item = model_->itemAt(row);
    // A blank row only silences the module.
    const bool blank = !HasLabelText(library_.row(item).name);
    if (view_.kind == RecordKind::Sound) {
        // Sounds don't audition. A click in column 2 of a non-blank, whole sound row opens the
        // Dump menu at the cursor and remembers the row for sendSound.
        if (column < 2 || blank || !IsWholeLibraryItem(RecordKind::Sound, library_.item(item))) return;
        dumpRow_ = row;
        dumpMenu_->popup(QCursor::pos());
        return;
    }
    if (column != 2 && column != 3) return;
    const SysexMessage record = blank ? SysexMessage() : library_.item(item);
    // The window is disabled under a wait cursor while sending, so clicks don't pile up.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool sent = false;
    switch (view_.kind) {
    case RecordKind::Program:
        sent = AuditionProgram(session_, record, hooks_.markChannelLoaded);
        break;
    case RecordKind::Mix:
        sent = AuditionMix(session_, record);
        break;
    case RecordKind::Effects:
        sent = AuditionEffects(session_, record);
        break;
    case RecordKind::Sound:
    case RecordKind::Global:
        break;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // After a failed send, the write window does not open.
    if (!sent) return;
    updateEnabling();
    // Column 3, send and write, opens the write window after a successful send.
    if (column == 3 && hooks_.openWrite) hooks_.openWrite();
}

void LibraryWindow::startRename(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    // Stores the item, not the row, and looks the row up again on commit.
    renameItem_ = static_cast<int>(model_->itemAt(row));
    const QRect cell = GridX->visualRect(model_->index(row, 1));
    ReText->setGeometry(cell);
    ReText->setText(QString::fromStdString(RenameStartText(library_.row(static_cast<std::size_t>(renameItem_)).name)));
    ReText->show();
    ReText->setFocus();
    ReText->selectAll();
}

void LibraryWindow::commitRename()
{
    // renameItem_ is reset before hiding, so a second commit of the same edit does nothing.
    if (!ReText->isVisible() || renameItem_ < 0) return;
    const std::size_t item = static_cast<std::size_t>(renameItem_);
    renameItem_ = -1;
    ReText->hide();
    // Only the name cell is repainted, and only when rename reports a change.
    if (library_.rename(item, ReText->text().toLatin1().toStdString())) {
        const std::optional<int> row = model_->rowOf(item);
        if (row) emit model_->dataChanged(model_->index(*row, 1), model_->index(*row, 1));
    }
    GridX->setFocus();
    updateEnabling();
}

void LibraryWindow::moveRow(int from, int to)
{
    if (from < 0 || to < 0 || from >= model_->rowCount() || to >= model_->rowCount()) return;
    if (!library_.exchange(model_->itemAt(from), model_->itemAt(to))) return;
    // No refill follows, so each row still maps to the same item index; only the contents swapped,
    // and revealed_ follows the swap.
    model_->itemsExchanged(model_->itemAt(from), model_->itemAt(to));
    // Repaints every row between the two, since both rows' contents changed.
    emit model_->dataChanged(model_->index(std::min(from, to), 0), model_->index(std::max(from, to), 7));
    updateEnabling();
}

void LibraryWindow::dragToGenetics(int row)
{
    if (row < 0 || row >= model_->rowCount()) return;
    const SysexMessage& record = library_.item(model_->itemAt(row));
    // Only records of exactly a program dump's length can be dragged.
    if (record.size() != kProgramDumpLength) return;
    auto* drag = new QDrag(GridX->viewport());
    drag->setMimeData(ProgramDragData(record).release());
    // exec runs the drag until it is dropped or cancelled.
    drag->exec(Qt::CopyAction);
}

void LibraryWindow::search()
{
    if (!session_.Librarian.fileSearch) return;
    FileSearchRequest request;
    request.tag = view_.searchTag;
    request.patterns = view_.searchPatterns;
    // The search window can add found files to this list and open ones already listed.
    request.loadToLib = [this](const QString& path) { return LoadTOLib(path); };
    request.openListed = [this](const QString& path) {
        const int row = static_cast<int>(files_.indexOf(path));
        if (row >= 0) showEntry(row);
    };
    session_.Librarian.fileSearch(this, request);
}

void LibraryWindow::patchView()
{
    if (!session_.Librarian.patchView) return;
    std::vector<PatchRow> rows;
    rows.reserve(static_cast<std::size_t>(model_->rowCount()));
    for (int r = 0; r < model_->rowCount(); ++r)
        rows.push_back({model_->index(r, 0).data().toString(), model_->index(r, 1).data().toString()});
    const int entry = static_cast<int>(files_.indexOf(current_));
    // A listed file is named by its entry text, otherwise by current_ itself, such as "untitled".
    session_.Librarian.patchView(entry >= 0 ? entryText(current_) : current_, rows);
}

void LibraryWindow::Received_Bank()
{
    // The received bank replaces the library; a cancelled save question stops it.
    if (!newLibrary()) return;
    std::vector<SysexMessage> bank;
    auto take = [&bank, this](const auto& userBank) {
        for (std::size_t k = 0; k < userBank.size(); ++k) {
            // Incomplete entries are skipped. Effects get a label from their bank position k, so a
            // skipped slot leaves a gap in the labels.
            if (!IsWholeItem(view_.kind, userBank[k].bytes())) continue;
            bank.push_back(view_.kind == RecordKind::Effects ? EffectsLibraryItem(EffectsIndexLabel(k), userBank[k])
                                                             : userBank[k]);
        }
    };
    switch (view_.kind) {
    case RecordKind::Program:
        take(session_.UserProgramBank);
        break;
    case RecordKind::Mix:
        take(session_.UserMixBank);
        break;
    case RecordKind::Effects:
        take(session_.UserEffectBank);
        break;
    case RecordKind::Sound:
    case RecordKind::Global:
        return;
    }
    // newLibrary already reset the model, so a plain refill shows the bank.
    library_.insert(0, bank);
    refill();
    setStat(view_.receivedText);
}

void LibraryWindow::placementChanged()
{
    // Stored only while visible, so a hidden window never overwrites the shared placement.
    if (isVisible()) RememberedPlacement() = geometry();
}

} // namespace tonesmith
