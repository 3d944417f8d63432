/*
 * Carries the game's requests to the board on two threads, so send and receive do not wait for the
 * network. The fetcher takes board, ghost and register requests from a queue; the sender posts the
 * files of the outbox folder and removes those delivered. Answers of both go into a second queue
 * that receive empties. lock_ guards the queues, the player, the busy flags and the outbox
 * counters, and is released during network and file work. changed_ wakes the threads and the
 * waiting methods alike. The destructor stops and joins both threads.
 */
#include "online/curl/curl_link.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

#include "online/online_state.h"
#include "online/outbox_folder.h"
#include "online/player_file.h"
#include "platform/common/safe_write.h"

namespace {

// A run waiting in the outbox is looked for again this often, for one that the game's
// writer thread finished after the game said the outbox changed.
constexpr auto kOutboxLookAgain = std::chrono::seconds(2);

// The global setup must come before other libcurl use. call_once also makes a second thread wait
// until the first has finished it; perform_http calls this too, since register_player works
// without a CurlLink.
void start_curl_once() {
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Points at locals of perform_http and owns nothing, which is enough because the transfer ends
// before that function returns.
struct Transfer {
    std::string* body;
    std::size_t largest;
    const std::atomic<bool>* stop;
};

// libcurl calls this for each piece of the body. A return value other than the piece's length ends
// the transfer with an error: with a limit of 4096 and 4000 bytes kept, a piece of 200 does so.
std::size_t keep_bytes(char* bytes, std::size_t size, std::size_t count, void* data) {
    Transfer& transfer = *static_cast<Transfer*>(data);
    const std::size_t length = size * count;
    if (transfer.body->size() + length > transfer.largest) {
        return 0;  // larger than any answer of the board: cut, and taken as no answer
    }
    transfer.body->append(bytes, length);
    return length;
}

// A value other than 0 makes libcurl give up the transfer. It is also called while no bytes move,
// so a silent server does not hold up a stop until the timeout.
int stop_when_asked(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const Transfer& transfer = *static_cast<Transfer*>(data);
    return transfer.stop != nullptr && transfer.stop->load() ? 1 : 0;
}

// A run the board will never take is kept for the player to look at, and named.
void refuse_for_good(const std::string& name, const std::string& reason) {
    move_aside(name, reason);
    std::fprintf(stderr, "noruporan: the board refused %s: %s\n", name.c_str(), reason.c_str());
}

}  // namespace

HttpResult perform_http(const std::string& server, const HttpRequest& request, long timeout_seconds,
                        std::size_t largest_answer, const std::atomic<bool>* stop) {
    start_curl_once();
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return result;
    }
    const std::string url = server + request.path;
    Transfer transfer{&result.body, largest_answer, stop};
    curl_slist* headers = nullptr;
    if (!request.bearer_token.empty()) {
        // The joined string lives only to the end of this statement; curl_slist_append makes its
        // own copy.
        headers =
            curl_slist_append(headers, ("Authorization: Bearer " + request.bearer_token).c_str());
    }
    if (request.method == "POST") {
        // Without a content type of its own, libcurl would label the body as form data.
        headers = curl_slist_append(headers, request.path == "/api/v1/runs"
                                                 ? "Content-Type: application/octet-stream"
                                                 : "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so request must outlive the transfer. The size is given
        // because replay bytes may contain zeros, where a length found by strlen would stop.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps libcurl from using signals for timeouts, which does not go together with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Connecting gets at most 5 seconds of the whole time: 15 gives 5, and 3 gives 3.
    // timeout_seconds should be above 0, as libcurl reads a total of 0 as no limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout_seconds < 5 ? timeout_seconds : 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_bytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // The progress function is called only when this is 0; without it the stop flag would go
    // unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stop_when_asked);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "noruporan");
    // CURLE_OK means that an answer came, not that it was a good one: a 404 or 503 gets here too,
    // and so does a 302, since redirects are not followed by default.
    if (curl_easy_perform(curl) == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        result.status = static_cast<int>(status);
    } else {
        // Drops what had arrived before the failure, so that status 0 goes with an empty body.
        result.body.clear();
    }
    // libcurl uses the list without copying it, so it is freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

Registration register_player(const std::string& server, const std::string& name,
                             const std::atomic<bool>* stop) {
    const HttpResult result = perform_http(server, register_request(name), 15, 4096, stop);
    Registration registration = read_register_answer(result);
    if (registration.refusal == NameRefusal::None) {
        PlayerIdentity identity{registration.player, registration.name, registration.token, server};
        // Success means that the player was made and the token saved. If saving fails the refusal
        // is Other, even though the server has made the player.
        if (!save_player_file(identity)) {
            registration.refusal = NameRefusal::Other;
            registration.message = std::string("the token could not be kept in ") + kPlayerFile;
        }
    }
    return registration;
}

CurlLink::CurlLink(const CurlLinkSetup& setup) : setup_(setup), player_(setup.player) {
    start_curl_once();
    // The threads start last, because their loops use the other members from the first step.
    fetcher_ = std::thread(&CurlLink::fetch_loop, this);
    sender_ = std::thread(&CurlLink::send_loop, this);
}

CurlLink::~CurlLink() {
    {
        // The flag is set under the lock so that a thread between testing its condition and going
        // to sleep cannot miss the wake-up. Requests still queued are dropped; runs still in the
        // outbox stay on disk.
        std::lock_guard<std::mutex> hold(lock_);
        stopping_.store(true);
    }
    changed_.notify_all();
    fetcher_.join();
    sender_.join();
}

bool CurlLink::send(const OnlineRequest& request) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Outbox changes are counted, not queued: several in a row can share one look at the
        // folder, and a full queue cannot turn them away.
        if (request.kind == OnlineRequest::Kind::OutboxChanged) {
            ++outbox_changes_;
        } else if (!requests_.push(request)) {
            return false;
        }
    }
    // notify_all, because threads and waiting methods with different conditions share changed_,
    // and a single wake-up could reach the wrong one.
    changed_.notify_all();
    return true;
}

bool CurlLink::receive(OnlineAnswer& answer) {
    std::lock_guard<std::mutex> hold(lock_);
    return answers_.pop(answer);
}

void CurlLink::answer(const OnlineAnswer& answer) {
    // Callers must not hold lock_, as the mutex is not recursive.
    std::lock_guard<std::mutex> hold(lock_);
    // The game has not looked for a while when the queue is full: the oldest answer goes, a
    // newer one says more.
    answers_.push_dropping_oldest(answer);
}

bool CurlLink::wait_until_settled(int timeout_seconds) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(timeout_seconds), [this] {
        // Settled does not mean delivered: send_loop marks the outbox as looked at after a failed
        // try as well.
        return requests_.empty() && !fetching_ && !posting_ && outbox_looked_ == outbox_changes_;
    });
}

