/*
 * Builds the requests for the board and turns the transport's results into values the game can act
 * on, without sending anything itself. Answer bodies are parsed by object_of and their numbers
 * taken by read_count, so malformed JSON is met by checks instead of exceptions. The rest fixes
 * what is kept on disk: the address, the outbox names, the player file and the ghost path. No
 * function keeps state between calls, so the threads of a transport can use them at the same time.
 */
#include "online/board_protocol.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "online/online_state.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestUrl = 200;
constexpr int kLongestPause = 300;

// The body as a JSON object; a null value when it is none.
Json object_of(const std::string& body) {
    // The last argument turns exceptions off: broken text gives a discarded value. The null
    // returned for it has no fields, so callers may call contains on it without testing the kind
    // first.
    Json value = Json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        return Json();
    }
    return value;
}

std::string error_of(const Json& answer) {
    // contains has to come before the square brackets: on a const object, asking them for a
    // missing key is undefined.
    if (answer.is_object() && answer.contains("error") && answer["error"].is_string()) {
        return answer["error"].get<std::string>();
    }
    return std::string();
}

// A whole number field at least `least`; false when missing or of another kind.
bool read_count(const Json& object, const char* field, long long least, long long& value) {
    if (!object.contains(field) || !object[field].is_number_integer()) {
        return false;
    }
    // value is written before the range check, so after a false it may hold the number that was
    // too small. Callers use it only after a true.
    value = object[field].get<long long>();
    return value >= least;
}

// Keeps a message on one line of printable text, for a file that holds one line.
std::string one_line(const std::string& text) {
    std::string line;
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, count as below 0x20 and turn into spaces.
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    }
    return line;
}

}  // namespace

std::string normalized_server_url(const std::string& text) {
    std::string url = text;
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    if (url.size() > kLongestUrl) {
        return std::string();
    }
    std::size_t host = 0;
    if (url.rfind("http://", 0) == 0) {
        host = 7;
    } else if (url.rfind("https://", 0) == 0) {
        host = 8;
    } else {
        return std::string();
    }
    if (url.size() == host || url[host] == '/' || url[host] == ':') {
        return std::string();
    }
    for (const char c : url) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
            return std::string();
        }
    }
    return url;
}

HttpRequest register_request(const std::string& name) {
    // dump() with replacement so that a name of broken UTF-8 goes to the server, which says
    // what is wrong with it, instead of throwing here.
    const Json body = {{"name", name}};
    return HttpRequest{"POST", "/api/v1/players",
                       body.dump(-1, ' ', false, Json::error_handler_t::replace), ""};
}

// One entry is enough, as read_board_top_answer looks only at the first.
HttpRequest board_top_request(int stage) {
    return HttpRequest{"GET", "/api/v1/boards/" + std::to_string(stage) + "?offset=0&limit=1", "",
                       ""};
}

HttpRequest board_around_request(int stage, long long player) {
    return HttpRequest{
        "GET",
        "/api/v1/boards/" + std::to_string(stage) + "/around/" + std::to_string(player) + "?n=1",
        "", ""};
}

HttpRequest run_replay_request(long long run) {
    return HttpRequest{"GET", "/api/v1/runs/" + std::to_string(run) + "/replay", "", ""};
}

// perform_http compares the path with this one to choose the binary content type, so the two must
// change together.
HttpRequest post_run_request(const std::string& token, const std::string& replay_bytes) {
    return HttpRequest{"POST", "/api/v1/runs", replay_bytes, token};
}

