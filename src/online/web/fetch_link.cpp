#include "online/web/fetch_link.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "online/online_state.h"
#include "online/outbox_folder.h"
#include "online/player_file.h"
#include "platform/common/safe_write.h"

// clang-format off
EM_JS(void, js_fetch_call, (int call, const char* url, const char* method, const char* type,
                            const unsigned char* body, int body_size, const char* token,
                            int timeout_seconds), {
    Module.nrp.fetchCall(call, UTF8ToString(url), UTF8ToString(method), UTF8ToString(type),
                         body_size > 0 ? HEAPU8.slice(body, body + body_size) : null,
                         UTF8ToString(token), timeout_seconds);
});
// The player's files live in IndexedDB between visits: each one the link changes goes there.
EM_JS(void, js_keep_file, (const char* name), {
    Module.nrp.storeSaveFile(UTF8ToString(name));
});
// clang-format on

namespace {

// The board answers JSON of a few kilobytes; only a replay is larger.
constexpr std::size_t kLargestJson = 65536;

double now_seconds() {
    return emscripten_get_now() / 1000.0;
}

// A run the board will never take is kept for the player to look at; the change goes to
// IndexedDB with the player's other files.
void refuse_for_good(const std::string& name, const std::string& reason) {
    const RefusedRun moved = move_aside(name, reason);
    js_keep_file(moved.reason_path.c_str());
    js_keep_file(moved.path.c_str());
    js_keep_file(moved.outbox_path.c_str());
    std::fprintf(stderr, "noruporan: the board refused %s: %s\n", name.c_str(), reason.c_str());
}

}  // namespace

FetchLink::FetchLink(const FetchLinkSetup& setup) : setup_(setup) {}

bool FetchLink::send(const OnlineRequest& request) {
    if (request.kind == OnlineRequest::Kind::OutboxChanged) {
        ++outbox_changes_;
        return true;
    }
    return requests_.push(request);
}

bool FetchLink::receive(OnlineAnswer& answer) {
    return answers_.pop(answer);
}

void FetchLink::answer(const OnlineAnswer& answer) {
    // The game has not looked for a while when the queue is full: the oldest answer goes, a
    // newer one says more.
    answers_.push_dropping_oldest(answer);
}

int FetchLink::start(Purpose purpose, const HttpRequest& request, std::size_t largest,
                     int timeout_seconds) {
    for (int index = 0; index < kCalls; ++index) {
        Call& call = calls_[static_cast<std::size_t>(index)];
        if (call.purpose != Purpose::None) {
            continue;
        }
        call = Call{};
        call.purpose = purpose;
        call.largest = largest;
        const std::string url = setup_.server + request.path;
        const char* type = request.method != "POST"         ? ""
                           : request.path == "/api/v1/runs" ? "application/octet-stream"
                                                            : "application/json";
        js_fetch_call(index, url.c_str(), request.method.c_str(), type,
                      reinterpret_cast<const unsigned char*>(request.body.data()),
                      static_cast<int>(request.body.size()), request.bearer_token.c_str(),
                      timeout_seconds);
        return index;
    }
    return -1;
}

void FetchLink::probe() {
    probe_state_ = ProbeState::Waiting;
    if (start(Purpose::Probe, board_top_request(1), kLargestJson, setup_.fetch_timeout_seconds) <
        0) {
        probe_state_ = ProbeState::NoBoard;
    }
}

