/*
 * Maps Ctrl+Z to undo and Ctrl+Shift+Z or Ctrl+Y to redo, and takes those keys for one window,
 * applying them to one history buffer of the session's history. InstallEditShortcuts puts an
 * EditKeyFilter on the application, parented to the window so it is deleted with it, and the
 * filter classifies each key event with EditKeyOf.
 */
#include "shell/widgets/edit_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "shell/session.h"

namespace tonesmith {

EditKey EditKeyOf(const QKeyEvent& event)
{
    // Only the four modifier keys count, so keypad or group-switch bits do not break the exact
    // comparisons below, while Ctrl+Alt+Z still gives None.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Z) {
        if (mods == Qt::ControlModifier)
            return EditKey::Undo;
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return EditKey::Redo;
    }
    if (event.key() == Qt::Key_Y && mods == Qt::ControlModifier)
        return EditKey::Redo;
    return EditKey::None;
}

namespace {

// Sits on the application, so it sees the keys before the window's own handlers and filters do
// (the filter installed last runs first).
class EditKeyFilter : public QObject {
public:
    EditKeyFilter(QWidget* window, Session& session, HistoryBuffer buffer)
        : QObject(window), window_(window), session_(session), buffer_(buffer)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys typed in other top-level windows pass through; window_ is a QPointer, so once the
        // window is gone nothing matches.
        if (!w || !window_ || w->window() != window_)
            return false;
        const EditKey key = EditKeyOf(*static_cast<QKeyEvent*>(e));
        if (key == EditKey::None)
            return false;
        // Press and release are both swallowed but only the press acts, so each press,
        // auto-repeated ones included, undoes or redoes one step.
        if (e->type() == QEvent::KeyPress && session_.History) {
            if (key == EditKey::Undo)
                session_.History->undo(buffer_);
            else
                session_.History->redo(buffer_);
        }
        // Swallowed even with no history, so the focused widget's own undo never sees these keys.
        return true;
    }

private:
    QPointer<QWidget> window_;
    Session& session_;
    HistoryBuffer buffer_;
};

}  // namespace

void InstallEditShortcuts(QWidget* window, Session& session, HistoryBuffer buffer)
{
    // A null window or no application instance: nothing is installed.
    if (!window || !qApp)
        return;
    qApp->installEventFilter(new EditKeyFilter(window, session, buffer));
}

}  // namespace tonesmith
