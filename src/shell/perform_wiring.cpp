// The players: the computer-keyboard player, the piano, the controllers and the joystick window.

#include <QPointer>

#include <functional>
#include <memory>

#include "main_window/main_window.h"
#include "perform/controllers_window.h"
#include "perform/joystick_window.h"
#include "perform/key_player.h"
#include "perform/piano_window.h"
#include "session/session.h"
#include "shell/main_window_wiring.h"

namespace tonesmith {

namespace {

// An opener that makes the window on first use and opens it.
template <typename Window>
std::function<void()> OpenOnFirstUse(Session& session, QWidget* owner)
{
    auto made = std::make_shared<QPointer<Window>>();
    return [made, owner, &session] {
        if (!*made) *made = new Window(session, owner);
        (*made)->open();
    };
}

}  // namespace

void WirePerform(const MainWiring& w)
{
    MainWindow* window = w.window;
    Session& session = w.session;
    // The computer-keyboard player: windows with the key filter reach it directly, the rest hand
    // their keys on through the main window's signals. F2 and "Mouse Piano" show the piano, F3 the
    // joystick window, F4 the controllers window.
    KeyPlayer* player = session.Player ? session.Player : new KeyPlayer(session, window);
    QObject::connect(window, &MainWindow::playerKeyDown, player, [player](int key, Qt::KeyboardModifiers mods) {
        player->KeyDown(PlayerKeyCode(key, mods), mods.testFlag(Qt::ShiftModifier));
    });
    QObject::connect(window, &MainWindow::playerKeyUp, player,
                     [player](int key, Qt::KeyboardModifiers mods) { player->KeyUp(PlayerKeyCode(key, mods)); });
    const auto openPiano = OpenOnFirstUse<PianoWindow>(session, window);
    player->setWindowOpener(PlayerWindow::Piano, openPiano);
    window->registerWindow(window_key::Piano, openPiano);
    session.SubEditors.piano = openPiano;
    // The controllers window, made on first use: "Controllers" and F4 from any window.
    const auto openControllers = OpenOnFirstUse<ControllersWindow>(session, window);
    player->setWindowOpener(PlayerWindow::Controllers, openControllers);
    window->registerWindow(window_key::Controllers, openControllers);
    // The joystick window: F3, "C.C. Joystick" and its toolbar button, the piano's joystick button
    // and the sound menu's "&Joystick".
    const auto openJoystick = OpenOnFirstUse<JoystickWindow>(session, window);
    player->setWindowOpener(PlayerWindow::Joystick, openJoystick);
    window->registerWindow(window_key::Joystick, openJoystick);
    session.SubEditors.joystick = openJoystick;
}

}  // namespace tonesmith
