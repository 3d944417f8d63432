#include "screens/run_replays.h"

#include "game/game_state.h"
#include "run/replay_file.h"
#include "run/run_state.h"

void prepare_run_replays(GameState& game) {
    const int stage = game.menu.selected_stage;
    std::uint64_t stage_hash = 0;
    const bool known = hash_stage_file(stage, stage_hash);
    note_stage_loaded(game.recording, stage, known, stage_hash);
    prepare_ghost(game.ghost, game.settings.ghost, stage, known, stage_hash, game.tile_map,
                  game.replay_bytes);
}

void start_run_recording(GameState& game) {
    start_recording(game.recording, game.play);
}

bool save_run_replay(GameState& game) {
    const RunRecording& recording = game.recording;
    // A run too long to record leaves no replay by design; that is no failed save.
    if (!recording_complete(recording) || recording.stage != game.menu.selected_stage) {
        return true;
    }
    ReplayHeader header;
    header.stage = recording.stage;
    header.stage_hash = recording.stage_hash;
    header.time.minutes = game.play.time_minutes;
    header.time.seconds = game.play.time_seconds;
    header.time.tenths = game.play.time_tenths;
    header.start = recording.start;
    header.passes = recording.passes;
    header.goal_hash = hash_run_state(game.play, game.penguins, game.effects);
    // Play goes on whatever happens to the file; the disk is left to the writer's thread.
    return save_replay(header, recording.inputs.data(), game.replay_bytes, game.record_writer);
}
