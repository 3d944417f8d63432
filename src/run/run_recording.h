// The inputs of the run being played, kept pass by pass from the countdown's hand-over to
// the goal, in a buffer made once at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "run/play_state.h"
#include "run/run_input.h"

// Ten minutes of play; a run that lasts longer leaves no replay.
constexpr int kMaxRecordedPasses = 10 * 60 * 60;

// The recording of the current attempt.
struct RunRecording {
    bool active = false;            // from the countdown's hand-over until the next one
    bool overflowed = false;        // the run outlasted the buffer: no replay for it
    bool resume_pending = false;    // the pause menu resumed the run; marks the next pass
    int stage = 0;                  // stage of the attempt, 1..3
    std::uint64_t stage_hash = 0;   // of the stage file's bytes when it was loaded
    bool stage_hash_known = false;  // false when the stage file could not be read
    PlayState start;                // the play state the run started from
    int passes = 0;                 // passes recorded
    std::vector<RunInput> inputs = std::vector<RunInput>(kMaxRecordedPasses);
};

// A stage was loaded for a new attempt: which one, and the hash of its file.
void note_stage_loaded(RunRecording& recording, int stage, bool hash_known,
                       std::uint64_t stage_hash);

// The countdown hands over: recording starts from this play state, with no pass yet.
void start_recording(RunRecording& recording, const PlayState& start);

// The pause menu resumed the run; the next recorded pass carries RunKey::Resumed.
void note_run_resumed(RunRecording& recording);

// Keeps the input of one Run pass; past the buffer the run is only marked as too long.
void record_run_pass(RunRecording& recording, const RunInput& input);

// Whether the recording holds a whole run that a replay can be made of.
bool recording_complete(const RunRecording& recording);
