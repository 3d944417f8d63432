// How the 640 x 480 picture reaches the screen: the window's first size, resizing with
// whole-number scaling and black bars, fullscreen on F11 and Alt+Enter, the pointer hiding
// itself in fullscreen, and the settings file that remembers the player's choice.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/common/picture_fit.h"
#include "platform/common/quoted_text.h"
#include "platform/common/settings_file_keeper.h"
#include "platform/platform_window.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/window_keys.h"
#include "platform/sdl/window_settings.h"

using backend::Backend;
using window_settings::WindowSettings;

namespace {

// What the entry point asked for before the start.
std::string settings_path;
// The file's one writer in the game; null in the tests, which read the file right after.
SettingsFileKeeper* settings_keeper = nullptr;
bool start_fullscreen = false;
int start_scale = 0;

// What the window is doing now.
window_keys::FullscreenKeys fullscreen_keys;
window_keys::PointerIdle pointer_idle;
bool pointer_shown = true;
// The size the window opens at by default on its display: kept as "none" in the file, so
// a player who never resized gets the best size again on a different desktop.
int default_width = 0;
int default_height = 0;
// The windowed size to keep while the window is fullscreen.
int windowed_width = 0;
int windowed_height = 0;
// What the file holds now, so that only a change is written.
WindowSettings written;

constexpr int kLargestStartScale = 8;

bool is_fullscreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Output pixels per window coordinate: 1 except on high-DPI displays that count in points.
double pixels_per_point(SDL_Window* window) {
    int points_wide = 0;
    int points_high = 0;
    SDL_GetWindowSize(window, &points_wide, &points_high);
    int pixels_wide = points_wide;
    int pixels_high = points_high;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pixels_wide, &pixels_high);
#endif
    if (points_wide <= 0 || pixels_wide <= 0) {
        return 1.0;
    }
    return static_cast<double>(pixels_wide) / points_wide;
}

SDL_Rect usable_area(int display) {
    SDL_Rect area{0, 0, picture_fit::kPictureWidth, picture_fit::kPictureHeight};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) {
        SDL_GetDisplayBounds(display, &area);
    }
    return area;
}

picture_fit::Frame window_frame(SDL_Window* window) {
    picture_fit::Frame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
        frame = picture_fit::Frame();  // not known on this platform: the client area alone
    }
    return frame;
}

// The top-left corner that centres a client area of this size, frame included, in the
// usable area; a window larger than the area keeps its corner (and title bar) on it.
SDL_Point centred_corner(int width, int height, const SDL_Rect& usable,
                         const picture_fit::Frame& frame) {
    const int spare_width = std::max(0, usable.w - width - frame.left - frame.right);
    const int spare_height = std::max(0, usable.h - height - frame.top - frame.bottom);
    return SDL_Point{usable.x + frame.left + spare_width / 2,
                     usable.y + frame.top + spare_height / 2};
}

// The windowed size to open at: the command line's scale, else the kept size where it
// fits, else the first-start size (which this also records as the default).
SDL_Point opening_size(const WindowSettings& kept, const SDL_Rect& usable,
                       const picture_fit::Frame& frame, double ratio) {
    const int first_scale = picture_fit::first_window_scale(usable.w, usable.h, frame, ratio);
    default_width =
        picture_fit::window_length_for_scale(picture_fit::kPictureWidth, first_scale, ratio);
    default_height =
        picture_fit::window_length_for_scale(picture_fit::kPictureHeight, first_scale, ratio);
    if (start_scale != 0) {
        return SDL_Point{
            picture_fit::window_length_for_scale(picture_fit::kPictureWidth, start_scale, ratio),
            picture_fit::window_length_for_scale(picture_fit::kPictureHeight, start_scale, ratio)};
    }
    if (window_settings::kept_size_fits(kept, usable.w, usable.h)) {
        return SDL_Point{kept.window_width, kept.window_height};
    }
    return SDL_Point{default_width, default_height};
}

