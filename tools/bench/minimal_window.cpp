// The benchmark's yardstick: a 640 x 480 window opened the way the game opens its own, cleared
// and presented 60 times a second with absolute sleeps, and nothing else. It records itself
// with the game's own --stats code. Usage: noruporan-minimal-window SECONDS [vsync]
// With "vsync" it presents with vsync instead of sleeping, at whatever rate the display gives,
// so that the benchmark can set the cost of sleeping beside that of waiting for the display.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/pass_stats.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const bool vsync = argc > 2 && std::strcmp(argv[2], "vsync") == 0;
    pass_stats::enable();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (renderer == nullptr) {
        return 1;
    }
    // Paced by the clock alone, as no display refresh is trusted to be 60 Hz, unless asked.
    if (!vsync) {
        SDL_RenderSetVSync(renderer, 0);
    }
    pass_stats::note_pacing(vsync, 0, 0);
    const std::uint64_t start = pass_stats::monotonic_ns();
    const std::uint64_t end = start + static_cast<std::uint64_t>(seconds * 1e9);
    std::uint64_t passes = 0;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            running = running && event.type != SDL_QUIT;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ++passes;
        const std::uint64_t deadline = start + passes * 1000000000 / 60;
        timespec until{static_cast<time_t>(deadline / 1000000000),
                       static_cast<long>(deadline % 1000000000)};
        if (!vsync) {
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            }
        }
        SDL_RenderPresent(renderer);
        const std::uint64_t now = pass_stats::monotonic_ns();
        pass_stats::after_present(now);
        running = running && now < end;
    }
    // Left to the process's end, as the game does on Escape.
    return 0;
}
