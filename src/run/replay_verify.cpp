/*
 * Decides whether a replay holds by playing it again. Bytes are decoded first, then the stage hash
 * and the start state are compared with what is held here, and only when these agree are the
 * recorded inputs stepped through the run logic. The first check that fails sets the verdict and
 * ends the work, so the later figures of the result keep their defaults. The replay and the world
 * live in the caller's ReplayVerifier and are overwritten by each check, so one verifier serves
 * one check at a time.
 */
#include "run/replay_verify.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "run/replay_file.h"
#include "run/run_logic.h"
#include "world/geometry.h"

namespace {

constexpr int kLongestSqueezeGuard = 100;

// The charge trail is a screen place of the hero; a screen's size of slack on every side
// keeps every place a charge can leave while refusing the values no run can reach.
bool is_trail_place(double value, int screen_size) {
    return std::isfinite(value) && value >= -screen_size && value <= 2.0 * screen_size;
}

// The fields are compared as they stand, without carrying: 0:60.0 and 1:00.0 count as different
// times.
bool same_time(const ClearTime& a, const ClearTime& b) {
    return a.minutes == b.minutes && a.seconds == b.seconds && a.tenths == b.tenths;
}

ClearTime clock_of(const PlayState& play) {
    ClearTime time;
    time.minutes = play.time_minutes;
    time.seconds = play.time_seconds;
    time.tenths = play.time_tenths;
    return time;
}

// Whether a value of the start state may differ from the fresh start's, and to what.
template <class Value>
bool allowed_variation(const char* name, const Value& value, const PlayState& start) {
    // Each name is looked for only in the branch of its field's type, so a field that changes type
    // must move to another branch. A name found in none of them falls through to false, which
    // makes the fresh value the only one accepted.
    if constexpr (std::is_same_v<Value, double>) {
        if (std::strcmp(name, "afterimage.x") == 0) {
            return is_trail_place(value, SCREEN_WIDTH);
        }
        if (std::strcmp(name, "afterimage.y") == 0) {
            return is_trail_place(value, SCREEN_HEIGHT);
        }
    } else if constexpr (std::is_same_v<Value, bool>) {
        if (std::strcmp(name, "squeeze_guard") == 0) {
            return true;  // its timer says whether it may be set
        }
    } else {
        if (std::strcmp(name, "attack_latch") == 0) {
            return value == 0 || value == 1;
        }
        if (std::strcmp(name, "squeeze_timer") == 0) {
            // With the guard set, 1 and 100 pass while 0 and 101 do not; with it clear, only 0
            // passes.
            return start.squeeze_guard ? value >= 1 && value <= kLongestSqueezeGuard : value == 0;
        }
    }
    return false;
}

}  // namespace

bool load_verify_stage(int stage_number, VerifyStage& stage) {
    // Cleared first, so that a stage whose file cannot be hashed stays unavailable even if the
    // struct held a loaded one before.
    stage.available = false;
    if (!hash_stage_file(stage_number, stage.hash)) {
        return false;
    }
    load_stage(stage.map, stage_number);
    stage.available = true;
    return true;
}

