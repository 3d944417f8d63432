// Headless pass cost and heap allocations per scene: runs runner scripts through the game's
// own passes on the software renderer, times every pass and, when the counting library is
// preloaded, counts the allocations of every pass after the first pass of each visit to a
// scene. The records and replays are saved through the record writer's thread, as in the
// game, and the passes that cross the goal are reported on their own.
// Usage: noruporan-pass-cost --game-dir GAME_FOLDER SCRIPT...
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "launch/option_table.h"
#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/sdl/pass_stats.h"
#include "records/record_writer.h"
#include "run/replay.h"
#include "script/scripted_passes.h"

namespace {

using AllocationCount = std::uint64_t (*)();

// One entry per scene number, filled by every script of the run together. `cost_us` takes every
// pass, the first of a visit included, while the three counters leave that first pass out, so its
// set-up allocations don't hide what the steady passes do.
struct SceneFigures {
    std::vector<double> cost_us;
    std::uint64_t later_passes = 0;  // passes after the first of a visit
    std::uint64_t later_allocations = 0;
    std::uint64_t later_passes_that_allocated = 0;
};

// Takes its list by value, so sorting leaves the caller's order alone. An even count gives the
// upper of the two middle values, not their mean: for 4, 1, 3, 2 it returns index 2 of the sorted
// list, which is 3.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the command line asks for.
struct PassCostOptions {
    std::string game_dir;
    std::vector<std::string> scripts;
    bool show_help = false;
};

const OptionRow<PassCostOptions> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](PassCostOptions& options, const std::string&) {
         options.show_help = true;
         return std::string();
     }},
    {"--game-dir", "DIR", "run in DIR, a run folder with the game's pictures, sounds and stages",
     [](PassCostOptions& options, const std::string& value) {
         options.game_dir = value;
         return std::string();
     }},
};

// Takes an argument that belongs to no option. The empty string means accepted, as in the option
// rows; whether the file can be read only shows later, in main.
std::string take_script(PassCostOptions& options, const std::string& argument) {
    options.scripts.push_back(argument);
    return std::string();
}

const OptionTable<PassCostOptions> kTable{"noruporan-pass-cost", kOptions, std::size(kOptions),
                                          "SCRIPT...", take_script};

}  // namespace

