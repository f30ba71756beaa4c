/*
 * Gives a window an application-wide event filter that sends its key presses and releases to the
 * session's KeyPlayer, each key turned into a player code by its position on the keyboard. Which
 * native codes that position comes from is chosen once from the Qt platform name, unless a test
 * chooses it first with SetPlayerNativeKeys. The filter is a child of its window, and a QPointer
 * to the window lets it ignore events once the window is gone. Deactivating or hiding the window
 * releases every held key.
 */
#include "perform/player_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>

#include "perform/key_codes.h"
#include "perform/key_player.h"
#include "session/session.h"
#include "widgets/edit_shortcuts.h"
#include "widgets/help_key.h"

namespace tonesmith {

namespace {

// Stays empty until the first key event, or until a test sets it.
std::optional<NativeKeys> chosenNativeKeys;

NativeKeys nativeKeys()
{
    // Set here only if nothing chose the kind before.
    if (!chosenNativeKeys) chosenNativeKeys = NativeKeysOfPlatform(QGuiApplication::platformName().toLatin1().constData());
    return *chosenNativeKeys;
}

bool pairsRepeats()
{
    // Worked out once; the platform name does not change while the program runs.
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return x11;
}

// Editable text widgets keep their keys, so typing in them never plays notes; read-only text edits
// and non-editable combo boxes give theirs to the player.
bool takesText(const QObject* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return false;
}

// Sits on the application, so it sees the keys before the window's own handlers and filters.
class PlayerKeyFilter : public QObject {
public:
    PlayerKeyFilter(QWidget* window, Session& session) : QObject(window), window_(window), session_(session) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true stops the event, so the window's own handlers never see the player's
            // keys.
            return key(watched, static_cast<QKeyEvent*>(e));
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // Only the window's own deactivation or hide releases the held keys; the event itself
            // goes on as usual.
            if (watched == window_ && session_.Player) session_.Player->ReleaseAll();
            return false;
        default:
            return false;
        }
    }

private:
    bool key(QObject* watched, QKeyEvent* k)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys in other windows, or any key when there is no player, go on unchanged.
        if (!w || !window_ || w->window() != window_ || !session_.Player) return false;
        if (takesText(w) || k->key() == Qt::Key_Escape || EditKeyOf(*k) != EditKey::None) return false;
        const int code = PlayerKeyOf(*k);
        if (code == 0) return false;
        // X11 sends a held key's repeats as a release and a press of one time stamp, often
        // unmarked; the stamp lets the player pair them. Elsewhere repeats come marked.
        const unsigned long stamp = pairsRepeats() ? static_cast<unsigned long>(k->timestamp()) : 0;
        if (k->type() == QEvent::KeyPress) {
            const Qt::KeyboardModifiers held = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            // Ctrl on its own is left for shortcuts; Ctrl with Shift or Alt still reaches the
            // player.
            if (held == Qt::ControlModifier) return false;
            // The press stops here only when KeyDown returns 0; any other result lets it go on.
            return session_.Player->KeyDown(code, k->modifiers().testFlag(Qt::ShiftModifier), k->isAutoRepeat(), stamp)
                == 0;
        }
        // Every release of a player key is taken.
        session_.Player->KeyUp(code, k->isAutoRepeat(), stamp);
        return true;
    }

    QPointer<QWidget> window_;
    Session& session_;
};

}  // namespace

int PlayerKeyOf(const QKeyEvent& event)
{
    const int position = KeyAtPosition(nativeKeys(), event.nativeScanCode(), event.nativeVirtualKey());
    return PlayerKeyCode(event.key(), event.modifiers(), position);
}

void SetPlayerNativeKeys(NativeKeys kind) { chosenNativeKeys = kind; }

void InstallPlayerKeys(QWidget* window, Session& session)
{
    if (!window || !qApp) return;
    // The filter is parented to the window, so it is deleted with the window.
    qApp->installEventFilter(new PlayerKeyFilter(window, session));
    InstallHelpKey(window, session);
}

}  // namespace tonesmith
