#include "library/library_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>

#include <algorithm>

#include "session/display_name.h"
#include "session/session.h"
#include "widgets/twips.h"

// The library window's layout and input: the controls placed on resize, the keys the window passes
// to the player, the splitter bar, files dropped on the grid, and the grid's mouse (rename, row
// exchange in the number column, and a program dragged to the genetics window).

namespace tonesmith {

namespace {

bool IsNavigationKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
        || key == Qt::Key_Home || key == Qt::Key_End;
}

bool IsMouseEvent(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
        || e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove;
}

} // namespace

void LibraryWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    const int menuH = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, w, menuH);
    const int maxList = std::max(twips::toPx(1080), h * 3 / 4);
    listHeightPx_ = std::clamp(listHeightPx_, twips::toPx(1080), maxList);
    ComboFil->setGeometry(twips::toPx(60), menuH + 2, w - twips::toPx(120), listHeightPx_);
    const int barTop = ComboFil->geometry().bottom() + 1;
    SpaceBar->setGeometry(0, barTop, w, twips::toPx(75));
    const int filterTop = SpaceBar->geometry().bottom() + 2;
    const int filterH = FilterText->sizeHint().height();
    FilterText->setGeometry(twips::toPx(60), filterTop, w - twips::toPx(160), filterH);
    const int gridTop = filterTop + filterH + 2;
    const int statH = Stat->sizeHint().height();
    Stat->setGeometry(0, h - statH, w, statH);
    GridX->setGeometry(twips::toPx(60), gridTop, w - twips::toPx(160), std::max(20, h - gridTop - twips::toPx(1000)));
}

void LibraryWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutControls();
    placementChanged();
}

void LibraryWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    placementChanged();
}

// ---- keys ----------------------------------------------------------------------------------------

void LibraryWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    // The player's filter has taken its keys; the rest produce no typing.
    e->accept();
}

void LibraryWindow::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ReText && e->type() == QEvent::FocusOut) {
        commitRename();
        return false;
    }
    if (watched == FilterText && e->type() == QEvent::KeyPress) return filterKeyPress(static_cast<QKeyEvent*>(e));
    // The window's shortcuts win over the grid's own keys.
    if (watched == GridX && e->type() == QEvent::ShortcutOverride) {
        e->ignore();
        return true;
    }
    if ((watched == GridX || watched == ComboFil) && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return gridOrListKey(static_cast<QKeyEvent*>(e));
    if (watched == SpaceBar && IsMouseEvent(e) && splitterMouse(static_cast<QMouseEvent*>(e))) return true;
    if (watched == GridX->viewport()) {
        if (gridDragAndDrop(e)) return true;
        if (IsMouseEvent(e) && gridMouse(static_cast<QMouseEvent*>(e))) return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Escape clears the filter, or with none hides the window.
bool LibraryWindow::filterKeyPress(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Escape) return false;
    if (!FilterText->text().isEmpty())
        FilterText->clear();
    else
        hide();
    return true;
}

// The grid and the file list pass keys to the window (the player), except their own shortcuts.
bool LibraryWindow::gridOrListKey(QKeyEvent* key)
{
    if (IsNavigationKey(key->key())) return false;
    if (key->type() == QEvent::KeyPress) {
        if (editShortcut(key)) return true;
        keyPressEvent(key);
    } else {
        keyReleaseEvent(key);
    }
    return true;
}

// The edit keys, also where the shortcut map did not see the key first.
bool LibraryWindow::editShortcut(QKeyEvent* key)
{
    const QKeySequence pressed(key->keyCombination());
    for (QAction* a : {copyAct_, pasteAct_, cutAct_, deleteAct_}) {
        if (a->shortcut() != pressed) continue;
        updateEnabling();
        if (a->isEnabled()) a->trigger();
        return true;
    }
    return false;
}

// ---- the splitter bar and drops ------------------------------------------------------------------

// Dragging the bar between the file list and the grid sets the list's height.
bool LibraryWindow::splitterMouse(QMouseEvent* mouse)
{
    if (mouse->type() == QEvent::MouseButtonPress) {
        splitterGrab_ = mouse->globalPosition().toPoint().y() - listHeightPx_;
        return true;
    }
    if (mouse->type() == QEvent::MouseMove && splitterGrab_ >= 0 && (mouse->buttons() & Qt::LeftButton)) {
        listHeightPx_ = mouse->globalPosition().toPoint().y() - splitterGrab_;
        layoutControls();
        return true;
    }
    if (mouse->type() == QEvent::MouseButtonRelease) {
        splitterGrab_ = -1;
        return true;
    }
    return false;
}

bool LibraryWindow::gridDragAndDrop(QEvent* e)
{
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(e);
        if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        return true;
    }
    if (e->type() == QEvent::Drop) {
        dropFiles(static_cast<QDropEvent*>(e));
        return true;
    }
    return false;
}

