// A stage played by the game's own passes from the countdown's hand-over, with the run's
// records copied out and back in so that a search can branch from any pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_state.h"

// The run's inputs of one pass as bits; the bot never holds left and right together, so
// the keys and the joypad bits would mean the same.
namespace RunKeys {
constexpr std::uint8_t Left = 1 << 0;
constexpr std::uint8_t Right = 1 << 1;
constexpr std::uint8_t Jump = 1 << 2;    // Z
constexpr std::uint8_t Charge = 1 << 3;  // X
}  // namespace RunKeys

// Everything a Run pass changes: the plain records of the attempt and the scene.
struct RunSnapshot {
    PlayState play;
    PenguinTable penguins;
    EffectTable effects{};
    Scene scene = Scene::Run;
};

// How a stretch of passes ended.
enum class RunEnd { Running, Goal, Lost };

// The script lines that lead from the title into stage `stage`'s run: decide, move the
// stage cursor, decide, then the whole countdown.
std::vector<std::string> menu_script_lines(int stage);

// A script line "COUNT TOKENS" for one input held `count` passes.
std::string script_line(int count, std::uint8_t keys);

// The game, started in a folder and brought to a stage's first Run pass.
class StageRun {
  public:
    // Starts the game in the current folder and plays the menus into stage `stage`; false
    // when the stage could not be entered.
    bool enter(int stage);

    // The records at the countdown's hand-over.
    const RunSnapshot& start() const { return start_; }

    // Plays up to `passes` passes of `keys` from `state`, stopping at the goal or the end of
    // the run; `played` gets the passes actually run (the goal pass included).
    RunEnd play(RunSnapshot& state, std::uint8_t keys, int passes, int& played);

    // Plays a whole input list from `state`, then `tail` passes of right held; the passes
    // to the goal (1 for the first Run pass), or 0 when it is not reached.
    int play_to_goal(RunSnapshot state, const std::vector<std::uint8_t>& inputs, int tail);

    // Passes run through the game since enter.
    long long passes_run() const { return passes_run_; }

  private:
    void hold(std::uint8_t keys);
    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
    RunSnapshot start_;
    long long passes_run_ = 0;
};

// The race clock of a play state as "m:s.t".
std::string clock_text(const PlayState& play);