Registration read_register_answer(const HttpResult& result) {
    Registration registration;
    if (result.status == 0) {
        registration.refusal = NameRefusal::Unreachable;
        return registration;
    }
    const Json answer = object_of(result.body);
    registration.message = error_of(answer);
    if (result.status == 409) {
        registration.refusal = NameRefusal::Taken;
        return registration;
    }
    if (result.status == 400) {
        registration.refusal = NameRefusal::NotValid;
        return registration;
    }
    // A busy or failing server is told to the game like no connection at all, though the server's
    // message, if any, is kept.
    if (result.status == 429 || result.status >= 500) {
        registration.refusal = NameRefusal::Unreachable;
        return registration;
    }
    // The least player number is 1 because 0 means no player in PlayerIdentity.
    long long player = 0;
    if (result.status != 201 || !read_count(answer, "player", 1, player) ||
        !answer.contains("token") || !answer["token"].is_string() || !answer.contains("name") ||
        !answer["name"].is_string()) {
        registration.refusal = NameRefusal::Other;
        if (registration.message.empty()) {
            registration.message =
                "the server's answer (" + std::to_string(result.status) + ") is not a new player";
        }
        return registration;
    }
    const std::string token = answer["token"].get<std::string>();
    // Only lowercase hex digits pass. parse_player_file makes the same test, so a token accepted
    // here is also accepted when the saved file is read back.
    if (token.empty() || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        registration.refusal = NameRefusal::Other;
        registration.message = "the server's token is not one a board gives";
        return registration;
    }
    registration.refusal = NameRefusal::None;
    registration.player = player;
    registration.name = answer["name"].get<std::string>();
    registration.token = token;
    return registration;
}

bool read_board_top_answer(const HttpResult& result, BoardLine& line) {
    if (result.status != 200) {
        return false;
    }
    const Json answer = object_of(result.body);
    if (!answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) {
        return false;
    }
    const Json& entries = answer["entries"];
    // A board without runs is a good answer. Its time is -1 because 0 is a time the check below
    // accepts.
    if (entries.empty()) {
        line.world_tenths = -1;
        line.world_name[0] = '\0';
        line.world_run = 0;
        return true;
    }
    const Json& first = entries[0];
    long long tenths = 0;
    long long run = 0;
    // The highest time accepted, 35999 tenths, is 59 minutes 59.9 seconds. Nothing is written to
    // line until all checks have passed, so a false leaves it as it was.
    if (!first.is_object() || !read_count(first, "time_tenths", 0, tenths) || tenths > 35999 ||
        !read_count(first, "run", 1, run) || !first.contains("name") ||
        !first["name"].is_string()) {
        return false;
    }
    const std::string name = first["name"].get<std::string>();
    // The name needs room for its closing zero byte. One that is too long fails the answer instead
    // of being cut, which could split a UTF-8 character.
    if (name.empty() || name.size() >= sizeof line.world_name) {
        return false;
    }
    line.world_tenths = static_cast<int>(tenths);
    line.world_run = run;
    std::snprintf(line.world_name, sizeof line.world_name, "%s", name.c_str());
    return true;
}

bool read_board_around_answer(const HttpResult& result, long long player, BoardLine& line) {
    if (result.status == 404) {
        line.own_rank = 0;
        line.above_run = 0;
        return true;
    }
    if (result.status != 200) {
        return false;
    }
    const Json answer = object_of(result.body);
    long long rank = 0;
    // The upper limit keeps the rank within a 32-bit int for the cast below.
    if (!answer.is_object() || !read_count(answer, "rank", 1, rank) || rank > 1000000000 ||
        !answer.contains("entries") || !answer["entries"].is_array()) {
        return false;
    }
    long long above = 0;
    // above ends as the last match, which is the nearest run when the entries come in rank order.
    // For a player ranked 3, entries ranked 1 and 2 leave the run of rank 2; for the leader it
    // stays 0. One malformed entry fails the whole answer.
    for (const Json& entry : answer["entries"]) {
        long long entry_rank = 0;
        long long entry_player = 0;
        long long run = 0;
        if (!entry.is_object() || !read_count(entry, "rank", 1, entry_rank) ||
            !read_count(entry, "player", 1, entry_player) || !read_count(entry, "run", 1, run)) {
            return false;
        }
        // The nearest faster run of someone else: equal times rank by arrival, so the entry
        // just above may share the player's time.
        if (entry_player != player && entry_rank < rank) {
            above = run;
        }
    }
    line.own_rank = static_cast<int>(rank);
    line.above_run = above;
    return true;
}

