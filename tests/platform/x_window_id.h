// The X11 window id of an SDL window, apart from the tests: Xlib's macros clash with
// GoogleTest's names, so the two never meet in one file.
#pragma once

#include <SDL.h>

#include <string>

namespace platform_test {

// The X window id in decimal, as xwd and xdotool take it; empty when the window is not on
// X11.
std::string x_window_id(SDL_Window* window);

}  // namespace platform_test