void LibraryWindow::dropFiles(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty()) return;
    const QString path = urls.first().toLocalFile();
    e->acceptProposedAction();
    takeFile(path);
}

// ---- the grid's mouse ----------------------------------------------------------------------------

bool LibraryWindow::gridMouse(QMouseEvent* mouse)
{
    const bool inNumbers = mouse->position().x() < twips::toPx(kNumberColumnTwips);
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        gridPress(mouse, inNumbers);
        return false;
    case QEvent::MouseMove:
        return gridMove(mouse, inNumbers);
    case QEvent::MouseButtonDblClick:
        return gridDoubleClick(mouse);
    case QEvent::MouseButtonRelease:
        return gridRelease(mouse, inNumbers);
    default:
        return false;
    }
}

// A left press in the number column may start a row exchange; elsewhere a drag to the genetics window.
void LibraryWindow::gridPress(QMouseEvent* mouse, bool inNumbers)
{
    const int row = GridX->rowAt(int(mouse->position().y()));
    dragFrom_ = mouse->button() == Qt::LeftButton && inNumbers ? row : -1;
    geneticsRow_ = mouse->button() == Qt::LeftButton && !inNumbers ? row : -1;
    geneticsPress_ = mouse->position().toPoint();
}

bool LibraryWindow::gridMove(QMouseEvent* mouse, bool inNumbers)
{
    const bool held = mouse->buttons() & Qt::LeftButton;
    if (dragFrom_ >= 0 && inNumbers && held) {
        GridX->viewport()->setCursor(Qt::SizeVerCursor);
        const int over = GridX->rowAt(int(mouse->position().y()));
        if (over >= 0)
            setStat(QStringLiteral(" ") + DisplayName(library_.row(model_->itemAt(dragFrom_)).name).trimmed()
                + QStringLiteral(" <-> ") + DisplayName(library_.row(model_->itemAt(over)).name).trimmed());
        return true;
    }
    if (geneticsRow_ >= 0 && held && view_.kind == RecordKind::Program && session_.GeneticsTakesProgramDrags
        && (mouse->position().toPoint() - geneticsPress_).manhattanLength() >= QApplication::startDragDistance()) {
        const int row = geneticsRow_;
        geneticsRow_ = -1;
        dragToGenetics(row);
        return true;
    }
    if (!inNumbers) {
        GridX->viewport()->unsetCursor();
        if (dragFrom_ < 0) setStat(QString());
    }
    return false;
}

// A double click on a name renames it.
bool LibraryWindow::gridDoubleClick(QMouseEvent* mouse)
{
    const QModelIndex at = GridX->indexAt(mouse->position().toPoint());
    if (mouse->button() != Qt::LeftButton || !at.isValid() || at.column() != 1) return false;
    startRename(at.row());
    return true;
}

// Releasing a row exchange over another row of the number column exchanges the two.
bool LibraryWindow::gridRelease(QMouseEvent* mouse, bool inNumbers)
{
    geneticsRow_ = -1;
    if (dragFrom_ >= 0 && mouse->button() == Qt::LeftButton && inNumbers) {
        const int to = GridX->rowAt(int(mouse->position().y()));
        const int from = dragFrom_;
        dragFrom_ = -1;
        GridX->viewport()->unsetCursor();
        if (to >= 0 && to != from) {
            moveRow(from, to);
            return true;
        }
    }
    dragFrom_ = -1;
    return false;
}

} // namespace tonesmith
