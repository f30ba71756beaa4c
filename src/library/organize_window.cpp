/*
 * Runs the window that builds a destination bank from a source bank: each of two list views shows
 * one OrganizeList through an OrganizeListModel. A drag is handled by hand in the event filter on
 * the views' viewports. A press records the list, row and record; moves either mark a target row
 * or, past the source's right edge, show the appended entry as a preview row in the destination.
 * The release exchanges two rows or appends to the destination, and endDrag resets the pointer,
 * the marks and the status text. Opening a file settles unsaved lists first and retries refused
 * files. It clears the destination only when the kind changes. After each edit, refill or
 * changedRows repaints the view and updateEnabling resyncs the menu items and rename buttons.
 */
#include "library/organize_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include <filesystem>
#include <system_error>

#include "library/organize_dump.h"
#include "midi/midi_link.h"
#include "perform/player_keys.h"
#include "session/display_name.h"
#include "session/session.h"
#include "widgets/bring_to_front.h"
#include "widgets/message_windows.h"
#include "widgets/twips.h"

namespace tonesmith {

namespace {

const QColor kTargetColour(255, 226, 140);
const QColor kPreviewColour(110, 110, 110);

QString FromLatin1(const std::string& text) { return DisplayName(text); }

std::string PathBytes(const QString& path)
{
    // Paths reach the file layer as bytes from QFile::encodeName, the local file-system encoding,
    // not as QString text.
    return QFile::encodeName(path).toStdString();
}

QString Trimmed(const std::string& name)
{
    // Only trailing spaces are stripped, so a space-padded stored name shows without its padding
    // while inner spaces stay.
    return FromLatin1(name).remove(QRegularExpression(QStringLiteral(" +$")));
}

// The pointer while an entry is dragged: a double arrow along the way the entry would go (up and
// down to exchange, right to append), with the entry's card beside it.
QCursor PaintedPointer(Qt::Orientation way)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    if (way == Qt::Vertical) {
        arrow.moveTo(8, 1);
        arrow.lineTo(14, 8);
        arrow.lineTo(10, 8);
        arrow.lineTo(10, 22);
        arrow.lineTo(14, 22);
        arrow.lineTo(8, 29);
        arrow.lineTo(2, 22);
        arrow.lineTo(6, 22);
        arrow.lineTo(6, 8);
        arrow.lineTo(2, 8);
        arrow.closeSubpath();
    } else {
        arrow.moveTo(1, 12);
        arrow.lineTo(20, 12);
        arrow.lineTo(20, 7);
        arrow.lineTo(29, 15);
        arrow.lineTo(20, 23);
        arrow.lineTo(20, 18);
        arrow.lineTo(1, 18);
        arrow.closeSubpath();
    }
    // The arrow is drawn twice: a 2-pixel white outline, then the coloured fill with a thin black
    // edge on top, so it stays visible on light and dark rows.
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(way == Qt::Vertical ? QColor(30, 60, 160) : QColor(30, 130, 40));
    p.drawPath(arrow);
    // The entry's card: a small list row with a name line on it.
    const QRectF card = way == Qt::Vertical ? QRectF(17.5, 10.5, 13, 10) : QRectF(4.5, 23.5, 13, 7);
    p.setBrush(QColor(255, 246, 200));
    p.drawRect(card);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(QPointF(card.left() + 2, card.center().y()), QPointF(card.right() - 2, card.center().y()));
    p.end();
    // The hot spot lies on the arrow: mid-shaft at (8,15) for the vertical one, and at the tip
    // (29,15) for the horizontal one.
    return way == Qt::Vertical ? QCursor(pixmap, 8, 15) : QCursor(pixmap, 29, 15);
}

} // namespace

// ---- the model -------------------------------------------------------------------------------------

OrganizeListModel::OrganizeListModel(const OrganizeList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list)
{
}

int OrganizeListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    // A preview, when set, adds exactly one row after the list's last entry.
    return static_cast<int>(list_.size()) + (preview_.isEmpty() ? 0 : 1);
}

