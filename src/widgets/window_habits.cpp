/*
 * Carries out the shared window habits. A one-shot event filter, parented to the window, waits for
 * the first Show event. It then removes and deletes itself and centres the frame on the screen's
 * available area. CentreOn moves the window by comparing rectangle centres. KeepOnTop toggles the
 * stay-on-top flag and restores the geometry and visibility that the flag change disturbs.
 */
#include "widgets/window_habits.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace tonesmith {

namespace {

// Watches the window's first show, centres it, and goes.
class FirstShowCentring : public QObject {
public:
    explicit FirstShowCentring(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Show) return false;
        auto* window = static_cast<QWidget*>(watched);
        window->removeEventFilter(this);
        // deleteLater rather than delete, because the object is still running inside its own
        // eventFilter call.
        deleteLater();
        if (QScreen* screen = window->screen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        // Returning false lets the Show event reach the window as usual.
        return false;
    }
};

}  // namespace

void CentreOnFirstShow(QWidget& window) { new FirstShowCentring(window); }

void CentreOn(QWidget& window, const QRect& area) { window.move(area.center() - window.rect().center()); }

void KeepOnTop(QWidget& window, bool on, OnTopGeometry geometry)
{
    const QRect keep = window.geometry();
    const bool shown = window.isVisible();
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (geometry == OnTopGeometry::Kept) window.setGeometry(keep);
    // Changing a window flag hides a shown window, so it is shown again here while
    // WA_ShowWithoutActivating keeps the focus where it was.
    if (shown) window.show();
    window.setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool IsKeptOnTop(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

}  // namespace tonesmith
