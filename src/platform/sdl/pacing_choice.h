// Whether the display's vertical blank can pace the game (vsync) or the frame limiter must,
// decided without SDL so that every kind of display can be tried with a made-up clock.
#pragma once

#include <cstdint>

#include "platform/sdl/frame_limiter.h"

// What the decision needs from the display.
class PacingDisplay {
  public:
    virtual ~PacingDisplay() = default;
    // The refresh rate of the display mode in whole hertz as SDL reports it (59.94 Hz reads
    // as 59), or 0 when it is not known.
    virtual int reported_refresh_hz() = 0;
    // Whether the renderer promises to wait for the vertical blank at all.
    virtual bool vsync_offered() = 0;
    // Clears and presents one blank frame with vsync on.
    virtual void present_blank() = 0;
};

// How passes are paced, and what it cost to find out.
struct PacingChoice {
    bool use_vsync;
    int probe_presents;  // blank frames presented to measure an unknown refresh
};

// Vsync only on a display that refreshes at 60 Hz: taken from the display mode when it is
// known, measured with a few blank presents when it is not.
PacingChoice choose_pacing(PacingDisplay& display, PassClock& clock);

// Watches vsync-paced passes against the 60-per-second schedule and says when vsync has
// stopped giving 60 Hz (ignored by the driver, a display slower or faster than reported),
// so the game changes to the limiter before it drifts more than a pass or two.
class VsyncWatch {
  public:
    // Drift from the schedule, in periods, after which vsync is given up.
    static constexpr std::uint64_t kDriftPeriods = 2;
    // A single interval longer than this many periods is a stall, not drift: the schedule
    // starts afresh.
    static constexpr std::uint64_t kStallPeriods = 3;

    // Starts the schedule afresh at the next present, which lands on a vertical blank.
    void restart();
    // Takes the clock reading right after a present; false once vsync must be given up.
    bool after_present(std::uint64_t now, std::uint64_t frequency);

  private:
    bool started_ = false;
    std::uint64_t origin_ = 0;
    std::uint64_t previous_ = 0;
    std::uint64_t passes_ = 0;
};
