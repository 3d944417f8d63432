// The one check of a replay, shared by the runner's --replay and the leaderboard server:
// trust nothing in the file but its inputs. The file must be well formed, be played on the
// stage file held here, start from a state the game can hand over, and its re-run on the
// run's logic must reach the goal on exactly its last pass with its clock and goal hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "run/replay.h"
#include "run/run_state.h"
#include "world/tile_map.h"

// A stage a replay can be checked against: its map and the hash of its file's bytes.
struct VerifyStage {
    bool available = false;  // false when the stage file could not be read
    std::uint64_t hash = 0;
    TileMap map;
};

// Reads stage/stage<n>.csv from the data folder into stage; false (and unavailable) when it
// cannot be read.
bool load_verify_stage(int stage_number, VerifyStage& stage);

// Why a start state is not one the game hands over at the countdown's end: the first field
// (in the order of visit_play_values) that is off, or none.
struct StartStateProblem {
    const char* field = nullptr;  // null when the start state is one the game can produce
};

// The game hands over the fresh start of PlayState{} with only these variations:
//  - attack_latch 1: the pause menu's restart latches the charge button;
//  - squeeze_guard set with squeeze_timer 1..100: a guard still running from the attempt
//    before (reset_run keeps it, and nothing ticks it until the next run);
//  - the charge trail's place (afterimage.x, .y): left where the last attempt's charge put
//    it, a screen place of the hero, so finite and within a screen's size around the
//    screen. Its other fields are never written but by the default.
StartStateProblem check_start_state(const PlayState& start);

// What a check found, in the order it checks.
enum class ReplayVerdict {
    Reproduces,       // the re-run is the recorded run
    Malformed,        // the reader refused the bytes (see `read`)
    StageMissing,     // no stage file for its stage here
    ForeignStage,     // played on another stage file
    ImpossibleStart,  // a start state the game cannot hand over (see `start`)
    RunEnds,          // the run ended without the goal (the hero was lost) before its last pass
    NoGoal,           // the goal was not reached in its passes
    EarlyGoal,        // the goal came before its last pass
    Differs,          // the goal came on the last pass, with another clock or goal hash
};

// The outcome of a check. The re-run's figures are set from RunEnds on.
struct ReplayVerification {
    ReplayVerdict verdict = ReplayVerdict::Malformed;
    ReplayCheck read;               // the reader's outcome
    StartStateProblem start;        // for ImpossibleStart
    std::uint64_t held_stage_hash = 0;  // the hash of the stage file held here
    int passes_run = 0;             // passes the re-run stepped
    int goal_pass = 0;              // the pass the goal came on; 0 when it did not
    ClearTime time;                 // the re-run's clock where it stopped
    std::uint64_t goal_hash = 0;    // hash_run_state where it stopped
    bool time_matches = false;      // the clock is the replay's
    bool hash_matches = false;      // the goal hash is the replay's
};

// Told of every pass the re-run steps, after it (pass from 1).
class ReplayPassObserver {
  public:
    virtual ~ReplayPassObserver() = default;
    virtual void after_pass(int pass, const RunWorld& world) = 0;
};

// Room for a check, made once: a replay and a run world are large.
struct ReplayVerifier {
    Replay replay;
    RunWorld world;
};

// Checks an already decoded replay (verifier.replay) against the stage held for its stage.
ReplayVerification verify_decoded_replay(ReplayVerifier& verifier, const VerifyStage& stage,
                                         ReplayPassObserver* observer = nullptr);

// Decodes bytes into verifier.replay with the shared reader, then checks it against
// stages[stage - 1] of the `stage_count` held.
ReplayVerification verify_replay_bytes(ReplayVerifier& verifier, const unsigned char* bytes,
                                       std::size_t size, const VerifyStage* stages,
                                       int stage_count);

// One line saying why a replay is refused or that it reproduces, into out (always ended).
void describe_replay_verification(const ReplayVerification& verification,
                                  const ReplayHeader& header, char* out, std::size_t size);
