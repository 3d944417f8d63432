// noruporan-load: starts noruporan-server on loopback and sends it a stream of valid and
// forged runs and board reads from many connections at once, then prints what it managed:
// accepted runs a second, answers a second, latency p50 and p99 by kind, and the replays
// verified per CPU-second. Not part of ./test; README's figures come from it.
//
//   noruporan-load --server PATH --data-dir RUN_FOLDER [--database DB] [--connections N]
//                  [--seconds S] [--seed-players N] [--rate ANSWERS_A_SECOND]
//                  [--server-threads N] [--server-log PATH] [--warm-up S]
//
// Without --rate each connection sends its next request as soon as the last is answered,
// which keeps both cores busy and so measures the most the server can take. With --rate the
// connections together send that many requests a second on a fixed schedule, and a request's
// time counts from when it was due, not from when a slow answer let it go, so that the
// percentiles are those of a board under that much load. Beside them go the same times "as
// sent": less the time a request waited on this program alone, whose threads share the
// server's cores and wake late when they are busy, which a board's real players, on their
// own machines, never add. With --warm-up the load first runs that many seconds uncounted:
// a fresh server's database connections each pay once for their first statements
// (PostgreSQL loads its catalogs per connection), which is not the board's steady latency.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board_seed.h"
#include "platform/common/data_folder.h"
#include "replay_variants.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LoadOptions {
    std::string server;
    std::string data_dir;
    std::string database;
    int connections = 16;
    double seconds = 10;
    int seed_players = 0;
    double rate = 0;
    int server_threads = 4;
    std::string server_log;  // where the server's request log goes; nowhere when empty
    double warm_up = 0;      // seconds sent but not counted, before the measured ones
};

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// A kept-alive connection that sends one request and reads its whole answer.
class Client {
  public:
    explicit Client(int port) : port_(port) { connect_now(); }
    ~Client() { ::close(socket_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The answer's status, 0 when the connection failed.
    int call(const std::string& method, const std::string& path, const std::string& headers,
             const std::string& body, std::string* answer_body = nullptr) {
        const std::string request = method + " " + path + " HTTP/1.1\r\nHost: load\r\n" + headers +
                                    "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                    body;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (send_all(request)) {
                const int status = read_answer(answer_body);
                if (status != 0) {
                    return status;
                }
            }
            ::close(socket_);
            connect_now();
        }
        return 0;
    }

  private:
    void connect_now() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pending_.clear();
    }
    bool send_all(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t got = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (got <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(got);
        }
        return true;
    }
    bool fill() {
        char buffer[65536];
        const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    int read_answer(std::string* answer_body) {
        std::size_t end;
        while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) {
                return 0;
            }
        }
        const int status = std::atoi(pending_.c_str() + 9);
        std::size_t length = 0;
        const std::size_t at = pending_.find("Content-Length: ");
        if (at != std::string::npos && at < end) {
            length = std::strtoul(pending_.c_str() + at + 16, nullptr, 10);
        }
        while (pending_.size() < end + 4 + length) {
            if (!fill()) {
                return 0;
            }
        }
        if (answer_body != nullptr) {
            *answer_body = pending_.substr(end + 4, length);
        }
        pending_.erase(0, end + 4 + length);
        return status;
    }
    int port_;
    int socket_ = -1;
    std::string pending_;
};

