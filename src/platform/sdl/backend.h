// State shared by the parts of the SDL backend: the window or headless surface, the
// renderer, the draw state, and the start/stop hooks of each subsystem. Only the files of
// this folder include it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/common/draw_state.h"
#include "platform/common/screen_area.h"
#include "platform/platform_window.h"

namespace backend {

// Everything the window/frame part owns and the other parts read.
struct Backend : draw_state::DrawState {
    bool headless = false;         // software renderer into a surface, scripted input
    SDL_Window* window = nullptr;  // null when headless
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;       // the headless back buffer
    SDL_Texture* back_texture = nullptr;  // window mode: the back buffer drawn into
    std::string caption = "Noruporan";
    bool cursor_visible = true;
};

// The one backend instance.
Backend& state();

// Alpha to draw with under the current blend state (255 in plain mode).
inline Uint8 draw_alpha() {
    return static_cast<Uint8>(draw_state::draw_alpha(state()));
}

// A colour channel multiplied by the tint channel.
inline Uint8 tinted(int channel_value, int tint_channel) {
    return static_cast<Uint8>(draw_state::tinted(channel_value, tint_channel));
}

// Reads the back buffer as drawn so far within the area into rgb, row by row; false when
// there is nothing to read.
bool read_rgb(const ScreenArea& area, std::uint8_t* rgb);

// Subsystem hooks called by PlatformStart / PlatformStop, in that order.
bool start_text();
void stop_text();
void start_sound();
void stop_sound();
void start_input();
void stop_input();
void stop_images();

// Window-mode pacing: measure the display at start-up, then present one pass per 1/60 s.
void start_pacing();
void present_paced();
// After the game was held (window inactive), start counting passes afresh.
void restart_pacing();

// The game's window (window_mode.cpp): opened hidden, sized from the settings, the command
// line or the display, then shown; null when SDL cannot make it.
SDL_Window* open_game_window(const char* caption);
// Shows the back texture at the largest whole-number scale that fits, with black bars.
void present_picture();
// Fullscreen keys, pointer movement and size changes; every event passes through here.
void handle_window_mode_event(const SDL_Event& event);
// Shows or hides the pointer as the game asks and as it has moved lately.
void update_pointer();
// Whether the game must see this key (an SDL scancode) as up: it belongs to the window.
bool key_kept_from_game(int sdl_scancode);
// Focus loss: no key is held back any more.
void release_window_keys();

// Window-mode input bookkeeping: a joypad plugged in or out, and focus loss.
void handle_input_event(const SDL_Event& event);
void clear_held_input();

}  // namespace backend
