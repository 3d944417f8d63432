// The board's HTTP calls as plain descriptions, and what its answers mean to the game; no
// socket here, so that the transport (libcurl on the desktop) can be swapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/online_messages.h"

// One HTTP request, for a transport to send: method, the path under the server's address
// (with its query), the body, and the player's token when the call needs one.
struct HttpRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string bearer_token;  // empty: no Authorization header
};

// A transport's result: the status, 0 when no answer came (no connection, a timeout, a cut
// answer), and the body.
struct HttpResult {
    int status = 0;
    std::string body;
};

// The server's address as the settings keep it: "http://" or "https://", a host, maybe a
// port and a path, no spaces or control bytes, without the trailing slash. Empty when the
// text is not such an address.
std::string normalized_server_url(const std::string& text);

HttpRequest register_request(const std::string& name);
HttpRequest board_top_request(int stage);
HttpRequest board_around_request(int stage, long long player);
HttpRequest run_replay_request(long long run);
HttpRequest post_run_request(const std::string& token, const std::string& replay_bytes);

struct Registration {
    NameRefusal refusal = NameRefusal::Other;  // None when the player was made
    long long player = 0;
    std::string name;
    std::string token;
    std::string message;  // the server's words, or why the answer made no sense
};
Registration read_register_answer(const HttpResult& result);

// The board's first entry into line's world fields; false when the answer is not a board.
bool read_board_top_answer(const HttpResult& result, BoardLine& line);
// The player's rank and the run above it into line; a 404 (no run there yet) leaves rank 0.
// False when the answer is not one of the board's.
bool read_board_around_answer(const HttpResult& result, long long player, BoardLine& line);

// What became of one posted run.
struct PostOutcome {
    enum class Kind { Delivered, TryAgain, Refused };
    Kind kind = Kind::TryAgain;
    long long run = 0;
    int rank = 0;
    std::string reason;  // for Refused: the status and the server's message, one line
};
PostOutcome read_post_answer(const HttpResult& result);

// Seconds to wait before the next try after `failures` tries in a row that reached no
// server: 2, 4, 8 ... and at most five minutes.
int retry_pause_seconds(int failures);

// The outbox holds one file per run, named by the stage and the run's goal hash, so that
// the same run saved twice stays one file and is posted once.
// "stage<n>-<16 hex digits>.replay" into out; allocates nothing (it is made in the goal's pass).
void outbox_file_name(int stage, std::uint64_t goal_hash, char* out, std::size_t size);
// Whether name is one of those (a temporary of a write in progress is not).
bool is_outbox_file_name(const std::string& name);

// The player as the save folder keeps them: "player.token", readable only by its owner.
// A token is one board's: the file names the board it came from.
constexpr const char* kPlayerFile = "player.token";
struct PlayerIdentity {
    long long player = 0;  // 0: no player
    std::string name;
    std::string token;
    std::string server;  // normalized_server_url of the board that gave the token
};
std::string format_player_file(const PlayerIdentity& identity);
// The player of a file's text; player 0 when the text is not such a file.
PlayerIdentity parse_player_file(const std::string& text);
