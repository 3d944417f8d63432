// Hits and their timers, knockback, the squeeze, falling out, and the death sequence.
#include "run/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/run_display.h"
#include "screens/run_scene.h"
#include "run_test_support.h"

namespace {

// One pass of the death sequence as the Run scene plays it: the timer, the view's sounds,
// ring and fade, and the hand-over.
void step_death_sequence(PlayState& play, double screen_x, Scene& scene, const Assets& assets) {
    start_death_frame(play);
    draw_death_frame(play, screen_x, assets);
    if (end_death_frame(play)) {
        scene = Scene::ReturnToSelect;
    }
}

using run_test::hold_keys;

TEST(FallOut, OnlyBelowTheLineWhateverTheHitPoints) {
    struct Case {
        double y;
        int hp, want_hp;
    };
    const Case cases[] = {{500.0, 3, 3}, {500.000001, 3, 0}, {620.0, 1, 0}, {499.9, 1, 1}};
    for (const Case& c : cases) {
        PlayState play;
        play.hero_y = c.y;
        play.hp = c.hp;
        check_fall_out(play);
        EXPECT_EQ(play.hp, c.want_hp) << c.y;
    }
}

TEST(DamageTimers, HurtAndKnockbackEndOnlyWhenTheirTimersPassTheirLengths) {
    PlayState play;
    play.hurt = true;
    play.knockback = true;
    int knockback_frames = 0, hurt_frames = 0;
    for (int n = 0; n < 200; ++n) {
        tick_damage_timers(play);
        knockback_frames += play.knockback ? 1 : 0;
        hurt_frames += play.hurt ? 1 : 0;
    }
    EXPECT_EQ(knockback_frames, 5);
    EXPECT_EQ(hurt_frames, 100);
    EXPECT_EQ(play.hurt_timer, 0);
    EXPECT_EQ(play.knockback_timer, 0);
}

// The sway reads the timer the previous frame left and uses 3.1415, not pi: at 30 and 60
// frames pi would give a cosine of about 0 and exactly -1.
TEST(DeathMotion, SwayUsesTheTimerBeforeThisFrameAndTheShortPi) {
    struct Case {
        int death_timer;
        double want_dx;
        double tolerance;
    };
    const Case cases[] = {{0, 1.0, 0.0},
                          {1, 0.9986296155719, 1e-11},
                          {30, 4.632679488e-5, 1e-11},
                          {60, -0.9999999957077, 1e-11},
                          {120, 0.9999999828306, 1e-11}};
    for (const Case& c : cases) {
        PlayState play;
        play.hero_x = 1000.0;
        play.hero_y = 250.0;
        play.scroll_speed = 6.3;
        play.death_timer = c.death_timer;
        death_motion(play);
        EXPECT_NEAR(play.hero_x - 1000.0, c.want_dx, c.tolerance) << c.death_timer;
        EXPECT_EQ(play.hero_y, 249.0);
        EXPECT_EQ(play.scroll_speed, 0.0);
        EXPECT_EQ(play.death_timer, c.death_timer);
    }
}

// One death step: which calls it makes, in which order, with the timer it had before.
TEST(DeathStep, SoundsRingFadeAndHandOverInOrder) {
    struct Case {
        int timer_before;
        std::vector<std::string> calls;
        Scene scene_after;
        int timer_after;
    };
    const std::string ring = "DrawImagePivot 103,44";
    const std::vector<Case> cases = {
        {0, {"HaltSound", "StartSound", ring}, Scene::Run, 1},
        {1, {ring}, Scene::Run, 2},
        {179, {ring}, Scene::Run, 180},
        // The fade's brightness is set after the ring, so the ring shows the frame before's.
        {180, {ring, "SetTint 230,230"}, Scene::Run, 181},
        {184, {ring, "SetTint 128,128"}, Scene::Run, 185},
        {189, {ring, "SetTint 0,0"}, Scene::Run, 190},
        {199, {ring, "SetTint -255,-255"}, Scene::Run, 200},
        {200, {ring, "SetTint -280,-280"}, Scene::ReturnToSelect, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer_before);
        fake_platform::reset();
        Assets assets;
        load_assets(assets);
        fake_platform::clear_calls();
        PlayState play;
        play.hp = 0;
        play.hero_y = 49.9;
        play.scroll_speed = 2.0;
        play.death_timer = c.timer_before;
        Scene scene = Scene::Run;
        step_death_sequence(play, 100.5, scene, assets);
        std::vector<std::string> calls;
        for (const auto& call : fake_platform::calls()) {
            std::string line = call.name;
            if (call.name == "DrawImagePivot" || call.name == "SetTint") {
                line += " " + std::to_string(static_cast<int>(call.numbers[0])) + "," +
                        std::to_string(static_cast<int>(call.numbers[1]));
            }
            calls.push_back(line);
        }
        EXPECT_EQ(calls, c.calls);
        if (c.timer_before >= 189) {
            EXPECT_EQ(fake_platform::draw_state().tint[0], 0);  // clamped by the platform
        }
        if (c.timer_before == 0) {
            EXPECT_EQ(run_test::sounds("HaltSound"), std::vector<std::string>{"sound/stage.wav"});
            EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/dead.wav"});
            EXPECT_EQ(fake_platform::calls_named("StartSound")[0].numbers[1], kSoundOnce);
        }
        const auto rings = run_test::draws_of(assets.img_angel_ring);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0].numbers[2], 16);  // pivot at the ring's centre pixel
        EXPECT_EQ(rings[0].numbers[3], 16);
        EXPECT_EQ(scene, c.scene_after);
        EXPECT_EQ(play.death_timer, c.timer_after);
        EXPECT_EQ(play.scroll_speed, 0.0);
    }
}

