// noruporan-sim: the game's own start-up and passes without a window or pacing, its input
// taken from a script, with a JSON line of state per pass and pictures of chosen passes.

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "launch/file_locations.h"
#include "output_check.h"
#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "replay_check.h"
#include "screens/name_entry.h"
#include "script/scripted_passes.h"
#include "start_folder.h"
#include "trace.h"
#ifdef NORUPORAN_ONLINE
#include "online/curl/curl_link.h"
#include "online/player_file.h"
#include "run/replay.h"
#endif

namespace {

constexpr int kUsageError = 2;
// Between passes the runner waits this long at most for the board's answers: a server that
// is slower only makes them come later, which is what a slow server does to the game too.
constexpr int kSettleSeconds = 30;

#ifdef NORUPORAN_ONLINE
using OnlineRunnerLink = CurlLink;
#else
// This build plays offline only: the runner has no link to settle.
class OnlineRunnerLink {
  public:
    bool wait_until_settled(int) { return true; }
};
#endif

// A path from the command line for a message: whole, but without raw control bytes.
std::string quote_path(const std::string& path) {
    return quote_bytes(path, std::string::npos);
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "noruporan-sim: %s\n", message.c_str());
    return kUsageError;
}

// Where the trace goes: nowhere, standard output or a file opened before the run.
class TraceOutput {
  public:
    bool open(const std::string& path, std::string& why) {
        if (path.empty()) {
            return true;
        }
        if (path == "-") {
            file_ = stdout;
            return true;
        }
        file_ = open_trace_file(path, why);
        owned_ = file_ != nullptr;
        return file_ != nullptr;
    }
    bool wanted() const { return file_ != nullptr; }
    void write(const std::string& text) {
        if (file_ != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file_);
        }
    }
    // Flushes and closes; false when any line failed to reach the file.
    bool close() {
        if (file_ == nullptr) {
            return true;
        }
        bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        if (owned_) {
            ok = std::fclose(file_) == 0 && ok;
        }
        file_ = nullptr;
        return ok;
    }

  private:
    std::FILE* file_ = nullptr;
    bool owned_ = false;
};

// The runner's additions to each pass: the script's input, the shots after the scene step,
// and the sounds and state of the pass in the trace.
class ScriptedPass : public PassHooks {
  public:
    ScriptedPass(const std::vector<ShotRequest>& shots, TraceOutput& trace, bool name_entry)
        : shots_(shots), trace_(trace), name_entry_(name_entry) {
        // The title music of start-up belongs to no pass.
        TakeSoundLog(started_, halted_);
    }

    // Counts the pass about to run.
    void hold(const ScriptStep&) { ++passes_; }
    long long passes() const { return passes_; }

    void after_step(const GameState&) override {
        for (const ShotRequest& shot : shots_) {
            if (shot.pass == passes_) {
                SaveScreenPng(0, 0, kScreenWidth, kScreenHeight, shot.path.c_str());
            }
        }
    }

    void after_pass(const GameState& game, const PassEnd&) override {
        TakeSoundLog(started_, halted_);
        if (!trace_.wanted()) {
            return;
        }
        PassReport report;
        report.pass = passes_;
        report.started = &started_;
        report.halted = &halted_;
        report.draw = ReadDrawState();
        report.name_entry = name_entry_;
        line_.clear();
        append_trace_line(line_, report, game);
        trace_.write(line_);
    }

  private:
    const std::vector<ShotRequest>& shots_;
    TraceOutput& trace_;
    bool name_entry_;
    long long passes_ = 0;
    std::vector<std::string> started_;
    std::vector<std::string> halted_;
    std::string line_;
};

struct RunResult {
    long long passes = 0;
    int exit_status = 0;
};

// Between passes, as the game's caller of the name screen would: a name sent is refused
// with the reason asked for, or taken, and the screen left.
void answer_name(GameState& game, int refusal) {
    NameEntry& entry = game.name_entry;
    if (game.scene != Scene::NameEntry || !entry.submitted) {
        return;
    }
    entry.submitted = false;
    if (refusal != 0) {
        entry.refusal = static_cast<NameRefusal>(refusal);
    } else {
        leave_name_entry(game);
    }
}

