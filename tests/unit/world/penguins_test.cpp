// Penguin placement from the start cells, and single frames of a penguin: the active window,
// falling, landing, walls and drawing.
#include "world/penguins.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_state.h"
#include "fake_platform.h"
#include "screens/run_scene.h"
#include "screens/world_draw.h"
#include "world_builders.h"

namespace {

using test_support::flying_effect;
using test_support::Footing;
using test_support::place_penguin;

constexpr int kPenguinImage = 21;

struct Position {
    double x;
    double y;
};

// Row 12 solid from column 0 to 39: the floor under the examples.
TileMap floor_map() {
    TileMap tile_map;
    for (int c = 0; c < 40; ++c) {
        tile_map.cells[12][c] = TileCode::Block;
    }
    return tile_map;
}

// One penguin in slot 0 as spawn_penguins leaves it for the start cell (row, column).
PenguinTable spawned_at(const TileMap& tile_map) {
    PenguinTable penguins;
    spawn_penguins(penguins, tile_map);
    return penguins;
}

class Penguins : public testing::Test {
  protected:
    void SetUp() override { fake_platform::reset(); }

    void step(PenguinTable& penguins, const TileMap& tile_map, double scroll_x = 0.0) {
        // As the Run scene steps and draws a slot.
        if (move_penguin(penguins, 0, tile_map, scroll_x) && penguins.alive[0] == 1) {
            draw_penguin(penguins, 0, scroll_x, kPenguinImage);
        }
    }
};

TEST_F(Penguins, SpawnFillsSlotsInScanOrder) {
    TileMap tile_map;
    tile_map.cells[11][10] = TileCode::PenguinSpawn;
    tile_map.cells[0][399] = TileCode::PenguinSpawn;
    tile_map.cells[14][0] = TileCode::PenguinSpawn;
    tile_map.cells[0][0] = TileCode::PenguinSpawn;
    tile_map.cells[5][5] = TileCode::Block;
    tile_map.cells[6][6] = TileCode{3};
    PenguinTable penguins;
    penguins.vy[1] = 5.0;  // left untouched: the slots are expected free and still
    penguins.grounded[1] = 1;
    spawn_penguins(penguins, tile_map);

    const std::vector<Position> expected = {{15, 15}, {12783, 15}, {335, 367}, {15, 463}};
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        if (i < 4) {
            EXPECT_EQ(penguins.alive[i], 1) << "slot " << i;
            EXPECT_EQ(penguins.x[i], expected[i].x) << "slot " << i;
            EXPECT_EQ(penguins.y[i], expected[i].y) << "slot " << i;
            EXPECT_EQ(penguins.vx[i], -2.0) << "slot " << i;
        } else {
            EXPECT_EQ(penguins.alive[i], 0) << "slot " << i;
        }
    }
    EXPECT_EQ(penguins.vy[1], 5.0);
    EXPECT_EQ(penguins.grounded[1], 1);
}

TEST_F(Penguins, ThirtyFirstStartCellGetsNoPenguin) {
    TileMap tile_map;
    for (int c = 0; c < 30; ++c) {
        tile_map.cells[3][c] = TileCode::PenguinSpawn;
    }
    tile_map.cells[9][200] = TileCode::PenguinSpawn;  // last in scan order
    PenguinTable penguins;
    spawn_penguins(penguins, tile_map);
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        EXPECT_EQ(penguins.alive[i], 1);
        EXPECT_EQ(penguins.x[i], 32.0 * i + 15) << "slot " << i;
        EXPECT_EQ(penguins.y[i], 111.0) << "slot " << i;
    }
}

TEST_F(Penguins, SpawnSkipsTakenSlots) {
    TileMap tile_map;
    for (int c = 0; c < 30; ++c) {
        tile_map.cells[3][c] = TileCode::PenguinSpawn;
    }
    PenguinTable penguins;
    penguins.alive[2] = 1;
    penguins.x[2] = 777.0;
    spawn_penguins(penguins, tile_map);
    EXPECT_EQ(penguins.x[2], 777.0) << "a taken slot keeps its penguin";
    EXPECT_EQ(penguins.x[1], 47.0);
    EXPECT_EQ(penguins.x[3], 79.0) << "the third start cell goes to the next free slot";
    EXPECT_EQ(penguins.x[29], 32.0 * 28 + 15) << "so the thirtieth start cell finds none";
}

TEST_F(Penguins, ActiveWindowIsStrictOnBothSides) {
    const TileMap tile_map;  // nothing to land on: a stepped penguin falls
    struct Case {
        double x;
        bool stepped;
    };
    const double scroll_x = 1000.0;
    const std::vector<Case> cases = {
        {980.0, false}, {980.5, true}, {1659.5, true}, {1660.0, false}, {5000.0, false}};
    for (const Case& c : cases) {
        fake_platform::clear_calls();
        PenguinTable penguins;
        place_penguin(penguins, 0, c.x, 100.0, Footing::Falling);
        step(penguins, tile_map, scroll_x);
        EXPECT_EQ(penguins.x[0] != c.x, c.stepped) << "x " << c.x;
        EXPECT_EQ(penguins.vy[0] != 0.0, c.stepped) << "x " << c.x;
        EXPECT_EQ(fake_platform::calls_named("DrawImagePivot").size(), c.stepped ? 1u : 0u)
            << "x " << c.x;
    }
}