// The ring's place is truncated after the offsets are added: a hero swayed past the left
// screen edge, or risen near the top, puts it on 0 rather than on the pixel beyond.
TEST(DeathStep, RingPlaceTruncatesTowardZeroAfterTheOffsets) {
    fake_platform::reset();
    Assets assets;
    load_assets(assets);
    PlayState play;
    play.hp = 0;
    play.hero_y = 2.5;
    play.death_timer = 40;
    Scene scene = Scene::Run;
    fake_platform::clear_calls();
    step_death_sequence(play, -2.5, scene, assets);
    const auto rings = run_test::draws_of(assets.img_angel_ring);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0].numbers[0], 0);   // trunc(0.5)
    EXPECT_EQ(rings[0].numbers[1], -2);  // trunc(-2.5)
}

class Squeeze : public run_test::RunTest {
  protected:
    // The hero at (300, 368), its right side against column 9, the margin pushing it.
    void SetUp() override {
        RunTest::SetUp();
        prepare();
    }
    void prepare() {
        game.play = PlayState{};
        game.tile_map = TileMap{};
        play().hero_x = 300.0;
        play().hero_y = 368.0;
        play().attacking = true;
        play().attack_timer = 7;
        play().attack_ready = 0;
        play().hero_vy = 3.0;
    }
    void squeeze() { run_test::hear(check_squeeze(play(), game.tile_map), game.assets.snd_damage); }
    PlayState& play() { return game.play; }
};

TEST_F(Squeeze, WithPointsLeftTheHeroDropsInAtYHundred) {
    game.tile_map.cells[11][9] = TileCode::Block;
    play().at_left_edge = true;
    squeeze();
    EXPECT_EQ(play().hp, 2);
    EXPECT_EQ(play().hero_y, 100.0);
    EXPECT_EQ(play().hero_x, 300.0);
    EXPECT_EQ(play().scroll_speed, 3.0);
    EXPECT_TRUE(play().hurt);
    EXPECT_FALSE(play().knockback);
    EXPECT_EQ(play().hero_vy, 0.0);
    EXPECT_FALSE(play().attacking);
    EXPECT_EQ(play().attack_timer, 0);
    EXPECT_EQ(play().attack_ready, 1);
    EXPECT_TRUE(play().squeeze_guard);
    EXPECT_EQ(play().squeeze_timer, 1);  // the guard counts already in the squeeze frame
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/damage.wav"});
}

TEST_F(Squeeze, TheLastPointLeavesTheHeroWhereItWas) {
    game.tile_map.cells[11][9] = TileCode::Block;
    play().at_left_edge = true;
    play().hp = 1;
    squeeze();
    EXPECT_EQ(play().hp, 0);
    EXPECT_EQ(play().hero_y, 368.0);
    EXPECT_EQ(run_test::sounds().size(), 1u);

    // The dead hero keeps its last flags; once the guard has run out it is squeezed again,
    // silently, and still loses speed and a point.
    play().squeeze_guard = false;
    play().squeeze_timer = 0;
    play().scroll_speed = 0.0;
    fake_platform::clear_calls();
    squeeze();
    EXPECT_EQ(play().hp, -1);
    EXPECT_EQ(play().scroll_speed, -1.0);
    EXPECT_EQ(play().hero_y, 368.0);
    EXPECT_TRUE(play().squeeze_guard);
    EXPECT_TRUE(run_test::sounds().empty());
}