StartStateProblem check_start_state(const PlayState& start) {
    const PlayState fresh{};
    // The fresh start's values, in visit order, to compare each field with.
    double fresh_doubles[kPlayFieldCount] = {};
    long long fresh_integers[kPlayFieldCount] = {};
    int index = 0;
    // Both arrays share one index, the field's place in the visit, so a double leaves its integer
    // slot unused and the other way round. kPlayFieldCount must cover every visited field, or the
    // writes run past the arrays.
    visit_play_values(fresh, [&](const char*, const auto& value) {
        using Value = std::remove_cv_t<std::remove_reference_t<decltype(value)>>;
        if constexpr (std::is_same_v<Value, double>) {
            fresh_doubles[index] = value;
        } else {
            fresh_integers[index] = static_cast<long long>(value);
        }
        ++index;
    });

    StartStateProblem problem;
    // The second visit has to start from slot 0 again to meet the same fields in the same order.
    index = 0;
    visit_play_values(start, [&](const char* name, const auto& value) {
        using Value = std::remove_cv_t<std::remove_reference_t<decltype(value)>>;
        bool fresh_value = false;
        if constexpr (std::is_same_v<Value, double>) {
            // Compared by bits: -0.0 and NaN are not the fresh start's values.
            std::uint64_t bits = 0;
            std::uint64_t fresh_bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            std::memcpy(&fresh_bits, &fresh_doubles[index], sizeof fresh_bits);
            fresh_value = bits == fresh_bits;
        } else {
            fresh_value = static_cast<long long>(value) == fresh_integers[index];
        }
        ++index;
        // The squeeze timer goes with its guard: 0 is right only while the guard is off.
        const bool tied_to_guard = std::strcmp(name, "squeeze_timer") == 0;
        const bool allowed = tied_to_guard ? allowed_variation(name, value, start)
                                           : fresh_value || allowed_variation(name, value, start);
        // Only the first field that is off is kept, though the visit goes on to the end. A guard
        // set with timer 0 is therefore put down to squeeze_timer, since squeeze_guard itself
        // accepts both values. The name is kept as a pointer and must outlive the result.
        if (problem.field == nullptr && !allowed) {
            problem.field = name;
        }
    });
    return problem;
}

ReplayVerification verify_decoded_replay(ReplayVerifier& verifier, const VerifyStage& stage,
                                         ReplayPassObserver* observer) {
    ReplayVerification result;
    const ReplayHeader& header = verifier.replay.header;
    if (!stage.available) {
        result.verdict = ReplayVerdict::StageMissing;
        return result;
    }
    // Stored before the comparison, so that a ForeignStage message can show both hashes.
    result.held_stage_hash = stage.hash;
    if (header.stage_hash != stage.hash) {
        result.verdict = ReplayVerdict::ForeignStage;
        return result;
    }
    result.start = check_start_state(header.start);
    if (result.start.field != nullptr) {
        result.verdict = ReplayVerdict::ImpossibleStart;
        return result;
    }

    RunWorld& world = verifier.world;
    start_run_world(world, header.start, stage.map);
    bool run_ended = false;
    int pass = 0;
    // The inputs are indexed by pass, so header.passes must not exceed their number; a caller that
    // fills verifier.replay without the decoder has to see to that.
    while (pass < header.passes && result.goal_pass == 0 && !run_ended) {
        const RunStepEnd end = step_recorded_pass(world, stage.map, verifier.replay.inputs[pass]);
        // Counted up after the input is taken, so passes are numbered from 1 from here on:
        // inputs[0] belongs to pass 1, and goal_pass 0 can stand for no goal.
        ++pass;
        if (observer != nullptr) {
            observer->after_pass(pass, world);
        }
        // The goal is tested first, so a pass that both reaches it and leaves the run counts as a
        // goal.
        if (end.goal) {
            result.goal_pass = pass;
        } else if (end.exit == RunExit::ReturnToSelect || end.exit == RunExit::StageClear) {
            // The death sequence is over: the game leaves the run and records no more.
            run_ended = true;
        }
    }
    result.passes_run = pass;
    result.time = clock_of(world.play);
    // Taken wherever the re-run stopped, so without a goal this is the hash of the last state
    // stepped.
    result.goal_hash = hash_run_state(world.play, world.penguins, world.effects);
    result.time_matches = same_time(result.time, header.time);
    result.hash_matches = result.goal_hash == header.goal_hash;
    if (result.goal_pass == 0) {
        // With 500 recorded passes, a run that ends at pass 320 gives RunEnds; one that ends on
        // pass 500 itself gives NoGoal, as no input was left over.
        result.verdict = run_ended && pass < header.passes ? ReplayVerdict::RunEnds
                                                           : ReplayVerdict::NoGoal;
    } else if (result.goal_pass != header.passes) {
        // The loop never steps beyond header.passes, so a goal pass that differs from it can only
        // be smaller: a goal at 598 of 600 stops the re-run there.
        result.verdict = ReplayVerdict::EarlyGoal;
    } else if (!result.time_matches || !result.hash_matches) {
        result.verdict = ReplayVerdict::Differs;
    } else {
        result.verdict = ReplayVerdict::Reproduces;
    }
    return result;
}

