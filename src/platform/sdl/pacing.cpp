// Presenting at exactly 60 passes per second: vsync where the display really refreshes at
// 60 Hz, otherwise the limiter sleeping to absolute deadlines on the monotonic clock.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/sdl/backend.h"
#include "platform/sdl/frame_limiter.h"
#include "platform/sdl/pacing_choice.h"
#include "platform/sdl/pass_stats.h"

namespace backend {

namespace {

// CLOCK_MONOTONIC in nanoseconds: the clock clock_nanosleep can sleep on to an absolute
// time (SDL's performance counter may be the raw clock, which it cannot).
class MonotonicClock : public PassClock {
  public:
    std::uint64_t now() override { return pass_stats::monotonic_ns(); }
    std::uint64_t frequency() override { return 1000000000; }
    void sleep_until(std::uint64_t deadline) override {
#ifdef _WIN32
        // MinGW's clock_nanosleep sleeps to an absolute time on the wall clock only: sleep
        // what is left (SDL has set the system timer to whole milliseconds).
        const std::uint64_t now = pass_stats::monotonic_ns();
        if (deadline > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(deadline - now));
        }
#else
        timespec until{};
        until.tv_sec = static_cast<time_t>(deadline / 1000000000);
        until.tv_nsec = static_cast<long>(deadline % 1000000000);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
#endif
    }
};

class SdlPacingDisplay : public PacingDisplay {
  public:
    SdlPacingDisplay(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}
    int reported_refresh_hz() override {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
            return 0;
        }
        return mode.refresh_rate;
    }
    bool vsync_offered() override {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(renderer_, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    void present_blank() override {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }

  private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

MonotonicClock clock_source;
PresentSchedule schedule;
VsyncWatch vsync_watch;
bool use_vsync = false;

void change_to_limiter() {
    use_vsync = false;
    SDL_RenderSetVSync(state().renderer, 0);
    schedule.restart(clock_source.now());
}

}  // namespace

void start_pacing() {
    Backend& b = state();
    SdlPacingDisplay display(b.window, b.renderer);
    const PacingChoice choice = choose_pacing(display, clock_source);
    pass_stats::note_pacing(choice.use_vsync, display.reported_refresh_hz(), choice.probe_presents);
    if (choice.use_vsync) {
        use_vsync = true;
        vsync_watch.restart();
    } else {
        change_to_limiter();
        // The assets load after this: the schedule starts at the first frame.
        schedule.start_afresh();
    }
}

void present_paced() {
    const bool paced_by_limiter = !use_vsync;
    if (paced_by_limiter) {
        schedule.before_present(clock_source);
    }
    SDL_RenderPresent(state().renderer);
    const std::uint64_t now = clock_source.now();
    if (paced_by_limiter) {
        schedule.after_present(now);
    }
    if (use_vsync && !vsync_watch.after_present(now, clock_source.frequency())) {
        change_to_limiter();
        pass_stats::note_vsync_given_up();
    }
    pass_stats::after_present(now);
}

void restart_pacing() {
    // The game was held or the window changed mode: the next frame is shown at once.
    schedule.start_afresh();
    vsync_watch.restart();
    pass_stats::after_stall();
}

}  // namespace backend