int main(int argc, char** argv) {
    PassCostOptions options;
    std::string error =
        read_options(kTable, std::vector<std::string>(argv + 1, argv + argc), options);
    // Checked only after a clean parse without --help, so that help can be asked for alone and an
    // earlier error is not overwritten.
    if (error.empty() && !options.show_help &&
        (options.game_dir.empty() || options.scripts.empty())) {
        error = "a --game-dir and at least one script are needed";
    }
    const int answered =
        answer_command_line(kTable, error, options.show_help,
                            "Times every pass of runner scripts on the software "
                            "renderer and counts its allocations, scene by scene.");
    if (answered >= 0) {
        return answered;
    }
    // All scripts are read before the chdir below, so relative script paths count from the folder
    // the program was started in, and a bad script stops the program before any pass is timed.
    std::vector<ParsedScript> scripts;
    for (const std::string& path : options.scripts) {
        std::string why;
        scripts.emplace_back();
        if (!read_script_file(path, scripts.back(), why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
    }
    if (chdir(options.game_dir.c_str()) != 0) {
        std::fprintf(stderr, "cannot run in %s\n", options.game_dir.c_str());
        return 2;
    }
    // Null unless some loaded library exports the counter, so each use below checks it first.
    const auto allocation_count =
        reinterpret_cast<AllocationCount>(dlsym(RTLD_DEFAULT, "noruporan_thread_allocations"));
    std::map<int, SceneFigures> scenes;
    std::vector<double> goal_passes_us;
    PassHooks plain_pass;
    for (const ParsedScript& script : scripts) {
        // Each script gets a fresh writer and a fresh game; only the figures carry over. The
        // writer is declared before the game so that it is destroyed after it, as the game holds a
        // pointer to it.
        RecordWriter record_writer;
        auto game = std::make_unique<GameState>();
        PlatformUseHeadless();
        if (start_up(*game) == -1) {
            return 1;
        }
        record_writer.start(max_replay_bytes());
        game->record_writer = &record_writer;
        // No named scene has number 0, so a script's first pass counts as the first of a visit.
        int previous_scene = 0;
        bool ended = false;
        for (ScriptCursor cursor(script.steps); !cursor.done() && !ended; cursor.advance()) {
            // Read before the pass runs: a pass that changes the scene is charged to the scene it
            // began in.
            const int scene = static_cast<int>(game->scene);
            // The counter is read outside the two clock readings, so its cost stays out of the
            // time. It counts the calling thread only, which keeps the record writer's thread out
            // of the figures.
            const std::uint64_t allocations_before =
                allocation_count != nullptr ? allocation_count() : 0;
            const std::uint64_t start = pass_stats::monotonic_ns();
            ended = run_scripted_pass(*game, cursor.step(), plain_pass, Presenting::Skip).ended;
            const std::uint64_t end = pass_stats::monotonic_ns();
            // Taken before the figures are stored, as the map and the vectors below allocate on
            // this same thread. Without a counter both readings are 0, and so is the difference.
            const std::uint64_t allocations =
                (allocation_count != nullptr ? allocation_count() : 0) - allocations_before;
            SceneFigures& figures = scenes[scene];
            figures.cost_us.push_back(static_cast<double>(end - start) * 1e-3);
            // The pass that turned a run into a stage clear. It is listed on its own and also
            // stays in the run scene's figures.
            if (game->scene == Scene::StageClear && scene == static_cast<int>(Scene::Run)) {
                goal_passes_us.push_back(static_cast<double>(end - start) * 1e-3);
            }
            // True from the second pass of a visit on. Passes in scenes 1, 1, 3, 3, 3, 1 give
            // scene 1 one later pass and scene 3 two, as the return to 1 starts a new visit.
            if (scene == previous_scene) {
                ++figures.later_passes;
                figures.later_allocations += allocations;
                // Counts passes, not allocations: a pass with five allocations adds 1 here and 5
                // above.
                figures.later_passes_that_allocated += allocations > 0 ? 1 : 0;
            }
            previous_scene = scene;
        }
        // Needed only when the script ran out while the game was still going.
        if (!ended) {
            PlatformStop();
        }
    }
    // Indexed by scene number, so the order must follow the Scene values, and the bound of 9 below
    // must grow with the list.
    const char* names[] = {"",
                           "title",
                           "stage select",
                           "run",
                           "countdown",
                           "return fade",
                           "stage clear",
                           "erase dialog",
                           "how to play",
                           "pause"};
    std::printf("%-13s %7s %11s %s\n", "scene", "passes", "median us",
                "allocations per later pass");
    for (const auto& [scene, figures] : scenes) {
        const char* name = scene >= 1 && scene <= 9 ? names[scene] : "?";
        std::printf("%-13s %7zu %11.1f ", name, figures.cost_us.size(), median(figures.cost_us));
        if (allocation_count == nullptr) {
            std::printf("not counted\n");
        } else {
            // Three allocations over four later passes print as 0.750. A scene whose visits all
            // lasted one pass has no later passes, and the check avoids dividing by zero.
            std::printf("%.3f (%llu of %llu passes)\n",
                        figures.later_passes > 0 ? static_cast<double>(figures.later_allocations) /
                                                       static_cast<double>(figures.later_passes)
                                                 : 0.0,
                        static_cast<unsigned long long>(figures.later_passes_that_allocated),
                        static_cast<unsigned long long>(figures.later_passes));
        }
    }
    for (const double cost : goal_passes_us) {
        std::printf("a pass that crossed the goal: %.1f us\n", cost);
    }
    return 0;
}