// What one kind of request came to.
struct Tally {
    std::vector<double> ms;          // from when the request was due
    std::vector<double> ms_as_sent;  // the same, less this program's own lateness in sending it
    int by_status[600] = {};
    void add(int status, double milliseconds, double milliseconds_as_sent) {
        ms.push_back(milliseconds);
        ms_as_sent.push_back(milliseconds_as_sent);
        ++by_status[std::clamp(status, 0, 599)];
    }
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the server on a free port; its pid and port.
pid_t start_server(const LoadOptions& options, int& port) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_ends[1], 2);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        const std::string threads = std::to_string(options.server_threads);
        execl(options.server.c_str(), options.server.c_str(), "--listen", "127.0.0.1:0",
              "--data-dir", options.data_dir.c_str(), "--database", options.database.c_str(),
              "--players-per-hour", "1000000", "--runs-per-minute", "1000000",
              "--connections-per-address", "1000", "--threads", threads.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string log;
    char buffer[4096];
    const std::string serving = "serving http://127.0.0.1:";
    while (log.find('\n', log.find(serving)) == std::string::npos || log.find(serving) == std::string::npos) {
        const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0) {
            std::fprintf(stderr, "noruporan-load: the server did not start:\n%s", log.c_str());
            return -1;
        }
        log.append(buffer, static_cast<std::size_t>(got));
    }
    port = std::atoi(log.c_str() + log.find(serving) + serving.size());
    // The request log goes on; drain it so that the server never blocks on its pipe, and keep
    // it when asked (its times are the server's own, to set beside the ones seen here).
    std::FILE* kept = options.server_log.empty() ? nullptr : std::fopen(options.server_log.c_str(), "w");
    if (!options.server_log.empty() && kept == nullptr) {
        std::fprintf(stderr, "noruporan-load: cannot write the server's log to %s: %s\n",
                     options.server_log.c_str(), std::strerror(errno));
    }
    if (kept != nullptr) {
        std::fwrite(log.data(), 1, log.size(), kept);
    }
    std::thread([descriptor = pipe_ends[0], kept] {
        char sink[65536];
        ssize_t got = 0;
        while ((got = read(descriptor, sink, sizeof sink)) > 0) {
            if (kept != nullptr) {
                std::fwrite(sink, 1, static_cast<std::size_t>(got), kept);
            }
        }
        close(descriptor);
        if (kept != nullptr) {
            std::fclose(kept);
        }
    }).detach();
    return pid;
}

double server_cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t close_paren = text.rfind(')');
    if (close_paren == std::string::npos) {
        return 0.0;
    }
    std::vector<std::string> fields;
    std::size_t at = close_paren + 2;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos) {
            break;
        }
        at = space + 1;
    }
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return fields.size() > 12 ? (std::stod(fields[11]) + std::stod(fields[12])) / ticks : 0.0;
}

