// The board in the browser: the same requests and readers as the desktop's libcurl link,
// with the HTTP call made by the browser's fetch. The page has one thread, so nothing here
// waits: the game's pass only queues and takes fixed records, calls start between passes
// (pump), and each answer arrives from the browser's event loop, between passes too.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "online/board_protocol.h"
#include "online/fixed_queue.h"
#include "online/online_messages.h"

struct FetchLinkSetup {
    std::string server;              // normalized_server_url
    PlayerIdentity player;           // player 0: the board is read, nothing is posted
    std::size_t largest_replay = 0;  // the largest replay file a ghost may be
    int fetch_timeout_seconds = 10;
    int post_timeout_seconds = 30;
};

class FetchLink : public OnlineLink {
  public:
    explicit FetchLink(const FetchLinkSetup& setup);

    bool send(const OnlineRequest& request) override;
    bool receive(OnlineAnswer& answer) override;

    // Whether the address really is a board: one board read, whose answer must read as one.
    // Answered through probe_state.
    void probe();
    enum class ProbeState { Waiting, Board, NoBoard };
    ProbeState probe_state() const { return probe_state_; }

    // Between passes: starts the requests the game queued, and the outbox's next post when
    // it changed or a pause after a failed try is over.
    void pump();
    // Every request sent so far answered, and the outbox looked at since it last changed (a
    // post on its way included): what the scripted page waits for between passes, as the
    // runner does.
    bool settled() const;
    // The registered player's id; 0 while there is none.
    long long player() const { return setup_.player.player; }

    // The browser's answer to a call: room for its body (null when no answer of the board
    // is that large), then the status, 0 when no answer came.
    unsigned char* answer_room(int call, int size);
    void answered(int call, int status);

  private:
    enum class Purpose { None, Probe, BoardTop, BoardAround, Ghost, Register, Post };
    struct Call {
        Purpose purpose = Purpose::None;
        int stage = 0;
        long long run = 0;
        OnlineAnswer reply;       // a board line read in two calls keeps the first's half here
        std::string outbox_name;  // Post: the file it sends
        std::string body;
        std::size_t largest = 0;
    };

    int start(Purpose purpose, const HttpRequest& request, std::size_t largest,
              int timeout_seconds);
    void start_request(const OnlineRequest& request);
    void take_answer(Call& call, const HttpResult& result);
    void answer(const OnlineAnswer& answer);
    void post_next();
    void posted(const Call& call, const HttpResult& result);

    static constexpr std::size_t kQueueSize = 32;
    static constexpr int kCalls = 8;

    FetchLinkSetup setup_;
    ProbeState probe_state_ = ProbeState::Waiting;
    FixedQueue<OnlineRequest, kQueueSize> requests_;
    FixedQueue<OnlineAnswer, kQueueSize> answers_;
    std::array<Call, kCalls> calls_{};
    // Sent by the game, or a new player's; the outbox is looked at once at the start, for
    // the runs an earlier visit left unsent.
    long long outbox_changes_ = 1;
    long long outbox_looked_ = 0;  // the changes the sender has looked at
    long long round_changes_ = 0;  // the changes the post on its way looks at
    bool posting_ = false;
    int failures_ = 0;        // tries in a row that reached no server
    double next_try_at_ = 0;  // seconds on the page's clock
};
