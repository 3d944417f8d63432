// Putting an attempt back to its start, and starting a stage from its file.
#include "run/stage_start.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "stage_folder.h"
#include "world_builders.h"

namespace {

// The fields reset_run leaves alone, each ending its own cycle. Everything else goes back,
// death_timer too: a death count must not carry into the next attempt.
const std::set<std::string> kKeptByReset = {"squeeze_guard", "squeeze_timer", "clear_timer",
                                            "afterimage"};

// A value of each kind of field that differs from the given one.
double away_from(double value) {
    // The away_from and same overloads are picked by the type of each visited field. A PlayState
    // field of a new kind needs a fitting overload in both sets.
    return value + 1000.5;
}
int away_from(int value) {
    return value + 7;
}
bool away_from(bool value) {
    return !value;
}
// Works on a copy, so the caller's effect is untouched. The shift of x alone makes the result
// differ, even if active was already 1.
Effect away_from(Effect effect) {
    effect.x += 123.0;
    effect.active = 1;
    effect.age += 6;
    effect.angle += 0.5;
    return effect;
}

bool same(double a, double b) {
    return a == b;
}
bool same(int a, int b) {
    return a == b;
}
bool same(bool a, bool b) {
    return a == b;
}
// Compares nine fields through tuples of references. A field added to Effect has to be added to
// both lists, or a difference in it goes unnoticed.
bool same(const Effect& a, const Effect& b) {
    return std::tie(a.x, a.y, a.vx, a.vy, a.active, a.age, a.lifetime, a.image, a.angle) ==
           std::tie(b.x, b.y, b.vx, b.vy, b.active, b.age, b.lifetime, b.image, b.angle);
}

TEST(ResetRun, StartValuesExceptTheFieldsThatEndTheirOwnCycles) {
    PlayState play;
    // Moves every visited field off its start value first; a field still at its start value could
    // not show whether the reset touched it.
    visit_play_fields(
        [&play](const char*, auto member) { play.*member = away_from(play.*member); });
    // Copied before the reset, as the fields that are kept are compared with this state
    // afterwards.
    const PlayState played = play;
    PenguinTable penguins;
    EffectTable effects;
    for (int i = 0; i < PENGUIN_SLOTS; ++i) {
        test_support::place_penguin(penguins, i, 100.0 + i, 50.0, test_support::Footing::Standing);
        penguins.vy[i] = 4.4;
        // Odd slots are alive and even ones are not, so the reset has to clear the position and
        // speed of dead slots as well.
        penguins.alive[i] = i % 2;
        effects[i].active = 1;
    }
    reset_run(play, penguins, effects);

    // A freshly built PlayState defines the start values, so they are not written out again here
    // and a changed default needs no edit in this test.
    const PlayState start;
    std::size_t kept_fields = 0;
    visit_play_fields([&](const char* name, auto member) {
        const bool kept = kKeptByReset.count(name) == 1;
        kept_fields += kept ? 1 : 0;
        EXPECT_TRUE(same(play.*member, kept ? played.*member : start.*member))
            << name << (kept ? " should be kept" : " should be back at its start value");
    });
    // If a kept field were renamed, its old name in the set would match nothing and the count
    // would drop from 4 to 3.
    EXPECT_EQ(kept_fields, kKeptByReset.size()) << "a kept name that is no field";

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
    // Each start is column * 32 + 15 and row * 32 + 15. The cell (5, 22) gives x = 704 + 15 = 719
    // and y = 160 + 15 = 175.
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
            // Only alive is checked in the slots past the fifth; their other fields are left open.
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
    // Slot 2 is dead but displaced, while slots 0 and 3 are alive with changed values. The restart
    // has to put both kinds right.
    penguins.x[2] = 900.0;
    effects[2].active = 1;
    penguins.x[0] = -40.0;
    penguins.grounded[0] = 1;
    penguins.vy[3] = 6.4;
    // This cell is ground in the sample, so the map comparison below passes only if the file is
    // read again.
    tile_map.cells[12][0] = TileCode::Empty;

    // Must come before begin_stage, which fills free slots only. Without it slots 0, 1, 3 and 4
    // would still be taken, and the five penguins would start at slot 2 and go on from slot 5.
    reset_run(play, penguins, effects);
    begin_stage(1, tile_map, penguins);
    EXPECT_EQ(first_difference(tile_map, sample_layout), "");
    expect_sample_penguins(penguins);
    // Cleared by reset_run; begin_stage is not given the effects at all.
    EXPECT_EQ(effects[2].active, 0);
}

TEST(BeginStage, DoesNotClearThePenguinTableItself) {
    StageFolder folder;
    folder.put_fixture(3, "sample_crlf.csv");
    TileMap tile_map;
    PenguinTable penguins;
    // Occupies slot 0 before the load. The five penguins of the sample then go to slots 1 to 5,
    // which puts the last one, at x 12783, in slot 5.
    penguins.alive[0] = 1;
    penguins.x[0] = 4321.0;
    begin_stage(3, tile_map, penguins);
    EXPECT_EQ(penguins.x[0], 4321.0);
    EXPECT_EQ(penguins.x[1], 15.0) << "the stage's first penguin takes the first free slot";
    EXPECT_EQ(penguins.x[5], 12783.0);
}

}  // namespace
