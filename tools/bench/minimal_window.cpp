// The benchmark's yardstick: a 640 x 480 window opened the way the game opens its own, cleared
// and presented 60 times a second with absolute sleeps, and nothing else. It records itself
// with the game's own --stats code. Usage: noruporan-minimal-window [--seconds S] [--vsync]
// With --vsync it presents with vsync instead of sleeping, at whatever rate the display gives,
// so that the benchmark can set the cost of sleeping beside that of waiting for the display.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launch/option_table.h"
#include "platform/sdl/pass_stats.h"

namespace {

// What the command line asks for.
struct MinimalOptions {
    double seconds = 10.0;
    bool vsync = false;
    bool show_help = false;
};

const OptionRow<MinimalOptions> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](MinimalOptions& options, const std::string&) {
         options.show_help = true;
         return std::string();
     }},
    {"--seconds", "S", "how long the window stays open (10 unless told)",
     [](MinimalOptions& options, const std::string& value) {
         char* end = nullptr;
         options.seconds = std::strtod(value.c_str(), &end);
         if (end == value.c_str() || *end != '\0' || !(options.seconds > 0.0) ||
             options.seconds > 86400.0) {
             return "--seconds must be a number of seconds, more than 0, " +
                    option_text::quoted(value) + " is not";
         }
         return std::string();
     }},
    {"--vsync", nullptr, "present with vsync instead of sleeping to the next pass",
     [](MinimalOptions& options, const std::string&) {
         options.vsync = true;
         return std::string();
     }},
};

const OptionTable<MinimalOptions> kTable{"noruporan-minimal-window", kOptions, std::size(kOptions),
                                         nullptr, nullptr};

}  // namespace

int main(int argc, char** argv) {
    MinimalOptions options;
    const std::string error =
        read_options(kTable, std::vector<std::string>(argv + 1, argv + argc), options);
    const int answered =
        answer_command_line(kTable, error, options.show_help,
                            "A 640 x 480 window presented 60 times a second and nothing "
                            "else: the benchmark's yardstick.");
    if (answered >= 0) {
        return answered;
    }
    const double seconds = options.seconds;
    const bool vsync = options.vsync;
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
