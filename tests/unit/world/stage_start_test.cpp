// Putting an attempt back to its start, and starting a stage from its file.
#include "run/stage_start.h"

#include <gtest/gtest.h>

#include "stage_folder.h"

namespace {

// A play state in which every field is away from its start value.
PlayState played_state() {
    PlayState play;
    play.scroll_x = 5000.5;
    play.scroll_speed = 9.0;
    play.hero_x = 5200.0;
    play.hero_y = 100.0;
    play.hero_vx = -3.0;
    play.hero_vy = 7.0;
    play.on_ground = 0;
    play.jump_latch = 0;
    play.hp = 0;
    play.attacking = true;
    play.attack_timer = 12;
    play.attack_ready = 1;
    play.attack_latch = 1;
    play.hurt = true;
    play.hurt_timer = 40;
    play.knockback = true;
    play.knockback_timer = 3;
    play.squeeze_guard = true;
    play.squeeze_timer = 37;
    play.at_left_edge = true;
    play.blocked_right = true;
    play.time_frames = 4;
    play.time_tenths = 7;
    play.time_seconds = 42;
    play.time_minutes = 2;
    play.death_timer = 150;
    play.clear_timer = 9;
    play.afterimage.x = 123.0;
    play.afterimage.active = 1;
    play.afterimage.age = 6;
    return play;
}

TEST(ResetRun, StartValuesExceptTheSqueezeGuardClearTimerAndAfterimage) {
    PlayState play = played_state();
    PenguinTable penguins;
    EffectTable effects;
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        penguins.x[i] = 100.0 + i;
        penguins.y[i] = 50.0;
        penguins.vx[i] = -2.0;
        penguins.vy[i] = 4.4;
        penguins.grounded[i] = 1;
        penguins.alive[i] = i % 2;
        effects[i].active = 1;
    }
    reset_run(play, penguins, effects);

    const PlayState start;
    EXPECT_EQ(play.scroll_x, start.scroll_x);
    EXPECT_EQ(play.scroll_speed, start.scroll_speed);
    EXPECT_EQ(play.hero_x, 300.0);
    EXPECT_EQ(play.hero_y, 368.0);
    EXPECT_EQ(play.hero_vx, 0.0);
    EXPECT_EQ(play.hero_vy, 0.0);
    EXPECT_EQ(play.on_ground, 1);
    EXPECT_EQ(play.jump_latch, 1);
    EXPECT_EQ(play.hp, 3);
    EXPECT_FALSE(play.attacking);
    EXPECT_EQ(play.attack_timer, 0);
    EXPECT_EQ(play.attack_ready, 0);
    EXPECT_EQ(play.attack_latch, 0);
    EXPECT_FALSE(play.hurt);
    EXPECT_EQ(play.hurt_timer, 0);
    EXPECT_FALSE(play.knockback);
    EXPECT_EQ(play.knockback_timer, 0);
    EXPECT_FALSE(play.at_left_edge);
    EXPECT_FALSE(play.blocked_right);
    EXPECT_EQ(play.time_frames, 0);
    EXPECT_EQ(play.time_tenths, 0);
    EXPECT_EQ(play.time_seconds, 0);
    EXPECT_EQ(play.time_minutes, 0);
    // Mended: a death count must not carry into the next attempt.
    EXPECT_EQ(play.death_timer, 0);

    // These end their own cycles.
    EXPECT_TRUE(play.squeeze_guard);
    EXPECT_EQ(play.squeeze_timer, 37);
    EXPECT_EQ(play.clear_timer, 9);
    EXPECT_EQ(play.afterimage.x, 123.0);
    EXPECT_EQ(play.afterimage.active, 1);
    EXPECT_EQ(play.afterimage.age, 6);

    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        EXPECT_EQ(penguins.x[i], 0.0) << "slot " << i;
        EXPECT_EQ(penguins.y[i], 0.0) << "slot " << i;
        EXPECT_EQ(penguins.vx[i], 0.0) << "slot " << i;
        EXPECT_EQ(penguins.vy[i], 0.0) << "slot " << i;
        EXPECT_EQ(penguins.grounded[i], 0) << "slot " << i;
        EXPECT_EQ(penguins.alive[i], 0) << "slot " << i;
        EXPECT_EQ(effects[i].active, 0) << "effect " << i;
    }
}

// The five penguins of the sample stage, in scan order.
void expect_sample_penguins(const PenguinTable& penguins) {
    const double expected[][2] = {{15, 15}, {719, 175}, {335, 367}, {1615, 367}, {12783, 463}};
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        if (i < 5) {
            EXPECT_EQ(penguins.alive[i], 1) << "slot " << i;
            EXPECT_EQ(penguins.x[i], expected[i][0]) << "slot " << i;
            EXPECT_EQ(penguins.y[i], expected[i][1]) << "slot " << i;
            EXPECT_EQ(penguins.vx[i], -2.0) << "slot " << i;
            EXPECT_EQ(penguins.vy[i], 0.0) << "slot " << i;
            EXPECT_EQ(penguins.grounded[i], 0) << "slot " << i;
        } else {
            EXPECT_EQ(penguins.alive[i], 0) << "slot " << i;
        }
    }
}

TEST(BeginStage, FillsTheMapAndPenguinSlotsFromTheFile) {
    StageFolder folder;
    folder.put_fixture(2, "sample_crlf.csv");
    TileMap tile_map;
    fill_map(tile_map, TileCode{9});
    PenguinTable penguins;
    begin_stage(2, tile_map, penguins);
    EXPECT_EQ(first_difference(tile_map, sample_layout), "");
    expect_sample_penguins(penguins);
}

TEST(BeginStage, RestartAfterResetBringsBackEveryPenguin) {
    StageFolder folder;
    folder.put_fixture(1, "sample_crlf.csv");
    TileMap tile_map;
    PenguinTable penguins;
    EffectTable effects;
    PlayState play;
    begin_stage(1, tile_map, penguins);
    // Mid-run: a penguin beaten and flying away, others moved; the map is damaged in memory.
    penguins.alive[2] = 0;
    penguins.x[2] = 900.0;
    effects[2].active = 1;
    penguins.x[0] = -40.0;
    penguins.grounded[0] = 1;
    penguins.vy[3] = 6.4;
    tile_map.cells[12][0] = TileCode::Empty;

    reset_run(play, penguins, effects);
    begin_stage(1, tile_map, penguins);
    EXPECT_EQ(first_difference(tile_map, sample_layout), "");
    expect_sample_penguins(penguins);
    EXPECT_EQ(effects[2].active, 0);
}

TEST(BeginStage, DoesNotClearThePenguinTableItself) {
    StageFolder folder;
    folder.put_fixture(3, "sample_crlf.csv");
    TileMap tile_map;
    PenguinTable penguins;
    penguins.alive[0] = 1;
    penguins.x[0] = 4321.0;
    begin_stage(3, tile_map, penguins);
    EXPECT_EQ(penguins.x[0], 4321.0);
    EXPECT_EQ(penguins.x[1], 15.0) << "the stage's first penguin takes the first free slot";
    EXPECT_EQ(penguins.x[5], 12783.0);
}

}  // namespace