TEST_F(Penguins, FallSpeedGrowsBy08UpToTheCap) {
    const TileMap tile_map;
    TileMap start = tile_map;
    start.cells[0][10] = TileCode::PenguinSpawn;
    PenguinTable penguins = spawned_at(start);
    std::vector<double> speeds;
    double expected_y = 15.0;
    for (int frame = 0; frame < 24; ++frame) {
        step(penguins, tile_map);
        speeds.push_back(penguins.vy[0]);
        expected_y += penguins.vy[0];
        ASSERT_DOUBLE_EQ(penguins.y[0], expected_y) << "frame " << frame;
        EXPECT_LE(penguins.vy[0], 15.0);
    }
    EXPECT_DOUBLE_EQ(speeds[0], 0.8);
    EXPECT_DOUBLE_EQ(speeds[1], 1.6);
    EXPECT_DOUBLE_EQ(speeds[17], 14.4);
    EXPECT_DOUBLE_EQ(speeds[18], 15.0);
    EXPECT_DOUBLE_EQ(speeds[23], 15.0);
    EXPECT_DOUBLE_EQ(penguins.x[0], 335.0 - 2.0 * 24);
}

TEST_F(Penguins, FirstStepsLandOnTheFloorThenWalk) {
    TileMap tile_map = floor_map();
    tile_map.cells[11][10] = TileCode::PenguinSpawn;
    PenguinTable penguins = spawned_at(tile_map);
    ASSERT_EQ(penguins.x[0], 335.0);
    ASSERT_EQ(penguins.y[0], 367.0);

    step(penguins, tile_map, 100.0);
    EXPECT_DOUBLE_EQ(penguins.x[0], 333.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 367.8);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 0.8);
    EXPECT_EQ(penguins.grounded[0], 0);

    step(penguins, tile_map, 100.0);
    EXPECT_DOUBLE_EQ(penguins.x[0], 331.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.0);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 0.0);
    EXPECT_EQ(penguins.grounded[0], 1);

    // Standing: vy is zeroed before every move, so it neither sinks nor bounces.
    penguins.vy[0] = 3.0;
    step(penguins, tile_map, 100.0);
    EXPECT_DOUBLE_EQ(penguins.x[0], 329.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.0);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 0.0);

    // Each frame draws the penguin where it ended, truncated, relative to the scroll.
    const auto draws = fake_platform::calls_named("DrawImagePivot");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].numbers,
              (std::vector<double>{233, 367, 16, 16, 1.0, 0.0, double(kPenguinImage)}));
    EXPECT_EQ(draws[1].numbers,
              (std::vector<double>{231, 368, 16, 16, 1.0, 0.0, double(kPenguinImage)}));
    EXPECT_EQ(draws[2].numbers,
              (std::vector<double>{229, 368, 16, 16, 1.0, 0.0, double(kPenguinImage)}));
}

TEST_F(Penguins, StartCellOverlapExamples) {
    // A block beside the start cell: the one-pixel overlap counts as a landing on it.
    TileMap beside = floor_map();
    beside.cells[11][10] = TileCode::PenguinSpawn;
    beside.cells[11][9] = TileCode::Block;
    PenguinTable penguins = spawned_at(beside);
    step(penguins, beside);
    EXPECT_DOUBLE_EQ(penguins.x[0], 333.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 336.0);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 0.0);
    EXPECT_EQ(penguins.grounded[0], 1);

    // A block straight above: the first move is dropped, the second goes through.
    TileMap above = floor_map();
    above.cells[11][10] = TileCode::PenguinSpawn;
    above.cells[10][10] = TileCode::Block;
    penguins = spawned_at(above);
    step(penguins, above);
    EXPECT_DOUBLE_EQ(penguins.x[0], 335.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 367.0);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 0.8);
    step(penguins, above);
    EXPECT_DOUBLE_EQ(penguins.x[0], 333.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.6);
    EXPECT_DOUBLE_EQ(penguins.vy[0], 1.6);
}

TEST_F(Penguins, WallStopsAWalkingPenguinForGood) {
    TileMap tile_map = floor_map();
    tile_map.cells[11][5] = TileCode::Block;
    PenguinTable penguins;
    place_penguin(penguins, 0, 250.0, 368.0, Footing::Standing);
    for (int frame = 0; frame < 40; ++frame) {
        step(penguins, tile_map);
    }
    EXPECT_DOUBLE_EQ(penguins.x[0], 208.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.0);
    EXPECT_DOUBLE_EQ(penguins.vx[0], -2.0);
    EXPECT_EQ(penguins.grounded[0], 1);
}

