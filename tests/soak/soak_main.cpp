// noruporan-soak: the monkey soak. Runs noruporan-sim on seeded random scripts in a
// scratch copy of the run folder and checks every pass of each trace; a failing script is
// kept so that it can be replayed, and scripts kept under tests/soak/failures/ are
// replayed by the test run.
//
//   noruporan-soak --sim SIM --run-folder DIR [--clear-scripts DIR] [--seed N] [--runs K]
//                  [--passes P] [--keep DIR]
//   noruporan-soak --sim SIM --run-folder DIR --replay SCRIPT...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "monkey.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the runner
// inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// sim and run_folder have no usable default and must be given. An empty clear_scripts means none
// are used, and a non-empty replay list replaces the random runs.
struct Options {
    std::string sim;
    fs::path run_folder;
    fs::path clear_scripts;
    std::uint64_t seed = 1;
    int runs = 1;
    int passes = 3000;
    fs::path keep = ".";
    std::vector<std::string> replay;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        // Takes all the arguments that are left as scripts, so the other options must come before
        // it.
        if (argument == "--replay") {
            options.replay.assign(argv + i + 1, argv + argc);
            break;
        }
        if (!has_value) {
            return false;
        }
        const std::string value = argv[++i];
        if (argument == "--sim") {
            options.sim = value;
        } else if (argument == "--run-folder") {
            options.run_folder = value;
        } else if (argument == "--clear-scripts") {
            options.clear_scripts = value;
        } else if (argument == "--seed") {
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (argument == "--runs") {
            options.runs = std::atoi(value.c_str());
        } else if (argument == "--passes") {
            options.passes = std::atoi(value.c_str());
        } else if (argument == "--keep") {
            options.keep = value;
        } else {
            return false;
        }
    }
    return !options.sim.empty() && !options.run_folder.empty();
}

// A fresh game folder whose pictures, sounds and stages are the run folder's, so that the
// record file the monkey makes stays in it.
fs::path make_game_folder(const fs::path& run_folder) {
    // mkdtemp writes the chosen name over the six X characters in place, so the pattern must be a
    // writable string and is turned into a path only afterwards.
    std::string pattern = (fs::temp_directory_path() / "noruporan-soak-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("noruporan-soak: scratch folder");
        std::exit(2);
    }
    const fs::path folder = pattern;
    for (const char* assets : {"picture", "sound", "stage"}) {
        // A relative link target is resolved from the folder that holds the link, so a relative
        // run folder has to be made absolute first.
        fs::create_directory_symlink(fs::absolute(run_folder / assets), folder / assets);
    }
    return folder;
}

