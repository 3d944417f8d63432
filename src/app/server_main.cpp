// noruporan-server: the board that plays every submitted replay again before it ranks it.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "launch/file_locations.h"
#include "platform/common/data_folder.h"
#include "server/board_api.h"
#include "server/http_server.h"
#include "server/reverify.h"
#include "server/server_options.h"
#include "server/site_files.h"
#include "server/store.h"

namespace {

// Passed to server.stop once a stop signal has arrived, as the limit in seconds for the requests
// still under way.
constexpr int kGraceSeconds = 10;

// Wall-clock time in milliseconds since the Unix epoch, given to BoardApi as its clock. It follows
// changes to the system time, so a later call can return a smaller value. 5 s and 250999999 ns
// give 5250: the division drops the rest, and the cast comes before the multiplication to keep the
// product in 64 bits.
std::int64_t unix_ms() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The stage files are found as the game finds its data: --data-dir, the run folder the
// server starts in, or the installed share folder beside the program.
std::string data_folder_for(const ServerCommandLine& command, const char* argv0) {
    LocationRequest request;
    request.data_dir = command.data_dir;
    const StartEnvironment environment = read_start_environment(argv0);
    const FileLocations locations = decide_file_locations(request, environment);
    if (!locations.data_folder.empty()) {
        return locations.data_folder;
    }
    // Reached when no data folder was decided on: the run folder comes next, and the working
    // folder when that is empty too.
    return locations.run_folder.empty() ? environment.working_folder : locations.run_folder;
}

// Waits for SIGINT or SIGTERM, which every thread of the process leaves to this one.
int wait_for_stop_signal(const sigset_t& stop_signals) {
    // sigwait takes a pending signal out of the set without running a handler, so the shutdown
    // that follows is ordinary code. The signals must already be blocked in the calling thread.
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    return signal_number;
}

}  // namespace

int main(int argc, char** argv) {
    const ServerCommandLine command =
        parse_server_command_line(std::vector<std::string>(argv + 1, argv + argc));
    // Help, version and a refused command line end here, before the data folder or the database is
    // touched. Serving and Reverify both go on, since each needs the stages and the store.
    switch (command.action) {
        case ServerCommandLine::Action::ShowHelp:
            std::fputs(server_help_text().c_str(), stdout);
            return 0;
        case ServerCommandLine::Action::ShowVersion:
            std::printf("noruporan-server %s\n", NORUPORAN_VERSION);
            return 0;
        case ServerCommandLine::Action::Refuse:
            std::fprintf(stderr, "noruporan-server: %s\n%s\n", command.error.c_str(),
                         server_usage_line().c_str());
            // Status 2 marks a bad command line; failures further down return 1.
            return 2;
        default:
            break;
    }

    const std::string data_folder = data_folder_for(command, argc > 0 ? argv[0] : nullptr);
    // Must come before load_board_stages, which reads the stage files from this folder.
    SetDataFolder(data_folder.c_str());
    auto stages = std::make_unique<BoardStages>();
    std::string missing;
    if (!load_board_stages(*stages, missing)) {
        std::fprintf(stderr,
                     "noruporan-server: cannot read %s in the data folder %s; name the folder "
                     "that holds stage/ with --data-dir\n",
                     missing.c_str(), data_folder.c_str());
        return 1;
    }

    // Declared outside the try block because the rest of main uses it. With 4 threads the store is
    // opened with 8 connections.
    std::unique_ptr<Store> store;
    try {
        // A connection for each polling thread and each worker, so that a read never waits
        // for a connection behind a commit.
        store = open_store(command.database, 2 * command.threads);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "noruporan-server: %s\n", error.what());
        return 1;
    }

    // Runs before the signals are blocked, so Ctrl+C still interrupts a long check. The status is
    // 0 even when runs were taken off the board; the printed counts tell.
    if (command.action == ServerCommandLine::Action::Reverify) {
        const ReverifyCounts counts = reverify_runs(*store, *stages, stderr);
        std::printf("%d runs checked: %d reproduce, %d taken off the board\n", counts.checked,
                    counts.reproduce, counts.withdrawn);
        return 0;
    }

    // Blocked before any thread starts, so that every thread leaves them to sigwait.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Threads inherit the mask of the thread that creates them. One started earlier could still
    // receive SIGTERM, whose default action ends the whole process.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    BoardLimits limits;
    limits.players_per_hour = command.players_per_hour;
    limits.runs_per_minute = command.runs_per_minute;
    BoardApi api(*store, *stages, limits, unix_ms);
    HttpSettings settings;
    settings.address = command.listen_address;
    settings.port = command.listen_port;
    settings.threads = command.threads;
    settings.connection_limit = command.connection_limit;
    settings.connections_per_address = command.connections_per_address;
    settings.idle_seconds = command.idle_seconds;
    settings.behind_proxy = command.behind_proxy;
    // Declared before the server, which is given a pointer to it, so it is destroyed after the
    // server. Without a site folder it stays closed and the server gets null.
    SiteFiles site;
    if (!command.site.empty()) {
        std::string why;
        if (!site.open(command.site, why)) {
            std::fprintf(stderr, "noruporan-server: %s\n", why.c_str());
            return 1;
        }
    }
    api.set_watch_links(site.is_open());
    HttpServer server(api, settings, stderr, site.is_open() ? &site : nullptr);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "noruporan-server: %s\n", error.c_str());
        return 1;
    }
    const bool ipv6 = command.listen_address.find(':') != std::string::npos;
    std::fprintf(
        stderr, "noruporan-server: serving http://%s%s%s:%d/ (database %s, stages from %s)\n",
        ipv6 ? "[" : "", command.listen_address.c_str(), ipv6 ? "]" : "", server.port(),
        command.database.compare(0, 7, "sqlite:") == 0 ? command.database.c_str() : "postgresql",
        data_folder.c_str());
    std::fflush(stderr);

    // The main thread blocks here while the server's threads answer requests.
    const int signal_number = wait_for_stop_signal(stop_signals);
    std::fprintf(stderr, "noruporan-server: %s: finishing the requests under way\n",
                 signal_number == SIGINT ? "SIGINT" : "SIGTERM");
    server.stop(kGraceSeconds);
    std::fprintf(stderr, "noruporan-server: stopped\n");
    return 0;
}
