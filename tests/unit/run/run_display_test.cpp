// What the run shows: the hero's four looks, the hit-point icons, "GO!", clock and speed.
#include "screens/run_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_test_support.h"

namespace {

// Each test sets a few PlayState fields by hand, calls the drawing functions directly and compares
// what the fake platform recorded. No run step is executed, so the drawn values depend only on the
// fields just set. The call log and the draw state both persist between calls: a test that loops
// over cases clears the log before each one, and the looks are also checked for leaving blend and
// tint at their defaults.
class RunDisplay : public run_test::RunTest {
  protected:
    // Names and first two numbers of every call, for checking an order of draws.
    static std::vector<std::string> log() {
        std::vector<std::string> out;
        for (const auto& c : fake_platform::calls()) {
            std::string line = c.name;
            for (std::size_t i = 0; i < c.numbers.size() && i < 2; ++i) {
                // The cast drops fractions toward zero, and later numbers, such as the image
                // handle or the third tint value, do not appear in the line.
                line += " " + std::to_string(static_cast<int>(c.numbers[i]));
            }
            out.push_back(line);
        }
        return out;
    }
    PlayState& play() { return game.play; }
};

TEST_F(RunDisplay, SpeedAndClockTexts) {
    struct Case {
        double speed;
        int minutes, seconds, tenths;
        const char* speed_text;
        const char* clock_text;
    };
    // The speed text is five times the scroll speed, rounded to a whole number: 4.3 gives 21.5 and
    // shows 22, and a value just under 8 shows 40, not 39. The clock fields are printed without
    // leading zeros, so 1, 5, 3 reads "1:5.3".
    const Case cases[] = {
        {4.0, 0, 0, 0, "20km/h", "0:0.0"},  {3.0, 1, 5, 3, "15km/h", "1:5.3"},
        {0.0, 12, 0, 9, "0km/h", "12:0.9"}, {7.9999999999999858, 0, 59, 0, "40km/h", "0:59.0"},
        {-1.0, 0, 0, 0, "-5km/h", "0:0.0"}, {4.3, 0, 0, 0, "22km/h", "0:0.0"},
    };
    for (const Case& c : cases) {
        fake_platform::clear_calls();
        play().scroll_speed = c.speed;
        play().time_minutes = c.minutes;
        play().time_seconds = c.seconds;
        play().time_tenths = c.tenths;
        draw_race_clock(play(), game.assets);
        draw_speed_text(play(), game.assets);
        const auto printed = fake_platform::calls_named("PrintTextWithFont");
        // A fatal check, because the lines below index both entries; the clock is drawn first and
        // so is entry 0.
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_EQ(printed[0].text, c.clock_text);
        EXPECT_EQ(printed[1].text, c.speed_text);
        EXPECT_EQ(printed[0].numbers[0], 480);
        EXPECT_EQ(printed[0].numbers[1], 20);
        EXPECT_EQ(printed[1].numbers[1], 50);
        EXPECT_EQ(printed[1].numbers[3], game.assets.font_hud);
    }
}

TEST_F(RunDisplay, OneIconPerHitPointFromTheLeft) {
    for (int hp : {3, 2, 1, 0, -1}) {
        fake_platform::clear_calls();
        play().hp = hp;
        draw_hp_icons(play(), game.assets);
        std::vector<double> xs;
        for (const auto& c : run_test::draws_of(game.assets.img_hp)) {
            xs.push_back(c.numbers[0]);
            EXPECT_EQ(c.numbers[1], 10);
            EXPECT_EQ(c.numbers[2], 0);  // pivot at the top-left pixel
        }
        const std::vector<double> all = {10, 40, 70};
        // Clamping at 0 keeps the end iterator from falling before the start when hp is -1. With
        // hp 2 the expected list is 10, 40.
        EXPECT_EQ(xs, std::vector<double>(all.begin(), all.begin() + std::max(hp, 0)));
    }
}

TEST_F(RunDisplay, HeroLooks) {
    struct Case {
        std::string name;
        int hp;
        bool attacking, hurt;
        int hurt_timer;
        std::vector<std::string> calls;
    };
    const std::string hero = "DrawImagePivot 312 -7";  // screen x 312.9 and y -7.5 truncated
    // Timers 6 and 1 hide a hurt hero, while 4 and 2 show it. A hidden charging hero makes no tint
    // calls either. The dead row sets attacking, hurt and a hiding timer as well, to prove that hp
    // 0 overrides them all; its ring sits 40 higher, -47.5 cut to -47.
    const std::vector<Case> cases = {
        {"normal", 3, false, false, 0, {hero}},
        {"charging", 2, true, false, 0, {"SetTint 200 200", hero, "SetTint 255 255"}},
        {"hurt, shown", 1, false, true, 4, {hero}},
        {"hurt, blink frame", 3, false, true, 6, {}},
        {"hurt while charging, blink frame", 3, true, true, 1, {}},
        {"hurt while charging, shown",
         3,
         true,
         true,
         2,
         {"SetTint 200 200", hero, "SetTint 255 255"}},
        {"dead",
         0,
         true,
         true,
         1,
         {"SetBlend 1 122", hero, "DrawImageAt 312 -47", "SetBlend 0 255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_platform::clear_calls();
        play().hero_y = -7.5;
        play().hp = c.hp;
        play().attacking = c.attacking;
        play().hurt = c.hurt;
        play().hurt_timer = c.hurt_timer;
        draw_hero(play(), 312.9, game.assets);
        EXPECT_EQ(log(), c.calls);
        EXPECT_EQ(fake_platform::draw_state().blend_mode, 0);
        EXPECT_EQ(fake_platform::draw_state().tint[0], 255);
    }
}

TEST_F(RunDisplay, DeadHerosRingIsPlacedAfterTheOffsetIsTaken) {
    play().hp = 0;
    play().hero_y = 39.5;  // risen near the top: 39.5 - 40 truncates to 0, not -1
    draw_hero(play(), -0.5, game.assets);
    // The ring is drawn with DrawImageAt and the hero with DrawImagePivot, so the call name has to
    // be given here.
    const auto rings = run_test::draws_of(game.assets.img_angel_ring, "DrawImageAt");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].numbers[0], 0);
    EXPECT_EQ(rings[0].numbers[1], 0);
}

TEST_F(RunDisplay, GoSignAndNormalLookOfOtherScenes) {
    draw_go_sign(game.assets);
    play().hp = 0;  // the countdown and stage clear always show the normal look
    draw_hero_normal(play(), -0.5, game.assets);
    const auto printed = fake_platform::calls_named("PrintTextWithFont");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].text, "GO!");
    EXPECT_EQ(printed[0].numbers[0], 250);
    EXPECT_EQ(printed[0].numbers[1], 120);
    EXPECT_EQ(printed[0].numbers[2], MakeColor(0, 150, 255));
    EXPECT_EQ(printed[0].numbers[3], game.assets.font_count);
    const auto hero = run_test::draws_of(game.assets.img_hero);
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_EQ(hero[0].numbers[0], 0);  // -0.5 truncates toward zero
    EXPECT_EQ(hero[0].numbers[1], 368);
    EXPECT_EQ(hero[0].numbers[2], 16);
    // With hp 0, draw_hero would have set a blend; its absence shows that this function ignores
    // hp.
    EXPECT_TRUE(fake_platform::calls_named("SetBlend").empty());
}

}  // namespace
