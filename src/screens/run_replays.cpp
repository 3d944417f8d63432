#include "screens/run_replays.h"

#include "game/game_state.h"
#include "run/replay_file.h"
#include "run/run_state.h"
#include "screens/online_screens.h"

void prepare_run_replays(GameState& game) {
    const int stage = game.menu.selected_stage;
    std::uint64_t stage_hash = 0;
    const bool known = hash_stage_file(stage, stage_hash);
    note_stage_loaded(game.recording, stage, known, stage_hash);
    if (game.online.link != nullptr && game.online.ghost_source != GhostSource::Own) {
        // Another player's run, raced like one's own best when it came before the countdown.
        char path[64];
        const bool arrived = online_ghost_file(game, stage, path, sizeof path);
        prepare_ghost_from(game.ghost, arrived ? path : nullptr, stage, known, stage_hash,
                           game.tile_map, game.replay_bytes);
        return;
    }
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
    // A run to post goes into the outbox in the same write, so that it is there for as long
    // as the replay itself is.
    char outbox_path[96];
    const bool post =
        online_outbox_copy(game, header.stage, header.goal_hash, outbox_path, sizeof outbox_path);
    // Play goes on whatever happens to the file; the disk is left to the writer's thread.
    const bool saved =
        save_replay(header, recording.inputs.data(), game.replay_bytes, game.record_writer,
                    post ? kOutboxFolder : nullptr, post ? outbox_path : nullptr);
    if (post) {
        online_outbox_written(game);
    }
    return saved;
}
