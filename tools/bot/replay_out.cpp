/*
 * Packs one clear into a single replay: clock and goal hash come from the records at the goal, the
 * opening play state from the start records, and the inputs become one record per pass.
 */
#include "replay_out.h"

#include "platform/common/safe_write.h"
#include "run/replay.h"
#include "run/run_state.h"

bool write_clear_replay(const std::string& path, int stage, std::uint64_t stage_hash,
                        const RunWorld& start, const std::vector<std::uint8_t>& inputs,
                        const RunWorld& goal) {
    ReplayHeader header;
    header.stage = stage;
    header.stage_hash = stage_hash;
    header.time.minutes = goal.play.time_minutes;
    header.time.seconds = goal.play.time_seconds;
    header.time.tenths = goal.play.time_tenths;
    header.start = start.play;
    header.passes = static_cast<int>(inputs.size());
    // Penguins and effects are hashed along with the play state, so the check covers more than the
    // hero.
    header.goal_hash = hash_run_state(goal.play, goal.penguins, goal.effects);
    std::vector<RunInput> records(inputs.size());
    for (std::size_t pass = 0; pass < inputs.size(); ++pass) {
        records[pass].keys = inputs[pass];
    }
    std::vector<unsigned char> bytes(max_replay_bytes());
    const std::size_t size = encode_replay(header, records.data(), bytes.data(), bytes.size());
    // A size of 0 means nothing was encoded, so no file is written.
    if (size == 0) {
        return false;
    }
    return write_file_safely(path.c_str(), bytes.data(), size);
}
