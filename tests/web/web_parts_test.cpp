// The browser backend's plain parts: browser key names read through the desktop's
// scan-code table, and the frame clock that turns frame callbacks into 60 passes a second.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/common/input_map.h"
#include "platform/web/frame_clock.h"
#include "platform/web/key_codes.h"

namespace {

// Every key the game reads, by its browser name and its scan code, must meet in one usage.
TEST(WebKeys, GameKeysMeetTheDesktopTable) {
    struct Case {
        const char* code;
        int scan_code;
    };
    const Case cases[] = {
        {"Escape", 1},      {"Digit1", 2},       {"KeyS", 31},       {"KeyD", 32},
        {"KeyZ", 44},       {"KeyX", 45},        {"Space", 57},      {"ArrowUp", 200},
        {"ArrowLeft", 203}, {"ArrowRight", 205}, {"ArrowDown", 208}, {"Enter", 28},
        {"KeyG", 34},
    };
    for (const Case& c : cases) {
        const int usage = key_codes::usage_of_code(c.code);
        EXPECT_NE(usage, 0) << c.code;
        EXPECT_EQ(usage, input_map::sdl_scancode_of(c.scan_code)) << c.code;
    }
}

TEST(WebKeys, UnknownNamesHoldNoKey) {
    for (const char* code : {"", "keyz", "Z", "Arrowleft", "Unidentified", "Digit10"}) {
        EXPECT_EQ(key_codes::usage_of_code(code), 0) << '"' << code << '"';
    }
    EXPECT_EQ(key_codes::usage_of_code(nullptr), 0);
}

// Callbacks every `interval` microseconds for `seconds`; the passes they were told to run.
long long passes_over(std::int64_t interval, int seconds) {
    FrameClock clock;
    long long passes = 0;
    const std::int64_t start = 5000000;
    for (std::int64_t now = start; now <= start + seconds * std::int64_t{1000000};
         now += interval) {
        passes += clock.passes_due(now);
    }
    return passes;
}

TEST(WebFrameClock, SixtyPassesASecondAtAnyRefreshRate) {
    struct Case {
        const char* display;
        std::int64_t interval;
    };
    const Case cases[] = {
        {"60 Hz", 16667}, {"59.94 Hz", 16683}, {"75 Hz", 13333},
        {"120 Hz", 8333}, {"144 Hz", 6944},    {"30 Hz", 33333},
    };
    for (const Case& c : cases) {
        // 600 passes in ten seconds, give or take the one pass cut by the last callback.
        const long long passes = passes_over(c.interval, 10);
        EXPECT_GE(passes, 599) << c.display;
        EXPECT_LE(passes, 601) << c.display;
    }
}

TEST(WebFrameClock, NoDriftOverAnHour) {
    // 1/60 s is no whole number of microseconds; rounding it would gain 144 passes an hour.
    const long long passes = passes_over(1000, 3600);
    EXPECT_EQ(passes, 3600LL * 60 + 1);  // the first callback runs one at once
}

TEST(WebFrameClock, SlowDisplayRunsTwoPassesPerCallback) {
    FrameClock clock;
    EXPECT_EQ(clock.passes_due(0), 1);
    EXPECT_EQ(clock.passes_due(33334), 2);
    EXPECT_EQ(clock.passes_due(40000), 0);
}

TEST(WebFrameClock, LongStallRestartsTheCount) {
    FrameClock clock;
    clock.passes_due(0);
    clock.passes_due(16667);
    // A hidden tab for two seconds: one pass, not 120 in a burst.
    EXPECT_EQ(clock.passes_due(2016667), 1);
    // And from there on the usual pace.
    EXPECT_EQ(clock.passes_due(2033334), 1);
    // Just under the stall limit is still caught up.
    EXPECT_EQ(clock.passes_due(2033334 + FrameClock::kStallMicros), 15);
}

TEST(WebFrameClock, ClockGoingBackRunsOnePass) {
    FrameClock clock;
    clock.passes_due(1000000);
    EXPECT_EQ(clock.passes_due(900000), 1);
    EXPECT_EQ(clock.passes_due(916667), 1);
}

}  // namespace