void FetchLink::start_request(const OnlineRequest& request) {
    const int timeout = setup_.fetch_timeout_seconds;
    int index = -1;
    switch (request.kind) {
        case OnlineRequest::Kind::Board:
            index =
                start(Purpose::BoardTop, board_top_request(request.stage), kLargestJson, timeout);
            break;
        case OnlineRequest::Kind::Ghost: {
            char path[64];
            ghost_cache_path(request.run, path, sizeof path);
            struct stat info;
            // A run on the board never changes: one fetched once is raced from the save folder.
            if (::stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
                OnlineAnswer reply;
                reply.kind = OnlineAnswer::Kind::Ghost;
                reply.stage = request.stage;
                reply.run = request.run;
                reply.ok = true;
                answer(reply);
                return;
            }
            index = start(Purpose::Ghost, run_replay_request(request.run), setup_.largest_replay,
                          timeout);
            break;
        }
        case OnlineRequest::Kind::Register:
            index = start(Purpose::Register, register_request(request.name), 4096, 15);
            break;
        case OnlineRequest::Kind::OutboxChanged:
            return;
    }
    if (index >= 0) {
        Call& call = calls_[static_cast<std::size_t>(index)];
        call.stage = request.stage;
        call.run = request.run;
    }
}

void FetchLink::pump() {
    // The requests wait for a free call; the game asks for little at a time.
    while (!requests_.empty()) {
        const bool free_call = std::any_of(calls_.begin(), calls_.end(), [](const Call& call) {
            return call.purpose == Purpose::None;
        });
        if (!free_call) {
            break;
        }
        OnlineRequest request;
        requests_.pop(request);
        start_request(request);
    }
    if (posting_) {
        return;
    }
    if (failures_ > 0) {
        // The server is away: the runs wait, longer each time, and a new run does not hurry
        // the next try; it goes with the others then.
        outbox_looked_ = outbox_changes_;
        if (now_seconds() < next_try_at_) {
            return;
        }
    } else if (outbox_looked_ == outbox_changes_) {
        return;
    }
    post_next();
}

void FetchLink::post_next() {
    round_changes_ = outbox_changes_;
    const std::vector<std::string> names = outbox_runs();
    for (const std::string& name : names) {
        // A run saved in the game's pass reaches IndexedDB before it is sent, so that a
        // reload meanwhile still has it to send.
        js_keep_file((std::string(kOutboxFolder) + "/" + name).c_str());
    }
    if (names.empty() || setup_.player.player == 0) {
        // Nothing to send, or no one to post as yet: the runs wait for a player.
        outbox_looked_ = round_changes_;
        return;
    }
    std::string bytes;
    if (!read_whole_file(std::string(kOutboxFolder) + "/" + names.front(), bytes)) {
        outbox_looked_ = round_changes_;
        return;
    }
    const int index = start(Purpose::Post, post_run_request(setup_.player.token, bytes),
                            kLargestJson, setup_.post_timeout_seconds);
    if (index < 0) {
        return;  // every call busy: the next pump tries again
    }
    calls_[static_cast<std::size_t>(index)].outbox_name = names.front();
    posting_ = true;
}

void FetchLink::posted(const Call& call, const HttpResult& result) {
    posting_ = false;
    const PostOutcome outcome = read_post_answer(result);
    if (outcome.kind == PostOutcome::Kind::TryAgain) {
        ++failures_;
        next_try_at_ = now_seconds() + retry_pause_seconds(failures_);
        outbox_looked_ = round_changes_;
        return;
    }
    failures_ = 0;
    const std::string path = std::string(kOutboxFolder) + "/" + call.outbox_name;
    if (outcome.kind == PostOutcome::Kind::Refused) {
        refuse_for_good(call.outbox_name, outcome.reason);
    } else {
        std::remove(path.c_str());
        js_keep_file(path.c_str());
        OnlineAnswer reply;
        reply.kind = OnlineAnswer::Kind::Posted;
        reply.stage = call.outbox_name[5] - '0';
        reply.run = outcome.run;
        reply.rank = outcome.rank;
        answer(reply);
    }
    // The rest of the outbox goes now, one run after the other.
    post_next();
}

bool FetchLink::settled() const {
    const bool calling = std::any_of(calls_.begin(), calls_.end(), [](const Call& call) {
        return call.purpose != Purpose::None;
    });
    return requests_.empty() && !calling && !posting_ &&
           (failures_ > 0 || outbox_looked_ == outbox_changes_);
}

