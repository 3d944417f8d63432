// Asks SDL for the window's X11 id.
#include "x_window_id.h"

#include <SDL_syswm.h>

namespace platform_test {

std::string x_window_id(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::string();
    }
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

}  // namespace platform_test
