/*
 * Answers the board's calls from plain request values. handle() matches the path and the method,
 * then passes the request to one private method, which checks its input, asks the store and builds
 * the answer; the first check that fails ends the call with an error status. A submitted run is
 * verified against the loaded stages before it reaches the store, and its time is taken from that
 * verification. Most answers are JSON built by json_answer(), while a replay goes out as raw bytes
 * and the page as HTML.
 */
#include "server/board_api.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "server/board_page.h"
#include "records/player_name.h"
#include "server/tokens.h"

using nlohmann::json;

namespace {

// Must equal the size of BoardStages::stages, which the loops here index with stage - 1. The
// "stages are 1 to 3" text in handle() has to follow it too.
constexpr int kStageCount = 3;
constexpr int kLongestBoardPage = 100;
constexpr int kDefaultBoardPage = 20;
constexpr int kMostAround = 50;
constexpr int kDefaultAround = 5;
constexpr std::size_t kLargestJsonBody = 4096;
constexpr const char* kApi = "/api/v1/";

ApiAnswer json_answer(int status, const json& body) {
    ApiAnswer answer;
    answer.status = status;
    // Replacement characters instead of an exception for any byte that is not UTF-8: names
    // are checked on the way in, but a reply must never fail.
    answer.body = body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    return answer;
}

// A whole decimal number from 0 to `largest`, digits only; false otherwise.
bool parse_count(const std::string& text, long long largest, long long& value) {
    // Eighteen digits at most, so the largest number, 999999999999999999, fits a long long and the
    // multiplication below cannot overflow. Leading zeros count as digits: "007" is read as 7.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    // value is already overwritten when this returns false, so callers must not use it then.
    return value <= largest;
}

// A query value from `first` to `largest`, or `fallback` when absent; an error text otherwise.
std::string query_count(const ApiRequest& request, const char* name, long long first,
                        long long largest, long long fallback, long long& value) {
    const auto found = request.query.find(name);
    if (found == request.query.end()) {
        value = fallback;
        return std::string();
    }
    // parse_count() checks the upper end and this line the lower one. For "limit", from 1 to 100,
    // "0" and "101" both give the error text, and so does an empty value.
    if (!parse_count(found->second, largest, value) || value < first) {
        return std::string(name) + " must be a whole number from " + std::to_string(first) +
               " to " + std::to_string(largest);
    }
    return std::string();
}

std::string utc_date(std::int64_t ms) {
    // The division drops the milliseconds: 1500 becomes 1970-01-01T00:00:01Z.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

json entry_json(const BoardEntry& entry) {
    return json{{"rank", entry.rank},
                {"player", entry.player_id},
                {"name", entry.name},
                {"time", format_tenths(entry.time_tenths)},
                {"time_tenths", entry.time_tenths},
                {"run", entry.run_id},
                {"date", utc_date(entry.submitted_ms)}};
}

json entries_json(const std::vector<BoardEntry>& entries) {
    json list = json::array();
    for (const BoardEntry& entry : entries) {
        list.push_back(entry_json(entry));
    }
    return list;
}

// The path's parts after /api/v1/, split at '/'.
std::vector<std::string> api_parts(const std::string& path) {
    std::vector<std::string> parts;
    // The caller must have checked that the path starts with kApi. The loop also runs when at
    // equals the path's size, so "/api/v1/" alone gives one empty part and parts[0] always exists.
    // A trailing slash adds an empty part: "boards/2/" gives three parts, which handle() matches
    // to no call.
    std::size_t at = std::string(kApi).size();
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        parts.push_back(path.substr(at, end - at));
        if (slash == std::string::npos) {
            break;
        }
        at = slash + 1;
    }
    return parts;
}

bool parse_stage(const std::string& text, int& stage) {
    long long value = 0;
    // parse_count() accepts 0, but stages start at 1.
    if (!parse_count(text, kStageCount, value) || value < 1) {
        return false;
    }
    stage = static_cast<int>(value);
    return true;
}

ApiAnswer wrong_method(const char* allow) {
    ApiAnswer answer = error_answer(405, std::string("this path takes only ") + allow);
    answer.allow = allow;
    return answer;
}

}  // namespace