bool CurlLink::wait_until_outbox_empty(int timeout_seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    for (;;) {
        if (outbox_runs().empty()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::unique_lock<std::mutex> hold(lock_);
        // There is no condition here, since any wake-up only leads to another look at the folder.
        // The 100 milliseconds bound the wait when no notice comes.
        changed_.wait_for(hold, std::chrono::milliseconds(100));
    }
}

void CurlLink::fetch_loop() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return stopping_.load() || !requests_.empty(); });
        // Stopping is tested first, so a full queue does not delay the end.
        if (stopping_.load()) {
            return;
        }
        OnlineRequest request;
        requests_.pop(request);
        // Set under the same hold of the lock as the pop, so wait_until_settled cannot see an
        // empty queue while this request is still open.
        fetching_ = true;
        hold.unlock();
        if (request.kind == OnlineRequest::Kind::Board) {
            fetch_board(request.stage);
        } else if (request.kind == OnlineRequest::Kind::Ghost) {
            fetch_ghost(request.stage, request.run);
        } else if (request.kind == OnlineRequest::Kind::Register) {
            register_name(request.name);
        }
        hold.lock();
        // Cleared after the reply was queued, so an answer is there to receive once the link has
        // settled.
        fetching_ = false;
        changed_.notify_all();
    }
}

PlayerIdentity CurlLink::current_player() {
    // Returns a copy taken under the lock, because register_name on the fetcher thread may replace
    // the player while the sender needs it.
    std::lock_guard<std::mutex> hold(lock_);
    return player_;
}

void CurlLink::register_name(const char* name) {
    OnlineAnswer reply;
    reply.kind = OnlineAnswer::Kind::Registered;
    const Registration registration = register_player(setup_.server, name, &stopping_);
    reply.refusal = registration.refusal;
    reply.ok = registration.refusal == NameRefusal::None;
    if (reply.ok) {
        reply.player = registration.player;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Replaced as a whole under the lock, so the sender never pairs one player's number
            // with another's token.
            player_ = PlayerIdentity{registration.player, registration.name, registration.token,
                                     setup_.server};
            // Runs saved before there was a player wait in the outbox: their turn now.
            ++outbox_changes_;
        }
        changed_.notify_all();
    }
    answer(reply);
}

void CurlLink::fetch_board(int stage) {
    OnlineAnswer reply;
    reply.kind = OnlineAnswer::Kind::Board;
    reply.stage = stage;
    const long timeout = setup_.fetch_timeout_seconds;
    const HttpResult top =
        perform_http(setup_.server, board_top_request(stage), timeout, 65536, &stopping_);
    reply.ok = read_board_top_answer(top, reply.board);
    const long long player = current_player().player;
    // Without a player only the world's record is asked for. With one, two requests run in turn,
    // so the wait can be twice the timeout.
    if (reply.ok && player != 0) {
        const HttpResult around = perform_http(setup_.server, board_around_request(stage, player),
                                               timeout, 65536, &stopping_);
        reply.ok = read_board_around_answer(around, player, reply.board);
    }
    // If the second request fails, the world fields are already filled; known tells the game
    // whether the whole line counts.
    reply.board.known = reply.ok;
    answer(reply);
}

