/*
 * Installs an application-wide event filter that turns an unmodified F1 in one window into the
 * session's helpRequested signal, carrying that window's objectName.
 */
#include "widgets/help_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "session/session.h"

namespace tonesmith {

namespace {

// Sits on the application, so a focused list or text field cannot keep F1 from its window.
class HelpKeyFilter : public QObject {
public:
    // The filter is parented to the window, so it is destroyed with the window, and Qt then drops
    // it from the application's filters.
    HelpKeyFilter(QWidget* window, Session& session) : QObject(window), window_(window), session_(session) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_F1) return false;
        const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
        if (held != Qt::NoModifier) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys aimed at other windows, or arriving after the window is gone, pass through.
        if (!w || !window_ || w->window() != window_) return false;
        // Press and release are both swallowed, but only a first press that is not an auto-repeat
        // asks for help.
        if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) emit session_.helpRequested(window_->objectName());
        return true;
    }

private:
    QPointer<QWidget> window_;
    Session& session_;
};

}  // namespace

void InstallHelpKey(QWidget* window, Session& session)
{
    if (!window || !qApp) return;
    qApp->installEventFilter(new HelpKeyFilter(window, session));
}

}  // namespace tonesmith
