// noruporan-server as a program, over loopback: a player and a run as a user makes them with
// curl, bodies refused before they are sent, limits with Retry-After, idle connections
// dropped, a stop that finishes the request under way, runs that survive SIGKILL, two
// servers on one PostgreSQL database, and the browser page's files served with --site.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/common/data_folder.h"
#include "replay_variants.h"
#include "scratch_folder.h"
#include "server/server_options.h"
#include "server/site_files.h"
#include "server_process.h"

using nlohmann::json;
using server_test::Connection;
using server_test::HttpAnswer;
using server_test::request;
using server_test::ServerProcess;

namespace {

namespace fs = std::filesystem;

// Returns a string because request bodies are strings in these tests. The string carries its own
// length, so zero bytes in the replay do not end it.
std::string shipped(const std::string& name) {
    std::ifstream in(std::string(REPLAY_FOLDER) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A whole header line with its line break, so it can be joined to other headers or placed straight
// into a request written by hand.
std::string bearer(const std::string& token) {
    return "Authorization: Bearer " + token + "\r\n";
}

// Makes a player over HTTP and returns the token. A refused creation is recorded as a failure but
// does not stop the test, and the error object then gives an empty token.
std::string new_player(int port, const std::string& name) {
    const HttpAnswer answer = request(port, "POST", "/api/v1/players", json{{"name", name}}.dump());
    EXPECT_EQ(answer.status, 201) << answer.body;
    return json::parse(answer.body, nullptr, false).value("token", "");
}

class Http : public ::testing::Test {
  protected:
    // The options shared by the servers of a test, with the test's own after them. The database
    // lies in the fixture's folder, so a second server started in the same test opens the same
    // board, which the tests with SIGKILL depend on.
    std::vector<std::string> arguments(std::vector<std::string> more = {}) {
        std::vector<std::string> all = {"--data-dir", RUN_FOLDER, "--database",
                                        "sqlite:" + folder.path() + "/board.sqlite"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    test_support::ScratchFolder folder{"http-test"};
};

TEST_F(Http, APlayerAndARunMadeAsAUserWouldShowOnTheBoardAndInTheLog) {
    ServerProcess server(arguments());
    // Port 0 means there is nothing to connect to, so the test ends here instead of failing at
    // each request.
    ASSERT_NE(server.port(), 0);
    const std::string token = new_player(server.port(), "Ann");
    HttpAnswer answer = request(server.port(), "POST", "/api/v1/runs", shipped("stage1.replay"),
                                bearer(token) + "Content-Type: application/octet-stream\r\n");
    ASSERT_EQ(answer.status, 201) << answer.body;
    EXPECT_EQ(answer.headers["content-type"], "application/json");
    EXPECT_EQ(json::parse(answer.body)["time"], "0:29.3");

    answer = request(server.port(), "GET", "/api/v1/boards/1?offset=0&limit=5");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(json::parse(answer.body)["entries"][0]["name"], "Ann");
    answer = request(server.port(), "GET", "/");
    EXPECT_EQ(answer.status, 200);
    EXPECT_NE(answer.body.find("<td>Ann</td><td class=\"time\">0:29.3</td>"), std::string::npos);
    // No page served: nothing to watch a run in.
    EXPECT_EQ(answer.body.find("?watch="), std::string::npos);
    // The query goes through the real URL parsing here: 500 is over the largest limit of 100, and
    // the error must be JSON over the network as well.
    answer = request(server.port(), "GET", "/api/v1/boards/1?limit=500");
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(json::parse(answer.body).contains("error"));

    // The server is stopped before its log is read, so the lines of the last requests and the
    // closing "stopped" are in it. SIGINT is an ordinary stop with exit code 0.
    EXPECT_EQ(server.stop(SIGINT), 0);
    const std::string log = server.log();
    // The log shows the path without its query: both requests for board 1 had one, and they differ
    // here only by status. The space after the status keeps a longer number from matching.
    for (const char* line :
         {"POST /api/v1/players 201 ", "POST /api/v1/runs 201 ", "GET /api/v1/boards/1 200 ",
          "GET / 200 ", "GET /api/v1/boards/1 400 "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

TEST_F(Http, ErrorsAreJsonWithTheRightStatusAndHeaders) {
    ServerProcess server(arguments());
    // Players is the only path here asked with a wrong method, which is why the Allow header below
    // can be compared with POST alone.
    const struct {
        const char* method;
        const char* path;
        std::string headers;
        int status;
    } cases[] = {
        {"GET", "/nothing", "", 404},
        {"GET", "/api/v1/players", "", 405},
        {"POST", "/api/v1/runs", "", 401},
        {"POST", "/api/v1/runs", "Authorization: Bearer nonsense\r\n", 401},
        {"POST", "/api/v1/players", "", 400},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = request(server.port(), c.method, c.path, "", c.headers);
        EXPECT_EQ(answer.status, c.status) << c.path;
        const json body = json::parse(answer.body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << answer.body;
        if (c.status == 405) {
            EXPECT_EQ(answer.headers.at("allow"), "POST");
        }
    }
    // A path with control bytes is logged escaped.
    request(server.port(), "GET", "/%1b%5b31m");
    server.stop(SIGTERM);
    // %1b is the escape byte and %5b is "[", together the start of a terminal colour sequence. The
    // log must hold the escape byte as the four characters \x1b, or a request could change the
    // terminal of whoever reads the log. The "[" is printable and stays.
    EXPECT_NE(server.log().find("GET /\\x1b[31m 404"), std::string::npos) << server.log();
}

TEST_F(Http, ABodyOverTheCapIsRefusedBeforeItIsSent) {
    ServerProcess server(arguments());
    const std::string token = new_player(server.port(), "Ann");
    {
        // Only the headers: the answer comes without a byte of the 10 MB announced.
        Connection connection(server.port());
        // The token is valid, so the refusal comes from the announced length and not from a
        // missing login.
        connection.send("POST /api/v1/runs HTTP/1.1\r\nHost: x\r\n" + bearer(token) +
                        "Content-Length: 10000000\r\n\r\n");
        // The server cannot be waiting for the body, because the test never sends it. An answer
        // within five seconds shows that the length alone was enough.
        const HttpAnswer answer = connection.read_answer(5000);
        EXPECT_EQ(answer.status, 413);
        EXPECT_NE(answer.body.find("bytes at most"), std::string::npos) << answer.body;
    }
    {
        // A player's name in a body far larger than any name.
        Connection connection(server.port());
        connection.send(
            "POST /api/v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n");
        EXPECT_EQ(connection.read_answer(5000).status, 413);
    }
    {
        // Chunks without a length: cut off (answered or closed) once they pass the cap,
        // a few chunks after it.
        Connection connection(server.port());
        connection.send("POST /api/v1/runs HTTP/1.1\r\nHost: x\r\n" + bearer(token) +
                        "Transfer-Encoding: chunked\r\n\r\n");
        // A chunk announces its size in hexadecimal, and 10000 there is these 65536 bytes. The two
        // must be changed together.
        const std::string chunk(65536, 'x');
        bool cut_off = false;
        // At most eight chunks, 524288 bytes, are sent. A server that went on reading past its cap
        // would take them all, and the loop would end with cut_off still false.
        for (int i = 0; i < 8 && !cut_off; ++i) {
            connection.send("10000\r\n" + chunk + "\r\n");
            const HttpAnswer answer = connection.read_answer(300);
            EXPECT_TRUE(answer.status == 0 || answer.status == 413) << answer.status;
            // A close without an answer counts as well. When a server closes while data is still
            // arriving, the connection may be reset and the 413 lost on the way. Status 0 alone
            // means no answer yet, so the next chunk is sent.
            cut_off = answer.status == 413 || connection.closed_within(10);
        }
        EXPECT_TRUE(cut_off);
    }
    // Refusing the three bodies must leave the server answering others.
    EXPECT_EQ(request(server.port(), "GET", "/healthz").status, 200);
}

TEST_F(Http, TooManyRunsAreAnsweredWithRetryAfter) {
    // With one run a minute, the second submission is refused whatever it holds. It is another
    // stage's replay, so it cannot be refused as a duplicate instead.
    ServerProcess server(arguments({"--runs-per-minute", "1"}));
    const std::string token = new_player(server.port(), "Ann");
    EXPECT_EQ(
        request(server.port(), "POST", "/api/v1/runs", shipped("stage1.replay"), bearer(token))
            .status,
        201);
    HttpAnswer answer =
        request(server.port(), "POST", "/api/v1/runs", shipped("stage2.replay"), bearer(token));
    EXPECT_EQ(answer.status, 429);
    // A missing header reads as an empty text, which atoi turns into 0, so the lower bound also
    // checks that the header is there. Real time passes between the two runs, so the wait is given
    // as a range and not as an exact number.
    EXPECT_GE(std::atoi(answer.headers["retry-after"].c_str()), 1) << answer.headers["retry-after"];
    EXPECT_LE(std::atoi(answer.headers["retry-after"].c_str()), 60);
}

TEST_F(Http, BehindAProxyEachClientsAddressHasItsOwnPlayerAllowance) {
    // One player an hour for each address, so a second creation counted under the same address is
    // refused at once.
    ServerProcess server(arguments({"--behind-proxy", "--players-per-hour", "1"}));
    const auto make = [&](const std::string& name, const std::string& real_ip) {
        // An empty address sends no X-Real-IP line at all, which is a different case from a line
        // whose value is not an address.
        return request(server.port(), "POST", "/api/v1/players", json{{"name", name}}.dump(),
                       real_ip.empty() ? "" : "X-Real-IP: " + real_ip + "\r\n")
            .status;
    };
    // Each name is new, so a refusal can only come from the allowance. a2 shares an address with
    // a1 and is refused, while b1 comes from another. c1's header cannot be read, so it is counted
    // under the connection's own address, and that leaves nothing for c2, which sends no header.
    EXPECT_EQ(make("a1", "198.51.100.1"), 201);
    EXPECT_EQ(make("a2", "198.51.100.1"), 429);
    EXPECT_EQ(make("b1", "198.51.100.2"), 201);
    EXPECT_EQ(make("c1", "not an address"), 201);  // the loopback peer's own allowance
    EXPECT_EQ(make("c2", ""), 429);
}

TEST_F(Http, AnIdleOrStalledConnectionIsDropped) {
    // One second of idling is allowed and each close is awaited for up to five, which leaves room
    // for a slow machine.
    ServerProcess server(arguments({"--idle-seconds", "1"}));
    Connection idle(server.port());
    Connection stalled(server.port());
    // A request that stops in the middle of a header line. The connection has sent something, so a
    // limit that only covered silent connections would leave this one open.
    stalled.send("GET /healthz HTTP/1.1\r\nHo");
    EXPECT_TRUE(idle.closed_within(5000));
    EXPECT_TRUE(stalled.closed_within(5000));
    EXPECT_EQ(request(server.port(), "GET", "/healthz").status, 200);
}

// The blocked signals of a thread in /proc/PID/task/TID/status (or of this process).
unsigned long long blocked_signals(const std::string& status_path) {
    std::ifstream status(status_path);
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 only looks at the start of the line, so this asks whether the line
        // begins with "SigBlk:".
        if (line.rfind("SigBlk:", 0) == 0) {
            // Skips the seven characters of "SigBlk:"; strtoull passes over the tab that follows
            // and reads the mask in base 16.
            return std::strtoull(line.c_str() + 7, nullptr, 16);
        }
    }
    // Without a readable mask every bit is set. That is what a thread that ended between the
    // listing and the read gives, and it agrees with the check for the other threads.
    return ~0ULL;
}

// Every thread leaves SIGINT and SIGTERM to the main one, which waits for them and holds no
// other signal back: any other signal an operator sends does what it does to any program.
TEST_F(Http, EveryThreadLeavesTheStopSignalsToTheMainOneWhichHoldsNoOther) {
    ServerProcess server(arguments());
    // An answered request shows that the server is up and its threads have started before they are
    // listed.
    ASSERT_EQ(request(server.port(), "GET", "/healthz").status, 200);
    // Signal n is bit n - 1 of the mask. SIGINT is 2 and SIGTERM is 15, so the bits are 0x2 and
    // 0x4000, together 0x4002.
    const unsigned long long stop_signals = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
    // A child process keeps the signal mask of its parent through fork and exec. The test's own
    // mask is therefore what the server started with, and anything beyond it was blocked by the
    // server.
    const unsigned long long inherited = blocked_signals("/proc/self/status");
    const std::string main_task = std::to_string(server.pid());
    int threads = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + main_task + "/task")) {
        SCOPED_TRACE(task.path().string());
        const unsigned long long blocked = blocked_signals(task.path().string() + "/status");
        // On Linux the first thread of a process has the process number as its thread number,
        // which tells the main thread from the others.
        if (task.path().filename() == main_task) {
            // Waiting in sigwait, which lets the stop signals through for the wait: right
            // after its "serving" line, so on a busy machine it may be a moment away.
            unsigned long long waiting = blocked;
            // Looks again every 50 ms, up to 100 times, so at most about five seconds.
            for (int look = 0; look < 100 && waiting != inherited; ++look) {
                usleep(50 * 1000);
                waiting = blocked_signals(task.path().string() + "/status");
            }
            EXPECT_EQ(waiting, inherited);
        } else {
            // Only the two stop signals are compared. If another thread left one open, the kernel
            // could deliver it there and not to the main thread that waits for it.
            EXPECT_EQ(blocked & stop_signals, stop_signals);
            ++threads;
        }
    }
    // Without another thread the check above would never have run, and the test would pass for
    // nothing.
    EXPECT_GT(threads, 0);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST_F(Http, ATerminatedServerFinishesTheRequestUnderWay) {
    ServerProcess server(arguments());
    const std::string token = new_player(server.port(), "Ann");
    const std::string replay = shipped("stage2.replay");
    Connection connection(server.port());
    // The whole length is announced but only the first 100 bytes are sent, so the request is under
    // way and cannot be answered yet.
    connection.send("POST /api/v1/runs HTTP/1.1\r\nHost: x\r\n" + bearer(token) +
                    "Content-Length: " + std::to_string(replay.size()) + "\r\n\r\n" +
                    replay.substr(0, 100));
    usleep(300 * 1000);  // the server has the headers and the first bytes
    // The signal goes straight to the process because the test still has to send the rest of the
    // body. Collecting the exit code comes at the end.
    kill(server.pid(), SIGTERM);
    // Time for the server to act on SIGTERM before the body is complete. Without this pause the
    // request might finish first and the test would show nothing.
    usleep(300 * 1000);
    connection.send(replay.substr(100));
    const HttpAnswer answer = connection.read_answer(10000);
    // The answer is 201 and not an error: the run was verified and kept after the stop had been
    // asked for.
    EXPECT_EQ(answer.status, 201) << answer.body;
    EXPECT_EQ(server.stop(0), 0);
    EXPECT_NE(server.log().find("SIGTERM: finishing the requests under way"), std::string::npos);
}

// One polling thread: a run whose commit waits (here on a write lock another program holds)
// must not hold up the board reads that share the thread.
TEST_F(Http, ABoardReadIsAnsweredWhileARunsCommitWaits) {
    // With one polling thread, anything that blocks it blocks every connection, so the board read
    // below can only be answered if the commit waits elsewhere.
    ServerProcess server(arguments({"--threads", "1"}));
    const std::string token = new_player(server.port(), "Ann");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.path() + "/board.sqlite").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write, while other
    // connections may still read. Ann is made before it, since creating a player is a write too.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const std::string replay = shipped("stage1.replay");
    Connection submission(server.port());
    submission.send("POST /api/v1/runs HTTP/1.1\r\nHost: x\r\n" + bearer(token) +
                    "Content-Length: " + std::to_string(replay.size()) + "\r\n\r\n" + replay);
    // Long enough for the replay to be verified, well under the five seconds the server waits for
    // the lock.
    usleep(300 * 1000);  // verified, and waiting for the lock
    const HttpAnswer board = request(server.port(), "GET", "/api/v1/boards/1");
    EXPECT_EQ(board.status, 200) << board.body;
    // Still no players on the board, because the run is not committed yet. The default of -1 keeps
    // an answer without the field from looking like an empty board.
    EXPECT_EQ(json::parse(board.body, nullptr, false).value("players", -1), 0) << board.body;

    // Let go while the run still waits (the server waits five seconds for a lock): it is kept.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const HttpAnswer kept = submission.read_answer(10000);
    // The waiting run goes through once the lock is free. The client sees only a slower 201 and
    // has nothing to send again.
    EXPECT_EQ(kept.status, 201) << kept.body;
    EXPECT_EQ(json::parse(request(server.port(), "GET", "/api/v1/boards/1").body, nullptr, false)
                  .value("players", -1),
              1);
    EXPECT_EQ(server.stop(SIGTERM), 0);
}

TEST_F(Http, ARunAnswered201SurvivesSigkill) {
    std::set<int> stages_answered;
    {
        // The inner block ends the first server before the second one opens the same database
        // file.
        ServerProcess server(arguments());
        const std::string token = new_player(server.port(), "Ann");
        for (int stage = 1; stage <= 3; ++stage) {
            const HttpAnswer answer =
                request(server.port(), "POST", "/api/v1/runs",
                        shipped("stage" + std::to_string(stage) + ".replay"), bearer(token));
            if (answer.status == 201) {
                stages_answered.insert(stage);
            }
        }
        // SIGKILL cannot be caught, so no closing code runs and only what was already committed
        // can be found later. The exit code follows the shell's custom of 128 plus the signal
        // number, here 137.
        EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
    }
    // All three must have been answered 201, or the loop below would check fewer boards without
    // saying so.
    EXPECT_EQ(stages_answered.size(), 3u);
    ServerProcess again(arguments());
    for (int stage : stages_answered) {
        const HttpAnswer answer =
            request(again.port(), "GET", "/api/v1/boards/" + std::to_string(stage));
        EXPECT_EQ(json::parse(answer.body)["players"], 1) << stage;
    }
}

// Killed while four players stream runs at it: every run answered 201 is kept whole (its
// replay reads back byte for byte), and a run cut off by the kill is either kept whole or
// not at all (sent again it is taken, or refused as already on the board, never anything
// else), with the board in order either way.
TEST_F(Http, ASigkillAmidAStreamOfRunsLosesNoAnsweredRunAndHalvesNone) {
    // This process needs the game's data as well: it loads the stage itself to make variants of
    // the replay, separately from the server's --data-dir.
    ASSERT_TRUE(SetDataFolder(RUN_FOLDER));
    auto stage = std::make_unique<VerifyStage>();
    ASSERT_TRUE(load_verify_stage(1, *stage));
    const std::string base = shipped("stage1.replay");
    const std::vector<unsigned char> base_bytes(base.begin(), base.end());
    // Four players send up to 200 runs each as fast as they can, and later send some again. With
    // the limits this high, a 429 does not get among the answers.
    const std::vector<std::string> limits = {"--runs-per-minute", "100000", "--players-per-hour",
                                             "1000"};

    // One submission and what came of it. A status of 0 means the connection ended without an
    // answer, and run_id is filled in only after a 201.
    struct Sent {
        std::size_t player = 0;
        std::string replay;
        int status = 0;
        std::int64_t run_id = 0;
    };
    constexpr std::size_t kPlayers = 4;
    std::vector<std::string> tokens;
    // One list for each player, sized before the threads start. Each thread appends only to its
    // own list and the tokens are complete by then, so neither needs a lock.
    std::vector<std::vector<Sent>> sent(kPlayers);
    {
        ServerProcess server(arguments(limits));
        ASSERT_NE(server.port(), 0);
        for (std::size_t p = 0; p < kPlayers; ++p) {
            tokens.push_back(new_player(server.port(), "s" + std::to_string(p)));
        }
        std::atomic<int> answered{0};
        std::atomic<bool> killed{false};
        std::vector<std::thread> senders;
        for (std::size_t p = 0; p < kPlayers; ++p) {
            senders.emplace_back([&, p] {
                // Stops when the flag is set or after 200 runs, which is also how many variant
                // numbers belong to each player.
                for (int r = 0; !killed && r < 200; ++r) {
                    // Player p has the variant numbers from p * 200 to p * 200 + 199, so player 1
                    // starts at 200. The ranges do not overlap, so each submission is a different
                    // replay and none is refused as already on the board.
                    const std::vector<unsigned char> bytes =
                        replay_variant(base_bytes, *stage, static_cast<int>(p) * 200 + r);
                    Sent one{p, std::string(bytes.begin(), bytes.end())};
                    // The server may disappear at any point of this exchange, which is expected
                    // here and must not count as a failure of the test.
                    const HttpAnswer answer = server_test::request_unless_gone(
                        server.port(), "POST", "/api/v1/runs", one.replay, bearer(tokens[p]));
                    one.status = answer.status;
                    if (answer.status == 201) {
                        one.run_id = json::parse(answer.body)["run"].get<std::int64_t>();
                        ++answered;
                    }
                    // Recorded whether or not it was answered: the runs that were cut off are the
                    // ones to be sent again afterwards.
                    sent[p].push_back(one);
                }
            });
        }
        // Waits until 24 runs have been answered, looking every 100 ms for at most about 60
        // seconds.
        for (int waited = 0; answered < 24 && waited < 600; ++waited) {
            usleep(100 * 1000);
        }
        // The kill comes before the flag. Set the other way round, the senders could stop first
        // and the kill would fall on a server with nothing to do.
        EXPECT_EQ(server.stop(SIGKILL), 128 + SIGKILL);
        killed = true;
        // The lists are read only after every sender has ended. The threads also use variables of
        // this block, so they must be joined before it closes.
        for (std::thread& sender : senders) {
            sender.join();
        }
        EXPECT_GE(answered.load(), 24) << "the stream was under way when the server was killed";
    }

    ServerProcess again(arguments(limits));
    ASSERT_NE(again.port(), 0);
    int kept = 0;
    int cut_off = 0;
    for (const std::vector<Sent>& player_runs : sent) {
        for (const Sent& one : player_runs) {
            if (one.status == 201) {
                ++kept;
                // An answer of 201 promises that the run is kept, so each of them must be there
                // after the restart with exactly the bytes that were sent.
                const HttpAnswer replay = request(
                    again.port(), "GET", "/api/v1/runs/" + std::to_string(one.run_id) + "/replay");
                EXPECT_EQ(replay.status, 200) << one.run_id;
                EXPECT_TRUE(replay.body == one.replay)
                    << "run " << one.run_id << " reads back whole";
            } else {
                EXPECT_EQ(one.status, 0) << "nothing but 201 or no answer: " << one.status;
                ++cut_off;
                // The client cannot tell whether a run that was cut off had been committed. Sent
                // again with the same player's token, it gives 201 if nothing was kept and 409 if
                // the whole run was. A run kept in part would show as some other answer.
                const HttpAnswer resent = request(again.port(), "POST", "/api/v1/runs", one.replay,
                                                  bearer(tokens[one.player]));
                EXPECT_TRUE(resent.status == 201 || resent.status == 409)
                    << resent.status << " " << resent.body;
            }
        }
    }
    EXPECT_GE(kept, 24);
    const json board = json::parse(request(again.port(), "GET", "/api/v1/boards/1?limit=100").body);
    // The board has one entry for each player, their best, so it shows four however many runs were
    // kept.
    EXPECT_EQ(board["players"], static_cast<int>(kPlayers));
    int rank = 0;
    for (const json& entry : board["entries"]) {
        // Every variant has the same clear time as the base replay, so all the entries are tied.
        // The ranks must still run 1, 2, 3, 4 without a gap or a repeat.
        EXPECT_EQ(entry["rank"], ++rank);
        EXPECT_EQ(entry["time"], "0:29.3");
    }
    EXPECT_EQ(rank, static_cast<int>(kPlayers));
    std::cout << kept << " runs answered before the kill, " << cut_off << " cut off by it\n";
    SetDataFolder(nullptr);
}

// Two servers on one PostgreSQL database, submissions to both at once: every answered run
// is on the board once, each player's best in order. Runs where ./test starts a cluster.
TEST(HttpPostgres, TwoServersOnOneDatabaseKeepOneConsistentBoard) {
    // Skipped and not failed without a cluster, so the other tests here can be run on their own.
    if (std::getenv("NORUPORAN_TEST_POSTGRESQL") == nullptr) {
        GTEST_SKIP() << "no PostgreSQL cluster (./test runs this under pg_virtualenv)";
    }
    ASSERT_TRUE(SetDataFolder(RUN_FOLDER));
    auto stage = std::make_unique<VerifyStage>();
    ASSERT_TRUE(load_verify_stage(1, *stage));
    const std::string base = shipped("stage1.replay");
    const std::vector<unsigned char> base_bytes(base.begin(), base.end());

    // Both servers get the same options and so the same database. All eight players come from the
    // loopback address, so the hourly allowance for new players has to be raised.
    const std::vector<std::string> shared = {"--data-dir",  RUN_FOLDER,           "--database",
                                             "postgresql:", "--players-per-hour", "1000"};
    ServerProcess first(shared);
    ServerProcess second(shared);
    ASSERT_NE(first.port(), 0);
    ASSERT_NE(second.port(), 0);
    constexpr int kPlayers = 8;
    constexpr int kRunsEach = 4;
    std::vector<std::string> tokens;
    // Even players are made on the first server and odd ones on the second.
    for (int p = 0; p < kPlayers; ++p) {
        tokens.push_back(
            new_player(p % 2 == 0 ? first.port() : second.port(), "p" + std::to_string(p)));
    }
    std::atomic<int> accepted{0};
    std::vector<std::thread> senders;
    for (int p = 0; p < kPlayers; ++p) {
        senders.emplace_back([&, p] {
            for (int r = 0; r < kRunsEach; ++r) {
                // Eight players with four runs each use the variant numbers 0 to 31 once, so no
                // submission repeats another's replay.
                const std::vector<unsigned char> bytes =
                    replay_variant(base_bytes, *stage, p * kRunsEach + r);
                // Each player alternates between the servers: player 0 starts on the first and
                // player 1 on the second. Every token is therefore also used on the server that
                // did not issue it, which works only if it is looked up in the shared database.
                const int port = (p + r) % 2 == 0 ? first.port() : second.port();
                const HttpAnswer answer =
                    request(port, "POST", "/api/v1/runs", std::string(bytes.begin(), bytes.end()),
                            bearer(tokens[static_cast<std::size_t>(p)]));
                if (answer.status == 201) {
                    ++accepted;
                }
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    // All 32 must be accepted. A conflict between the two servers' transactions has to be settled
    // inside them and must not reach the client as an error.
    EXPECT_EQ(accepted.load(), kPlayers * kRunsEach);
    // Both servers are asked, since one that answered from its own memory could miss runs the
    // other had taken.
    for (ServerProcess* server : {&first, &second}) {
        const json board =
            json::parse(request(server->port(), "GET", "/api/v1/boards/1?limit=100").body);
        EXPECT_EQ(board["players"], kPlayers);
        std::set<std::string> names;
        int rank = 0;
        for (const json& entry : board["entries"]) {
            EXPECT_EQ(entry["rank"], ++rank);
            EXPECT_EQ(entry["time"], "0:29.3");
            // insert reports false for a name that is already in the set, so this fails if a
            // player is listed twice.
            EXPECT_TRUE(names.insert(entry["name"].get<std::string>()).second);
        }
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kPlayers));
    }
    SetDataFolder(nullptr);
}

// The page's folder for --site: a file of each kind the page has, and what must never be
// sent: a file beside the folder, links out of it and inside it, a hidden file, a kind the
// page has not, a file over the size bound and a pipe.
class Site : public Http {
  protected:
    // Each test gets its own copy of the folder. The two secret files lie outside site, one level
    // above it and in a folder beside it, where a path that climbs out or a followed link would
    // find them.
    void SetUp() override {
        const fs::path root = folder.path();
        const fs::path site = root / "site";
        fs::create_directories(site / "sub");
        fs::create_directories(site / "sound");
        fs::create_directories(root / "outside");
        write(root / "secret.txt", "not for the page");
        write(root / "outside" / "secret.txt", "not for the page either");
        write(site / "index.html", "<!doctype html><title>page</title>");
        write(site / "game.js", "var game = 1;");
        // The length is given because the literal starts with a zero byte and would otherwise give
        // an empty file.
        write(site / "game.wasm", std::string("\0asm\1\0\0\0", 8));
        write(site / "icon.png", "\x89PNG\r\n\x1a\n");
        write(site / "sound" / "title.ogg", "OggS");
        write(site / "sub" / "beep.wav", "RIFF");
        write(site / ".hidden.txt", "hidden");
        write(site / "notes.md", "# notes");
        fs::create_symlink(root / "secret.txt", site / "out.txt");
        // A relative target is resolved from the folder the link is in, so this one points at the
        // page beside it and stays inside the site.
        fs::create_symlink("index.html", site / "inner.html");
        fs::create_symlink(root / "outside", site / "away");
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so a server that simply opened it would hang.
        ASSERT_EQ(mkfifo((site / "pipe.txt").c_str(), 0600), 0);
        std::ofstream big(site / "big.data", std::ios::binary);
        // Writing one byte at the position of the bound makes the file exactly one byte too large.
        // The part before it is a hole, so it takes hardly any disk space.
        big.seekp(kLargestSiteFile);
        big.put('x');
    }
    static void write(const fs::path& path, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a server is started.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string site() const { return folder.path() + "/site"; }
};

TEST_F(Site, ThePagesFilesAreServedWithTheirTypesBesideTheBoard) {
    ServerProcess server(arguments({"--site", site()}));
    ASSERT_NE(server.port(), 0);
    const struct {
        const char* path;
        const char* type;
        std::string body;
    } cases[] = {
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        {"/game.js", "text/javascript; charset=utf-8", "var game = 1;"},
        {"/game.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/icon.png", "image/png", "\x89PNG\r\n\x1a\n"},
        {"/sound/title.ogg", "audio/ogg", "OggS"},
        {"/sub/beep.wav", "audio/wav", "RIFF"},
    };
    for (const auto& c : cases) {
        HttpAnswer answer = request(server.port(), "GET", c.path);
        EXPECT_EQ(answer.status, 200) << c.path;
        EXPECT_EQ(answer.headers["content-type"], c.type) << c.path;
        // Tells the browser to keep to the given type and not guess one from the content, so each
        // type in the table has to be right.
        EXPECT_EQ(answer.headers["x-content-type-options"], "nosniff") << c.path;
        EXPECT_TRUE(answer.body == c.body) << c.path;
    }
    // HEAD: the headers alone, with the file's length.
    HttpAnswer head = request(server.port(), "HEAD", "/index.html");
    EXPECT_EQ(head.status, 200);
    // The length of the index page: 15 for the doctype, 7 for the opening title tag, 4 for the
    // word and 8 for the closing tag. Changing the page in SetUp changes this number.
    EXPECT_EQ(head.headers["content-length"], "34");
    EXPECT_EQ(head.body, "");
    // Only read: anything else is refused with the methods that are taken.
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        HttpAnswer answer = request(server.port(), method, "/index.html", "x");
        EXPECT_EQ(answer.status, 405) << method;
        EXPECT_EQ(answer.headers["allow"], "GET, HEAD") << method;
    }
    // The board's own paths stay the board's, and its runs link to the page playing them.
    const std::string token = new_player(server.port(), "Ann");
    const HttpAnswer run =
        request(server.port(), "POST", "/api/v1/runs", shipped("stage1.replay"), bearer(token));
    ASSERT_EQ(run.status, 201) << run.body;
    // The run's number is taken from the answer because the link on the board has to carry the
    // same one.
    const std::string id = std::to_string(json::parse(run.body)["run"].get<long long>());
    HttpAnswer board = request(server.port(), "GET", "/");
    EXPECT_EQ(board.status, 200);
    EXPECT_NE(board.body.find("<a href=\"/index.html?watch=" + id + "\">watch</a>"),
              std::string::npos)
        << board.body;
    EXPECT_EQ(request(server.port(), "GET", "/healthz").status, 200);
    EXPECT_EQ(request(server.port(), "GET", "/api/v1/stages").status, 200);
    EXPECT_EQ(request(server.port(), "GET", "/api/v1/index.html").status, 404);
}

TEST_F(Site, NoSpellingOfAPathLeadsOutOfTheFolder) {
    ServerProcess server(arguments({"--site", site()}));
    ASSERT_NE(server.port(), 0);
    // %2e is a dot, %2f a slash and %5c a backslash. "/sub/%2e%2e/%2e%2e/secret.txt" therefore
    // means two steps up from sub, which is where the first secret file lies. The file that is too
    // large gives 403, and everything else looks the same as a file that does not exist.
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/../secret.txt", 404},
        {"/sub/../../secret.txt", 404},
        {"/%2e%2e/secret.txt", 404},
        {"/%2E%2E/secret.txt", 404},
        {"/sub/%2e%2e/%2e%2e/secret.txt", 404},
        {"/..%2fsecret.txt", 404},
        {"/sub%2f..%2f..%2fsecret.txt", 404},
        {"/%2fetc%2fpasswd", 404},
        {"//etc/passwd", 404},
        {"/etc/passwd", 404},
        {"/..\\secret.txt", 404},
        {"/%5c..%5csecret.txt", 404},
        {"/./index.html", 404},
        {"/out.txt", 404},          // a link out of the folder
        {"/away/secret.txt", 404},  // a folder link out of it
        {"/inner.html", 404},       // no link is followed, even one that stays inside
        {"/.hidden.txt", 404},
        {"/notes.md", 404},  // not a kind the page has
        {"/sub", 404},
        {"/sub/", 404},
        {"/pipe.txt", 404},  // answered at once, never waiting on the pipe
        {"/big.data", 403},
    };
    for (const auto& c : cases) {
        const HttpAnswer answer = request(server.port(), "GET", c.path);
        EXPECT_EQ(answer.status, c.status) << c.path;
        // Both secret files begin with these words, so one search covers them. It is made whatever
        // the status, since an error body could carry the text too.
        EXPECT_EQ(answer.body.find("not for the page"), std::string::npos) << c.path;
        const json body = json::parse(answer.body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << c.path << ": " << answer.body;
    }
    // The same folder is still served whole.
    EXPECT_EQ(request(server.port(), "GET", "/index.html").status, 200);
}

TEST_F(Site, WithoutASiteThereAreNoFilesAndAMissingFolderIsRefused) {
    {
        ServerProcess server(arguments());
        ASSERT_NE(server.port(), 0);
        EXPECT_EQ(request(server.port(), "GET", "/index.html").status, 404);
    }
    // Port 0 lets the system choose a free one, so the missing folder is the only thing wrong with
    // this command.
    std::string command = std::string(NORUPORAN_SERVER_PATH) + " --listen 127.0.0.1:0";
    for (const std::string& argument : arguments({"--site", folder.path() + "/no-such-site"})) {
        // Each argument is put in single quotes because the command goes through the shell.
        command += " '" + argument + "'";
    }
    const int status = std::system((command + " 2>" + folder.path() + "/refused.txt").c_str());
    // An ordinary exit with code 1, not a crash or a signal. std::system returns only when the
    // command has ended, so a server that started anyway would hold the test here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream log(folder.path() + "/refused.txt");
    const std::string text(std::istreambuf_iterator<char>(log), {});
    // The message must name the folder, so that an operator can see which path was wrong.
    EXPECT_NE(text.find("no-such-site"), std::string::npos) << text;
}

TEST(ServerCommandLine, EveryOptionFromTheTableAndNothingElse) {
    // A value may follow its option or be joined to it with "=". The listen address must be a
    // number with a port up to 65535, and a host name is refused. Numbers must be read to their
    // end, so 4x fails, and an option that takes no value may not be given one.
    const struct {
        std::vector<std::string> arguments;
        bool refused;
    } cases[] = {
        {{}, false},
        {{"--listen", "0.0.0.0:80"}, false},
        {{"--listen=[::1]:8090"}, false},
        {{"--listen", "localhost:8090"}, true},
        {{"--listen", "127.0.0.1"}, true},
        {{"--listen", "127.0.0.1:65536"}, true},
        {{"--listen", "127.0.0.1:-1"}, true},
        {{"--database", "postgresql://board@db/board"}, false},
        {{"--database"}, true},
        {{"--threads", "0"}, true},
        {{"--threads", "4x"}, true},
        {{"--runs-per-minute", "120"}, false},
        {{"--reverify", "--data-dir", "/srv"}, false},
        {{"--site", "build-web/site"}, false},
        {{"--site"}, true},
        {{"--help=yes"}, true},
        {{"--port", "8090"}, true},
        {{"stray"}, true},
    };
    for (const auto& c : cases) {
        // This only parses: nothing is listened on or opened, so the databases and folders named
        // in the table need not exist.
        const ServerCommandLine command = parse_server_command_line(c.arguments);
        EXPECT_EQ(command.action == ServerCommandLine::Action::Refuse, c.refused)
            << (c.arguments.empty() ? "" : c.arguments[0]) << ": " << command.error;
    }
    // No arguments is a valid command line. These defaults keep a server started without options
    // on loopback, with its board in a SQLite file.
    const ServerCommandLine defaults = parse_server_command_line({});
    EXPECT_EQ(defaults.listen_address, "127.0.0.1");
    EXPECT_EQ(defaults.listen_port, 8090);
    EXPECT_EQ(defaults.database, "sqlite:board.sqlite");
    // An IPv6 address has colons of its own, so the brackets show where it ends and the port
    // begins. They are not part of the address that comes out.
    const ServerCommandLine six = parse_server_command_line({"--listen=[::1]:9000"});
    EXPECT_EQ(six.listen_address, "::1");
    EXPECT_EQ(six.listen_port, 9000);
    const std::string help = server_help_text();
    // Each option has to appear in the help together with the name of its value, so renaming
    // either one means changing this list.
    for (const char* option :
         {"--listen ADDR:PORT", "--database DB", "--data-dir DIR", "--reverify",
          "--runs-per-minute N", "--idle-seconds N", "--site DIR"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
