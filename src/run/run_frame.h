// The step of the Run scene: one frame of play, in a fixed order of steps.
#pragma once

struct GameState;

// Updates and draws one Run frame; may hand over to StageClear, ReturnToSelect or Pause.
void run_frame(GameState& game);
