#include "perform/sdl_axis_source.h"

#include <SDL.h>

namespace tonesmith {

namespace {

// SDL reports every stick axis over the full signed 16-bit range.
constexpr AxisRange kSdlAxis {-32768, 32767};

} // namespace

struct SdlAxisSource::Device {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr; // the controller's own, or a plain joystick
    QString name;
};

SdlAxisSource::SdlAxisSource() = default;

SdlAxisSource::~SdlAxisSource()
{
    close();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlAxisSource::start(QString& reason)
{
    if (started_) return true;
    // The editor owns the process's signals and runs no SDL window, so SDL must not take either,
    // and a stick must keep working while another window has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        reason = QString::fromUtf8(SDL_GetError());
        if (reason.isEmpty()) reason = QStringLiteral("SDL could not start its joystick service.");
        return false;
    }
    // State is read by polling; SDL's event queue is not used.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
    started_ = true;
    return true;
}

void SdlAxisSource::close()
{
    if (!device_) return;
    if (device_->controller)
        SDL_GameControllerClose(device_->controller);
    else if (device_->joystick)
        SDL_JoystickClose(device_->joystick);
    device_.reset();
}

AxisState SdlAxisSource::read()
{
    AxisState state;
    if (!started_) return state;
    // Also finds devices plugged in or out since the last look.
    SDL_JoystickUpdate();
    if (device_ && !SDL_JoystickGetAttached(device_->joystick)) close();
    if (!device_ && SDL_NumJoysticks() > 0) {
        auto device = std::make_unique<Device>();
        if (SDL_IsGameController(0)) {
            device->controller = SDL_GameControllerOpen(0);
            if (device->controller) device->joystick = SDL_GameControllerGetJoystick(device->controller);
        }
        if (!device->joystick) device->joystick = SDL_JoystickOpen(0);
        if (device->joystick) {
            const char* name
                = device->controller ? SDL_GameControllerName(device->controller) : SDL_JoystickName(device->joystick);
            device->name = name ? QString::fromUtf8(name) : QStringLiteral("Joystick");
            device_ = std::move(device);
        }
    }
    if (!device_) return state;
    state.connected = true;
    state.name = device_->name;
    state.xRange = kSdlAxis;
    state.yRange = kSdlAxis;
    if (SDL_GameController* c = device_->controller) {
        state.x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        state.y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        state.button1 = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
        state.button2 = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) != 0;
    } else {
        SDL_Joystick* j = device_->joystick;
        state.x = SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
        state.y = SDL_JoystickNumAxes(j) > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
        state.button1 = SDL_JoystickNumButtons(j) > 0 && SDL_JoystickGetButton(j, 0) != 0;
        state.button2 = SDL_JoystickNumButtons(j) > 1 && SDL_JoystickGetButton(j, 1) != 0;
    }
    return state;
}

} // namespace tonesmith