TEST_F(Squeeze, NeedsTheBlockAndTheMarginInTheSameFrame) {
    struct Case {
        std::string name;
        int block_row, block_column;  // -1: no block
        double hero_y;
        bool at_left_edge, blocked_right;
        bool wall_seen;  // the right-wall test finds the block
        bool squeezed;
    };
    const std::vector<Case> cases = {
        {"block beside the top row", 10, 9, 350.0, true, false, true, true},
        {"block beside the bottom row", 11, 9, 350.0, true, false, true, true},
        {"block one column further", 11, 10, 368.0, true, false, false, false},
        {"block just below the bottom row", 11, 9, 336.0, true, false, false, false},
        {"block only", 11, 9, 368.0, false, false, true, false},
        {"margin only", -1, 0, 368.0, true, false, false, false},
        {"right margin flag and left margin", -1, 0, 368.0, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        if (c.block_row >= 0) {
            game.tile_map.cells[c.block_row][c.block_column] = TileCode::Block;
        }
        play().hero_y = c.hero_y;
        play().at_left_edge = c.at_left_edge;
        play().blocked_right = c.blocked_right;
        squeeze();
        EXPECT_EQ(play().hp, c.squeezed ? 2 : 3);
        EXPECT_EQ(play().blocked_right, c.wall_seen || c.blocked_right);
    }
}

TEST_F(Squeeze, GuardBlocksTheNextSqueezeForAHundredFrames) {
    game.tile_map.cells[11][9] = TileCode::Block;
    int squeezes = 0;
    std::vector<int> squeeze_frames;
    for (int frame = 0; frame < 205; ++frame) {
        play().hero_y = 368.0;
        play().at_left_edge = true;
        const int hp_before = play().hp;
        squeeze();
        if (play().hp < hp_before) {
            squeeze_frames.push_back(frame);
            ++squeezes;
        }
    }
    EXPECT_EQ(squeeze_frames, (std::vector<int>{0, 101, 202}));
}

TEST_F(Squeeze, SqueezeStillHitsDuringAPenguinsHurtPeriod) {
    game.tile_map.cells[11][9] = TileCode::Block;
    play().at_left_edge = true;
    play().hurt = true;
    play().hurt_timer = 40;
    squeeze();
    EXPECT_EQ(play().hp, 2);
}

// Real run frames on a small stage.
class RunDamage : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        run_test::flat_ground(game.tile_map);
    }
    void frame() {
        fake_platform::clear_calls();
        run_frame(game);
    }
    PlayState& play() { return game.play; }
};

TEST_F(RunDamage, PenguinHitKnocksBackTwentyFivePixelsAndBlinksTwentyTimes) {
    game.penguins.alive[0] = 1;
    game.penguins.x[0] = 310.0;
    game.penguins.y[0] = 368.0;
    game.penguins.vx[0] = -2.0;
    game.penguins.grounded[0] = 1;
    frame();  // H: the hit
    ASSERT_EQ(play().hp, 2);
    EXPECT_EQ(play().scroll_speed, 3.0);
    EXPECT_TRUE(run_test::draws_of(game.assets.img_hero).empty());

    std::vector<double> moves;
    std::vector<int> hidden = {0};
    for (int n = 1; n <= 110; ++n) {
        const double before = play().hero_x;
        frame();
        if (n <= 6) {
            moves.push_back(play().hero_x - before);
        }
        if (run_test::draws_of(game.assets.img_hero).empty()) {
            hidden.push_back(n);
        }
    }
    // Five frames at -5, then the steering takes over from -5 with friction.
    EXPECT_EQ(moves, (std::vector<double>{-5, -5, -5, -5, -5, -4}));
    std::vector<int> every_fifth;
    for (int n = 0; n <= 95; n += 5) {
        every_fifth.push_back(n);
    }
    EXPECT_EQ(hidden, every_fifth);
}

