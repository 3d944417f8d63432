// Paces passes to exactly 60 per second on a counter clock, without SDL, so the arithmetic
// can be checked with a made-up clock. Deadlines are computed from an origin and a pass
// count, so no rounding error builds up however long the game runs.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The clock the limiter reads and sleeps on; the backend passes the monotonic clock.
class PassClock {
  public:
    virtual ~PassClock() = default;
    // The counter now, in ticks.
    virtual std::uint64_t now() = 0;
    // Ticks per second.
    virtual std::uint64_t frequency() = 0;
    // Sleeps until the counter reaches this tick (an absolute deadline, so a wake-up that
    // comes late does not push the next one later); may return a little after it.
    virtual void sleep_until(std::uint64_t deadline) = 0;
};

// Deadline n = origin + n / 60 s, slept to in one absolute sleep; no spinning.
class FrameLimiter {
  public:
    // Passes per second.
    static constexpr std::uint64_t kRate = kPassesPerSecond;
    // A pass later than this many periods moves the deadline to now instead of catching up.
    static constexpr std::uint64_t kLatePeriods = 3;

    // Starts counting passes from `now`.
    void restart(std::uint64_t now);
    // Waits on the clock until the next pass is due and returns the clock reading then.
    std::uint64_t wait_for_next_pass(PassClock& clock);
    // The tick count at which the next pass is due.
    std::uint64_t next_deadline(std::uint64_t frequency) const;

  private:
    std::uint64_t origin_ = 0;
    std::uint64_t passes_ = 0;  // passes since origin_
};

// The limiter around the window's presents. After start-up, and after the game was held,
// the next frame is shown at once and the count starts when that present has returned:
// the loading before it, and a first present that waits for the window to be mapped (tens
// of milliseconds under a window manager), are not time the passes should catch up on, or
// the first few would run back to back.
class PresentSchedule {
  public:
    // The next present goes at once and the count starts after it.
    void start_afresh() { afresh_ = true; }
    // Counts passes from `now`, the next one a period later.
    void restart(std::uint64_t now) {
        afresh_ = false;
        limiter_.restart(now);
    }
    // Waits until the pass is due (not at all when starting afresh).
    void before_present(PassClock& clock);
    // Takes the clock reading right after the present.
    void after_present(std::uint64_t now);

  private:
    FrameLimiter limiter_;
    bool afresh_ = true;
};
