#include "platform/sdl/renderer_choice.h"

#include <cstring>

namespace backend {

namespace {

// The OpenGL implementation behind a renderer, when it is one: glGetString(GL_RENDERER) of
// the renderer's context, which SDL leaves current after creating it.
const char* opengl_renderer_name(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return nullptr;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const char*>(get_string(kGlRenderer));
}

bool rasterises_in_software(SDL_Renderer* renderer) {
    const char* name = opengl_renderer_name(renderer);
    return name != nullptr &&
           (std::strstr(name, "llvmpipe") != nullptr || std::strstr(name, "softpipe") != nullptr ||
            std::strstr(name, "Software Rasterizer") != nullptr);
}

}  // namespace

SDL_Renderer* create_window_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (renderer == nullptr || !rasterises_in_software(renderer)) {
        return renderer;
    }
    SDL_DestroyRenderer(renderer);
    // Without this, SDL would show the software renderer's window surface through OpenGL
    // again on X11.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    return renderer;
}

}  // namespace backend
