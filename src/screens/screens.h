// The steps of every scene other than the run. Each updates and draws one pass.
#pragma once

struct GameState;

// The countdown's length in passes; its last pass hands over to Run.
constexpr int kCountdownPasses = 181;

// Title menu with the running hero and the hidden erase chord.
void step_title(GameState& game);
// The two how-to-play pages.
void step_how_to_play(GameState& game);
// The hidden dialog that erases the best times.
void step_erase_records(GameState& game);
// Choosing a stage; decide starts it, cancel goes back to the title.
void step_stage_select(GameState& game);
// The way back after a run: reset on the first frame, then a 20-frame fade-in.
void step_return_to_select(GameState& game);
// The frozen stage with the 3-2-1 count before a run.
void step_countdown(GameState& game);
// The drifting view and final time after the goal.
void step_stage_clear(GameState& game);
// The pause menu over the dimmed stage.
void step_pause(GameState& game);
