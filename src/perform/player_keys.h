#pragma once
// The computer-keyboard player's key filter: one call gives a window its keys. Presses and
// releases anywhere in the window go to the session's player before the window's own handlers;
// the keys the player uses stop there, the rest go on as usual. Text fields keep their keys, Esc
// stays with the window, Ctrl alone and the undo/redo shortcuts never reach the player, and a
// window that loses the focus lets go of every key still held. On X11 the events' time stamps go
// along, so the player can pair a repeat's unmarked release and press. F1 comes with it (help_key.h).

class QKeyEvent;
class QWidget;

namespace tonesmith {

class Session;
enum class NativeKeys;

void InstallPlayerKeys(QWidget* window, Session& session);

// The player code of a key event, by the key's position where the platform tells it.
int PlayerKeyOf(const QKeyEvent& event);
// Which native codes key events carry; set from the platform, tests may choose.
void SetPlayerNativeKeys(NativeKeys kind);

}  // namespace tonesmith
