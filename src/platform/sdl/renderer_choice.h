// Which SDL renderer draws the window: the accelerated one, unless its OpenGL is itself a
// software rasteriser (Mesa's llvmpipe under Xvfb or without a GPU driver). There SDL's own
// software renderer, presenting straight to the window system, draws the same picture for a
// fraction of the CPU and keeps 60 passes a second on a loaded machine.
#pragma once

#include <SDL.h>

namespace backend {

// Makes the window's renderer, asking for vsync where the renderer offers it; null on failure.
SDL_Renderer* create_window_renderer(SDL_Window* window);

}  // namespace backend
