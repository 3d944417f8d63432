// The board over libcurl: a thread that fetches (board lines, other players' runs) and a
// thread that posts the outbox, behind the game's OnlineLink. The game's thread only queues
// and takes fixed-size records; nothing it calls waits for the network, and ending the link
// stops a transfer in progress at once.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "online/board_protocol.h"
#include "online/fixed_queue.h"
#include "online/online_messages.h"

// One call to the board; status 0 when no answer came. Blocking: for the link's threads and
// for start-up before the first pass. `stop`, when given, ends the transfer once set.
HttpResult perform_http(const std::string& server, const HttpRequest& request, long timeout_seconds,
                        std::size_t largest_answer, const std::atomic<bool>* stop = nullptr);

// Registers name on the board at server and keeps the player in the save folder; `stop`,
// when given, cuts the call short.
Registration register_player(const std::string& server, const std::string& name,
                             const std::atomic<bool>* stop = nullptr);

struct CurlLinkSetup {
    std::string server;              // normalized_server_url
    PlayerIdentity player;           // player 0: the board is read, nothing is posted
    std::size_t largest_replay = 0;  // the largest replay file a ghost may be
    int fetch_timeout_seconds = 10;
    int post_timeout_seconds = 30;
};

class CurlLink : public OnlineLink {
  public:
    explicit CurlLink(const CurlLinkSetup& setup);
    // Stops both threads; a transfer in progress is cut, a run not yet answered stays in
    // the outbox for the next start.
    ~CurlLink() override;
    CurlLink(const CurlLink&) = delete;
    CurlLink& operator=(const CurlLink&) = delete;

    bool send(const OnlineRequest& request) override;
    bool receive(OnlineAnswer& answer) override;

    // For the runner, between passes: waits until every request sent so far is answered
    // and the sender has looked at the outbox since it last changed (a post in progress
    // included), or the time is up. True when settled.
    bool wait_until_settled(int timeout_seconds);
    // Waits until the outbox holds no run, or the time is up; true when it is empty.
    bool wait_until_outbox_empty(int timeout_seconds);

  private:
    void fetch_loop();
    void send_loop();
    void answer(const OnlineAnswer& answer);
    void fetch_board(int stage);
    void fetch_ghost(int stage, long long run);
    void register_name(const char* name);
    PlayerIdentity current_player();
    // Posts the outbox's runs, oldest name first; false when the server could not be
    // reached (the rest wait for the next try).
    bool post_outbox();

    static constexpr std::size_t kQueueSize = 32;

    CurlLinkSetup setup_;
    PlayerIdentity player_;  // under lock_: the name screen may register while posting waits
    std::atomic<bool> stopping_{false};
    std::mutex lock_;
    std::condition_variable changed_;
    FixedQueue<OnlineRequest, kQueueSize> requests_;
    bool fetching_ = false;
    FixedQueue<OnlineAnswer, kQueueSize> answers_;
    long long outbox_changes_ = 0;  // sent by the game
    long long outbox_looked_ = 0;   // the changes the sender has looked at
    bool posting_ = false;
    std::thread fetcher_;
    std::thread sender_;
};
