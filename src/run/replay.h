// A recorded run as a file: the stage it was played on, where it started, the input of
// every pass run-length coded, and what the state was at the goal. docs/replay-format.md
// describes the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "run/play_state.h"
#include "run/run_input.h"
#include "run/run_recording.h"

// The one format version this game writes and reads.
constexpr int kReplayVersion = 1;

// The race clock at the goal.
struct ClearTime {
    int minutes = 0;
    int seconds = 0;
    int tenths = 0;
};

// Everything in a replay but its inputs.
struct ReplayHeader {
    int stage = 0;                 // 1..3
    std::uint64_t stage_hash = 0;  // of the stage file's bytes
    ClearTime time;                // the clock at the goal
    PlayState start;               // the play state at the countdown's hand-over
    int passes = 0;                // Run passes from the first to the goal pass
    std::uint64_t goal_hash = 0;   // hash_run_state after the goal pass
};

// A replay read back: its header and one input per pass.
struct Replay {
    ReplayHeader header;
    std::vector<RunInput> inputs = std::vector<RunInput>(kMaxRecordedPasses);
};

// Bytes of the start state: eleven doubles, eighteen ints and six flags.
constexpr std::size_t kReplayStartStateBytes = 11 * 8 + 18 * 4 + 6;

// The largest file a replay of kMaxRecordedPasses passes can take: the header, seven bytes
// for each run of at least one pass, the goal hash and the checksum.
constexpr std::size_t max_replay_bytes() {
    return 8 + 2 + 2 + 8 + 3 * 4 + kReplayStartStateBytes + 4 + 4 + 7 * kMaxRecordedPasses + 8 + 8;
}

// Why a file is not a replay this game can play.
enum class ReplayError {
    None,
    Short,           // ends before the replay does
    TooLarge,        // longer than any replay can be
    Foreign,         // no replay mark at the start
    NewerVersion,    // made by a newer game
    BadVersion,      // version 0
    BadStage,        // not stage 1..3
    BadStartState,   // a flag of the start state is neither 0 nor 1
    BadPassCount,    // 0 passes or more than a run may last
    BadRunCount,     // no run or more runs than passes
    BadRun,          // a run of 0 passes, or runs beyond the pass count
    BadKeys,         // key bits this game never records
    BadPad,          // joypad bits this game never records
    SplitRun,        // a run that continues the one before it with the same input
    RunsDoNotAddUp,  // the runs cover fewer passes than the count says
    TrailingBytes,   // bytes after the checksum
    Damaged,         // the checksum does not match the contents
    Missing,         // no file by that name
    NotAFile,        // a folder, pipe, device or broken link in its place (value: OpenFailure)
    Unreadable,      // the file could not be read
};

// The outcome of a read: the error, the byte offset it was found at, and a number that
// goes with it (the version, the stage, the pass count...).
struct ReplayCheck {
    ReplayError error = ReplayError::None;
    std::size_t offset = 0;
    std::uint64_t value = 0;
};

// Writes the replay into out; its size, or 0 when capacity is too small or the header is
// not one this game could read back.
std::size_t encode_replay(const ReplayHeader& header, const RunInput* inputs, unsigned char* out,
                          std::size_t capacity);

// Reads a whole file's bytes into replay; never reads outside bytes[0, size). On an error
// the replay's contents are unspecified.
ReplayCheck decode_replay(const unsigned char* bytes, std::size_t size, Replay& replay);

// A one-line explanation of a failed check, into out (always ended).
void describe_replay_check(const ReplayCheck& check, char* out, std::size_t size);
