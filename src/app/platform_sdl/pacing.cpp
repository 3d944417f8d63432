// Presenting at exactly 60 passes per second: vsync where the display really refreshes at
// about 60 Hz, otherwise the counter-based limiter.
#include <SDL.h>

#include <algorithm>

#include "app/platform_sdl/backend.h"
#include "app/platform_sdl/frame_limiter.h"

namespace backend {

namespace {

class PerformanceClock : public PassClock {
  public:
    std::uint64_t now() override { return SDL_GetPerformanceCounter(); }
    std::uint64_t frequency() override { return SDL_GetPerformanceFrequency(); }
    void sleep_ms(std::uint32_t milliseconds) override { SDL_Delay(milliseconds); }
};

PerformanceClock clock_source;
FrameLimiter limiter;
bool use_limiter = true;

// Presents with vsync a few times and returns the median interval in milliseconds; the
// first presents are left out, as they often return at once while the window appears.
double measure_present_interval(SDL_Renderer* renderer) {
    constexpr int kWarmUp = 3;
    constexpr int kSamples = 15;
    double intervals[kSamples];
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    for (int i = 0; i < kWarmUp; ++i) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    std::uint64_t before = SDL_GetPerformanceCounter();
    for (int i = 0; i < kSamples; ++i) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        const std::uint64_t after = SDL_GetPerformanceCounter();
        intervals[i] = static_cast<double>(after - before) * 1000.0 / frequency;
        before = after;
    }
    std::sort(intervals, intervals + kSamples);
    return intervals[kSamples / 2];
}

}  // namespace

void start_pacing() {
    Backend& b = state();
    const double interval = measure_present_interval(b.renderer);
    // 60 Hz displays (59.94 included) give 16.7 ms; anything else, or vsync ignored by the
    // driver, is paced by the counter instead.
    use_limiter = !(interval > 15.7 && interval < 17.7);
    if (use_limiter) {
        SDL_RenderSetVSync(b.renderer, 0);
    }
    limiter.restart(clock_source.now());
}

void present_paced() {
    if (use_limiter) {
        limiter.wait_for_next_pass(clock_source);
    }
    SDL_RenderPresent(state().renderer);
}

void restart_pacing() {
    limiter.restart(clock_source.now());
}

}  // namespace backend