QVariant OrganizeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::size_t row = static_cast<std::size_t>(index.row());
    // Any row at or past the list's size can only be the preview row.
    const bool preview = row >= list_.size();
    switch (role) {
    case Qt::DisplayRole:
        // The preview row shows the text OrganizeEntryText gives its row with an empty name,
        // followed by the preview name.
        if (preview) return FromLatin1(OrganizeEntryText(row, {})) + preview_;
        return FromLatin1(list_.entryText(row));
    case Qt::ForegroundRole:
        if (preview) return kPreviewColour;
        return {};
    case Qt::BackgroundRole:
        // The preview row and the drag target share the marked colour.
        if (preview || index.row() == target_) return kTargetColour;
        return {};
    case Qt::FontRole:
        if (preview) {
            QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            f.setItalic(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

void OrganizeListModel::refill()
{
    // A full reset drops both marks, because rows may have moved, vanished or been replaced.
    beginResetModel();
    target_ = -1;
    preview_.clear();
    endResetModel();
}

void OrganizeListModel::changedRows(int first, int last)
{
    emit dataChanged(index(first), index(last));
}

void OrganizeListModel::setTarget(int row)
{
    // Only the old and the new rows repaint, and only their background; a -1 or a row past the end
    // is skipped.
    if (row == target_) return;
    const int old = target_;
    target_ = row;
    if (old >= 0 && old < rowCount()) emit dataChanged(index(old), index(old), {Qt::BackgroundRole});
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row), index(row), {Qt::BackgroundRole});
}

void OrganizeListModel::setPreview(const QString& name)
{
    if (name == preview_) return;
    // The preview row sits at the list's current size. releaseAt clears it through endDrag before
    // the destination is refilled or appended to.
    const int row = static_cast<int>(list_.size());
    // There are three cases: going from none to a name inserts the row, going from a name to none
    // removes it, and one name replacing another only repaints the row.
    if (preview_.isEmpty()) {
        beginInsertRows(QModelIndex(), row, row);
        preview_ = name;
        endInsertRows();
    } else if (name.isEmpty()) {
        beginRemoveRows(QModelIndex(), row, row);
        preview_.clear();
        endRemoveRows();
    } else {
        preview_ = name;
        emit dataChanged(index(row), index(row));
    }
}

// ---- the window ------------------------------------------------------------------------------------

OrganizeWindow::OrganizeWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      swapCursor_(PaintedPointer(Qt::Vertical)),
      appendCursor_(PaintedPointer(Qt::Horizontal))
{
    setObjectName(QStringLiteral("Organ"));
    setWindowTitle(QStringLiteral("Organize"));
    setFocusPolicy(Qt::ClickFocus);
    // Dialogs start in the session's start directory; choose then moves this to the folder last
    // used.
    directory_ = session_.StartDirectory;
    build();
    InstallPlayerKeys(this, session_);
}

void OrganizeWindow::build()
{
    menuBar_ = new QMenuBar(this);
    buildMenus();

    static const char* const kTips[2] = {"Source Bank", "Destination Bank"};
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int w = 0; w < 2; ++w) {
        const auto i = static_cast<std::size_t>(w);
        models_[i] = new OrganizeListModel(lists_[i], this);

        texts_[i] = new QLineEdit(this);
        texts_[i]->setObjectName(QStringLiteral("Text1_%1").arg(w));
        texts_[i]->setToolTip(QStringLiteral("Rename"));
        // The program name length holds until openFile sets the length for the kind it loads.
        texts_[i]->setMaxLength(static_cast<int>(OrganizeNameLength(RecordKind::Program)));
        texts_[i]->setFont(fixed);
        // Return in the box and the "!" button both run rename for the same list.
        connect(texts_[i], &QLineEdit::returnPressed, this, [this, w] { rename(w); });

        renames_[i] = new QPushButton(QStringLiteral("!"), this);
        renames_[i]->setObjectName(QStringLiteral("Renam_%1").arg(w));
        renames_[i]->setToolTip(QStringLiteral("Rename!"));
        renames_[i]->setFocusPolicy(Qt::NoFocus);
        connect(renames_[i], &QPushButton::clicked, this, [this, w] { rename(w); });

        views_[i] = new QListView(this);
        views_[i]->setObjectName(QStringLiteral("List1_%1").arg(w));
        views_[i]->setToolTip(QLatin1String(kTips[w]));
        views_[i]->setModel(models_[i]);
        views_[i]->setFont(fixed);
        views_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        views_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        views_[i]->setUniformItemSizes(true);
        views_[i]->setDragEnabled(false);
        // Qt's own drag is off; presses, moves and releases on the viewport go through
        // eventFilter, which runs the window's drag.
        views_[i]->viewport()->installEventFilter(this);
        // A press makes the entry current before it selects it: both are followed.
        auto follow = [this, w] {
            showName(w);
            updateEnabling();
        };
        connect(views_[i]->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
        connect(views_[i]->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    }
    // Only the destination has the popup with Delete, Clear Bank and Fill with Blanks.
    views_[kDestination]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(views_[kDestination], &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabling is refreshed before the popup opens, so Delete follows the selection of the
        // moment.
        updateEnabling();
        popup_->popup(views_[kDestination]->viewport()->mapToGlobal(at));
    });

    StatBar = new QStatusBar(this);
    StatBar->setObjectName(QStringLiteral("StatBar"));
    StatBar->setSizeGripEnabled(false);
    for (int k = 0; k < 3; ++k) {
        auto* panel = new QLabel(StatBar);
        panel->setObjectName(QStringLiteral("Panel_%1").arg(k + 1));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panels_[static_cast<std::size_t>(k)] = panel;
    }
    panels_[0]->setMinimumWidth(twips::toPx(1500));
    panels_[2]->setText(QStringLiteral("Exit"));
    panels_[2]->setAlignment(Qt::AlignCenter);
    panels_[2]->setMinimumWidth(twips::toPx(600));
    panels_[2]->setCursor(Qt::PointingHandCursor);
    // The Exit panel is a plain label; its mouse release reaches closeAsking through eventFilter.
    panels_[2]->installEventFilter(this);
    StatBar->addWidget(panels_[0]);
    // The middle panel takes a stretch factor of 1, so it takes the spare width between the
    // fixed-width first and last panels.
    StatBar->addWidget(panels_[1], 1);
    StatBar->addPermanentWidget(panels_[2]);

    resize(twips::toPx(7800), twips::toPx(6000));
    updateEnabling();
}

void OrganizeWindow::buildMenus()
{
    // Adds a named action to a menu, connects it to the given lambda and returns it so the
    // enabling code can reach it.
    auto entry = [this](QMenu* menu, const char* name, const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    entry(file, "mnuOpenPrograms", QStringLiteral("Open OX PROGRAM Bank/Library"),
        [this] { openFile(RecordKind::Program); });
    entry(file, "mnuOpenMixes", QStringLiteral("Open OX MIX Bank/Library"), [this] { openFile(RecordKind::Mix); });
    entry(file, "mnuOpenEffects", QStringLiteral("Open OX EFFECT Library"), [this] { openFile(RecordKind::Effects); });
    file->addSeparator();
    saveSourceAct_
        = entry(file, "mnuSaveSource", QStringLiteral("Save Source Bank As..."), [this] { saveList(kSource); });
    saveDestinationAct_ = entry(
        file, "mnuSaveDestination", QStringLiteral("Save Destination Bank As..."), [this] { saveList(kDestination); });
    file->addSeparator();
    entry(file, "mnuExit", QStringLiteral("E&xit"), [this] { closeAsking(); });

    QMenu* midi = menuBar_->addMenu(QStringLiteral("&Midi"));
    midi->setObjectName(QStringLiteral("mnuMidi"));
    dumpAct_ = entry(midi, "mnuDump", QStringLiteral("Dump selected to OX"), [this] { dumpSelected(); });

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnuPopup"));
    deleteAct_ = entry(popup_, "mnuDelete", QStringLiteral("&Delete"), [this] { deleteSelected(); });
    clearAct_ = entry(popup_, "mnuClear", QStringLiteral("Clear Bank"), [this] { clearDestination(); });
    fillAct_ = entry(popup_, "mnuFill", QStringLiteral("Fill with Blanks"), [this] { fillDestination(); });

    // Each menu re-evaluates its enabled items just before it shows.
    for (QMenu* m : {file, midi, popup_})
        connect(m, &QMenu::aboutToShow, this, &OrganizeWindow::updateEnabling);
}

void OrganizeWindow::updateEnabling()
{
    saveSourceAct_->setEnabled(!lists_[kSource].empty());
    saveDestinationAct_->setEnabled(!lists_[kDestination].empty());
    const std::optional<std::size_t> source = selected(kSource);
    dumpAct_->setEnabled(source.has_value());
    if (source) {
        // Example: an entry text of 20 characters is cut to 15, and one of 9 is padded to 15 with
        // spaces, so the item always reads "Dump " plus 15 characters plus " to edit".
        QString entry = FromLatin1(lists_[kSource].entryText(*source)).left(15);
        dumpAct_->setText(
            QStringLiteral("Dump ") + entry.leftJustified(15, QLatin1Char(' ')) + QStringLiteral(" to edit"));
    } else {
        dumpAct_->setText(QStringLiteral("Dump selected to OX"));
    }
    deleteAct_->setEnabled(selected(kDestination).has_value());
    // Blank filling needs a loaded kind, room left in the destination, and a kind other than
    // effects.
    fillAct_->setEnabled(kind_.has_value() && !lists_[kDestination].full() && kind_ != RecordKind::Effects);
    for (int w = 0; w < 2; ++w)
        renames_[static_cast<std::size_t>(w)]->setEnabled(selected(w).has_value());
}

void OrganizeWindow::open()
{
    updateEnabling();
    BringToFront(this);
}

std::optional<std::size_t> OrganizeWindow::selected(int which) const
{
    const QListView* view = views_[static_cast<std::size_t>(which)];
    const QModelIndex current = view->currentIndex();
    const auto& list = lists_[static_cast<std::size_t>(which)];
    // An entry counts only when it is both current and selected; a current row that has been
    // deselected gives none.
    if (!current.isValid() || !view->selectionModel()->isSelected(current)) return std::nullopt;
    const auto row = static_cast<std::size_t>(current.row());
    // The preview row lies past the list's size and is never reported as selected.
    if (row >= list.size()) return std::nullopt;
    return row;
}

void OrganizeWindow::select(int which, std::size_t row)
{
    QListView* view = views_[static_cast<std::size_t>(which)];
    const QModelIndex at = view->model()->index(static_cast<int>(row), 0);
    // The row becomes both current and the only selection, so selected() reports it straight away.
    view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(at);
}

QString OrganizeWindow::panelText(int panel) const
{
    // Panels are numbered from 1 here, as in their object names Panel_1 to Panel_3.
    return panels_[static_cast<std::size_t>(panel - 1)]->text();
}

void OrganizeWindow::refill(int which)
{
    // The model reset drops the drag marks; then the name box and the enabling follow the new
    // contents.
    models_[static_cast<std::size_t>(which)]->refill();
    showName(which);
    updateEnabling();
}

void OrganizeWindow::showName(int which)
{
    const std::optional<std::size_t> row = selected(which);
    // With nothing selected, the rename box is emptied.
    texts_[static_cast<std::size_t>(which)]->setText(
        row ? Trimmed(lists_[static_cast<std::size_t>(which)].name(*row)) : QString());
}

// ---- dialogs and questions ----------------------------------------------------------------------------

QString OrganizeWindow::choose(FileDialogRequest request)
{
    // Without a chooseFile hook no dialog opens, and the empty path reads as cancelled.
    if (!hooks_.chooseFile) return {};
    request.directory = directory_;
    // The inputs rest while the dialog is open, unless a bank receive is waiting for answers.
    const bool transfer = OrganizeTransferRunning(session_);
    if (session_.Link) {
        if (!transfer) session_.Link->SetSysexDelivery(false);
        session_.Link->SetKeyboardSysexDelivery(false);
    }
    const QString path = hooks_.chooseFile(request);
    if (session_.Link) session_.Link->SetKeyboardSysexDelivery(true);
    // A chosen path moves the starting folder for the next dialog; a cancel leaves it where it
    // was.
    if (!path.isEmpty()) directory_ = QFileInfo(path).absolutePath();
    return path;
}

bool OrganizeWindow::ask(const QString& text)
{
    if (hooks_.ask) return hooks_.ask(text);
    // Without an ask hook, the session's message box asks, and an answer of 1 counts as OK.
    A_MESSBOX(session_, text, true, this);
    return session_.MessageAnswer == 1;
}

void OrganizeWindow::message(const QString& text)
{
    if (hooks_.message)
        hooks_.message(text);
    else
        ShowMessage(text, this);
}

// ---- files --------------------------------------------------------------------------------------------

QString OrganizeWindow::listName(int which) const
{
    const QString& path = paths_[static_cast<std::size_t>(which)];
    // A list never read from or saved to a file is named generically in the question.
    if (!path.isEmpty()) return path;
    return which == kSource ? QStringLiteral("the source bank") : QStringLiteral("the destination bank");
}

bool OrganizeWindow::settle(int which, bool forget)
{
    OrganizeList& list = lists_[static_cast<std::size_t>(which)];
    // An unchanged list passes without a question.
    if (!list.changed()) return true;
    const SaveQuestion ask = hooks_.askSave
        ? hooks_.askSave
        : SaveQuestion([this](const QString& text) { return AskSaveChanges(text, this); });
    // The save callback is saveList, which returns false on a cancelled or failed save. The
    // discard callback clears the mark only when forget is set.
    return SettleUnsaved(
        listName(which), ask, [this, which] { return saveList(which); },
        [&list, forget] {
            if (forget) list.setChanged(false);
        });
}

bool OrganizeWindow::hasUnsavedChanges() const
{
    return lists_[kSource].changed() || lists_[kDestination].changed();
}

bool OrganizeWindow::settleUnsavedChanges()
{
    // This short-circuits: a cancelled question about the source stops before the destination is
    // asked about.
    return settle(kSource, true) && settle(kDestination, true);
}

bool OrganizeWindow::closeAsking()
{
    if (!settleUnsavedChanges()) return false;
    // Any drag in progress is ended before hiding, so no pointer, mark or preview row outlives the
    // window.
    endDrag();
    hide();
    return true;
}

bool OrganizeWindow::openFile(RecordKind kind)
{
    // The source is always replaced, so it is settled first. forget is false, so a discarded list
    // keeps its mark if the dialog is then cancelled.
    if (!settle(kSource, false)) return false;
    const bool kindChanges = kind_ != kind;
    // The destination is only replaced, and so only asked about, when the kind changes.
    if (kindChanges && !settle(kDestination, false)) return false;

    const OrganizeDialog dialog = OrganizeOpenDialog(kind);
    FileDialogRequest request;
    request.save = false;
    request.title = QString::fromStdString(dialog.title);
    request.defaultSuffix = QString::fromStdString(dialog.defaultSuffix);
    for (const std::string& f : dialog.filters)
        request.filters << QString::fromStdString(f);
    // A refused file is reported and changes nothing; the dialog comes back for another.
    QString path;
    OrganizeRead read;
    for (;;) {
        path = choose(request);
        if (path.isEmpty()) return false;
        std::error_code error;
        // If the file size cannot be read, OrganizeRefusal gets no size rather than the open
        // failing here.
        const auto size = std::filesystem::file_size(std::filesystem::path(PathBytes(path)), error);
        if (const std::string refusal
            = OrganizeRefusal(kind, PathBytes(path), error ? std::nullopt : std::optional<std::uintmax_t>(size));
            !refusal.empty()) {
            message(path + QStringLiteral("\r\n") + QString::fromStdString(refusal));
            continue;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        read = ReadOrganizeFile(kind, PathBytes(path));
        QApplication::restoreOverrideCursor();
        // The loop ends once some records were read or nothing was refused. A file with refusals
        // and no records is reported, and another file is chosen.
        if (!read.records.empty() || read.refused.empty()) break;
        message(path + QStringLiteral("\r\n") + QString::fromStdString(read.refused));
    }
    const std::size_t kept = read.records.size();
    kind_ = kind;
    setWindowTitle(QString::fromStdString(OrganizeCaption(kind)));
    // The middle status panel reports the file and how many records were kept out of those found.
    panels_[1]->setText(QString::fromStdString(OrganizeLoadedText(PathBytes(path), kept, read.found)));
    lists_[kSource].load(kind, std::move(read.records));
    paths_[kSource] = path;
    // The destination of another kind goes only now that the new kind's file is read.
    if (kindChanges) {
        paths_[kDestination].clear();
        lists_[kDestination].load(kind, {});
        refill(kDestination);
    }
    refill(kSource);
    // Both rename boxes take the new kind's name length.
    const int nameLength = static_cast<int>(OrganizeNameLength(kind));
    for (QLineEdit* text : texts_)
        text->setMaxLength(nameLength);
    // Refusals from a file that still gave records are reported after the lists show them.
    if (!read.refused.empty()) message(path + QStringLiteral("\r\n") + QString::fromStdString(read.refused));
    return true;
}

bool OrganizeWindow::saveList(int which)
{
    const OrganizeList& list = lists_[static_cast<std::size_t>(which)];
    // An empty list has nothing to save and opens no dialog.
    if (list.empty()) return false;
    FileBytes file;
    file.bytes = list.saveText();
    // The dialog depends on the kind, the byte size of the saved text and whether the list is the
    // destination.
    const OrganizeDialog dialog = OrganizeSaveDialog(list.kind(), file.bytes.size(), which == kDestination);
    FileDialogRequest request;
    request.save = true;
    request.title = QString::fromStdString(dialog.title);
    request.defaultSuffix = QString::fromStdString(dialog.defaultSuffix);
    for (const std::string& f : dialog.filters)
        request.filters << QString::fromStdString(f);
    const QString path = choose(request);
    if (path.isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string error = WriteFileBytes(PathBytes(path), file);
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        message(QString::fromLocal8Bit(error.c_str()));
        return false;
    }
    // The mark is cleared and the path remembered only after the write has succeeded.
    lists_[static_cast<std::size_t>(which)].setChanged(false);
    paths_[static_cast<std::size_t>(which)] = path;
    updateEnabling();
    return true;
}

// ---- edits ----------------------------------------------------------------------------------------------

bool OrganizeWindow::dumpSelected()
{
    const std::optional<std::size_t> row = selected(kSource);
    if (!row) return false;
    // An unset markChannelLoaded hook arrives empty, and DumpOrganizeRecord checks it before
    // calling.
    return DumpOrganizeRecord(session_, lists_[kSource].kind(), lists_[kSource].record(*row), hooks_.markChannelLoaded);
}

void OrganizeWindow::deleteSelected()
{
    const std::optional<std::size_t> row = selected(kDestination);
    // If remove refuses, nothing repaints.
    if (!row || !lists_[kDestination].remove(*row)) return;
    refill(kDestination);
    // The selection stays on the same row, or moves to the new last entry: deleting row 4 of 5
    // leaves 4 entries and selects min(4, 3) = 3.
    if (!lists_[kDestination].empty()) select(kDestination, std::min(*row, lists_[kDestination].size() - 1));
}

void OrganizeWindow::clearDestination()
{
    // The path is forgotten too, so later questions name "the destination bank".
    paths_[kDestination].clear();
    lists_[kDestination].clear();
    refill(kDestination);
}

void OrganizeWindow::fillDestination()
{
    // fill returns how many blanks it added; with 0 the view is left alone.
    if (lists_[kDestination].fill() == 0) return;
    refill(kDestination);
}

void OrganizeWindow::rename(int which)
{
    const std::optional<std::size_t> row = selected(which);
    if (!row) return;
    auto& list = lists_[static_cast<std::size_t>(which)];
    // The box text goes through QString::toLatin1, so characters outside Latin-1 become '?'. If
    // rename refuses, nothing repaints.
    if (!list.rename(*row, texts_[static_cast<std::size_t>(which)]->text().toLatin1().toStdString())) return;
    // Only the renamed row repaints, so the selection and the scroll position stay.
    models_[static_cast<std::size_t>(which)]->changedRows(static_cast<int>(*row), static_cast<int>(*row));
    showName(which);
    updateEnabling();
}

// ---- dragging --------------------------------------------------------------------------------------------

void OrganizeWindow::pressEntry(int which, const QPoint& at)
{
    QListView* view = views_[static_cast<std::size_t>(which)];
    const QModelIndex index = view->indexAt(at);
    // A press on empty space or on the preview row starts no drag.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= lists_[static_cast<std::size_t>(which)].size())
        return;
    dragList_ = which;
    dragRow_ = index.row();
    dragRecord_ = lists_[static_cast<std::size_t>(which)].record(static_cast<std::size_t>(dragRow_));
    // The status panel shows the dragged entry's trimmed name while the drag lasts.
    panels_[0]->setText(
        Trimmed(lists_[static_cast<std::size_t>(which)].name(static_cast<std::size_t>(dragRow_))) + QLatin1Char(' '));
    view->viewport()->setCursor(swapCursor_);
}

void OrganizeWindow::dragTo(const QPoint& at)
{
    // Moves without a started drag are ignored.
    if (dragList_ < 0) return;
    QListView* view = views_[static_cast<std::size_t>(dragList_)];
    OrganizeListModel* own = models_[static_cast<std::size_t>(dragList_)];
    const QRect inside = view->viewport()->rect();
    // Appending is possible only from the source, once the pointer passes the right edge of the
    // source viewport.
    const bool appending = dragList_ == kSource && at.x() > inside.right();
    if (appending) {
        view->viewport()->setCursor(appendCursor_);
        own->setTarget(-1);
        // Where the entry would land; a full destination takes nothing.
        if (!lists_[kDestination].full())
            models_[kDestination]->setPreview(FromLatin1(lists_[kSource].name(static_cast<std::size_t>(dragRow_))));
        return;
    }
    // Leaving the append zone takes the preview row away.
    models_[kDestination]->setPreview(QString());
    if (inside.contains(at)) {
        view->viewport()->setCursor(swapCursor_);
        const QModelIndex over = view->indexAt(at);
        // Hovering the dragged row itself marks no target.
        own->setTarget(over.isValid() && over.row() != dragRow_ ? over.row() : -1);
    } else {
        // Outside its viewport the source keeps the swap pointer, while the destination shows the
        // plain arrow.
        view->viewport()->setCursor(dragList_ == kSource ? swapCursor_ : QCursor(Qt::ArrowCursor));
        own->setTarget(-1);
    }
}

void OrganizeWindow::releaseAt(const QPoint& at)
{
    if (dragList_ < 0) return;
    const int which = dragList_;
    const auto i = static_cast<std::size_t>(which);
    QListView* view = views_[i];
    const QRect inside = view->viewport()->rect();
    // endDrag runs before the lists change, so the preview row is gone before any row count
    // shifts. The list and row are kept in locals, and dragRow_ and dragRecord_ stay set until the
    // end.
    endDrag();
    if (which == kSource && at.x() > inside.right()) {
        // If the destination refuses the append, nothing changes.
        if (lists_[kDestination].append(dragRecord_)) {
            refill(kDestination);
            select(kDestination, lists_[kDestination].size() - 1);
        }
    } else if (inside.contains(at)) {
        // A release on no entry does nothing.
        const QModelIndex over = view->indexAt(at);
        // If exchange refuses, nothing repaints.
        if (over.isValid() && static_cast<std::size_t>(over.row()) < lists_[i].size()
            && lists_[i].exchange(static_cast<std::size_t>(dragRow_), static_cast<std::size_t>(over.row()))) {
            // Every row between the two exchanged ones repaints: exchanging rows 2 and 5 repaints
            // rows 2 to 5.
            models_[i]->changedRows(std::min(dragRow_, over.row()), std::max(dragRow_, over.row()));
            select(which, static_cast<std::size_t>(over.row()));
        }
    }
    // The drag state is cleared here, after its last use in this release.
    dragRow_ = -1;
    dragRecord_.clear();
    showName(which);
    updateEnabling();
}

void OrganizeWindow::endDrag()
{
    if (dragList_ < 0) return;
    views_[static_cast<std::size_t>(dragList_)]->viewport()->unsetCursor();
    models_[static_cast<std::size_t>(dragList_)]->setTarget(-1);
    models_[kDestination]->setPreview(QString());
    panels_[0]->clear();
    dragList_ = -1;
}

bool OrganizeWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A release on the Exit panel closes the window, and the panel sees the event no further.
    if (watched == panels_[2] && e->type() == QEvent::MouseButtonRelease) {
        closeAsking();
        return true;
    }
    for (int w = 0; w < 2; ++w) {
        if (watched != views_[static_cast<std::size_t>(w)]->viewport()) continue;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            // Only the left button starts a drag.
            if (mouse->button() != Qt::LeftButton) break;
            views_[static_cast<std::size_t>(w)]->setFocus();
            pressEntry(w, mouse->position().toPoint());
            break; // the view still selects the pressed entry
        }
        case QEvent::MouseMove:
            // Moves on a view that is not being dragged reach Qt as usual; moves during the drag
            // are consumed.
            if (dragList_ != w) break;
            dragTo(static_cast<QMouseEvent*>(e)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(e);
            // The release that ends the drag is consumed; other releases reach the view.
            if (dragList_ != w || mouse->button() != Qt::LeftButton) break;
            releaseAt(mouse->position().toPoint());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- window ------------------------------------------------------------------------------------------------

void OrganizeWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    const int menuH = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, w, menuH);
    const int statH = StatBar->sizeHint().height();
    StatBar->setGeometry(0, h - statH, w, statH);
    const int margin = twips::toPx(90);
    const int gap = twips::toPx(120);
    // The two columns are equal: if the width is 600 px, the margin 6 px and the gap 8 px, half =
    // (600 - 12 - 8) / 2 = 290.
    const int half = (w - 2 * margin - gap) / 2;
    const int textH = texts_[0]->sizeHint().height();
    const int buttonW = twips::toPx(330);
    const int top = menuH + margin;
    const int listTop = top + textH + twips::toPx(45);
    // The lists keep at least 20 px of height in a very short window.
    const int listH = std::max(20, h - statH - margin - listTop);
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int left = margin + k * (half + gap);
        // The rename box leaves room for the button plus a small gap on its right.
        texts_[i]->setGeometry(left, top, half - buttonW - twips::toPx(30), textH);
        renames_[i]->setGeometry(left + half - buttonW, top, buttonW, textH);
        views_[i]->setGeometry(left, listTop, half, listH);
    }
}

void OrganizeWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void OrganizeWindow::closeEvent(QCloseEvent* e)
{
    // Only ever hidden: the lists stay for the next opening.
    e->ignore();
    // The unsaved-changes question still runs, and a "Cancel" leaves the window open.
    closeAsking();
}

void OrganizeWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        closeAsking();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void OrganizeWindow::mousePressEvent(QMouseEvent* e)
{
    // A click on the window's background gives the keys back to the player.
    setFocus();
    QWidget::mousePressEvent(e);
}

} // namespace tonesmith