ApiAnswer error_answer(int status, const std::string& message) {
    return json_answer(status, json{{"error", message}});
}

std::string format_tenths(int tenths) {
    char text[32];
    // 754 tenths gives 754 / 600 = 1 minute, 75 % 60 = 15 seconds and 4 tenths: "1:15.4".
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

bool load_board_stages(BoardStages& stages, std::string& missing) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // Loading stops at the first failure, which leaves the earlier stages filled and the later
        // ones untouched.
        if (!load_verify_stage(stage, stages.stages[stage - 1])) {
            missing = "stage/stage" + std::to_string(stage) + ".csv";
            return false;
        }
    }
    return true;
}

std::size_t largest_body(const std::string& method, const std::string& path) {
    // An exact match, so a POST to another path gets the small JSON cap.
    if (method == "POST" && path == "/api/v1/runs") {
        return max_replay_bytes();
    }
    return kLargestJsonBody;
}

// Keeps references to the store and the stages, so both must outlive this object. The second
// limiter argument is the period divided by the allowance: 3600 / 20 = 180 and 60 / 30 = 2 seconds
// with the default limits. std::max keeps a limit of 0 from dividing by zero.
BoardApi::BoardApi(Store& store, const BoardStages& stages, const BoardLimits& limits,
                   std::function<std::int64_t()> now_ms)
    : store_(store),
      stages_(stages),
      now_ms_(std::move(now_ms)),
      player_limiter_(limits.players_per_hour, 3600.0 / std::max(1e-9, limits.players_per_hour)),
      run_limiter_(limits.runs_per_minute, 60.0 / std::max(1e-9, limits.runs_per_minute)) {}

bool is_board_path(const std::string& path) {
    // Wider than kApi on purpose of routing: "/api/v2/x" also counts as the board's, so handle()
    // answers it with a JSON 404 and no site file is looked up. compare() takes a path shorter
    // than five characters as unequal.
    return path == "/" || path == "/healthz" || path.compare(0, 5, "/api/") == 0;
}

ApiAnswer BoardApi::handle(const ApiRequest& request) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    // HEAD takes the same way as GET and builds the whole answer; the HTTP library leaves the body
    // out when sending.
    const bool reads = method == "GET" || method == "HEAD";
    if (path == "/") {
        return reads ? page() : wrong_method("GET, HEAD");
    }
    if (path == "/healthz") {
        return reads ? json_answer(200, json{{"status", "ok"}}) : wrong_method("GET, HEAD");
    }
    if (path.compare(0, std::string(kApi).size(), kApi) != 0) {
        return error_answer(404, "there is nothing at this path");
    }
    const std::vector<std::string> parts = api_parts(path);
    // The number of parts is tested before any part after the first is indexed.
    if (parts.size() == 1 && parts[0] == "players") {
        return method == "POST" ? create_player(request) : wrong_method("POST");
    }
    if (parts.size() == 1 && parts[0] == "runs") {
        return method == "POST" ? submit_run(request) : wrong_method("POST");
    }
    if (parts.size() == 1 && parts[0] == "stages") {
        return reads ? stages() : wrong_method("GET, HEAD");
    }
    if (parts.size() == 3 && parts[0] == "runs" && parts[2] == "replay") {
        return reads ? replay(parts[1]) : wrong_method("GET, HEAD");
    }
    // The stage is checked before the method, so a POST to "boards/9" gets 404 and a POST to
    // "boards/2" gets 405.
    if (parts[0] == "boards" && (parts.size() == 2 || (parts.size() == 4 && parts[2] == "around"))) {
        int stage = 0;
        if (!parse_stage(parts[1], stage)) {
            return error_answer(404, "there is no stage \"" + parts[1] + "\" (stages are 1 to 3)");
        }
        if (!reads) {
            return wrong_method("GET, HEAD");
        }
        return parts.size() == 2 ? board(stage, request) : around(stage, parts[3], request);
    }
    return error_answer(404, "there is nothing at this path");
}

