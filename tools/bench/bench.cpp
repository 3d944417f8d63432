// The pass rate of each stage's clear two ways in one run: its replay stepped by the run's
// logic step alone (the logic rate, as the bot and the replay check step runs), and its
// runner script played by the game's whole pass on the SDL backend's software renderer (the
// drawn rate); then how many times faster the logic is.
//
//   noruporan-bench --data-dir RUN_DIR --scripts DIR --replays DIR
//   (stageN.txt and stageN.replay, N = 1..3)
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "launch/option_table.h"
#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "run/replay_file.h"
#include "run/run_logic.h"
#include "script/scripted_passes.h"
#include "start_folder.h"

namespace {

// Each script is played again until this much time has been measured.
constexpr double kMinimumSeconds = 1.5;

// Seconds of processor time this thread has used: the machine is shared with builds, so
// wall time would measure the other work as much as ours.
double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Passes per second of processor time of the replay's passes on the logic step alone, from
// its start state each time; `cleared` tells whether the last pass reached the goal.
double measure_logic(const Replay& replay, const TileMap& tile_map, RunWorld& world,
                     bool& cleared) {
    double seconds = 0.0;
    long long passes = 0;
    while (seconds < kMinimumSeconds) {
        start_run_world(world, replay.header.start, tile_map);
        RunStepEnd end;
        const double cpu_begin = thread_seconds();
        for (int pass = 0; pass < replay.header.passes; ++pass) {
            end = step_recorded_pass(world, tile_map, replay.inputs[pass]);
        }
        seconds += thread_seconds() - cpu_begin;
        passes += replay.header.passes;
        cleared = end.goal;
    }
    return static_cast<double>(passes) / seconds;
}

// Passes per second of processor time of the script's passes, start-up left out; the wall
// clock's rate goes to wall_rate.
double measure_drawn(const ParsedScript& script, long long& passes_per_play, double& wall_rate,
                     std::string& clock) {
    double seconds = 0.0;
    double wall = 0.0;
    long long passes = 0;
    while (seconds < kMinimumSeconds) {
        auto game = std::make_unique<GameState>();
        PlatformUseHeadless();
        if (start_up(*game) == -1) {
            return 0.0;
        }
        PassHooks none;
        ScriptCursor cursor(script.steps);
        PassEnd ended;
        const auto begin = std::chrono::steady_clock::now();
        const double cpu_begin = thread_seconds();
        const long long played = run_script_passes(*game, cursor, none, Presenting::Skip, ended);
        seconds += thread_seconds() - cpu_begin;
        const auto end = std::chrono::steady_clock::now();
        wall += std::chrono::duration<double>(end - begin).count();
        passes += played;
        passes_per_play = played;
        // What was measured must be the clear itself, not a run gone astray.
        const PlayState& play = game->play;
        clock = game->scene == Scene::StageClear
                    ? std::to_string(play.time_minutes) + ":" + std::to_string(play.time_seconds) +
                          "." + std::to_string(play.time_tenths)
                    : "not cleared";
        PlatformStop();
    }
    wall_rate = static_cast<double>(passes) / wall;
    return static_cast<double>(passes) / seconds;
}

// A scratch folder whose picture/, sound/ and stage/ are those of the run folder, so the
// records the clears save never touch the run folder's own.
std::string scratch_folder(const std::string& run_dir) {
    char name[] = "/tmp/noruporan-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        return "";
    }
    for (const char* folder : {"picture", "sound", "stage"}) {
        const std::string target = run_dir + "/" + folder;
        const std::string link = std::string(name) + "/" + folder;
        if (symlink(target.c_str(), link.c_str()) != 0) {
            return "";
        }
    }
    // The goal saves the records, durably, through a temporary file; with a folder in the
    // temporary file's place the save gives up at once, and the rate is that of the game
    // rather than of the disk.
    const std::string blocked = std::string(name) + "/savedata.dat.tmp";
    if (mkdir(blocked.c_str(), 0700) != 0) {
        return "";
    }
    return name;
}

// Everything one stage's logic measure needs, made once: the replay and the world are large.
struct LogicBench {
    Replay replay;
    ReplayBytes bytes;
    TileMap tile_map;
    RunWorld world;
};

