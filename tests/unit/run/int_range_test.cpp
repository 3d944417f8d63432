// States no game hands over but a replay file can hold: counters and hit points at the ends
// of int and coordinates beyond any stage. The run must step them for many passes without a
// wrapped int or an out-of-range cast (the sanitizer build stops on either), with every
// counter held at its end.
#include "world/int_range.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "run/run_logic.h"
#include "world/tile_map.h"

namespace {

// Both counters step by one and stay put at their own end of int, where a plain ++ or -- would be
// undefined behaviour. Each direction gets its own copy of the start value.
TEST(IntRange, CountersStopAtTheEndsOfInt) {
    struct Case {
        int start;
        int up;
        int down;
    };
    // An end blocks one direction only: from INT_MAX counting up stays, while counting down still
    // gives INT_MAX - 1.
    const Case cases[] = {
        {0, 1, -1}, {INT_MAX, INT_MAX, INT_MAX - 1}, {INT_MIN, INT_MIN + 1, INT_MIN}};
    for (const Case& c : cases) {
        int up = c.start;
        count_up(up);
        int down = c.start;
        count_down(down);
        EXPECT_EQ(up, c.up) << c.start;
        EXPECT_EQ(down, c.down) << c.start;
    }
}

// Casting a double that does not fit into an int is undefined, so whole_pixel has to bound the
// value before the cast.
TEST(IntRange, PixelsTruncateAndStayWithinBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double coordinate;
        int pixel;
    };
    // Truncation goes towards zero, so -3.7 gives -3 and not -4. Anything beyond 2^30 on either
    // side stops there, infinities included. NaN compares false with both bounds, so it needs an
    // answer of its own, 0.
    const Case cases[] = {
        {0.0, 0},         {31.9, 31},         {-3.7, -3},
        {12799.5, 12799}, {1e300, 1 << 30},   {-1e300, -(1 << 30)},
        {inf, 1 << 30},   {-inf, -(1 << 30)}, {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_pixel(c.coordinate), c.pixel) << c.coordinate;
    }
}

// A block floor under the hero and a wall ahead, so the squeeze, the landing and the
// collision all run.
std::unique_ptr<TileMap> floor_and_wall() {
    // The floor fills row 12 and the wall stands on it, two blocks high in column 12. Its left
    // side is at x = 12 * 32 = 384, which the squeeze case below relies on.
    auto map = std::make_unique<TileMap>();
    for (int column = 0; column < MAP_COLUMNS; ++column) {
        map->cells[12][column] = TileCode::Block;
    }
    map->cells[11][12] = TileCode::Block;
    map->cells[10][12] = TileCode::Block;
    return map;
}

// At namespace scope, so the lambdas below can use it without a capture; with one they would not
// convert to the plain function pointers in Case.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Each case changes a default start state, runs it through start_run_world and 1200 recorded
// passes, and then checks what must still hold. Where the check is empty, getting through the
// passes is the whole test.
TEST(IntRange, ExtremeStartStatesStepWithoutWrapping) {
    struct Case {
        const char* name;
        void (*set)(PlayState&);
        void (*expect)(const PlayState&);
    } cases[] = {
        {"the clock at the largest int",
         [](PlayState& p) {
             // All lower counters are one frame short of rolling over, so the next tick carries
             // through tenths and seconds into the minutes, which have no room left.
             p.time_minutes = INT_MAX;
             p.time_seconds = 59;
             p.time_tenths = 9;
             p.time_frames = 5;
         },
         [](const PlayState& p) { EXPECT_EQ(p.time_minutes, INT_MAX); }},
        {"every timer at the largest int",
         [](PlayState& p) {
             // The frame counter must stay at its end and not roll over into a tenth, although it
             // is far above 6. attack_timer starts one lower, so it still has one count to go
             // before the end.
             p.time_frames = INT_MAX;
             p.time_tenths = INT_MAX;
             p.time_seconds = INT_MAX;
             p.attacking = true;
             p.attack_timer = INT_MAX - 1;
             p.hurt = true;
             p.hurt_timer = INT_MAX;
             p.knockback = true;
             p.knockback_timer = INT_MAX;
             p.squeeze_guard = true;
             p.squeeze_timer = INT_MAX;
             p.afterimage.active = 1;
             p.afterimage.age = INT_MAX;
             p.afterimage.lifetime = INT_MAX;
         },
         [](const PlayState& p) { EXPECT_EQ(p.time_frames, INT_MAX); }},
        {"dead at the smallest int, squeezed again and again",
         [](PlayState& p) {
             // The hero stands at 368, 16 pixels left of the wall, with the scroll at 352, 16
             // pixels behind him. That is as far left as the screen lets him be, so he is caught
             // between the edge and the wall.
             p.hp = INT_MIN;
             p.death_timer = INT_MIN;
             p.hero_x = 12 * 32 - 16.0;
             p.scroll_x = p.hero_x - 16.0;
         },
         [](const PlayState& p) { EXPECT_LE(p.hp, 0); }},
        {"dying with the death timer at the largest int",
         [](PlayState& p) {
             // Room for three more counts, so the end of int can be met during the run and not
             // only at its start.
             p.hp = 0;
             p.death_timer = INT_MAX - 3;
         },
         [](const PlayState& p) { EXPECT_LE(p.hp, 0); }},
        {"coordinates that are not numbers",
         [](PlayState& p) {
             p.hero_x = std::nan("");
             p.hero_y = kInfinity;
             p.scroll_x = -kInfinity;
             p.scroll_speed = 1e308;
         },
         [](const PlayState&) {}},
        {"coordinates far beyond the stage",
         [](PlayState& p) {
             p.hero_x = 1e300;
             p.hero_y = -1e300;
             p.hero_vx = 1e300;
             p.hero_vy = -1e300;
         },
         [](const PlayState&) {}},
    };
    const auto map = floor_and_wall();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case, so no extreme value reaches the next one.
        auto world = std::make_unique<RunWorld>();
        PlayState start;
        c.set(start);
        start_run_world(*world, start, *map);
        const RunInput inputs[] = {{RunKey::Right | RunKey::Charge, 0},
                                   {RunKey::Jump, 0},
                                   {RunKey::Left, PadBit::Button2},
                                   {RunKey::Resumed, 0}};
        for (int pass = 0; pass < 1200; ++pass) {
            // Each input is held for seven passes, so all four come round every 28 passes, about
            // 43 times in the run. This gives presses, releases and a resume mark against every
            // phase of the timers.
            step_recorded_pass(*world, *map, inputs[pass / 7 % 4]);
        }
        c.expect(world->play);
    }
}

}  // namespace