PostOutcome read_post_answer(const HttpResult& result) {
    PostOutcome outcome;
    const Json answer = object_of(result.body);
    // The status alone decides that the run was delivered. A body without a usable run and rank
    // leaves both 0, and does not cause a second post.
    if (result.status == 201) {
        long long run = 0;
        long long rank = 0;
        outcome.kind = PostOutcome::Kind::Delivered;
        if (read_count(answer, "run", 1, run) && read_count(answer, "rank", 1, rank) &&
            rank <= 1000000000) {
            outcome.run = run;
            outcome.rank = static_cast<int>(rank);
        }
        return outcome;
    }
    const std::string message = error_of(answer);
    // A run whose answer was lost on the way back comes again after a restart; the board
    // has it, which is all that was wanted.
    if (result.status == 409 && message.find("already on the board") != std::string::npos) {
        outcome.kind = PostOutcome::Kind::Delivered;
        return outcome;
    }
    // A 4xx is final, except 408 and 429, which may pass with time. So 413 without a message gives
    // "413 (no message)", while 302, 503 and even 200 mean another try.
    if (result.status >= 400 && result.status < 500 && result.status != 429 &&
        result.status != 408) {
        outcome.kind = PostOutcome::Kind::Refused;
        outcome.reason = one_line(std::to_string(result.status) + " " +
                                  (message.empty() ? std::string("(no message)") : message));
        return outcome;
    }
    // No answer, a busy or failing server, or one that answers what no board would (a
    // proxy's page): the run stays in the outbox for a later try.
    outcome.kind = PostOutcome::Kind::TryAgain;
    return outcome;
}

int retry_pause_seconds(int failures) {
    if (failures <= 0) {
        return 0;
    }
    int pause = 2;
    // 8 failures give 256 seconds, and 9 give 512, cut to 300. The loop stops once the limit is
    // reached, so a large count cannot overflow pause.
    for (int i = 1; i < failures && pause < kLongestPause; ++i) {
        pause *= 2;
    }
    return pause < kLongestPause ? pause : kLongestPause;
}

void outbox_file_name(int stage, std::uint64_t goal_hash, char* out, std::size_t size) {
    // Padding the hash to 16 digits gives every one-digit stage a name of 30 bytes, the length
    // is_outbox_file_name asks for; out needs 31 with the closing zero.
    std::snprintf(out, size, "stage%d-%016llx.replay", stage,
                  static_cast<unsigned long long>(goal_hash));
}

bool is_outbox_file_name(const std::string& name) {
    const std::string prefix = "stage";
    const std::string suffix = ".replay";
    // "stage" digit "-" 16 hex digits ".replay"
    if (name.size() != prefix.size() + 1 + 1 + 16 + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const char stage = name[prefix.size()];
    // The stage is a single character, which holds for at most 9 stages; post_outbox reads it back
    // from the same place.
    if (stage < '1' || stage > '0' + kBoardStages || name[prefix.size() + 1] != '-') {
        return false;
    }
    const std::string hash = name.substr(prefix.size() + 2, 16);
    return hash.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string format_player_file(const PlayerIdentity& identity) {
    // A list of pairs that each begin with a string becomes a JSON object, not an array.
    const Json file = {{"player", identity.player},
                       {"name", identity.name},
                       {"token", identity.token},
                       {"server", identity.server}};
    return file.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

PlayerIdentity parse_player_file(const std::string& text) {
    PlayerIdentity identity;
    const Json file = object_of(text);
    long long player = 0;
    // Any missing or mistyped field returns the untouched identity, so a caller never gets a
    // half-filled player.
    if (!read_count(file, "player", 1, player) || !file.contains("name") ||
        !file["name"].is_string() || !file.contains("token") || !file["token"].is_string() ||
        !file.contains("server") || !file["server"].is_string()) {
        return identity;
    }
    const std::string token = file["token"].get<std::string>();
    if (token.empty() || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return identity;
    }
    identity.player = player;
    identity.name = file["name"].get<std::string>();
    identity.token = token;
    identity.server = file["server"].get<std::string>();
    return identity;
}

void ghost_cache_path(long long run, char* out, int size) {
    // After the folder, a positive run number takes at most 30 bytes: "/run", 19 digits and
    // ".replay". snprintf cuts what does not fit in size.
    std::snprintf(out, static_cast<std::size_t>(size), "%s/run%lld.replay", kGhostFolder, run);
}