ApiAnswer BoardApi::create_player(const ApiRequest& request) {
    int retry_after = 0;
    // Comes before the body is parsed, so requests with a malformed body pass through the limiter
    // as well.
    if (!player_limiter_.take("address " + request.address, now_ms_(), retry_after)) {
        ApiAnswer answer = error_answer(429, "too many new players from this address; try later");
        answer.retry_after = retry_after;
        return answer;
    }
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which the
    // next check catches.
    const json body = json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return error_answer(400, "the body must be a JSON object such as {\"name\": \"...\"}");
    }
    const auto name = body.find("name");
    if (name == body.end() || !name->is_string()) {
        return error_answer(400, "the body needs a \"name\" string");
    }
    const std::string text = name->get<std::string>();
    const std::string problem = player_name_problem(text);
    if (!problem.empty()) {
        return error_answer(400, problem);
    }
    const std::string token = make_token();
    // The store is given the token's hash, while the answer below carries the token itself. An
    // empty result is reported as a name already taken.
    const std::optional<StoredPlayer> player = store_.create_player(text, token_hash(token), now_ms_());
    if (!player) {
        return error_answer(409, "the name is taken");
    }
    return json_answer(201, json{{"player", player->id}, {"name", player->name}, {"token", token}});
}

ApiAnswer BoardApi::submit_run(const ApiRequest& request) {
    const std::string bearer = "Bearer ";
    const std::string& authorization = request.authorization;
    // The comparison is case-sensitive and includes the space. An empty or shorter header simply
    // compares unequal, so the substr() below starts within the string.
    if (authorization.compare(0, bearer.size(), bearer) != 0) {
        return error_answer(401, "send the player's token as \"Authorization: Bearer TOKEN\"");
    }
    const std::string token = authorization.substr(bearer.size());
    std::optional<StoredPlayer> player;
    // A token of another length skips the database lookup and ends in the same 401 as an unknown
    // one.
    if (token.size() == 64) {
        player = store_.player_by_token_hash(token_hash(token));
    }
    if (!player) {
        return error_answer(401, "the token is not one of this board's");
    }
    int retry_after = 0;
    // Needs the player's id for its key, so it follows the token check. It comes before the
    // verification, so a refused request does not have its replay verified.
    if (!run_limiter_.take("player " + std::to_string(player->id), now_ms_(), retry_after)) {
        ApiAnswer answer = error_answer(429, "too many runs from this player; try later");
        answer.retry_after = retry_after;
        return answer;
    }

    auto verifier = std::make_unique<ReplayVerifier>();
    const ReplayVerification verification =
        verify_replay_bytes(*verifier, request.body.data(), request.body.size(),
                            stages_.stages, kStageCount);
    // Refers into the verifier, which must therefore stay alive until the run has been filled in
    // below.
    const ReplayHeader& header = verifier->replay.header;
    char why[256];
    describe_replay_verification(verification, header, why, sizeof why);
    // Kept apart from the 422 below so that a client can tell a replay made on a different stage
    // file from one refused for another reason.
    if (verification.verdict == ReplayVerdict::ForeignStage) {
        return error_answer(409, std::string("played on another stage file: ") + why);
    }
    if (verification.verdict != ReplayVerdict::Reproduces) {
        return error_answer(422, std::string("the replay is refused: ") + why);
    }

    NewRun run;
    run.player_id = player->id;
    run.stage = header.stage;
    // The inverse of format_tenths(): 1 minute, 15 seconds and 4 tenths give 600 + 150 + 4 = 754.
    run.time_tenths = verification.time.minutes * 600 + verification.time.seconds * 10 +
                      verification.time.tenths;
    run.passes = header.passes;
    run.stage_hash = header.stage_hash;
    run.rules_version = kRunRulesVersion;
    run.replay = request.body;
    run.replay_hash = sha256_hex(request.body.data(), request.body.size());
    run.submitted_ms = now_ms_();
    const RunPlacement placement = store_.add_run(run);
    if (placement.duplicate) {
        // A replay downloaded from the board and sent again is someone else's run.
        return error_answer(409, "this replay is already on the board");
    }
    // "time" is this run's own, while "best_time" comes from the placement, so the two can differ
    // when the run is no new best.
    return json_answer(201, json{{"run", placement.run_id},
                                 {"stage", run.stage},
                                 {"time", format_tenths(run.time_tenths)},
                                 {"time_tenths", run.time_tenths},
                                 {"rank", placement.rank},
                                 {"new_best", placement.new_best},
                                 {"best_time", format_tenths(placement.best_tenths)}});
}