WindowSettings read_settings() {
    if (settings_path.empty()) {
        return WindowSettings();
    }
    const window_settings::Reading reading = window_settings::read_settings_file(settings_path);
    if (!reading.problem.empty()) {
        std::fprintf(stderr, "noruporan: %s: %s; the window opens as by default\n",
                     quote_bytes(settings_path, std::string::npos).c_str(),
                     reading.problem.c_str());
    }
    return reading.settings;
}

// The settings as the window stands now.
WindowSettings current_settings(SDL_Window* window) {
    WindowSettings settings;
    settings.fullscreen = is_fullscreen(window);
    if (!settings.fullscreen) {
        SDL_GetWindowSize(window, &windowed_width, &windowed_height);
    }
    if (windowed_width != default_width || windowed_height != default_height) {
        settings.window_width = windowed_width;
        settings.window_height = windowed_height;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    settings.display = display > 0 ? display : 0;
    return settings;
}

void save_if_changed(SDL_Window* window) {
    if (settings_path.empty() || window == nullptr) {
        return;
    }
    const WindowSettings now = current_settings(window);
    if (now == written) {
        return;
    }
    if (settings_keeper != nullptr) {
        char rows[256];
        const std::size_t length = window_settings::format_settings(now, rows, sizeof rows);
        if (length > 0 && settings_keeper->hand_window_rows(rows, length)) {
            written = now;
        }
        return;
    }
    if (window_settings::write_settings_file(settings_path.c_str(), now)) {
        written = now;
    }
}

void show_pointer(bool show) {
    if (show != pointer_shown) {
        pointer_shown = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
}

void toggle_fullscreen(SDL_Window* window) {
    const bool to_fullscreen = !is_fullscreen(window);
    if (to_fullscreen) {
        SDL_GetWindowSize(window, &windowed_width, &windowed_height);
    }
    SDL_SetWindowFullscreen(window, to_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!to_fullscreen) {
        // Not every window manager (nor none at all) gives the window its old size back.
        SDL_SetWindowSize(window, windowed_width, windowed_height);
    }
    pointer_idle.moved(SDL_GetTicks64());
    // The switch can take a moment; the passes go on from now rather than catch up.
    backend::restart_pacing();
    save_if_changed(window);
}

}  // namespace

void SetWindowSettingsFile(const char* path, SettingsFileKeeper* keeper) {
    settings_path = path != nullptr ? path : "";
    settings_keeper = keeper;
}

void SetStartFullscreen(bool fullscreen) {
    start_fullscreen = fullscreen;
}

void SetStartWindowScale(int scale) {
    start_scale = scale >= 1 && scale <= kLargestStartScale ? scale : 0;
}

namespace backend {

SDL_Window* open_game_window(const char* caption) {
    const WindowSettings kept = read_settings();
    written = kept;
    const int display = kept.display < SDL_GetNumVideoDisplays() ? kept.display : 0;
    const SDL_Rect usable = usable_area(display);
    // Opened at its size and place while hidden: without a window manager, X keeps the
    // place a window was created at. The frame is not known before it is shown.
    SDL_Point size = opening_size(kept, usable, picture_fit::Frame(), 1.0);
    SDL_Point corner = centred_corner(size.x, size.y, usable, picture_fit::Frame());
    SDL_Window* window =
        SDL_CreateWindow(caption, corner.x, corner.y, size.x, size.y,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, picture_fit::kPictureWidth / 8,
                             picture_fit::kPictureHeight / 8);
    const double ratio = pixels_per_point(window);
    if (ratio != 1.0) {
        // A high-DPI display counting in points: the scales must be of real pixels.
        size = opening_size(kept, usable, picture_fit::Frame(), ratio);
        SDL_SetWindowSize(window, size.x, size.y);
    }
    SDL_ShowWindow(window);
    const bool at_default = size.x == default_width && size.y == default_height;
    const picture_fit::Frame frame = window_frame(window);
    const SDL_Point framed = opening_size(kept, usable, frame, ratio);
    if (at_default && (framed.x != size.x || framed.y != size.y)) {
        // The frame, known now, does not fit around the first-start size: a scale smaller.
        size = framed;
        corner = centred_corner(size.x, size.y, usable, frame);
        SDL_SetWindowSize(window, size.x, size.y);
        SDL_SetWindowPosition(window, corner.x, corner.y);
    }
    windowed_width = size.x;
    windowed_height = size.y;
    if (start_fullscreen || kept.fullscreen) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullscreen_keys.clear();
    pointer_idle.moved(SDL_GetTicks64());
    pointer_shown = true;
    return window;
}

void present_picture() {
    Backend& b = state();
    SDL_SetRenderTarget(b.renderer, nullptr);
    int output_width = 0;
    int output_height = 0;
    SDL_GetRendererOutputSize(b.renderer, &output_width, &output_height);
    const picture_fit::Placement placement =
        picture_fit::place_picture(output_width, output_height);
    SDL_SetRenderDrawColor(b.renderer, 0, 0, 0, 255);
    SDL_RenderClear(b.renderer);
    const SDL_Rect where{placement.x, placement.y, placement.width, placement.height};
    SDL_RenderCopy(b.renderer, b.back_texture, nullptr, &where);
    present_paced();
    SDL_SetRenderTarget(b.renderer, b.back_texture);
}

void handle_window_mode_event(const SDL_Event& event) {
    SDL_Window* window = state().window;
    if (window == nullptr) {
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (fullscreen_keys.on_key(event.key.keysym.scancode, event.type == SDL_KEYDOWN,
                                       event.key.repeat != 0,
                                       (event.key.keysym.mod & KMOD_ALT) != 0)) {
                toggle_fullscreen(window);
            }
            break;
        case SDL_MOUSEMOTION:
            pointer_idle.moved(SDL_GetTicks64());
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_MOVED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                save_if_changed(window);
            }
            break;
        default:
            break;
    }
}

void update_pointer() {
    const Backend& b = state();
    if (b.window == nullptr) {
        return;
    }
    show_pointer(b.cursor_visible && pointer_idle.shows(SDL_GetTicks64(), is_fullscreen(b.window)));
}

bool key_kept_from_game(int sdl_scancode) {
    return fullscreen_keys.keeps_from_game(sdl_scancode);
}

void release_window_keys() {
    fullscreen_keys.clear();
}

}  // namespace backend

