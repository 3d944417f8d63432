// The pacing decision on made-up displays with a made-up clock: vsync only where it gives
// 60 passes a second, the display mode's rate used where known, a short probe where not;
// and the watch that gives vsync up once it drifts from the 60-per-second schedule.
#include "platform/sdl/pacing_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint64_t kFrequency = 1000000000;  // nanoseconds
constexpr std::uint64_t kPeriod60 = kFrequency / 60;

// Time moves only when slept on or when a present waits for the next vertical blank.
class ManualClock : public PassClock {
  public:
    std::uint64_t now() override { return time; }
    std::uint64_t frequency() override { return kFrequency; }
    void sleep_until(std::uint64_t deadline) override {
        if (deadline > time) {
            time = deadline;
        }
    }
    std::uint64_t time = 123456789;
};

// A display refreshing at true_hz (0: presents return at once, vsync ignored), reporting
// reported_hz; each present takes 1 ms of drawing and then waits for the next blank.
class FakeDisplay : public PacingDisplay {
  public:
    FakeDisplay(ManualClock& clock, double true_hz, int reported_hz, bool offered = true)
        : clock_(clock), true_hz_(true_hz), reported_hz_(reported_hz), offered_(offered) {}
    int reported_refresh_hz() override { return reported_hz_; }
    bool vsync_offered() override { return offered_; }
    void present_blank() override {
        ++presents;
        clock_.time += 1000000;
        if (true_hz_ > 0) {
            const double period = static_cast<double>(kFrequency) / true_hz_;
            const double blanks = std::floor(static_cast<double>(clock_.time) / period) + 1;
            clock_.time = static_cast<std::uint64_t>(blanks * period);
        }
    }
    int presents = 0;

  private:
    ManualClock& clock_;
    double true_hz_;
    int reported_hz_;
    bool offered_;
};

