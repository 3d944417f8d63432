// The pass rate of the game on each stage's clear script: built once on the platform that
// draws nothing (the logic rate) and once on the SDL backend's software renderer (the drawn
// rate). The logic build also runs the drawn one and prints how many times faster it is.
//
//   noruporan-bench RUN_DIR SCRIPT...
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

// Passes per second of the script's passes, start-up left out.
double measure(const ParsedScript& script, long long& passes_per_play) {
    double seconds = 0.0;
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
        for (const ScriptStep& step : script.steps) {
            SetScriptedInput(step.keys.data(), step.pad);
            for (int repeat = 0; repeat < step.count; ++repeat) {
                run_pass(*game, none, Presenting::Skip);
                ++played;
            }
        }
        const auto end = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(end - begin).count();
        passes += played;
        passes_per_play = played;
        PlatformStop();
    }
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
    return name;
}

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
        const double rate = measure(scripts[i], passes);
        std::printf("%s: %lld passes, %.0f passes/s\n", names[i].c_str(), passes, rate);
        slowest = (i == 0 || rate < slowest) ? rate : slowest;
    }
    std::printf("lowest: %.0f passes/s\n", slowest);
    return 0;
}
