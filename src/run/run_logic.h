// The run's pass as logic alone: step_run with a view that shows and sounds nothing. The
// ghost steps its copy of the run with it, and replays are checked with it headless.
#pragma once

#include "run/run_state.h"
#include "run/run_step.h"

// One Run pass on the world with this input; the map is only read.
RunStepEnd step_run_logic(PlayState& play, PenguinTable& penguins, EffectTable& effects,
                          const TileMap& tile_map, const RunInput& input);

// One recorded pass: what the pause menu did before it (RunKey::Resumed), then the pass.
RunStepEnd step_recorded_pass(RunWorld& world, const TileMap& tile_map, const RunInput& input);

// The world as a stage starts: this play state, the stage's penguins placed in a cleared
// table, no effect flying.
void start_run_world(RunWorld& world, const PlayState& start, const TileMap& tile_map);
