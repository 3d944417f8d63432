// The figures of a windowed run that --stats prints on exit: pass rate and interval spread,
// CPU per process and per thread, the time from exec to the first frame and the game
// thread's heap allocations per pass. Plain POSIX, no SDL, so the benchmark's minimal
// program records itself with the very same code.
#pragma once

#include <cstdint>
#include <cstdio>

namespace pass_stats {

// CLOCK_MONOTONIC now, in nanoseconds.
std::uint64_t monotonic_ns();

// Starts recording; the figures are printed to standard error when the process exits,
// however it exits.
void enable();

// How the passes are paced: vsync or the limiter, the refresh rate the display mode
// reported (0 unknown) and how many blank frames measured it.
void note_pacing(bool vsync, int reported_hz, int probe_presents);
// Vsync stopped giving 60 Hz during the run and the limiter took over.
void note_vsync_given_up();

// Called by the thread that presents, right after each present, with the clock then.
void after_present(std::uint64_t now_ns);
// The window was held inactive: the next interval is no pass interval.
void after_stall();

// Writes the figures recorded so far.
void print(std::FILE* out);

}  // namespace pass_stats
