// noruporan-bot: finds a fast clear of a stage by searching the run's logic step, writes it
// as a replay and as a runner script from the title on, and with --rate measures how
// forgiving it is.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "launch/option_table.h"
#include "rate.h"
#include "records/records.h"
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
    bool show_help = false;
};

// A whole number from the text; false when it is not one.
bool whole_number(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0';
}

const OptionRow<BotOptions> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](BotOptions& options, const std::string&) {
         options.show_help = true;
         return std::string();
     }},
    {"--stage", "N", "search stage N",
     [](BotOptions& options, const std::string& value) {
         long long stage = 0;
         if (!whole_number(value, stage) || stage < 1 || stage > STAGE_COUNT) {
             return "--stage must be a stage's number, not " + option_text::quoted(value);
         }
         options.stage = static_cast<int>(stage);
         return std::string();
     }},
    {"--dir", "DIR", "run in DIR, a run folder with the stages",
     [](BotOptions& options, const std::string& value) {
         options.dir = value;
         return std::string();
     }},
    {"--seconds", "S", "search for a budget of S seconds' worth of passes (60)",
     [](BotOptions& options, const std::string& value) {
         options.seconds = std::atof(value.c_str());
         return std::string();
     }},
    {"--seed", "K", "seed the search's random choices with K (1)",
     [](BotOptions& options, const std::string& value) {
         options.seed = std::strtoull(value.c_str(), nullptr, 10);
         return std::string();
     }},
    {"--rate", nullptr, "also rate the stage by perturbed runs of the clear found",
     [](BotOptions& options, const std::string&) {
         options.rate = true;
         return std::string();
     }},
    {"--tries", "T", "with --rate: how many perturbed runs (1000)",
     [](BotOptions& options, const std::string& value) {
         options.tries = std::atoi(value.c_str());
         return std::string();
     }},
    {"--out", "PREFIX", "write PREFIX.txt (a runner script) and PREFIX.replay",
     [](BotOptions& options, const std::string& value) {
         options.out = value;
         return std::string();
     }},
};

const OptionTable<BotOptions> kTable{"noruporan-bot", kOptions, std::size(kOptions), nullptr,
                                     nullptr};

// Reads the options; false with the reason in `error`.
bool parse(int argc, char** argv, BotOptions& options, std::string& error) {
    error = read_options(kTable, std::vector<std::string>(argv + 1, argv + argc), options);
    if (!error.empty()) {
        return false;
    }
    if (options.show_help) {
        return true;
    }
    if (options.stage == 0) {
        error = "--stage is required";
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
        std::fprintf(stderr, "noruporan-bot: %s (%s)\n", error.c_str(), usage_line(kTable).c_str());
        return kUsageError;
    }
    if (options.show_help) {
        std::fputs(help_text(kTable,
                             "Searches a stage for a fast clear on the game's own logic and\n"
                             "writes it as a runner script and a replay.")
                       .c_str(),
                   stdout);
        return 0;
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
