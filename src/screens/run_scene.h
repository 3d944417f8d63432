// The step of the Run scene: one frame of play, in a fixed order of steps.
#pragma once

#include "game/scene.h"
#include "run/run_step.h"

struct GameState;

// Updates and draws one Run frame; may hand over to StageClear, ReturnToSelect or Pause.
void run_frame(GameState& game);

// The scene a Run pass hands over to when it ends this way (Run when it stays).
Scene scene_after_run(RunExit exit);

// In a pass past the goal line: the stage music stops, the clear sounds, and the time is
// kept as the stage's best when it is better. True when it became the new best.
bool reach_goal(GameState& game);
