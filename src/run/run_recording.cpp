/*
 * Keeps a run's inputs in a fixed buffer, driven by calls in order: stage loaded, recording
 * started, then one call per pass. Starting leaves the stage and its hash alone, so they must be
 * noted first. Only the first `passes` entries belong to the current run.
 */
#include "run/run_recording.h"

void note_stage_loaded(RunRecording& recording, int stage, bool hash_known,
                       std::uint64_t stage_hash) {
    recording.active = false;
    recording.stage = stage;
    recording.stage_hash_known = hash_known;
    recording.stage_hash = stage_hash;
}

void start_recording(RunRecording& recording, const PlayState& start) {
    recording.active = true;
    recording.overflowed = false;
    recording.resume_pending = false;
    recording.start = start;
    recording.passes = 0;
}

void note_run_resumed(RunRecording& recording) {
    recording.resume_pending = true;
}

void record_run_pass(RunRecording& recording, const RunInput& input) {
    if (!recording.active) {
        return;
    }
    // With 36000 passes kept, the next one only sets the flag; the entries already stored stay as
    // they are.
    if (recording.passes >= static_cast<int>(recording.inputs.size())) {
        recording.overflowed = true;
        return;
    }
    RunInput kept = input;
    kept.pad &= kRunPadBits;
    if (recording.resume_pending) {
        kept.keys |= RunKey::Resumed;
        // Cleared only once a pass has carried the mark, so one resume marks exactly one pass.
        recording.resume_pending = false;
    }
    recording.inputs[recording.passes++] = kept;
}

bool recording_complete(const RunRecording& recording) {
    return recording.active && !recording.overflowed && recording.passes > 0 &&
           recording.stage_hash_known;
}