ApiAnswer BoardApi::board(int stage, const ApiRequest& request) {
    long long offset = 0;
    long long limit = 0;
    // The cap of 100000000 keeps the later cast of offset to int in range.
    std::string problem = query_count(request, "offset", 0, 100000000, 0, offset);
    if (problem.empty()) {
        // Skipped when offset was wrong, so the first problem is the one reported.
        problem = query_count(request, "limit", 1, kLongestBoardPage, kDefaultBoardPage, limit);
    }
    if (!problem.empty()) {
        return error_answer(400, problem);
    }
    const std::vector<BoardEntry> entries =
        store_.board(stage, static_cast<int>(offset), static_cast<int>(limit));
    return json_answer(200, json{{"stage", stage},
                                 {"players", store_.board_size(stage)},
                                 {"offset", offset},
                                 {"entries", entries_json(entries)}});
}

ApiAnswer BoardApi::around(int stage, const std::string& player, const ApiRequest& request) {
    long long player_id = 0;
    // Eighteen nines is the largest number parse_count() can read. The player is part of the path,
    // so text that is no number gives 404, while a wrong "n" in the query gives 400.
    if (!parse_count(player, 999999999999999999LL, player_id) || player_id < 1) {
        return error_answer(404, "there is no player \"" + player + "\"");
    }
    long long n = 0;
    const std::string problem = query_count(request, "n", 1, kMostAround, kDefaultAround, n);
    if (!problem.empty()) {
        return error_answer(400, problem);
    }
    int rank = 0;
    const std::vector<BoardEntry> entries =
        store_.neighbours(stage, player_id, static_cast<int>(n), rank);
    // A rank still 0 after the call means that the player has no run on this stage.
    if (rank == 0) {
        return error_answer(404, "player " + player + " has no run on stage " +
                                     std::to_string(stage));
    }
    return json_answer(200, json{{"stage", stage},
                                 {"player", player_id},
                                 {"rank", rank},
                                 {"entries", entries_json(entries)}});
}

ApiAnswer BoardApi::replay(const std::string& run) {
    long long run_id = 0;
    std::optional<std::vector<unsigned char>> bytes;
    // A malformed number and an unknown run both leave bytes empty and share the 404 below.
    if (parse_count(run, 999999999999999999LL, run_id) && run_id >= 1) {
        bytes = store_.replay(run_id);
    }
    if (!bytes) {
        return error_answer(404, "there is no run \"" + run + "\"");
    }
    ApiAnswer answer;
    answer.content_type = "application/octet-stream";
    answer.body.assign(bytes->begin(), bytes->end());
    return answer;
}

ApiAnswer BoardApi::stages() {
    json list = json::array();
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // Sixteen hex digits and the terminator. The hash is sent as text because JavaScript
        // numbers hold integers exactly only up to 2^53.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016" PRIx64, stages_.stages[stage - 1].hash);
        list.push_back(json{{"stage", stage}, {"hash", hash}});
    }
    return json_answer(200, json{{"stages", list}});
}

ApiAnswer BoardApi::page() {
    std::vector<std::vector<BoardEntry>> boards;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        // Stage 1 goes to index 0, the order board_page_html() counts on. Each table shows at most
        // the first 20 entries.
        boards.push_back(store_.board(stage, 0, kDefaultBoardPage));
    }
    ApiAnswer answer;
    answer.content_type = "text/html; charset=utf-8";
    answer.body = board_page_html(boards, watch_links_);
    return answer;
}
