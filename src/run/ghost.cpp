/*
 * Plays a recorded run beside the live one. Preparing loads and checks the replay, then starts a
 * separate world from its recorded start state; each step feeds that world one recorded input, and
 * drawing only reads the result. The shown and done flags gate both stepping and drawing, so
 * either call does nothing when no ghost was accepted.
 */
#include "run/ghost.h"

#include <cstdio>

#include "platform/platform.h"
#include "run/replay_verify.h"
#include "run/run_logic.h"
#include "world/geometry.h"

namespace {

constexpr int kGhostOpacity = 110;
constexpr double kHalfBody = 16.0;

}  // namespace

void prepare_ghost(Ghost& ghost, bool ghost_on, int stage, bool stage_hash_known,
                   std::uint64_t stage_hash, const TileMap& tile_map, ReplayBytes& scratch) {
    char path[64];
    replay_path(stage, path, sizeof path);
    prepare_ghost_from(ghost, ghost_on ? path : nullptr, stage, stage_hash_known, stage_hash,
                       tile_map, scratch);
}

void prepare_ghost_from(Ghost& ghost, const char* path, int stage, bool stage_hash_known,
                        std::uint64_t stage_hash, const TileMap& tile_map, ReplayBytes& scratch) {
    // Cleared ahead of the early returns, so a refused file cannot leave the previous attempt's
    // ghost on show. It is set again only after the world has been started.
    ghost.shown = false;
    ghost.done = false;
    ghost.pass = 0;
    if (path == nullptr || !stage_hash_known) {
        return;
    }
    const ReplayCheck check = load_replay(path, ghost.replay, scratch);
    // No replay yet is the usual case; a refused one gets one line, and no ghost.
    if (check.error == ReplayError::Missing) {
        return;
    }
    char why[256];
    if (check.error != ReplayError::None) {
        describe_replay_check(check, why, sizeof why);
        std::fprintf(stderr, "noruporan: no ghost: %s is refused: %s\n", path, why);
        return;
    }
    // A replay of another stage file would run into walls that are no longer there.
    if (ghost.replay.header.stage != stage) {
        std::fprintf(stderr, "noruporan: no ghost: %s is a replay of stage %d\n", path,
                     ghost.replay.header.stage);
        return;
    }
    if (ghost.replay.header.stage_hash != stage_hash) {
        std::fprintf(stderr, "noruporan: no ghost: %s was played on another stage/stage%d.csv\n",
                     path, stage);
        return;
    }
    const StartStateProblem start = check_start_state(ghost.replay.header.start);
    if (start.field != nullptr) {
        std::fprintf(stderr,
                     "noruporan: no ghost: %s starts where the game never hands over (%s)\n", path,
                     start.field);
        return;
    }
    start_run_world(ghost.world, ghost.replay.header.start, tile_map);
    ghost.shown = true;
}

void step_ghost(Ghost& ghost, const TileMap& tile_map) {
    if (!ghost.shown || ghost.done) {
        return;
    }
    // The index stays below header.passes because done is set once pass reaches it: with 600
    // passes, inputs[599] is the last one read.
    const RunStepEnd end =
        step_recorded_pass(ghost.world, tile_map, ghost.replay.inputs[ghost.pass]);
    ghost.pass += 1;
    // A pause in the recorded run is only a pass that held the pause key; the ghost goes on.
    if (end.goal || end.exit == RunExit::ReturnToSelect ||
        ghost.pass >= ghost.replay.header.passes) {
        ghost.done = true;
    }
}

void draw_ghost(const Ghost& ghost, double scroll_x, int hero_image) {
    if (!ghost.shown || ghost.done) {
        return;
    }
    // The ghost's world x is set against the real run's scroll, not its own: hero_x 1000 with
    // scroll_x 700 draws at 300.
    const double screen_x = ghost.world.play.hero_x - scroll_x;
    const double y = ghost.world.play.hero_y;
    // Written as a negated in-range test so that a NaN position also returns here and never
    // reaches the casts to int.
    if (!(screen_x > -kHalfBody && screen_x < SCREEN_WIDTH + kHalfBody && y > -kHalfBody &&
          y < SCREEN_HEIGHT + kHalfBody)) {
        return;
    }
    SetBlend(1, kGhostOpacity);
    DrawImagePivot(static_cast<int>(screen_x), static_cast<int>(y), 16, 16, 1.0, 0.0, hero_image);
    SetBlend(0, 255);
}
