// Where the game's replays meet its scenes: a stage's start prepares the recording and the
// ghost, the countdown starts the recording, and a new best time saves it.
#pragma once

struct GameState;

// Right after begin_stage: hashes the stage file for the recording, and loads the ghost
// when it is on.
void prepare_run_replays(GameState& game);

// At the countdown's hand-over to Run: the recording starts from the play state as it is.
void start_run_recording(GameState& game);

// In the pass of a new best time, after the whole pass: saves the run as its stage's
// replay. A run that outlasted the recording, or a failed write, leaves the old replay;
// false for the failed write (or a request the writer could not take).
bool save_run_replay(GameState& game);