TEST_F(RunDamage, TheLastPointTakenByAPenguinShowsTheHeroDeadInThatFrame) {
    play().hp = 1;
    game.penguins.alive[4] = 1;
    game.penguins.x[4] = 300.0;
    game.penguins.y[4] = 360.0;
    game.penguins.vx[4] = -2.0;
    frame();
    EXPECT_EQ(play().hp, 0);
    EXPECT_EQ(run_test::sounds(), (std::vector<std::string>{"sound/damage.wav", "sound/dead.wav"}));
    EXPECT_EQ(run_test::sounds("HaltSound"), std::vector<std::string>{"sound/stage.wav"});
    EXPECT_EQ(run_test::draws_of(game.assets.img_angel_ring, "DrawImageAt").size(), 1u);
    EXPECT_TRUE(run_test::draws_of(game.assets.img_hp).empty());
    EXPECT_EQ(play().death_timer, 1);

    // The knockback it received never moves the dead hero; only the death motion does.
    const double x = play().hero_x;
    const double y = play().hero_y;
    frame();
    EXPECT_GT(play().hero_x, x);
    EXPECT_EQ(play().hero_y, y - 1.0);
}

TEST_F(RunDamage, TheLeftMarginReachingAHeroAgainstAWallSqueezesItInThatFrame) {
    game.tile_map.cells[11][3] = TileCode::Block;  // pixels 96 to 127, right of the hero's body
    play().hero_x = 80.0;
    play().scroll_x = 56.0;
    std::vector<int> hp_by_frame;
    for (int n = 0; n < 4; ++n) {
        frame();
        hp_by_frame.push_back(play().hp);
        if (n == 2) {
            EXPECT_EQ(play().hero_y, 100.0);
            EXPECT_EQ(play().hero_x, 84.0);  // pushed 4 pixels into the wall
        }
        if (n < 2) {
            // The block alone does nothing.
            EXPECT_TRUE(play().blocked_right);
            EXPECT_FALSE(play().at_left_edge);
        }
    }
    // Scroll 60, 64: the margin is not there yet; 68: pushed into the wall and squeezed.
    EXPECT_EQ(hp_by_frame, (std::vector<int>{3, 3, 2, 2}));
    EXPECT_EQ(play().squeeze_timer, 2);
    EXPECT_EQ(play().scroll_speed, 3.0);
}

TEST_F(RunDamage, DeathSequenceFromAFallToTheHandOver) {
    game.tile_map = TileMap{};  // nothing to stand on
    play().on_ground = 0;
    play().hero_y = 490.0;
    play().hero_vy = 14.0;
    frame();
    ASSERT_EQ(play().hp, 0);  // passed y 500 in this frame
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/dead.wav"});
    EXPECT_EQ(run_test::sounds("HaltSound"), std::vector<std::string>{"sound/stage.wav"});
    const double death_x = play().hero_x;
    const double death_y = play().hero_y;
    const int frozen_tenths = play().time_tenths + 10 * play().time_seconds;

    std::vector<int> tint;
    std::vector<std::string> extra_sounds;
    for (int n = 2; n <= 201; ++n) {
        // Pause held throughout: ignored while dead.
        hold_keys({Key::Space});
        frame();
        ASSERT_EQ(game.scene, n < 201 ? Scene::Run : Scene::ReturnToSelect) << "frame " << n;
        for (const auto& s : run_test::sounds()) {
            extra_sounds.push_back(s);
        }
        if (n >= 180) {
            tint.push_back(fake_platform::draw_state().tint[0]);
        }
        if (n == 30) {
            // Rises a pixel a frame and sways right by about 18.6 in the first 30 frames.
            EXPECT_NEAR(play().hero_x - death_x, 18.6, 0.05);
            EXPECT_EQ(play().hero_y, death_y - 29.0);
            const auto texts = run_test::texts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), "0km/h"), texts.end());
            // The ring above the hero, 3 right and 5 up, in every frame.
            const auto rings = run_test::draws_of(game.assets.img_angel_ring);
            ASSERT_EQ(rings.size(), 1u);
            EXPECT_EQ(rings[0].numbers[0], static_cast<int>(play().hero_x - play().scroll_x + 3.0));
            EXPECT_EQ(rings[0].numbers[1], static_cast<int>(play().hero_y - 5.0));
        }
    }
    EXPECT_TRUE(extra_sounds.empty());
    EXPECT_EQ(tint, (std::vector<int>{255, 230, 204, 179, 153, 128, 102, 77, 51, 26, 0,
                                      0,   0,   0,   0,   0,   0,   0,   0,  0,  0,  0}));
    EXPECT_EQ(play().death_timer, 0);
    EXPECT_EQ(play().time_tenths + 10 * play().time_seconds, frozen_tenths);
    EXPECT_EQ(play().scroll_speed, 0.0);
}

}  // namespace