namespace {

// Headless there is no window; the choice is only kept, so that a runner script can go
// through the options screen and see its rows change.
int headless_scale = 1;
int headless_fullscreen = 0;

}  // namespace

void GetWindowChoice(int* scale, int* fullscreen) {
    Backend& b = backend::state();
    if (b.window == nullptr) {
        *scale = b.headless ? headless_scale : 0;
        *fullscreen = b.headless ? headless_fullscreen : 0;
        return;
    }
    const double ratio = pixels_per_point(b.window);
    int width = windowed_width;
    int height = windowed_height;
    if (!is_fullscreen(b.window)) {
        SDL_GetWindowSize(b.window, &width, &height);
    }
    int fitting = 1;
    for (int s = kLargestStartScale; s >= 1; --s) {
        if (picture_fit::window_length_for_scale(picture_fit::kPictureWidth, s, ratio) <= width &&
            picture_fit::window_length_for_scale(picture_fit::kPictureHeight, s, ratio) <= height) {
            fitting = s;
            break;
        }
    }
    *scale = fitting;
    *fullscreen = is_fullscreen(b.window) ? 1 : 0;
}

void SetWindowChoice(int scale, int fullscreen) {
    Backend& b = backend::state();
    if (b.window == nullptr) {
        if (b.headless) {
            if (scale >= 1 && scale <= kLargestStartScale) {
                headless_scale = scale;
            }
            headless_fullscreen = fullscreen != 0 ? 1 : 0;
        }
        return;
    }
    if ((fullscreen != 0) != is_fullscreen(b.window)) {
        toggle_fullscreen(b.window);
    }
    if (scale >= 1 && scale <= kLargestStartScale) {
        const double ratio = pixels_per_point(b.window);
        windowed_width =
            picture_fit::window_length_for_scale(picture_fit::kPictureWidth, scale, ratio);
        windowed_height =
            picture_fit::window_length_for_scale(picture_fit::kPictureHeight, scale, ratio);
        if (!is_fullscreen(b.window)) {
            SDL_SetWindowSize(b.window, windowed_width, windowed_height);
        }
        save_if_changed(b.window);
    }
}
