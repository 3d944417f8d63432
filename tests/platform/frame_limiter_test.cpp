// The limiter's arithmetic on a made-up clock: passes exactly 1/60 s apart on average with
// no drift, sleeps that overshoot absorbed by the spin, and a stall that restarts the count
// instead of a burst of catch-up passes.
#include "app/platform_sdl/frame_limiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A clock that moves only when read (a little per read, like a spin) or slept on; sleeps
// overshoot by a fixed amount, as real ones do.
class FakeClock : public PassClock {
  public:
    FakeClock(std::uint64_t frequency, std::uint64_t tick_per_read, std::uint64_t oversleep)
        : frequency_(frequency), tick_per_read_(tick_per_read), oversleep_(oversleep) {}
    std::uint64_t now() override {
        time += tick_per_read_;
        return time;
    }
    std::uint64_t frequency() override { return frequency_; }
    void sleep_ms(std::uint32_t milliseconds) override {
        ++sleeps;
        time += milliseconds * frequency_ / 1000 + oversleep_;
    }
    std::uint64_t time = 1000;
    int sleeps = 0;

  private:
    std::uint64_t frequency_;
    std::uint64_t tick_per_read_;
    std::uint64_t oversleep_;
};

TEST(FrameLimiter, TenThousandPassesTakeExactlyTheirShareOfTimeWithoutDrift) {
    // Frequencies where 1/60 s is not a whole number of ticks, the usual Linux and Windows
    // counter rates among them.
    for (std::uint64_t frequency : {1000000000ull, 10000000ull, 3579545ull}) {
        SCOPED_TRACE(frequency);
        FakeClock clock(frequency, frequency / 100000 + 1, frequency / 2000);  // 0.5 ms late
        FrameLimiter limiter;
        limiter.restart(clock.time);
        const std::uint64_t origin = clock.time;
        std::uint64_t previous = origin;
        for (int pass = 1; pass <= 10000; ++pass) {
            clock.time += frequency / 250;  // 4 ms of work in the pass
            const std::uint64_t woke = limiter.wait_for_next_pass(clock);
            const std::uint64_t due = origin + pass * frequency / 60;
            ASSERT_GE(woke, due) << "pass " << pass << " ran early";
            ASSERT_LE(woke, due + 2 * (frequency / 100000 + 1)) << "pass " << pass << " late";
            ASSERT_GE(woke - previous, frequency / 60 - 2 * (frequency / 100000 + 1));
            previous = woke;
        }
        EXPECT_GT(clock.sleeps, 9000) << "waits must sleep, not only spin";
    }
}

TEST(FrameLimiter, APassLateByLessThanTheStallLimitCatchesUpOnTheSameSchedule) {
    const std::uint64_t frequency = 6000000;  // 100000 ticks per pass
    FakeClock clock(frequency, 1, 0);
    FrameLimiter limiter;
    limiter.restart(0);
    clock.time = 0;
    limiter.wait_for_next_pass(clock);  // pass 1 due at 100000
    clock.time = 250000;                // pass 2 (due 200000) is half a pass late
    EXPECT_LT(limiter.wait_for_next_pass(clock), 250010u);
    EXPECT_GE(limiter.wait_for_next_pass(clock), 300000u);  // pass 3 back on the grid
    EXPECT_LT(clock.time, 300010u);
}

TEST(FrameLimiter, ALongStallRestartsTheScheduleInsteadOfABurst) {
    const std::uint64_t frequency = 6000000;  // 100000 ticks per pass
    FakeClock clock(frequency, 1, 0);
    FrameLimiter limiter;
    limiter.restart(0);
    clock.time = 0;
    for (int pass = 0; pass < 5; ++pass) {
        limiter.wait_for_next_pass(clock);
    }
    clock.time += 3000000;  // half a second without a pass (30 passes missed)
    const std::uint64_t resumed = limiter.wait_for_next_pass(clock);
    std::vector<std::uint64_t> woke;
    for (int pass = 0; pass < 5; ++pass) {
        woke.push_back(limiter.wait_for_next_pass(clock));
    }
    // Only the pass under way runs at once; the next ones follow a full period apart.
    EXPECT_GE(woke[0], resumed + 100000);
    for (size_t i = 1; i < woke.size(); ++i) {
        EXPECT_GE(woke[i] - woke[i - 1], 99990u);
        EXPECT_LE(woke[i] - woke[i - 1], 100010u);
    }
}

TEST(FrameLimiter, DeadlinesAreExactFractionsOfTheFrequency) {
    FrameLimiter limiter;
    limiter.restart(500);
    EXPECT_EQ(limiter.next_deadline(1000000000), 500u + 16666666u);
    EXPECT_EQ(limiter.next_deadline(60), 501u);
}

}  // namespace
