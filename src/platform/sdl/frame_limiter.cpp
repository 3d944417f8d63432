// Drift-free frame limiter: deadline n = origin + n * frequency / 60.
#include "platform/sdl/frame_limiter.h"

void FrameLimiter::restart(std::uint64_t now) {
    origin_ = now;
    passes_ = 0;
}

std::uint64_t FrameLimiter::next_deadline(std::uint64_t frequency) const {
    // Split the product so a long run cannot overflow 64 bits.
    const std::uint64_t n = passes_ + 1;
    const std::uint64_t whole = n / kRate;
    const std::uint64_t rest = n % kRate;
    return origin_ + whole * frequency + rest * frequency / kRate;
}

std::uint64_t FrameLimiter::wait_for_next_pass(PassClock& clock) {
    const std::uint64_t frequency = clock.frequency();
    const std::uint64_t period = frequency / kRate;
    const std::uint64_t deadline = next_deadline(frequency);
    std::uint64_t now = clock.now();
    if (now > deadline + kLatePeriods * period) {
        // A long stall (a slow disk, a debugger, a dragged window): start afresh rather
        // than running the missed passes back to back.
        restart(now);
        return now;
    }
    ++passes_;
    if (now < deadline) {
        // One absolute sleep: the kernel wakes us at the deadline, however long the pass
        // took, and the thread uses no CPU meanwhile.
        clock.sleep_until(deadline);
        now = clock.now();
    }
    if (passes_ >= 1000000) {
        // Keep the counts small; the deadline just reached becomes the new origin.
        origin_ = deadline;
        passes_ = 0;
    }
    return now;
}

void PresentSchedule::before_present(PassClock& clock) {
    if (!afresh_) {
        limiter_.wait_for_next_pass(clock);
    }
}

void PresentSchedule::after_present(std::uint64_t now) {
    if (afresh_) {
        afresh_ = false;
        limiter_.restart(now);
    }
}