// The passes of the script, each exactly as the game runs one, minus the present.
// Online, every answer to what a pass asked is in before the next pass takes the answers,
// so that the passes and shots of a script come out the same on every run.
RunResult run_script(GameState& game, ScriptReader& script, const std::vector<ShotRequest>& shots,
                     TraceOutput& trace, const CommandLine& command, OnlineRunnerLink* online) {
    ScriptedPass hooks(shots, trace, command.name_entry);
    RunResult result;
    ScriptStep step;
    while (script.next(step)) {
        for (int repeat = 0; repeat < step.count; ++repeat) {
            if (online != nullptr) {
                online->wait_until_settled(kSettleSeconds);
            }
            hooks.hold(step);
            const PassEnd end =
                run_scripted_pass(game, step, hooks, Presenting::Skip, repeat == 0);
            result.passes = hooks.passes();
            if (command.name_entry) {
                answer_name(game, command.name_refusal);
            }
            if (end.ended) {
                // As in the game: no platform shut-down.
                result.exit_status = end.exit_status;
                return result;
            }
        }
    }
    PlatformStop();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine command = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!command.error.empty()) {
        return refuse(command.error + " (" + usage_text() + ")");
    }
    if (command.show_help) {
        std::fputs(help_text().c_str(), stdout);
        return 0;
    }
    if (command.show_version) {
        std::printf("noruporan-sim %s\n", NORUPORAN_VERSION);
        return 0;
    }
    if (!command.replay_path.empty()) {
        const std::string replay = from_start_folder(command.replay_path);
        const std::string hashes = command.state_hashes_path.empty()
                                       ? std::string()
                                       : from_start_folder(command.state_hashes_path);
        if (!command.dir.empty() && portable::change_folder(command.dir.c_str()) != 0) {
            return refuse("cannot run in the folder " + quote_path(command.dir));
        }
        if (!hashes.empty()) {
            const std::string why = why_not_writable(hashes);
            if (!why.empty()) {
                return refuse("cannot write the state hashes " +
                              quote_path(command.state_hashes_path) + ": " + why);
            }
        }
        return check_replay(replay, hashes);
    }
    // The script is checked whole before anything runs, then read again as it runs, so
    // that its length costs no memory.
    std::string why;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> script_file(
        open_script(command.script_path, why), std::fclose);
    if (script_file == nullptr) {
        return refuse("cannot read the script " + quote_path(command.script_path) + ": " + why);
    }
    {
        ScriptReader check(script_file.get());
        ScriptStep step;
        while (check.next(step)) {
        }
        if (check.error_line() != 0) {
            const std::string name =
                command.script_path == "-" ? "standard input" : quote_path(command.script_path);
            return refuse(name + " line " + std::to_string(check.error_line()) + ": " +
                          check.error());
        }
        if (check.read_failed()) {
            return refuse("cannot read the script " + quote_path(command.script_path));
        }
    }
    std::rewind(script_file.get());
    std::vector<ShotRequest> shots = command.shots;
    for (ShotRequest& shot : shots) {
        shot.path = from_start_folder(shot.path);
    }
    const std::string trace_path =
        command.trace_path == "-" ? command.trace_path : from_start_folder(command.trace_path);
    LocationRequest request;
    request.run_folder = command.dir;
    request.data_dir = command.data_dir;
    request.save_dir = command.save_dir;
    const FileLocations locations = decide_file_locations(request, read_start_environment(argv[0]));
    const EnteredLocations entered = enter_file_locations(locations);
    if (!entered.entered) {
        return refuse("cannot run in the folder " +
                      quote_path(command.dir.empty() ? locations.run_folder : command.dir));
    }
    for (const std::string* warning : {&entered.data_warning, &entered.save_warning}) {
        if (!warning->empty()) {
            std::fprintf(stderr, "noruporan-sim: %s\n", warning->c_str());
        }
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
        why = why_not_writable(shots[i].path);
        if (!why.empty()) {
            return refuse("cannot write the shot " + quote_path(command.shots[i].path) + ": " +
                          why);
        }
    }
    TraceOutput trace;
    if (!trace.open(trace_path, why)) {
        return refuse("cannot write the trace " + quote_path(command.trace_path) + ": " + why);
    }

    std::unique_ptr<OnlineRunnerLink> online;
    [[maybe_unused]] long long player = 0;
    if (!command.server.empty()) {
#ifdef NORUPORAN_ONLINE
        const std::string server = normalized_server_url(command.server);
        if (server.empty()) {
            trace.close();
            return refuse("--server wants an http:// or https:// address, not " +
                          quote_path(command.server));
        }
        PlayerIdentity identity = load_player_file(server);
        if (identity.player == 0 && !command.name.empty()) {
            const Registration registration = register_player(server, command.name);
            if (registration.refusal != NameRefusal::None) {
                trace.close();
                std::fprintf(stderr, "noruporan-sim: cannot register %s: %s\n",
                             quote_path(command.name).c_str(),
                             registration.refusal == NameRefusal::Unreachable
                                 ? "the server cannot be reached"
                                 : registration.message.c_str());
                return 1;
            }
            identity = load_player_file(server);
        }
        CurlLinkSetup setup;
        setup.server = server;
        setup.player = identity;
        setup.largest_replay = max_replay_bytes();
        online = std::make_unique<CurlLink>(setup);
        player = identity.player;
#else
        trace.close();
        return refuse("this build plays offline only");
#endif
    }

    // The state is large (the tile map alone is 24 KB), so it lives on the heap, as in the
    // game.
    auto game = std::make_unique<GameState>();
    // Japanese unless asked: the locale of the machine running a script changes nothing.
    game->language_asked = command.language;
    game->language_default = Language::Japanese;
    PlatformUseHeadless();
    if (start_up(*game) == -1) {
        trace.close();
        std::fprintf(stderr, "noruporan-sim: the platform did not start\n");
        return -1;
    }
    if (command.ghost) {
        // Shown as the game would with the ghost chosen, without keeping the choice.
        game->settings.ghost = true;
    }
#ifdef NORUPORAN_ONLINE
    if (online != nullptr) {
        game->online.link = online.get();
        game->online.player = player;
    }
#endif
    if (command.name_entry) {
        enter_name_entry(*game, Scene::Title);
    }
    ScriptReader script(script_file.get());
    const RunResult result = run_script(*game, script, shots, trace, command, online.get());
#ifdef NORUPORAN_ONLINE
    if (online != nullptr) {
        online->wait_until_settled(kSettleSeconds);
        if (!online->wait_until_outbox_empty(command.online_wait_seconds)) {
            std::fprintf(stderr, "noruporan-sim: runs are still waiting in the outbox\n");
        }
    }
#endif
    for (const ShotRequest& shot : shots) {
        if (shot.pass > result.passes) {
            std::fprintf(stderr, "noruporan-sim: pass %lld never ran, %s not written\n", shot.pass,
                         quote_path(shot.path).c_str());
        }
    }
    if (!trace.close()) {
        return refuse("the trace " + quote_path(command.trace_path) +
                      " could not be written whole");
    }
    return result.exit_status;
}