struct DisplayCase {
    const char* name;
    double true_hz;
    int reported_hz;
    bool offered;
    bool vsync;
    int max_presents;  // blank frames the decision may cost
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

class PacingDecision : public testing::TestWithParam<DisplayCase> {};

TEST_P(PacingDecision, VsyncOnlyWhereItGivesSixtyPassesAndNoLongerProbeThanNeeded) {
    const DisplayCase& c = GetParam();
    ManualClock clock;
    FakeDisplay display(clock, c.true_hz, c.reported_hz, c.offered);
    const std::uint64_t start = clock.time;
    const PacingChoice choice = choose_pacing(display, clock);
    EXPECT_EQ(choice.use_vsync, c.vsync);
    EXPECT_EQ(choice.probe_presents, display.presents);
    EXPECT_LE(display.presents, c.max_presents);
    if (c.vsync && c.reported_hz == 0) {
        // A measured rate is trusted only after the whole probe, never its first blanks.
        EXPECT_EQ(display.presents, c.max_presents);
    }
    if (c.reported_hz != 0 || !c.offered) {
        EXPECT_EQ(clock.time, start) << "a known mode costs no time at all";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PacingDecision,
    testing::Values(
        // The display mode tells: decided at once.
        DisplayCase{"Known60", 60.0, 60, true, true, 0},
        DisplayCase{"Known59_94ReadAs59", 59.94, 59, true, false, 0},
        DisplayCase{"Known63", 63.0, 63, true, false, 0},
        DisplayCase{"Known75", 75.0, 75, true, false, 0},
        DisplayCase{"Known120", 120.0, 120, true, false, 0},
        DisplayCase{"Known144", 144.0, 144, true, false, 0},
        // Refresh unknown (Xvfb, some drivers): measured, far-off rates after 5 presents.
        DisplayCase{"Unknown60", 60.0, 0, true, true, 10},
        DisplayCase{"Unknown59_94", 59.94, 0, true, true, 10},
        DisplayCase{"Unknown63LikeXvfb", 63.0, 0, true, false, 10},
        DisplayCase{"Unknown75", 75.0, 0, true, false, 5},
        DisplayCase{"Unknown120", 120.0, 0, true, false, 5},
        DisplayCase{"Unknown144", 144.0, 0, true, false, 5},
        DisplayCase{"Unknown30", 30.0, 0, true, false, 5},
        // No display refresh at all: vsync silently ignored, or not even offered.
        DisplayCase{"NoneVsyncIgnored", 0.0, 0, true, false, 5},
        DisplayCase{"NoneNotOffered", 0.0, 0, false, false, 0},
        DisplayCase{"Reported60ButNotOffered", 60.0, 60, false, false, 0}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

// A display of unknown refresh whose blanks come exactly `period` ticks apart, so the probe's
// mean lands on a chosen microsecond.
class ExactPeriodDisplay : public PacingDisplay {
  public:
    ExactPeriodDisplay(ManualClock& clock, std::uint64_t period) : clock_(clock), period_(period) {}
    int reported_refresh_hz() override { return 0; }
    bool vsync_offered() override { return true; }
    void present_blank() override { clock_.time = (clock_.time / period_ + 1) * period_; }

  private:
    ManualClock& clock_;
    std::uint64_t period_;
};

TEST(PacingDecision, TheMeasuredWindowTakesItsOwnEdges) {
    // 59.0 to 61.0 Hz: mean intervals of 16390 to 16950 microseconds pass, both ends
    // included; the mean is taken in whole microseconds.
    const struct {
        std::uint64_t period_ns;
        bool vsync;
    } cases[] = {
        {16389000, false}, {16390000, true}, {16666667, true}, {16950000, true}, {16951000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period_ns);
        ManualClock clock;
        ExactPeriodDisplay display(clock, c.period_ns);
        EXPECT_EQ(choose_pacing(display, clock).use_vsync, c.vsync);
    }
}

// Presents of a display at true_hz watched from a first blank; returns the pass at which the
// watch gave vsync up, or 0 when it never did within `passes`.
int pass_given_up(double true_hz, int passes) {
    VsyncWatch watch;
    watch.restart();
    const double period = static_cast<double>(kFrequency) / true_hz;
    for (int pass = 0; pass <= passes; ++pass) {
        const auto now = static_cast<std::uint64_t>(1e9 + period * pass);
        if (!watch.after_present(now, kFrequency)) {
            return pass;
        }
    }
    return 0;
}

TEST(VsyncWatch, ASixtyHertzDisplayKeepsVsyncForHoursAndOthersDriftAtMostTwoPasses) {
    EXPECT_EQ(pass_given_up(60.0, 60 * 60 * 60), 0) << "an hour at 60 Hz";
    // 59.94 Hz falls a pass behind every 1000 passes: given up after two, about 33 s.
    const int slow = pass_given_up(59.94, 10000);
    EXPECT_GT(slow, 1900);
    EXPECT_LT(slow, 2100);
    EXPECT_GT(pass_given_up(60.06, 10000), 1900);
    // Vsync that gives 75 Hz or 30 Hz is given up within a handful of passes.
    EXPECT_GT(pass_given_up(75.0, 100), 0);
    EXPECT_LE(pass_given_up(75.0, 100), 11);
    EXPECT_LE(pass_given_up(30.0, 100), 3);
}

TEST(VsyncWatch, PresentsThatReturnAtOnceAreCaughtInThreePasses) {
    VsyncWatch watch;
    watch.restart();
    std::uint64_t now = 5000000;
    int pass = 0;
    while (watch.after_present(now, kFrequency) && pass < 100) {
        now += 500000;  // 0.5 ms a pass: vsync ignored
        ++pass;
    }
    EXPECT_LE(pass, 3);
}

TEST(VsyncWatch, AStallStartsTheScheduleAfreshInsteadOfCountingAsDrift) {
    VsyncWatch watch;
    watch.restart();
    std::uint64_t now = 1000000000;
    for (int pass = 0; pass < 100; ++pass, now += kPeriod60) {
        ASSERT_TRUE(watch.after_present(now, kFrequency));
    }
    now += kFrequency / 2;  // half a second held (a dragged window, a slow disk)
    for (int pass = 0; pass < 1000; ++pass, now += kPeriod60) {
        ASSERT_TRUE(watch.after_present(now, kFrequency)) << "pass " << pass;
    }
    // One missed blank is tolerated; falling further behind is not.
    now += kPeriod60;
    EXPECT_TRUE(watch.after_present(now, kFrequency));
    for (int pass = 0; pass < 10; ++pass) {
        now += kPeriod60;
        ASSERT_TRUE(watch.after_present(now, kFrequency));
    }
    now += kPeriod60 * 5 / 2;
    EXPECT_FALSE(watch.after_present(now, kFrequency));
}

}  // namespace
