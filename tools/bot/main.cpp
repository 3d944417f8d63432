// noruporan-bot: finds a fast clear of a stage by searching the run's logic step, writes it
// as a replay and as a runner script from the title on, and with --rate measures how
// forgiving it is.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rate.h"
#include "replay_out.h"
#include "run/replay_file.h"
#include "script/script.h"
#include "search.h"
#include "stage_run.h"
#include "start_folder.h"

namespace {

constexpr int kUsageError = 2;

// The budget is counted in passes, not in time, so that a seed and a budget give the same
// result on a busy machine as on an idle one. A second of budget is this many passes, a
// small part of what the search runs per processor second (several million), so that a
// budget of S seconds ends within S seconds even on a two-core machine shared with builds.
constexpr long long kBudgetPassesPerSecond = 100000;

// Perturbed runs tried by --rate.
constexpr int kRateTries = 1000;

// What the command line asks for.
struct BotOptions {
    int stage = 0;
    std::string dir;
    double seconds = 60.0;
    std::uint64_t seed = 1;
    std::string out;
    bool rate = false;
    int tries = kRateTries;
};

const char* kUsage =
    "usage: noruporan-bot --stage N [--dir DIR] [--seconds S] [--seed K] [--rate [--tries T]] "
    "--out PREFIX";

// Reads the options; false with the reason in `error`.
bool parse(int argc, char** argv, BotOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        const auto value = [&]() { return std::string(argv[++i]); };
        if (arg == "--rate") {
            options.rate = true;
        } else if (!has_value) {
            error = arg + " needs a value or is unknown";
            return false;
        } else if (arg == "--stage") {
            options.stage = std::atoi(value().c_str());
        } else if (arg == "--dir") {
            options.dir = value();
        } else if (arg == "--seconds") {
            options.seconds = std::atof(value().c_str());
        } else if (arg == "--seed") {
            options.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (arg == "--out") {
            options.out = value();
        } else if (arg == "--tries") {
            options.tries = std::atoi(value().c_str());
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (options.stage < 1 || options.stage > 3) {
        error = "--stage must be 1, 2 or 3";
        return false;
    }
    if (options.out.empty()) {
        error = "--out is required";
        return false;
    }
    if (options.seconds <= 0.0 || options.tries < 1) {
        error = "--seconds and --tries must be positive";
        return false;
    }
    return true;
}

// The clear as a runner script from the title on, with what found it in its header.
bool write_script(const std::string& path, const BotOptions& options, const SearchResult& found) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file,
                 "# Plays stage %d from the title to the goal. Found by noruporan-bot --stage %d "
                 "--seconds %g --seed %llu\n"
                 "# (%lld passes searched). Reaches the goal at the clock time %s with %d hit "
                 "points left.\n",
                 options.stage, options.stage, options.seconds,
                 static_cast<unsigned long long>(options.seed), found.passes_searched,
                 clock_text(found.best.goal_play).c_str(), found.best.hp);
    for (const std::string& line : menu_script_lines(options.stage)) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    const std::vector<std::uint8_t>& inputs = found.best.inputs;
    for (std::size_t i = 0; i < inputs.size();) {
        std::size_t j = i;
        while (j < inputs.size() && inputs[j] == inputs[i]) {
            ++j;
        }
        std::fprintf(file, "%s\n", script_line(static_cast<int>(j - i), inputs[i]).c_str());
        i = j;
    }
    const bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

// The script token of one key bit.
const char* key_name(std::uint8_t key) {
    const char* token = token_of_scan_code(scan_code_of_run_key(key));
    return token != nullptr ? token : "?";
}

}  // namespace

int main(int argc, char** argv) {
    BotOptions options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "noruporan-bot: %s (%s)\n", error.c_str(), kUsage);
        return kUsageError;
    }
    const std::string out = from_start_folder(options.out);
    if (!options.dir.empty() && chdir(options.dir.c_str()) != 0) {
        std::fprintf(stderr, "noruporan-bot: cannot run in the folder \"%s\"\n",
                     options.dir.c_str());
        return kUsageError;
    }
    StageRun run;
    if (!run.enter(options.stage)) {
        std::fprintf(stderr, "noruporan-bot: stage %d could not be entered\n", options.stage);
        return 1;
    }
    // The replay names the stage file it was played on.
    std::uint64_t stage_hash = 0;
    if (!hash_stage_file(options.stage, stage_hash)) {
        std::fprintf(stderr, "noruporan-bot: cannot read the stage file of stage %d\n",
                     options.stage);
        return 1;
    }
    SearchOptions search;
    search.pass_budget = static_cast<long long>(options.seconds * kBudgetPassesPerSecond);
    search.seed = options.seed;
    const SearchResult found = search_fastest_clear(run, search);
    if (!found.found) {
        std::printf("stage %d: no clear found; %lld passes searched\n", options.stage,
                    found.passes_searched);
        return 1;
    }
    std::printf(
        "stage %d: clear %s with %d hit points left, %zu run passes; %lld passes "
        "searched in %d full rounds\n",
        options.stage, clock_text(found.best.goal_play).c_str(), found.best.hp,
        found.best.inputs.size(), found.passes_searched, found.rounds);
    if (!write_script(out + ".txt", options, found)) {
        std::fprintf(stderr, "noruporan-bot: cannot write %s.txt\n", out.c_str());
        return 1;
    }
    const RunWorld goal = run.state_after(found.best.inputs);
    if (!write_clear_replay(out + ".replay", options.stage, stage_hash, run.start(),
                            found.best.inputs, goal)) {
        std::fprintf(stderr, "noruporan-bot: cannot write %s.replay\n", out.c_str());
        return 1;
    }
    if (options.rate) {
        const RateResult rate = rate_clear(run, found.best.inputs, options.tries, options.seed);
        std::printf(
            "stage %d: %d of %d perturbed runs clear (%.1f%%); tightest window %d "
            "passes (%s of %s at run pass %d); %lld passes\n",
            options.stage, rate.cleared, rate.tried, 100.0 * rate.cleared / rate.tried,
            rate.tightest_window, rate.tightest_edge.press ? "press" : "release",
            key_name(rate.tightest_edge.key), rate.tightest_edge.pass + 1, rate.passes);
    }
    return 0;
}
