// The window (or the headless surface), the back buffer, and the frame: start-up,
// shut-down, clear, present and the message pump.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_memory_pool.h"

#if __has_include("window_icon.h")
#include "window_icon.h"
#define NORUPORAN_HAS_ICON 1
#endif

namespace backend {

Backend& state() {
    static Backend instance;
    return instance;
}

}  // namespace backend

bool backend::read_rgb(const ScreenArea& area, std::uint8_t* rgb) {
    Backend& b = state();
    if (b.renderer == nullptr) {
        return false;
    }
    SDL_RenderFlush(b.renderer);
    const SDL_Rect rectangle{area.x, area.y, area.width, area.height};
    return SDL_RenderReadPixels(b.renderer, &rectangle, SDL_PIXELFORMAT_RGB24, rgb,
                                area.width * 3) == 0;
}

draw_state::DrawState& draw_state::current() {
    return backend::state();
}

using backend::Backend;
using backend::state;

namespace {

bool window_closed = false;
bool has_focus = true;
bool minimized = false;

void set_window_icon(SDL_Window* window) {
#ifdef NORUPORAN_HAS_ICON
    // SDL only reads the pixels while setting the icon, so the constant table can stay
    // where it is.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(kWindowIconRgba), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
#else
    (void)window;
#endif
}

bool start_headless(Backend& b) {
    // No display, no audio device, no joypads: only the event queue and timers. Ctrl-C
    // must still kill a headless run.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        return false;
    }
    b.surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (b.surface == nullptr) {
        return false;
    }
    b.renderer = SDL_CreateSoftwareRenderer(b.surface);
    return b.renderer != nullptr;
}

bool start_window(Backend& b) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        return false;
    }
    b.window = backend::open_game_window(b.caption.c_str());
    if (b.window == nullptr) {
        return false;
    }
    set_window_icon(b.window);
    b.renderer = backend::create_window_renderer(b.window);
    if (b.renderer == nullptr) {
        return false;
    }
    backend::update_pointer();
    backend::start_pacing();
    // Draw into a texture of the draw area's own size: the screenshot then reads exactly the
    // pass's picture, and the window only scales it on present, pixel for pixel blocks.
    b.back_texture = SDL_CreateTexture(b.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, kScreenWidth, kScreenHeight);
    if (b.back_texture != nullptr && SDL_SetRenderTarget(b.renderer, b.back_texture) != 0) {
        SDL_DestroyTexture(b.back_texture);
        b.back_texture = nullptr;
    }
    if (b.back_texture != nullptr) {
        SDL_SetTextureScaleMode(b.back_texture, SDL_ScaleModeNearest);
    } else {
        // No target textures: let SDL scale the drawing itself, still by whole numbers.
        SDL_RenderSetLogicalSize(b.renderer, kScreenWidth, kScreenHeight);
        SDL_RenderSetIntegerScale(b.renderer, SDL_TRUE);
    }
    return true;
}

void release_video(Backend& b) {
    if (b.back_texture != nullptr) {
        SDL_DestroyTexture(b.back_texture);
        b.back_texture = nullptr;
    }
    if (b.renderer != nullptr) {
        SDL_DestroyRenderer(b.renderer);
        b.renderer = nullptr;
    }
    if (b.surface != nullptr) {
        SDL_FreeSurface(b.surface);
        b.surface = nullptr;
    }
    if (b.window != nullptr) {
        SDL_DestroyWindow(b.window);
        b.window = nullptr;
    }
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            window_closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    window_closed = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    has_focus = false;
                    backend::clear_held_input();
                    backend::release_window_keys();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    has_focus = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized = true;
                    backend::clear_held_input();
                    backend::release_window_keys();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized = false;
                    break;
                default:
                    break;
            }
            backend::handle_window_mode_event(event);
            break;
        default:
            backend::handle_window_mode_event(event);
            backend::handle_input_event(event);
            break;
    }
}

}  // namespace

void PlatformUseHeadless() {
    state().headless = true;
}

void SetWindowed(int /*flag*/) {
    // The game asks for a window; fullscreen is the player's choice (F11, Alt+Enter, the
    // command line and the settings file), never the game's.
}

