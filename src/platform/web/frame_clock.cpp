#include "platform/web/frame_clock.h"

#include "platform/platform.h"

namespace {

// One pass lasts a million sixtieths of a microsecond.
constexpr std::int64_t kPassLength = 1000000;

}  // namespace

int FrameClock::passes_due(std::int64_t now_micros) {
    if (!started_) {
        started_ = true;
        last_micros_ = now_micros;
        owed_ = 0;
        return 1;
    }
    const std::int64_t elapsed = now_micros - last_micros_;
    last_micros_ = now_micros;
    if (elapsed < 0 || elapsed > kStallMicros) {
        // A clock that went back or a long stall: one pass now and count afresh from here.
        owed_ = 0;
        return 1;
    }
    owed_ += elapsed * kPassesPerSecond;
    int passes = 0;
    while (owed_ >= kPassLength) {
        owed_ -= kPassLength;
        ++passes;
    }
    return passes;
}
