// The game port's axis source on SDL's joystick API.
#include "platform/sdl_joystick.h"
#include "platform/gameport/joystick_connection.h"

#include <SDL.h>
#include <memory>
#include <mutex>

namespace {

// Answers how many reads each game port axis bit lasts, from the first two axes of SDL's joystick
// 0. A query opens that joystick on demand and drops it once detached, so plugging one in later
// works. One mutex covers the handle and the open flag, so closing waits for a running query.
struct JoystickCloser {
    void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
};

std::mutex JoystickLock;
bool JoysticksOpen = false;
std::unique_ptr<SDL_Joystick, JoystickCloser> Joystick;

bool EnsureJoystick() {
    if (!JoysticksOpen) {
        return false;
    }
    SDL_JoystickUpdate();
    if (Joystick != nullptr && SDL_JoystickGetAttached(Joystick.get()) == SDL_FALSE) {
        Joystick.reset();
    }
    if (Joystick == nullptr && SDL_NumJoysticks() > 0) {
        Joystick.reset(SDL_JoystickOpen(0));
    }
    return Joystick != nullptr && SDL_JoystickNumAxes(Joystick.get()) >= 2;
}

int32_t ReadsOf(Sint16 axis) {
    // Shifted to 0..65535 before scaling: -32768 gives 0, 0 gives 500 and 32767 gives 1000.
    return (static_cast<int32_t>(axis) + 32768) * 1000 / 65535;
}

} // namespace

void OpenJoysticks() {
    std::lock_guard guard(JoystickLock);
    JoysticksOpen = JoysticksOpen || SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

void CloseJoysticks() {
    std::lock_guard guard(JoystickLock);
    // Must precede the subsystem's quit, which would leave this handle dangling.
    Joystick.reset();
    if (JoysticksOpen) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        JoysticksOpen = false;
    }
}

bool SdlJoystickAxisReads(int32_t* XReads, int32_t* YReads) {
    std::lock_guard guard(JoystickLock);
    if (XReads == nullptr || YReads == nullptr || !EnsureJoystick()) {
        return false;
    }
    *XReads = ReadsOf(SDL_JoystickGetAxis(Joystick.get(), 0));
    *YReads = ReadsOf(SDL_JoystickGetAxis(Joystick.get(), 1));
    return true;
}
