// The run's figures where the process and thread clocks they are read from are Linux's
// (/proc, CLOCK_BOOTTIME, per-thread CPU by thread id): --stats says it has none to give,
// and the pacing keeps its monotonic clock.
#include <chrono>

#include "platform/sdl/pass_stats.h"

namespace pass_stats {

std::uint64_t monotonic_ns() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void enable() {
    std::fputs("noruporan: --stats is not available on this system\n", stderr);
}

void note_pacing(bool, int, int) {}
void note_vsync_given_up() {}
void after_present(std::uint64_t) {}
void after_stall() {}

void print(std::FILE* out) {
    std::fputs("the run's figures are not available on this system\n", out);
}

}  // namespace pass_stats
