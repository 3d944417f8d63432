// The run's frame as logic alone: the same steps in the same order as run_frame, without
// drawing, sound, the record table or a scene. The ghost steps its copy of the run with it,
// and a replay is checked with it headless.
#pragma once

#include "app/scene.h"
#include "run/run_input.h"
#include "run/run_state.h"
#include "world/tile_map.h"

// How a logic pass ended: whether the hero was past the goal line, and the scene the game
// would go to (Run when it stays).
struct RunStepEnd {
    bool goal = false;
    Scene scene = Scene::Run;
};

// One Run pass on the world with this input; the map is only read.
RunStepEnd step_run_logic(PlayState& play, PenguinTable& penguins, EffectTable& effects,
                          const TileMap& tile_map, const RunInput& input);

// One recorded pass: what the pause menu did before it (RunKey::Resumed), then the pass.
RunStepEnd step_recorded_pass(RunWorld& world, const TileMap& tile_map, const RunInput& input);

// The world as a stage starts: this play state, the stage's penguins placed in a cleared
// table, no effect flying.
void start_run_world(RunWorld& world, const PlayState& start, const TileMap& tile_map);