void CurlLink::fetch_ghost(int stage, long long run) {
    OnlineAnswer reply;
    reply.kind = OnlineAnswer::Kind::Ghost;
    reply.stage = stage;
    reply.run = run;
    char path[64];
    ghost_cache_path(run, path, sizeof path);
    struct stat info;
    // A run on the board never changes: one fetched once is raced from the save folder.
    if (::stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        reply.ok = true;
    } else {
        const HttpResult result =
            perform_http(setup_.server, run_replay_request(run), setup_.fetch_timeout_seconds,
                         setup_.largest_replay, &stopping_);
        // Only a 200 with a body is stored. The cache test above looks at the kind and size of the
        // file, so a saved error page would pass as the run from then on.
        if (result.status == 200 && !result.body.empty()) {
            ensure_folder(kGhostFolder);
            // The game checks it with the replay reader and the stage hash before racing it.
            reply.ok = write_whole_file(path, result.body);
        }
    }
    answer(reply);
}

bool CurlLink::post_outbox() {
    // One copy serves the whole pass. A player registered meanwhile raises outbox_changes_, which
    // brings another pass.
    const PlayerIdentity player = current_player();
    for (const std::string& name : outbox_runs()) {
        if (stopping_.load()) {
            return true;
        }
        std::string bytes;
        const std::string path = std::string(kOutboxFolder) + "/" + name;
        if (!read_whole_file(path, bytes)) {
            continue;  // gone meanwhile, or unreadable: the next look tells
        }
        if (player.player == 0) {
            return true;  // no one to post as yet: the runs wait
        }
        const HttpResult result = perform_http(setup_.server, post_run_request(player.token, bytes),
                                               setup_.post_timeout_seconds, 65536, &stopping_);
        if (stopping_.load()) {
            return true;  // cut by the stop: it stays for the next start
        }
        const PostOutcome outcome = read_post_answer(result);
        // The first run without a usable answer ends the pass. False is returned only here and
        // makes send_loop pause; true can also mean that there was no player or that a stop came.
        if (outcome.kind == PostOutcome::Kind::TryAgain) {
            return false;
        }
        if (outcome.kind == PostOutcome::Kind::Refused) {
            refuse_for_good(name, outcome.reason);
            // A refused run does not hold back those after it.
            continue;
        }
        // The file goes only after the board has the run. If the program ends before this, the run
        // is posted again and the board's 409 counts as delivered.
        std::remove(path.c_str());
        OnlineAnswer reply;
        reply.kind = OnlineAnswer::Kind::Posted;
        // Index 5 is the digit after "stage": "stage3-..." gives 3. This relies on outbox_runs
        // giving names in the form of outbox_file_name.
        reply.stage = name[5] - '0';
        reply.run = outcome.run;
        reply.rank = outcome.rank;
        answer(reply);
    }
    return true;
}

void CurlLink::send_loop() {
    int failures = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // Noted before the folder is read. If the count goes from 4 to 5 during the pass,
        // outbox_looked_ becomes 4, the two differ, and the change is not lost. The first pass
        // waits for nothing, so runs left from an earlier start go out at once.
        const long long changes = outbox_changes_;
        posting_ = true;
        hold.unlock();
        const bool reached = post_outbox();
        hold.lock();
        posting_ = false;
        outbox_looked_ = changes;
        changed_.notify_all();
        if (stopping_.load()) {
            return;
        }
        failures = reached ? 0 : failures + 1;
        if (failures > 0) {
            // The server is away: the runs wait, longer each time, and a new run does not
            // hurry the next try.
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::seconds(retry_pause_seconds(failures));
            // until is fixed before the loop, so new runs neither shorten nor extend the pause.
            // The loop ends when wait_until returns false at that time.
            while (changed_.wait_until(hold, until, [this] {
                return stopping_.load() || outbox_changes_ != outbox_looked_;
            })) {
                if (stopping_.load()) {
                    return;
                }
                // A run saved meanwhile goes with the others at the next try.
                outbox_looked_ = outbox_changes_;
                changed_.notify_all();
            }
        } else {
            // Compares with the count from before the pass, so a change made during it ends this
            // wait immediately.
            changed_.wait_for(hold, kOutboxLookAgain, [this, changes] {
                return stopping_.load() || outbox_changes_ != changes;
            });
        }
        if (stopping_.load()) {
            return;
        }
    }
}
