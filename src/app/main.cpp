// The game's entry point: the command line, the window, the assets, then one pass per
// displayed frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/platform_sdl/window_settings.h"
#include "app/platform_window.h"

namespace {

constexpr int kUsageError = 2;

// The window's settings live beside the records, in the folder the game runs in.
const char* window_settings_file() {
    return window_settings::kFileName;
}

// A whole number from 1 to 8, or 0 for anything else.
int window_scale_of(const char* text) {
    if (text == nullptr || std::strlen(text) != 1 || text[0] < '1' || text[0] > '8') {
        return 0;
    }
    return text[0] - '0';
}

int refuse(const char* problem) {
    std::fprintf(stderr, "noruporan: %s\nusage: noruporan [--fullscreen] [--window-scale N]\n",
                 problem);
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0) {
            SetStartFullscreen(true);
        } else if (std::strcmp(argv[i], "--window-scale") == 0) {
            const int scale = window_scale_of(i + 1 < argc ? argv[++i] : nullptr);
            if (scale == 0) {
                return refuse("--window-scale needs a whole number from 1 to 8");
            }
            SetStartWindowScale(scale);
        } else {
            char problem[256];
            std::snprintf(problem, sizeof problem, "unknown option \"%s\"", argv[i]);
            return refuse(problem);
        }
    }
    SetWindowSettingsFile(window_settings_file());
    // The state is large (the tile map alone is 24 KB), so it lives on the heap, made once.
    auto game = std::make_unique<GameState>();
    if (start_up(*game) == -1) {
        return -1;
    }
    return main_loop(*game);
}