bool parse_options(int argc, char** argv, LoadOptions& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--server") {
            options.server = value;
        } else if (name == "--data-dir") {
            options.data_dir = value;
        } else if (name == "--database") {
            options.database = value;
        } else if (name == "--connections") {
            options.connections = std::max(1, std::atoi(value.c_str()));
        } else if (name == "--seconds") {
            options.seconds = std::max(1.0, std::atof(value.c_str()));
        } else if (name == "--server-threads") {
            options.server_threads = std::clamp(std::atoi(value.c_str()), 1, 64);
        } else if (name == "--rate") {
            options.rate = std::max(0.0, std::atof(value.c_str()));
        } else if (name == "--warm-up") {
            options.warm_up = std::max(0.0, std::atof(value.c_str()));
        } else if (name == "--server-log") {
            options.server_log = value;
        } else if (name == "--seed-players") {
            options.seed_players = std::max(0, std::atoi(value.c_str()));
        } else {
            return false;
        }
    }
    return (argc % 2) == 1 && !options.server.empty() && !options.data_dir.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    LoadOptions options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: noruporan-load --server PATH --data-dir RUN_FOLDER [--database DB] "
                     "[--connections N] [--seconds S] [--seed-players N] [--rate ANSWERS_A_SECOND] [--server-threads N] "
                     "[--server-log PATH] [--warm-up S]\n");
        return 2;
    }
    if (options.database.empty()) {
        char folder[] = "/tmp/noruporan-load-XXXXXX";
        options.database = std::string("sqlite:") + mkdtemp(folder) + "/board.sqlite";
    }
    SetDataFolder(options.data_dir.c_str());
    auto stage = std::make_unique<VerifyStage>();
    if (!load_verify_stage(1, *stage)) {
        std::fprintf(stderr, "noruporan-load: no stage/stage1.csv in %s\n", options.data_dir.c_str());
        return 1;
    }
    const std::string shipped_text = read_bytes(std::string(NORUPORAN_REPLAYS) + "/stage1.replay");
    const std::vector<unsigned char> shipped(shipped_text.begin(), shipped_text.end());

    if (options.seed_players > 0) {
        const double started = cpu_seconds();
        std::string error;
        if (!seed_board(options.database, options.seed_players, shipped, error)) {
            std::fprintf(stderr, "noruporan-load: seeding failed: %s\n", error.c_str());
            return 1;
        }
        std::printf("seeded %d players with a run each on stage 1 (%.1f s of CPU here)\n",
                    options.seed_players, cpu_seconds() - started);
    }

    // Verification alone, on this process's CPU: the figure the server's checks cost.
    const int to_verify = 1000;
    std::vector<std::vector<unsigned char>> replays;
    for (int i = 0; i < to_verify; ++i) {
        replays.push_back(replay_variant(shipped, *stage, options.seed_players + 1 + i));
    }
    {
        auto verifier = std::make_unique<ReplayVerifier>();
        const double before = cpu_seconds();
        int reproduced = 0;
        for (const auto& bytes : replays) {
            reproduced += verify_replay_bytes(*verifier, bytes.data(), bytes.size(), stage.get(), 1)
                              .verdict == ReplayVerdict::Reproduces;
        }
        const double spent = cpu_seconds() - before;
        std::printf("verification: %d of %d replays of stage 1's shipped run reproduce, %.0f "
                    "replays per CPU-second\n",
                    reproduced, to_verify, to_verify / spent);
    }
    // More runs to send than the load can use at the goal's rate and then some: each valid
    // replay is sent once.
    const int more = std::max(to_verify, static_cast<int>((options.warm_up + options.seconds) * 1000));
    for (int i = to_verify; i < more; ++i) {
        replays.push_back(replay_variant(shipped, *stage, options.seed_players + 1 + i));
    }

    int port = 0;
    const pid_t server = start_server(options, port);
    if (server < 0) {
        return 1;
    }
    std::vector<std::string> tokens;
    {
        Client client(port);
        for (int c = 0; c < options.connections; ++c) {
            std::string body;
            client.call("POST", "/api/v1/players", "",
                        "{\"name\":\"load" + std::to_string(c) + "-" + std::to_string(getpid() % 1000) +
                            "\"}",
                        &body);
            const std::size_t at = body.find("\"token\":\"");
            tokens.push_back(at == std::string::npos ? "" : body.substr(at + 9, 64));
        }
    }

    std::atomic<int> next_replay{0};
    std::mutex tallies_mutex;
    Tally valid_runs, forged_runs, board_reads, rank_reads;
    const Clock::time_point begun = Clock::now();
    const Clock::time_point started = begun + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(options.warm_up));
    const Clock::time_point until = started + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(options.seconds));
    std::vector<std::thread> workers;
    for (int c = 0; c < options.connections; ++c) {
        workers.emplace_back([&, c] {
            Client client(port);
            Tally my_valid, my_forged, my_board, my_rank;
            const std::string auth = "Authorization: Bearer " + tokens[static_cast<std::size_t>(c)] + "\r\n";
            // Each connection's share of the rate, the connections' schedules staggered.
            const double interval = options.rate > 0 ? options.connections / options.rate : 0.0;
            Clock::time_point last_answered = begun;
            for (int n = 0; Clock::now() < until; ++n) {
                Clock::time_point due = Clock::now();
                Clock::time_point left = due;
                if (interval > 0) {
                    due = begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                         interval * (n + static_cast<double>(c) / options.connections)));
                    if (due >= until) {
                        break;
                    }
                    std::this_thread::sleep_until(due);
                    // The load shares the server's cores, and its threads wake late when they
                    // are busy: a request held back by the connection's last answer counts
                    // from when it was due, one held back only by this program from when it
                    // left.
                    left = last_answered > due ? due : Clock::now();
                }
                int status = 0;
                Tally* tally = nullptr;
                // Each connection at its own place in the mix, so that at any moment the kinds are
                // mixed, as from independent players, not all sixteen reading the board at once.
                switch ((n + c) % 10) {
                    case 0: case 1: case 2: case 3: case 4: {
                        const int index = next_replay++;
                        if (index >= static_cast<int>(replays.size())) {
                            continue;
                        }
                        const auto& bytes = replays[static_cast<std::size_t>(index)];
                        status = client.call("POST", "/api/v1/runs", auth,
                                             std::string(bytes.begin(), bytes.end()));
                        tally = &my_valid;
                        break;
                    }
                    case 5: case 6: {
                        std::string forged = shipped_text;
                        forged[48] ^= 1;  // a moved start, left with a bad checksum or not
                        status = client.call("POST", "/api/v1/runs", auth, forged);
                        tally = &my_forged;
                        break;
                    }
                    case 7: case 8:
                        status = client.call("GET", "/api/v1/boards/1?offset=0&limit=20", "", "");
                        tally = &my_board;
                        break;
                    default:
                    {
                        // A seeded player anywhere on the board, or one of the load's own.
                        const long player =
                            options.seed_players > 0
                                ? (static_cast<long>(n) * 7919 + c) % options.seed_players + 1
                                : c + 1;
                        status = client.call("GET", "/api/v1/boards/1/around/" +
                                                        std::to_string(player) + "?n=5",
                                             "", "");
                    }
                        tally = &my_rank;
                        break;
                }
                last_answered = Clock::now();
                if (due >= started) {
                    tally->add(status, std::chrono::duration<double, std::milli>(last_answered - due).count(),
                               std::chrono::duration<double, std::milli>(last_answered - left).count());
                }
            }
            std::lock_guard<std::mutex> lock(tallies_mutex);
            for (auto [from, into] : {std::pair{&my_valid, &valid_runs}, {&my_forged, &forged_runs},
                                      {&my_board, &board_reads}, {&my_rank, &rank_reads}}) {
                into->ms.insert(into->ms.end(), from->ms.begin(), from->ms.end());
                into->ms_as_sent.insert(into->ms_as_sent.end(), from->ms_as_sent.begin(), from->ms_as_sent.end());
                for (int s = 0; s < 600; ++s) {
                    into->by_status[s] += from->by_status[s];
                }
            }
        });
    }
    std::this_thread::sleep_until(started);
    const double server_cpu_before = server_cpu_seconds(server);
    for (std::thread& worker : workers) {
        worker.join();
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const double server_cpu = server_cpu_seconds(server) - server_cpu_before;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    const bool postgres = options.database.compare(0, 7, "sqlite:") != 0;
    const std::size_t answers = valid_runs.ms.size() + forged_runs.ms.size() + board_reads.ms.size() + rank_reads.ms.size();
    std::printf("store %s, %d connections, %.1f s%s:\n", postgres ? "PostgreSQL" : "SQLite",
                options.connections, elapsed,
                options.rate > 0 ? (", " + std::to_string(static_cast<int>(options.rate)) + " requests a second due").c_str() : "");
    std::printf("  accepted runs: %.0f a second (%d accepted, %d refused as forged)\n",
                valid_runs.by_status[201] / elapsed, valid_runs.by_status[201],
                forged_runs.by_status[422] + forged_runs.by_status[409]);
    std::printf("  answers: %.0f a second; server CPU %.2f s (%.2f ms per answer)\n",
                static_cast<double>(answers) / elapsed, server_cpu, 1000.0 * server_cpu / static_cast<double>(answers));
    const struct {
        const char* name;
        const Tally* tally;
    } kinds[] = {{"valid run", &valid_runs}, {"forged run", &forged_runs},
                 {"board page", &board_reads}, {"player's rank", &rank_reads}};
    for (const auto& kind : kinds) {
        int other = 0;
        for (int s = 0; s < 600; ++s) {
            other += (s != 200 && s != 201 && s != 422 && s != 409) ? kind.tally->by_status[s] : 0;
        }
        std::printf("  %-14s %7zu answers, p50 %6.2f ms, p99 %6.2f ms", kind.name,
                    kind.tally->ms.size(), percentile(kind.tally->ms, 0.5),
                    percentile(kind.tally->ms, 0.99));
        if (options.rate > 0) {
            std::printf("; as sent: p50 %6.2f ms, p99 %6.2f ms", percentile(kind.tally->ms_as_sent, 0.5),
                        percentile(kind.tally->ms_as_sent, 0.99));
        }
        std::printf("%s\n", other > 0 ? " (some unexpected statuses)" : "");
    }
    return 0;
}
