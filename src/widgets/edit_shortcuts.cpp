/*
 * Maps Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y to undo and redo, and groups mouse gestures into history
 * steps, using event filters installed on the application. The key filter consumes those keys for
 * one window and acts only on the press. The gesture filter opens a step when a mouse button goes
 * down on a root widget or its descendants. It closes the step once the last button is released,
 * at the next press, or when the filter is destroyed. Each filter is parented to its widget, so it
 * goes away with that widget.
 */
#include "widgets/edit_shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "session/session.h"

namespace tonesmith {

EditKey EditKeyOf(const QKeyEvent& event)
{
    // Only these four modifiers are compared, so flags such as the keypad modifier do not stop a
    // match.
    const Qt::KeyboardModifiers mods
        = event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event.key() == Qt::Key_Z) {
        if (mods == Qt::ControlModifier) return EditKey::Undo;
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) return EditKey::Redo;
    }
    if (event.key() == Qt::Key_Y && mods == Qt::ControlModifier) return EditKey::Redo;
    return EditKey::None;
}

namespace {

// Sits on the application, so it sees the keys before the window's own handlers and filters do
// (the filter installed last runs first).
class EditKeyFilter : public QObject {
public:
    EditKeyFilter(QWidget* window, Session& session, HistoryBuffers buffers)
        : QObject(window), window_(window), session_(session), buffers_(buffers)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys for any other top-level window pass through untouched. The guarded pointer also
        // stops matching once the window is gone.
        if (!w || !window_ || w->window() != window_) return false;
        const EditKey key = EditKeyOf(*static_cast<QKeyEvent*>(e));
        if (key == EditKey::None) return false;
        if (e->type() == QEvent::KeyPress && session_.History) {
            if (key == EditKey::Undo)
                session_.History->undo(buffers_);
            else
                session_.History->redo(buffers_);
        }
        // Both press and release are consumed, so the window's own widgets never see an undo or
        // redo key. Only the press acts, and only when a history exists.
        return true;
    }

private:
    QPointer<QWidget> window_;
    Session& session_;
    HistoryBuffers buffers_;
};

class GestureStepFilter : public QObject {
public:
    GestureStepFilter(QWidget* root, Session& session, HistoryBuffer buffer)
        : QObject(root), root_(root), session_(session), buffer_(buffer)
    {
    }
    ~GestureStepFilter() override { close(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Only events on the root or a widget inside it count; the rest pass through.
        if (!w || !root_ || (w != root_ && !root_->isAncestorOf(w))) return false;
        if (t == QEvent::MouseButtonRelease) {
            // buttons() on a release lists the buttons still held, so the step closes only when
            // the last one is let go.
            if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) close();
            return false;
        }
        // A press whose release never came (a modal window took it) must not swallow later edits.
        close();
        if (session_.History) {
            history_ = session_.History;
            history_->beginStep(buffer_);
        }
        // Mouse events are never consumed; the filter only brackets them.
        return false;
    }

private:
    void close()
    {
        // The guarded pointer turns null if the history is destroyed, so endStep is never called
        // on a dead object.
        if (history_) history_->endStep(buffer_);
        history_ = nullptr;
    }

    QPointer<QWidget> root_;
    Session& session_;
    HistoryBuffer buffer_;
    QPointer<EditHistory> history_;
};

} // namespace

void MarkGestureSteps(QWidget* root, Session& session, HistoryBuffer buffer)
{
    // Without a root or a running application, nothing is installed.
    if (!root || !qApp) return;
    qApp->installEventFilter(new GestureStepFilter(root, session, buffer));
}

void InstallEditShortcuts(QWidget* window, Session& session, HistoryBuffers buffers)
{
    if (!window || !qApp) return;
    qApp->installEventFilter(new EditKeyFilter(window, session, buffers));
}

} // namespace tonesmith