ReplayVerification verify_replay_bytes(ReplayVerifier& verifier, const unsigned char* bytes,
                                       std::size_t size, const VerifyStage* stages,
                                       int stage_count) {
    ReplayVerification result;
    result.read = decode_replay(bytes, size, verifier.replay);
    // After a failed read the replay's contents are unspecified, so its header is not looked at.
    if (result.read.error != ReplayError::None) {
        result.verdict = ReplayVerdict::Malformed;
        return result;
    }
    const int stage = verifier.replay.header.stage;
    // Keeps the index below inside the array: with three stages held, stage 3 uses stages[2],
    // while 0 and 4 end here.
    if (stage < 1 || stage > stage_count) {
        result.verdict = ReplayVerdict::StageMissing;
        return result;
    }
    ReplayVerification checked = verify_decoded_replay(verifier, stages[stage - 1]);
    // The second check starts from a fresh result, so the reader's outcome has to be carried over.
    checked.read = result.read;
    return checked;
}

void describe_replay_verification(const ReplayVerification& verification,
                                  const ReplayHeader& header, char* out, std::size_t size) {
    const ClearTime& stored = header.time;
    const ClearTime& rerun = verification.time;
    // There is no default case: a new verdict needs its own case here, or out is left unwritten.
    // Apart from Malformed, the texts rely on header being that of the replay the verification
    // came from.
    switch (verification.verdict) {
        case ReplayVerdict::Reproduces:
            std::snprintf(out, size, "the replay reproduces its run");
            break;
        case ReplayVerdict::Malformed:
            describe_replay_check(verification.read, out, size);
            break;
        case ReplayVerdict::StageMissing:
            std::snprintf(out, size, "stage/stage%d.csv cannot be read", header.stage);
            break;
        case ReplayVerdict::ForeignStage:
            std::snprintf(out, size,
                          "it was played on another stage/stage%d.csv (hash %016" PRIx64
                          ", this one %016" PRIx64 ")",
                          header.stage, header.stage_hash, verification.held_stage_hash);
            break;
        case ReplayVerdict::ImpossibleStart:
            std::snprintf(out, size,
                          "its start state's %s is not one the game can start a run with",
                          verification.start.field);
            break;
        case ReplayVerdict::RunEnds:
            std::snprintf(out, size,
                          "the hero is lost and the run ends at pass %d, before its last pass %d",
                          verification.passes_run, header.passes);
            break;
        case ReplayVerdict::NoGoal:
            // NoGoal is given only after all the recorded passes were stepped, so header.passes is
            // also the number that was run.
            std::snprintf(out, size, "the goal was not reached in %d passes", header.passes);
            break;
        case ReplayVerdict::EarlyGoal:
            std::snprintf(out, size, "the goal came at pass %d, not at the last pass %d",
                          verification.goal_pass, header.passes);
            break;
        case ReplayVerdict::Differs:
            // When clock and hash both differ, only the clock is named. Seconds are padded to two
            // digits, so 1 minute, 5 seconds and 3 tenths reads 1:05.3.
            if (!verification.time_matches) {
                std::snprintf(out, size,
                              "the re-run clears in %d:%02d.%d, the replay says %d:%02d.%d",
                              rerun.minutes, rerun.seconds, rerun.tenths, stored.minutes,
                              stored.seconds, stored.tenths);
            } else {
                std::snprintf(out, size,
                              "the goal state hash %016" PRIx64
                              " does not match the replay's %016" PRIx64,
                              verification.goal_hash, header.goal_hash);
            }
            break;
    }
}
