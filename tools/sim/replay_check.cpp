#include "replay_check.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "output_check.h"
#include "platform/common/quoted_text.h"
#include "run/replay_file.h"
#include "run/run_logic.h"
#include "run/state_trail.h"

namespace {

int refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "noruporan-sim: the replay %s is refused: %s\n",
                 quote_bytes(path, std::string::npos).c_str(), why.c_str());
    return kReplayRefused;
}

bool same_time(const ClearTime& a, const PlayState& play) {
    return a.minutes == play.time_minutes && a.seconds == play.time_seconds &&
           a.tenths == play.time_tenths;
}

// Everything the check needs, made once: the replay and the world are large.
struct Check {
    Replay replay;
    ReplayBytes bytes;
    TileMap tile_map;
    RunWorld world;
};

}  // namespace

int check_replay(const std::string& path, const std::string& trail_path) {
    auto check = std::make_unique<Check>();
    const ReplayCheck read = load_replay(path.c_str(), check->replay, check->bytes);
    if (read.error != ReplayError::None) {
        char why[256];
        describe_replay_check(read, why, sizeof why);
        return refuse(path, why);
    }
    const ReplayHeader& header = check->replay.header;
    std::uint64_t stage_hash = 0;
    if (!hash_stage_file(header.stage, stage_hash)) {
        return refuse(path, "stage/stage" + std::to_string(header.stage) + ".csv cannot be read");
    }
    if (stage_hash != header.stage_hash) {
        char why[200];
        std::snprintf(why, sizeof why,
                      "it was played on another stage/stage%d.csv (hash %016" PRIx64
                      ", this one %016" PRIx64 ")",
                      header.stage, header.stage_hash, stage_hash);
        return refuse(path, why);
    }

    load_stage(check->tile_map, header.stage);
    RunWorld& world = check->world;
    start_run_world(world, header.start, check->tile_map);
    std::string trail = trail_header();
    TrailPass previous;
    int goal_pass = 0;
    int pass = 0;
    while (pass < header.passes && goal_pass == 0) {
        const RunStepEnd end =
            step_recorded_pass(world, check->tile_map, check->replay.inputs[pass]);
        ++pass;
        const TrailPass current = trail_pass(pass, world.play, world.penguins, world.effects);
        append_trail_line(trail, current, pass == 1 ? nullptr : &previous);
        previous = current;
        if (end.goal) {
            goal_pass = pass;
        }
    }
    if (!trail_path.empty()) {
        std::string why;
        std::FILE* file = open_trace_file(trail_path, why);
        const bool written =
            file != nullptr && std::fwrite(trail.data(), 1, trail.size(), file) == trail.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "noruporan-sim: cannot write the state hashes %s\n",
                         quote_bytes(trail_path, std::string::npos).c_str());
            return kReplayRefused;
        }
    }

    const PlayState& play = world.play;
    std::printf("stage %d, %d passes: clear time %d:%d.%d (the replay says %d:%d.%d)\n",
                header.stage, header.passes, play.time_minutes, play.time_seconds, play.time_tenths,
                header.time.minutes, header.time.seconds, header.time.tenths);
    if (goal_pass == 0) {
        std::printf("the goal was not reached in %d passes\n", header.passes);
        std::printf("the replay does not reproduce its run\n");
        return kReplayDiffers;
    }
    if (goal_pass != header.passes) {
        std::printf("the goal came at pass %d, not at the last pass %d\n", goal_pass,
                    header.passes);
    }
    const std::uint64_t goal_hash = hash_run_state(play, world.penguins, world.effects);
    const bool hash_matches = goal_hash == header.goal_hash;
    std::printf("goal state hash %016" PRIx64 ": %s\n", goal_hash,
                hash_matches ? "matches" : "does not match the replay's");
    const bool reproduces =
        goal_pass == header.passes && same_time(header.time, play) && hash_matches;
    std::printf("%s\n", reproduces ? "the replay reproduces its run"
                                   : "the replay does not reproduce its run");
    return reproduces ? kReplayReproduces : kReplayDiffers;
}
