// A stage played by the run's logic step from the countdown's hand-over, with the run's
// records copied out and back in so that a search can branch from any pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "run/run_input.h"
#include "run/run_state.h"

// How a stretch of passes ended.
enum class RunEnd { Running, Goal, Lost };

// The script lines that lead from the title into stage `stage`'s run: decide, move the
// stage cursor, decide, then the whole countdown.
std::vector<std::string> menu_script_lines(int stage);

// A script line "COUNT TOKENS" for one input (RunKey bits) held `count` passes.
std::string script_line(int count, std::uint8_t keys);

// The game, started in a folder and brought to a stage's first Run pass; from there on its
// runs are stepped by the same logic step as replays.
class StageRun {
  public:
    // Starts the game in the current folder and plays the menus into stage `stage` with the
    // game's own passes; false when the stage could not be entered.
    bool enter(int stage);

    // The records at the countdown's hand-over.
    const RunWorld& start() const { return start_; }

    // Plays up to `passes` passes of `keys` from `state`, stopping at the goal or the end of
    // the run; `played` gets the passes actually run (the goal pass included).
    RunEnd play(RunWorld& state, std::uint8_t keys, int passes, int& played);

    // Plays a whole input list from `state`, then `tail` passes of right held; the passes
    // to the goal (1 for the first Run pass), or 0 when it is not reached.
    int play_to_goal(RunWorld state, const std::vector<std::uint8_t>& inputs, int tail);

    // The records after playing `inputs` from the hand-over, pass by pass.
    RunWorld state_after(const std::vector<std::uint8_t>& inputs);

    // Passes run through the logic step since enter.
    long long passes_run() const { return passes_run_; }

  private:
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    RunWorld start_;
    long long passes_run_ = 0;
};

// The race clock of a play state as "m:s.t".
std::string clock_text(const PlayState& play);