void SetScreenMode(int /*width*/, int /*height*/, int /*color_bits*/, int /*refresh*/) {
    // The draw area is fixed at 640 x 480 in 32-bit colour, which is what the game asks.
}

void SetWindowCaption(const char* text) {
    Backend& b = state();
    b.caption = text != nullptr ? text : "";
    if (b.window != nullptr) {
        SDL_SetWindowTitle(b.window, b.caption.c_str());
    }
}

void SetWindowIconResource(int /*id*/) {
    // The program has one icon, built in; it is set when the window opens.
}

void SetWindowScale(double /*x_rate*/, double /*y_rate*/) {
    // The game asks for its picture unscaled; how big it shows is the player's choice, made
    // when the window opens (window_mode.cpp) and by resizing it.
}

// Set at the end of PlatformStart; the first clear after it puts spare blocks in SDL's pool.
bool spare_memory_pending = false;

int PlatformStart() {
    Backend& b = state();
    if (b.started) {
        return 0;
    }
    // Before SDL allocates anything: its per-draw scratch memory then comes from the pool.
    backend::install_sdl_memory_pool();
    window_closed = false;
    has_focus = true;
    minimized = false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const bool video_ok = b.headless ? start_headless(b) : start_window(b);
    if (!video_ok) {
        release_video(b);
        SDL_Quit();
        return -1;
    }
    b.started = true;
    backend::start_input();
    backend::start_sound();
    backend::start_text();
    ClearTarget();
    // From here on the next clear is a pass's: start-up has made its textures by then.
    spare_memory_pending = true;
    return 0;
}

void PlatformStop() {
    Backend& b = state();
    if (!b.started) {
        return;
    }
    backend::stop_text();
    backend::stop_images();
    backend::stop_sound();
    backend::stop_input();
    release_video(b);
    SDL_Quit();
    b.started = false;
    // Headless is chosen anew for every start.
    b.headless = false;
    b.tint[0] = b.tint[1] = b.tint[2] = 255;
    b.blend_mode = 0;
    b.blend_value = 255;
}

void SetDrawTargetBack() {
    Backend& b = state();
    if (b.renderer != nullptr && b.back_texture != nullptr) {
        SDL_SetRenderTarget(b.renderer, b.back_texture);
    }
}

void ShowMouseCursor(int flag) {
    Backend& b = state();
    b.cursor_visible = flag != 0;
    backend::update_pointer();
}

void ClearTarget() {
    Backend& b = state();
    if (b.renderer == nullptr) {
        return;
    }
    if (spare_memory_pending) {
        spare_memory_pending = false;
        backend::reserve_sdl_memory();
    }
    SDL_SetRenderDrawBlendMode(b.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
}

void PresentFrame() {
    Backend& b = state();
    if (b.renderer == nullptr || b.headless) {
        return;
    }
    if (b.back_texture != nullptr) {
        backend::present_picture();
    } else {
        backend::present_paced();
    }
}

int PumpMessages() {
    Backend& b = state();
    if (!b.started) {
        return 0;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(event);
    }
    if (b.headless) {
        // The runner's script decides when a headless run ends.
        return 0;
    }
    backend::update_pointer();
    if (!window_closed && (!has_focus || minimized)) {
        // The game stands still while its window is not active: wait here for the events
        // that make it active again, or for the window to be closed.
        while (!window_closed && (!has_focus || minimized)) {
            if (SDL_WaitEvent(&event) != 0) {
                handle_event(event);
            }
        }
        backend::restart_pacing();
    }
    return window_closed ? 1 : 0;
}

DrawStateReport ReadDrawState() {
    const Backend& b = state();
    DrawStateReport report{};
    for (int i = 0; i < 3; ++i) {
        report.tint[i] = b.tint[i];
    }
    report.blend_mode = b.blend_mode;
    report.blend_value = b.blend_mode == 1 ? b.blend_value : 255;
    return report;
}

void ReadBackBufferRgb(std::vector<std::uint8_t>& rgb) {
    rgb.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3, 0);
    backend::read_rgb(ScreenArea{0, 0, kScreenWidth, kScreenHeight}, rgb.data());
}
