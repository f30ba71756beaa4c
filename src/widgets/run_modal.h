#pragma once
// Showing one of the editor's own windows application-modal, as a dialog is: the call returns once
// the window is hidden or gone, and the window is left modeless for its ordinary opens.

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tonesmith {

namespace detail {
// Ends the loop when the watched window hides.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) { }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide) loop_.quit();
        return QObject::eventFilter(watched, e);
    }

private:
    QEventLoop& loop_;
};
} // namespace detail

// `show` brings the window up (its own open()); modality is set while it is hidden, as Qt needs.
inline void RunModal(QWidget* window, const std::function<void()>& show)
{
    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    if (window->isVisible()) window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    detail::HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    if (guard && guard->isVisible()) loop.exec();
    if (!guard) return;
    guard->removeEventFilter(&watcher);
    if (guard->isVisible()) guard->hide();
    guard->setWindowModality(before);
}

} // namespace tonesmith
