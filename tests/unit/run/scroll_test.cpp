// The screen's own movement, the screen margins and the speed zones.
#include "run/scroll.h"

#include <gtest/gtest.h>

namespace {

TEST(AdvanceScroll, StopsAtTheMapEndWithSpeedZeroAndOnlyThere) {
    struct Case {
        double scroll_x, speed, want_x, want_speed;
    };
    const Case cases[] = {
        {0.0, 4.0, 4.0, 4.0},
        {12156.0, 4.0, 12160.0, 4.0},  // landing exactly on the end is not past it
        {12158.0, 4.0, 12160.0, 0.0},
        {12160.0, 0.0, 12160.0, 0.0},
        {12160.0, 0.5, 12160.0, 0.0},    // a speed put back after the end is taken away again
        {12160.0, -1.0, 12159.0, -1.0},  // the clamp limits from above only
    };
    for (const Case& c : cases) {
        PlayState play;
        play.scroll_x = c.scroll_x;
        play.scroll_speed = c.speed;
        advance_scroll(play);
        EXPECT_EQ(play.scroll_x, c.want_x) << c.scroll_x << " + " << c.speed;
        EXPECT_EQ(play.scroll_speed, c.want_speed) << c.scroll_x << " + " << c.speed;
    }
}

TEST(ClampToScreen, HoldsTheHeroBetweenTheMarginsAndFlagsThePush) {
    struct Case {
        double hero_x, want_x;
        bool left, right;
    };
    const Case cases[] = {
        {115.0, 116.0, true, false},  {115.9, 116.0, true, false}, {116.0, 116.0, false, false},
        {724.0, 724.0, false, false}, {724.5, 724.0, false, true}, {900.0, 724.0, false, true},
    };
    for (const Case& c : cases) {
        PlayState play;
        play.scroll_x = 100.0;
        play.hero_x = c.hero_x;
        play.hero_vx = -2.5;
        clamp_to_screen(play);
        EXPECT_EQ(play.hero_x, c.want_x) << c.hero_x;
        EXPECT_EQ(play.at_left_edge, c.left) << c.hero_x;
        EXPECT_EQ(play.blocked_right, c.right) << c.hero_x;
        EXPECT_EQ(play.hero_vx, -2.5);
    }
}

TEST(SpeedZones, RiseFromStartSpeedTakesFortyStepsToJustUnderEight) {
    PlayState play;
    int steps = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const double before = play.scroll_speed;
        apply_speed_zones(play, 320.5);
        steps += play.scroll_speed != before ? 1 : 0;
    }
    EXPECT_EQ(steps, 40);
    EXPECT_LT(play.scroll_speed, 8.0);
    EXPECT_GT(play.scroll_speed, 7.99);
}

TEST(SpeedZones, FallFromTheTopOfTheRiseTakesThirtyNineStepsToExactlyFourPointOne) {
    PlayState play;
    for (int frame = 0; frame < 40; ++frame) {
        apply_speed_zones(play, 400.0);
    }
    int steps = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const double before = play.scroll_speed;
        apply_speed_zones(play, 149.5);
        steps += play.scroll_speed != before ? 1 : 0;
    }
    EXPECT_EQ(steps, 39);
    EXPECT_EQ(play.scroll_speed, 4.1);
}

TEST(SpeedZones, StrictBoundsOfPlaceAndSpeed) {
    struct Case {
        double screen_x, speed, want;
    };
    const Case cases[] = {
        {320.0, 4.0, 4.0},  // the zone borders themselves keep the speed
        {150.0, 6.0, 6.0},  {235.0, 6.0, 6.0},   {320.01, 4.0, 4.1},
        {149.99, 6.0, 5.9}, {500.0, 7.9, 7.9},  // top of the rise reached exactly: no more
        {500.0, 9.9, 9.9},  // beaten penguins can put it above; the zones leave it
        {10.0, 9.9, 9.8},   {10.0, 4.1, 4.1},    {10.0, 2.0, 2.0},  // hits can take it under
        {500.0, 2.0, 2.1},  {500.0, -1.0, -0.9},
    };
    for (const Case& c : cases) {
        PlayState play;
        play.scroll_speed = c.speed;
        apply_speed_zones(play, c.screen_x);
        EXPECT_DOUBLE_EQ(play.scroll_speed, c.want) << "x " << c.screen_x << " speed " << c.speed;
    }
}

}  // namespace
