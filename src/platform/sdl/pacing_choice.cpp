// The pacing decision and the vsync watch: plain arithmetic on clock ticks.
#include "platform/sdl/pacing_choice.h"

namespace {

// Presents that often return at once while the window appears; not measured.
constexpr int kWarmUpPresents = 2;
// Intervals measured before an early verdict, and at most.
constexpr int kEarlyIntervals = 3;
constexpr int kAllIntervals = 8;
// Mean present intervals (microseconds) that pass for 60 Hz: a wide window for the early
// verdict, which only rules out displays far from 60 Hz, and the final one (59.0-61.0 Hz).
// Anything that is wrongly turned away is paced by the limiter, which is exact anyway.
constexpr std::uint64_t kEarlyLowUs = 16200;
constexpr std::uint64_t kEarlyHighUs = 17200;
constexpr std::uint64_t kFinalLowUs = 16390;
constexpr std::uint64_t kFinalHighUs = 16950;

std::uint64_t mean_interval_us(std::uint64_t ticks, int intervals, std::uint64_t frequency) {
    return ticks * 1000000 / frequency / static_cast<std::uint64_t>(intervals);
}

}  // namespace

PacingChoice choose_pacing(PacingDisplay& display, PassClock& clock) {
    if (!display.vsync_offered()) {
        return {false, 0};
    }
    const int reported = display.reported_refresh_hz();
    if (reported != 0) {
        // A known mode decides at once; only exactly 60 Hz gives 60 passes a second.
        // 59.94 Hz reads as 59 and is paced by the limiter, as it would drift.
        return {reported == 60, 0};
    }
    const std::uint64_t frequency = clock.frequency();
    int presents = 0;
    for (int i = 0; i < kWarmUpPresents; ++i) {
        display.present_blank();
        ++presents;
    }
    const std::uint64_t start = clock.now();
    for (int intervals = 1; intervals <= kAllIntervals; ++intervals) {
        display.present_blank();
        ++presents;
        const std::uint64_t mean = mean_interval_us(clock.now() - start, intervals, frequency);
        if (intervals == kEarlyIntervals && (mean < kEarlyLowUs || mean > kEarlyHighUs)) {
            return {false, presents};
        }
        if (intervals == kAllIntervals) {
            return {mean >= kFinalLowUs && mean <= kFinalHighUs, presents};
        }
    }
    return {false, presents};
}

void VsyncWatch::restart() {
    started_ = false;
}

bool VsyncWatch::after_present(std::uint64_t now, std::uint64_t frequency) {
    const std::uint64_t period = frequency / FrameLimiter::kRate;
    if (!started_ || now - previous_ > kStallPeriods * period) {
        started_ = true;
        origin_ = now;
        previous_ = now;
        passes_ = 0;
        return true;
    }
    previous_ = now;
    ++passes_;
    // Where the schedule says this present should have returned; split so that a long run
    // cannot overflow.
    const std::uint64_t due = origin_ + passes_ / FrameLimiter::kRate * frequency +
                              passes_ % FrameLimiter::kRate * frequency / FrameLimiter::kRate;
    const std::uint64_t drift = now > due ? now - due : due - now;
    if (drift > kDriftPeriods * period) {
        return false;
    }
    if (passes_ >= 1000000) {
        origin_ = due;
        passes_ = 0;
    }
    return true;
}
