// The board's calls, without the network: a request as plain values in, a status and a
// body out. The HTTP front (http_server.h) only carries them; the tests call this directly
// too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run/replay_verify.h"
#include "server/rate_limiter.h"
#include "server/store.h"

// The run step's rules as the board checks runs with: a change to how the game plays raises
// it, and `--reverify` takes off the runs that no longer reproduce.
constexpr int kRunRulesVersion = 1;

struct ApiRequest {
    std::string method;
    std::string path;                          // without the query
    std::map<std::string, std::string> query;  // decoded
    std::string authorization;                 // the Authorization header, or empty
    std::string address;                       // the client's address
    std::vector<unsigned char> body;
};

struct ApiAnswer {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    int retry_after = 0;          // seconds, with 429
    std::string allow;            // the methods a path takes, with 405
};

// How much the board lets one client do.
struct BoardLimits {
    double players_per_hour = 20;  // new players per address
    double runs_per_minute = 30;   // submissions per player
};

// The stages the board ranks: the stage files of its data folder, loaded once.
struct BoardStages {
    VerifyStage stages[3];
};

// Loads stage/stage1..3.csv from the data folder; false names the first that is missing.
bool load_board_stages(BoardStages& stages, std::string& missing);

// Whether a path is the board's own (its page, its health check, its API); with a site
// served, every other path is a file of the page.
bool is_board_path(const std::string& path);

// The largest body a call takes: any replay, or a little JSON.
std::size_t largest_body(const std::string& method, const std::string& path);

class BoardApi {
  public:
    // now_ms gives Unix time in milliseconds; tests pass their own clock.
    BoardApi(Store& store, const BoardStages& stages, const BoardLimits& limits,
             std::function<std::int64_t()> now_ms);

    ApiAnswer handle(const ApiRequest& request);
    // The browser page is served beside the board: the board page links each run to it.
    void set_watch_links(bool on) { watch_links_ = on; }

  private:
    ApiAnswer create_player(const ApiRequest& request);
    ApiAnswer submit_run(const ApiRequest& request);
    ApiAnswer board(int stage, const ApiRequest& request);
    ApiAnswer around(int stage, const std::string& player, const ApiRequest& request);
    ApiAnswer replay(const std::string& run);
    ApiAnswer stages();
    ApiAnswer page();

    Store& store_;
    const BoardStages& stages_;
    std::function<std::int64_t()> now_ms_;
    RateLimiter player_limiter_;
    RateLimiter run_limiter_;
    bool watch_links_ = false;
};

// "{"error": message}" with a status.
ApiAnswer error_answer(int status, const std::string& message);

// A clear time in tenths as the game shows it: "0:29.3".
std::string format_tenths(int tenths);
