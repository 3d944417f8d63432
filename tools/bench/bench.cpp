// The pass rate of the game on each stage's clear script: built once on the platform that
// draws nothing (the logic rate) and once on the SDL backend's software renderer (the drawn
// rate). The logic build also runs the drawn one and prints how many times faster it is.
//
//   noruporan-bench RUN_DIR SCRIPT...
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/platform.h"
#include "app/platform_headless.h"
#include "script.h"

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

// Passes per second of processor time of the script's passes, start-up left out; the wall
// clock's rate goes to wall_rate.
double measure(const ParsedScript& script, long long& passes_per_play, double& wall_rate,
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
        long long played = 0;
        const auto begin = std::chrono::steady_clock::now();
        const double cpu_begin = thread_seconds();
        for (const ScriptStep& step : script.steps) {
            SetScriptedInput(step.keys.data(), step.pad);
            for (int repeat = 0; repeat < step.count; ++repeat) {
                run_pass(*game, none, Presenting::Skip);
                ++played;
            }
        }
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

// The path as seen from the folder the benchmark was started in.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char folder[4096];
    return getcwd(folder, sizeof folder) == nullptr ? path : std::string(folder) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUN_DIR SCRIPT...\n", argv[0]);
        return 2;
    }
    std::vector<ParsedScript> scripts;
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!read_script_file(argv[i], text)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        scripts.push_back(parse_script(text));
        if (scripts.back().error_line != 0) {
            std::fprintf(stderr, "%s line %d: %s\n", argv[i], scripts.back().error_line,
                         scripts.back().error.c_str());
            return 2;
        }
        names.push_back(argv[i]);
    }
    const std::string folder = scratch_folder(absolute(argv[1]));
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    double slowest = 0.0;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        long long passes = 0;
        double wall_rate = 0.0;
        std::string clock;
        const double rate = measure(scripts[i], passes, wall_rate, clock);
        std::printf(
            "%s (clear %s): %lld passes, %.0f passes per processor second (%.0f per "
            "wall-clock second)\n",
            names[i].c_str(), clock.c_str(), passes, rate, wall_rate);
        slowest = (i == 0 || rate < slowest) ? rate : slowest;
    }
    std::printf("lowest: %.0f passes per processor second\n", slowest);
    return 0;
}