// Runs the runner on one script; empty when the run ended well and every pass checks out.
std::string run_and_check(const Options& options, const fs::path& script) {
    // Each call gets its own folder, so a record file left by one script cannot affect the next.
    const fs::path folder = make_game_folder(options.run_folder);
    const std::string trace = (folder / "trace.jsonl").string();
    const std::string errors = (folder / "errors.txt").string();
    const std::string script_path = fs::absolute(script).string();
    const std::string dir = folder.string();
    // The array only borrows pointers, so the strings above are named locals that outlive the
    // spawn. The closing nullptr marks the end of the list.
    std::vector<const char*> arguments = {
        options.sim.c_str(), "--dir", dir.c_str(), "--trace", trace.c_str(),
        script_path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard error is redirected, into a file that is quoted if the run ends badly; the
    // runner shares this program's standard output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    std::string problem;
    // posix_spawn reports failure through its return value and does not search PATH, so sim must
    // be a path to the runner.
    if (posix_spawn(&child, options.sim.c_str(), &actions, nullptr,
                    const_cast<char* const*>(arguments.data()), environ) != 0) {
        problem = "cannot start " + options.sim;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Skipped when the spawn failed, since child would still be 0 and waitpid would take that as
    // any child of the process group. The wait also ensures that the runner has finished writing
    // before the trace is read.
    if (problem.empty() && waitpid(child, &status, 0) != child) {
        problem = "lost the runner";
    }
    // 0: the script ran out; 255: the title menu's quit entry, which the monkey may choose.
    if (problem.empty() &&
        !(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 255))) {
        // This is the raw wait status, not the exit code: on Linux an exit code of 1 shows as 256,
        // and a death by signal 11 as 11, or 139 with a core dump.
        problem =
            "the runner ended with status " + std::to_string(status) + ": " + read_text(errors);
    }
    if (problem.empty()) {
        std::ifstream lines(trace);
        std::string line;
        long long number = 0;
        // Stops at the first bad line, so the reported pass number, counted from 1, is where the
        // trouble began.
        while (problem.empty() && std::getline(lines, line)) {
            ++number;
            JsonValue pass;
            std::string error;
            if (!parse_json(line, pass, error)) {
                problem = "trace line " + std::to_string(number) + " is not JSON: " + error;
            } else {
                const std::string wrong = monkey::check_pass(pass);
                if (!wrong.empty()) {
                    problem = "pass " + std::to_string(number) + ": " + wrong;
                }
            }
        }
    }
    // Must come after the errors and the trace have been read, as both lie in this folder.
    // remove_all deletes the asset links themselves and does not follow them into the run folder.
    fs::remove_all(folder);
    return problem;
}

std::vector<std::string> clear_scripts_in(const fs::path& folder) {
    std::vector<std::string> scripts;
    if (folder.empty()) {
        return scripts;
    }
    std::vector<fs::path> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".txt") {
            paths.push_back(entry.path());
        }
    }
    // Directory order is unspecified, and make_script picks a clear script by index, so without
    // the sort one seed could pick different scripts on different machines.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        scripts.push_back(read_text(path));
    }
    return scripts;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: noruporan-soak --sim SIM --run-folder DIR [--clear-scripts DIR] "
                     "[--seed N] [--runs K] [--passes P] [--keep DIR] | ... --replay SCRIPT...\n");
        return 2;
    }
    int failures = 0;
    // A failing script is counted and the loop goes on, so one call reports on the whole list.
    for (const std::string& script : options.replay) {
        const std::string problem = run_and_check(options, script);
        if (!problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", script.c_str(), problem.c_str());
            ++failures;
        }
    }
    const std::vector<std::string> clear_scripts = clear_scripts_in(options.clear_scripts);
    for (int run = 0; options.replay.empty() && run < options.runs; ++run) {
        // Spreads the seeds so that runs of neighbouring ones do not overlap below 1000003 runs:
        // seed 1 covers 1000003, 1000004 and so on, while seed 2 starts at 2000006.
        const std::uint64_t seed = options.seed * 1000003ull + static_cast<std::uint64_t>(run);
        monkey::Random random(seed);
        const fs::path script = options.keep / ("soak-" + std::to_string(options.seed) + "-" +
                                                std::to_string(run) + ".txt");
        // The temporary stream is closed at the end of this statement, so the script is fully
        // written out before the runner opens it.
        std::ofstream(script, std::ios::binary)
            << monkey::make_script(random, options.passes, clear_scripts);
        const std::string problem = run_and_check(options, script);
        if (problem.empty()) {
            // Only scripts that pass are deleted; a failing one stays in the keep folder under its
            // seed and run number, such as soak-1-2.txt.
            fs::remove(script);
            continue;
        }
        ++failures;
        std::fprintf(stderr,
                     "run %d (seed %llu) failed: %s\n  kept as %s; add it to tests/soak/failures/ "
                     "to make it a test\n",
                     run, static_cast<unsigned long long>(options.seed), problem.c_str(),
                     script.c_str());
    }
    std::printf("%d failure(s)\n", failures);
    // 1 means that some script failed, which keeps it apart from the 2 used for bad arguments or a
    // missing scratch folder.
    return failures == 0 ? 0 : 1;
}
