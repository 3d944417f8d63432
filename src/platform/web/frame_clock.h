// How many passes each browser frame callback runs so the game gets exactly 60 per second
// whatever the display's refresh rate: an accumulator of elapsed time, counted in sixtieths
// of a microsecond so that no rounding drifts.
#pragma once

#include <cstdint>

class FrameClock {
  public:
    // Behind by more than this (a hidden tab, a debugger), the count restarts instead of
    // running the missed passes in a burst.
    static constexpr std::int64_t kStallMicros = 250000;

    // The passes to run in a callback at `now_micros`; the first callback runs one.
    int passes_due(std::int64_t now_micros);

  private:
    bool started_ = false;
    std::int64_t last_micros_ = 0;
    std::int64_t owed_ = 0;  // time not yet paid for by a pass, in microseconds x 60
};