TEST_F(Penguins, WalkingOffALedgeFallsFromTheNextFrame) {
    TileMap tile_map;
    for (int c = 10; c < 20; ++c) {
        tile_map.cells[12][c] = TileCode::Block;
    }
    PenguinTable penguins;
    // Box 290..321; one step puts it all over column 9.
    place_penguin(penguins, 0, 306.0, 368.0, Footing::Standing);
    step(penguins, tile_map);
    EXPECT_DOUBLE_EQ(penguins.x[0], 304.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.0);
    EXPECT_EQ(penguins.grounded[0], 0);
    step(penguins, tile_map);
    EXPECT_DOUBLE_EQ(penguins.x[0], 302.0);
    EXPECT_DOUBLE_EQ(penguins.y[0], 368.8);
}

TEST_F(Penguins, BeatenPenguinMovesButIsNotDrawn) {
    TileMap tile_map = floor_map();
    tile_map.cells[11][10] = TileCode::PenguinSpawn;
    PenguinTable penguins = spawned_at(tile_map);
    penguins.alive[0] = 0;
    step(penguins, tile_map);
    step(penguins, tile_map);
    EXPECT_DOUBLE_EQ(penguins.x[0], 331.0);
    EXPECT_EQ(penguins.grounded[0], 1);
    EXPECT_TRUE(fake_platform::calls_named("DrawImagePivot").empty());
}

// The run's penguin pass, slot by slot: each penguin is stepped and drawn, then tested
// against the hero, then its flying effect is moved and drawn, all below the goal flag.
TEST(PenguinPass, InterleavesPenguinsAndEffectsAndLaunchesABeatenOneAtOnce) {
    fake_platform::reset();
    GameState game;
    load_assets(game.assets);
    game.scene = Scene::Run;
    game.tile_map = floor_map();
    for (int c = 40; c < MAP_COLUMNS; ++c) {
        game.tile_map.cells[12][c] = TileCode::Block;
    }
    PenguinTable& penguins = game.penguins;
    // The hero dashes from 300 to 309 this frame; scroll_x becomes 4.
    game.play.attacking = true;
    game.play.attack_timer = 1;
    game.play.attack_ready = 1;
    // Slot 0 walks into the dash and is beaten.
    place_penguin(penguins, 0, 330.0, 368.0, Footing::Standing);
    // Slot 1 was beaten before: still moved in the window, never drawn.
    place_penguin(penguins, 1, 400.0, 200.0, Footing::Falling);
    penguins.alive[1] = 0;
    // Slot 2 waits beyond the window.
    place_penguin(penguins, 2, 1000.0, 368.0, Footing::Falling);
    // Slot 3 walks out of reach, with an effect of its own still in flight.
    place_penguin(penguins, 3, 500.0, 368.0, Footing::Standing);
    game.effects[3] = flying_effect(100.0, 100.0, 4.0, -2.0, 10, 50, game.assets.img_penguin);
    fake_platform::clear_calls();

    run_frame(game);

    ASSERT_EQ(game.play.hero_x, 309.0);
    EXPECT_EQ(penguins.alive[0], 0);
    const Effect& launched = game.effects[0];
    EXPECT_EQ(launched.active, 1);
    EXPECT_EQ(launched.age, 1) << "moved on the frame of the beat";
    EXPECT_EQ(launched.x, 328.0);
    EXPECT_EQ(launched.y, 366.0);
    EXPECT_DOUBLE_EQ(penguins.x[1], 398.0);
    EXPECT_DOUBLE_EQ(penguins.y[1], 200.8);
    EXPECT_EQ(penguins.x[2], 1000.0);
    EXPECT_EQ(penguins.vy[2], 0.0);

    // Every draw of the penguin picture in call order: x, y, angle; then the goal flag.
    struct Draw {
        double x, y, angle;
    };
    const std::vector<Draw> expected = {
        {324, 368, 0.0},      // penguin 0, drawn before the contact test beats it
        {328, 366, 0.2},      // its effect, started, moved and drawn in the same slot
        {494, 368, 0.0},      // penguin 3
        {104, 98, 11 * 0.2},  // effect 3
    };
    std::vector<Draw> drawn;
    std::size_t last_penguin = 0;
    std::size_t goal = 0;
    const auto& log = fake_platform::calls();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].name != "DrawImagePivot") {
            continue;
        }
        const std::vector<double>& n = log[i].numbers;
        if (n.back() == game.assets.img_penguin) {
            drawn.push_back({n[0], n[1], n[5]});
            last_penguin = i;
        } else if (n.back() == game.assets.img_goal && goal == 0) {
            goal = i;
        }
    }
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(drawn[k].x, expected[k].x) << "draw " << k;
        EXPECT_EQ(drawn[k].y, expected[k].y) << "draw " << k;
        EXPECT_DOUBLE_EQ(drawn[k].angle, expected[k].angle) << "draw " << k;
    }
    EXPECT_LT(last_penguin, goal) << "the goal flag and the blocks cover the penguins";
}

}  // namespace