unsigned char* FetchLink::answer_room(int call, int size) {
    if (call < 0 || call >= kCalls || size < 0) {
        return nullptr;
    }
    Call& slot = calls_[static_cast<std::size_t>(call)];
    if (slot.purpose == Purpose::None || static_cast<std::size_t>(size) > slot.largest) {
        return nullptr;
    }
    slot.body.assign(static_cast<std::size_t>(size), '\0');
    return reinterpret_cast<unsigned char*>(&slot.body[0]);
}

void FetchLink::answered(int call, int status) {
    if (call < 0 || call >= kCalls) {
        return;
    }
    Call taken = std::move(calls_[static_cast<std::size_t>(call)]);
    calls_[static_cast<std::size_t>(call)] = Call{};
    if (taken.purpose == Purpose::None) {
        return;
    }
    HttpResult result;
    // A body larger than any answer of the board was refused its room: no answer at all.
    if (status > 0 && taken.body.size() <= taken.largest) {
        result.status = status;
        result.body = std::move(taken.body);
    }
    take_answer(taken, result);
    pump();
}

void FetchLink::take_answer(Call& call, const HttpResult& result) {
    OnlineAnswer& reply = call.reply;
    switch (call.purpose) {
        case Purpose::None:
            return;
        case Purpose::Probe: {
            BoardLine line;
            probe_state_ =
                read_board_top_answer(result, line) ? ProbeState::Board : ProbeState::NoBoard;
            return;
        }
        case Purpose::BoardTop: {
            reply.kind = OnlineAnswer::Kind::Board;
            reply.stage = call.stage;
            reply.ok = read_board_top_answer(result, reply.board);
            const long long player = setup_.player.player;
            if (reply.ok && player != 0) {
                const int index =
                    start(Purpose::BoardAround, board_around_request(call.stage, player),
                          kLargestJson, setup_.fetch_timeout_seconds);
                if (index >= 0) {
                    Call& around = calls_[static_cast<std::size_t>(index)];
                    around.stage = call.stage;
                    around.reply = reply;
                    return;
                }
                reply.ok = false;
            }
            reply.board.known = reply.ok;
            answer(reply);
            return;
        }
        case Purpose::BoardAround:
            reply.ok = read_board_around_answer(result, setup_.player.player, reply.board);
            reply.board.known = reply.ok;
            answer(reply);
            return;
        case Purpose::Ghost: {
            reply.kind = OnlineAnswer::Kind::Ghost;
            reply.stage = call.stage;
            reply.run = call.run;
            if (result.status == 200 && !result.body.empty()) {
                char path[64];
                ghost_cache_path(call.run, path, sizeof path);
                ensure_folder(kGhostFolder);
                // The game checks it with the replay reader and the stage hash before racing it.
                reply.ok = write_whole_file(path, result.body);
                if (reply.ok) {
                    js_keep_file(path);
                }
            }
            answer(reply);
            return;
        }
        case Purpose::Register: {
            reply.kind = OnlineAnswer::Kind::Registered;
            Registration registration = read_register_answer(result);
            if (registration.refusal == NameRefusal::None) {
                const PlayerIdentity identity{registration.player, registration.name,
                                              registration.token, setup_.server};
                if (save_player_file(identity)) {
                    js_keep_file(kPlayerFile);
                    setup_.player = identity;
                    // Runs saved before there was a player wait in the outbox: their turn now.
                    ++outbox_changes_;
                } else {
                    registration.refusal = NameRefusal::Other;
                }
            }
            reply.refusal = registration.refusal;
            reply.ok = registration.refusal == NameRefusal::None;
            reply.player = reply.ok ? registration.player : 0;
            answer(reply);
            return;
        }
        case Purpose::Post:
            posted(call, result);
            return;
    }
}
