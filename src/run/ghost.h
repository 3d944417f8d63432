// The ghost: the stage's best run played from its replay on a copy of the run of its own,
// one pass for each pass of the real run, drawn translucent behind the real hero.
#pragma once

#include <cstdint>

#include "run/replay.h"
#include "run/replay_file.h"
#include "run/run_state.h"
#include "world/tile_map.h"

// The ghost of the current attempt.
struct Ghost {
    bool shown = false;  // a replay of this stage file is loaded for this attempt
    bool done = false;   // its goal pass (or the end of its run) has come
    int pass = 0;        // passes stepped so far
    Replay replay;
    RunWorld world;
};

// At a stage's start: loads the stage's replay when the ghost is on and the replay was
// played on this very stage file, and puts its run at the start. Otherwise no ghost.
void prepare_ghost(Ghost& ghost, bool ghost_on, int stage, bool stage_hash_known,
                   std::uint64_t stage_hash, const TileMap& tile_map, ReplayBytes& scratch);

// The same with the replay file at path (another player's run, fetched from the board);
// a null path leaves no ghost.
void prepare_ghost_from(Ghost& ghost, const char* path, int stage, bool stage_hash_known,
                        std::uint64_t stage_hash, const TileMap& tile_map, ReplayBytes& scratch);

// One pass of the ghost's run, in lockstep with a pass of the real run; from its goal pass
// on it stands still and is no longer shown.
void step_ghost(Ghost& ghost, const TileMap& tile_map);

// The ghost's hero, translucent, at its own place on the real scroll, while on screen.
// Leaves the tint alone (a fade may be in force) and the blend plain.
void draw_ghost(const Ghost& ghost, double scroll_x, int hero_image);
