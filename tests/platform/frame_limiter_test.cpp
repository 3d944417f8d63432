// The limiter's arithmetic on a made-up clock: passes exactly 1/60 s apart on average with
// no drift, one absolute sleep per pass and no spinning, late wake-ups that do not push the
// schedule, and a stall that restarts the count instead of a burst of catch-up passes.
#include "platform/sdl/frame_limiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A clock that moves only when read (a little per read) or slept on; sleeps wake a fixed
// amount after their deadline, as real ones do.
class FakeClock : public PassClock {
  public:
    FakeClock(std::uint64_t frequency, std::uint64_t tick_per_read, std::uint64_t oversleep)
        : frequency_(frequency), tick_per_read_(tick_per_read), oversleep_(oversleep) {}
    std::uint64_t now() override {
        ++reads;
        time += tick_per_read_;
        return time;
    }
    std::uint64_t frequency() override { return frequency_; }
    void sleep_until(std::uint64_t deadline) override {
        ++sleeps;
        if (deadline > time) {
            time = deadline;
        }
        time += oversleep_;
    }
    std::uint64_t time = 1000;
    int sleeps = 0;
    int reads = 0;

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
        const std::uint64_t read_cost = frequency / 100000 + 1;
        const std::uint64_t oversleep = frequency / 2000;  // every wake-up 0.5 ms late
        FakeClock clock(frequency, read_cost, oversleep);
        FrameLimiter limiter;
        limiter.restart(clock.time);
        const std::uint64_t origin = clock.time;
        for (int pass = 1; pass <= 10000; ++pass) {
            clock.time += frequency / 250;  // 4 ms of work in the pass
            const std::uint64_t woke = limiter.wait_for_next_pass(clock);
            const std::uint64_t due = origin + pass * frequency / 60;
            ASSERT_GE(woke, due) << "pass " << pass << " ran early";
            // Late by the one wake-up only: lateness never adds up from pass to pass.
            ASSERT_LE(woke, due + oversleep + read_cost) << "pass " << pass;
        }
        EXPECT_EQ(clock.sleeps, 10000) << "one sleep per pass";
        EXPECT_EQ(clock.reads, 20000) << "two clock reads per pass: no spinning";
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
    EXPECT_EQ(clock.sleeps, 1) << "a late pass does not sleep";
    EXPECT_GE(limiter.wait_for_next_pass(clock), 300000u);  // pass 3 back on the grid
    EXPECT_LT(clock.time, 300010u);
}

TEST(FrameLimiter, ALatePassFarIntoALongSessionKeepsTheOriginalSchedule) {
    // Hours in, the limiter moves its origin to keep its counts small; a pass that comes
    // late just then must not carry its lateness into every later deadline.
    const std::uint64_t frequency = 6000000;  // 100000 ticks per pass
    for (std::uint64_t late_pass : {999999ull, 1000000ull, 1000001ull, 2500000ull}) {
        SCOPED_TRACE(late_pass);
        FakeClock clock(frequency, 1, 0);
        FrameLimiter limiter;
        clock.time = 0;
        limiter.restart(0);
        std::uint64_t pass = 1;
        for (; pass < late_pass; ++pass) {
            limiter.wait_for_next_pass(clock);
        }
        clock.time = pass * 100000 + 50000;  // half a pass late
        limiter.wait_for_next_pass(clock);
        for (++pass; pass <= late_pass + 3; ++pass) {
            const std::uint64_t woke = limiter.wait_for_next_pass(clock);
            ASSERT_GE(woke, pass * 100000) << "pass " << pass << " ran early";
            ASSERT_LE(woke, pass * 100000 + 2) << "pass " << pass << " moved off the schedule";
        }
    }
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

TEST(PresentSchedule, NeitherTheLoadingNorASlowFirstPresentIsCaughtUp) {
    const std::uint64_t frequency = 6000000;  // 100000 ticks per pass
    struct Case {
        std::uint64_t loading;        // before the first present
        std::uint64_t first_present;  // how long the first present takes
    };
    // Times shorter than the stall limit (which would otherwise be caught up with passes
    // back to back), at it, and longer.
    const Case cases[] = {{0, 0},      {150000, 0},      {299999, 0},     {2000000, 0},
                          {0, 280000}, {150000, 150000}, {400000, 299999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loading << " + " << c.first_present);
        FakeClock clock(frequency, 1, 0);
        PresentSchedule schedule;
        schedule.restart(clock.time);
        schedule.start_afresh();
        clock.time += c.loading;
        schedule.before_present(clock);
        EXPECT_EQ(clock.sleeps, 0) << "the first frame is shown at once";
        clock.time += c.first_present;
        const std::uint64_t shown = clock.now();
        schedule.after_present(shown);
        std::uint64_t previous = shown;
        for (int pass = 1; pass <= 5; ++pass) {
            schedule.before_present(clock);
            const std::uint64_t woke = clock.now();
            schedule.after_present(woke);
            EXPECT_GE(woke - previous, 99990u) << "pass " << pass << " ran back to back";
            EXPECT_LE(woke - shown, pass * 100000u + 10) << "pass " << pass;
            previous = woke;
        }
    }
}

// Vsync given up just after a hold: the limiter's count, started at that moment, rules, and
// the next present waits for its pass instead of going at once.
TEST(PresentSchedule, ARestartAfterAFreshStartCountsFromTheRestart) {
    const std::uint64_t frequency = 6000000;  // 100000 ticks per pass
    FakeClock clock(frequency, 1, 0);
    PresentSchedule schedule;
    schedule.start_afresh();
    const std::uint64_t restarted = clock.time + 5000;
    clock.time = restarted;
    schedule.restart(restarted);
    schedule.before_present(clock);
    const std::uint64_t shown = clock.now();  // the fake clock ticks on at each reading
    EXPECT_GE(shown, restarted + 100000);
    EXPECT_LE(shown, restarted + 100010);
}

TEST(FrameLimiter, DeadlinesAreExactFractionsOfTheFrequency) {
    FrameLimiter limiter;
    limiter.restart(500);
    EXPECT_EQ(limiter.next_deadline(1000000000), 500u + 16666666u);
    EXPECT_EQ(limiter.next_deadline(60), 501u);
}

}  // namespace