// What the command line asks for.
struct BenchOptions {
    std::string data_dir;
    std::string script_dir;
    std::string replay_dir;
    bool show_help = false;
};

const OptionRow<BenchOptions> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](BenchOptions& options, const std::string&) {
         options.show_help = true;
         return std::string();
     }},
    {"--data-dir", "DIR", "the run folder with the game's pictures, sounds and stages",
     [](BenchOptions& options, const std::string& value) {
         options.data_dir = value;
         return std::string();
     }},
    {"--scripts", "DIR", "the folder of the runner scripts stage1.txt to stage3.txt",
     [](BenchOptions& options, const std::string& value) {
         options.script_dir = value;
         return std::string();
     }},
    {"--replays", "DIR", "the folder of the replays stage1.replay to stage3.replay",
     [](BenchOptions& options, const std::string& value) {
         options.replay_dir = value;
         return std::string();
     }},
};

const OptionTable<BenchOptions> kTable{"noruporan-bench", kOptions, std::size(kOptions), nullptr,
                                       nullptr};

}  // namespace

int main(int argc, char** argv) {
    BenchOptions options;
    std::string error =
        read_options(kTable, std::vector<std::string>(argv + 1, argv + argc), options);
    if (error.empty() && !options.show_help &&
        (options.data_dir.empty() || options.script_dir.empty() || options.replay_dir.empty())) {
        error = "--data-dir, --scripts and --replays are all needed";
    }
    const int answered =
        answer_command_line(kTable, error, options.show_help,
                            "Measures each stage's clear on the logic step alone and "
                            "drawn, in passes a second.");
    if (answered >= 0) {
        return answered;
    }
    const std::string script_dir = from_start_folder(options.script_dir.c_str());
    const std::string replay_dir = from_start_folder(options.replay_dir.c_str());
    const std::string folder = scratch_folder(from_start_folder(options.data_dir.c_str()));
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    auto logic = std::make_unique<LogicBench>();
    double lowest_logic = 0.0;
    double lowest_drawn = 0.0;
    for (int stage = 1; stage <= STAGE_COUNT; ++stage) {
        const std::string script_path = script_dir + "/stage" + std::to_string(stage) + ".txt";
        ParsedScript script;
        std::string why;
        if (!read_script_file(script_path, script, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
        const std::string replay_path = replay_dir + "/stage" + std::to_string(stage) + ".replay";
        const ReplayCheck read = load_replay(replay_path.c_str(), logic->replay, logic->bytes);
        if (read.error != ReplayError::None) {
            char why[256];
            describe_replay_check(read, why, sizeof why);
            std::fprintf(stderr, "%s: %s\n", replay_path.c_str(), why);
            return 2;
        }
        load_stage(logic->tile_map, stage);
        bool cleared = false;
        const double logic_rate =
            measure_logic(logic->replay, logic->tile_map, logic->world, cleared);
        long long passes = 0;
        double wall_rate = 0.0;
        std::string clock;
        const double drawn_rate = measure_drawn(script, passes, wall_rate, clock);
        std::printf(
            "stage %d: logic %.0f passes per processor second over its replay's %d passes "
            "(%s); drawn %.0f (%.0f per wall-clock second) over its script's %lld passes "
            "(clear %s); %.0f times\n",
            stage, logic_rate, logic->replay.header.passes, cleared ? "goal" : "no goal",
            drawn_rate, wall_rate, passes, clock.c_str(), logic_rate / drawn_rate);
        if (!cleared || clock == "not cleared") {
            return 1;
        }
        lowest_logic = (stage == 1 || logic_rate < lowest_logic) ? logic_rate : lowest_logic;
        lowest_drawn = (stage == 1 || drawn_rate < lowest_drawn) ? drawn_rate : lowest_drawn;
    }
    std::printf(
        "lowest: logic %.0f, drawn %.0f passes per processor second: %.0f times (goal: "
        "200000 and 100 times)\n",
        lowest_logic, lowest_drawn, lowest_logic / lowest_drawn);
    return 0;
}
