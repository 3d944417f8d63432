// What the game's thread and the network's threads hand each other: plain records of fixed
// size, so that a pass sends and takes them without allocating or waiting on the network.
#pragma once

#include <cstdint>

// A name on the board: up to 16 characters of UTF-8, four bytes at most each, and a zero.
constexpr int kBoardNameBytes = 68;
// The stages a board ranks.
constexpr int kBoardStages = 3;

// What the stage select knows of one stage's board: the world's best run and the player's
// place, each as soon as it is known.
struct BoardLine {
    bool known = false;     // an answer came for this stage
    int world_tenths = -1;  // the world's best time in tenths; -1 while the board is empty
    char world_name[kBoardNameBytes] = {};
    long long world_run = 0;  // its run, to fetch as a ghost; 0 for none
    int own_rank = 0;         // the player's place; 0 while the player has no run there
    long long above_run = 0;  // the run just above the player's; 0 for none
};

// Why the board did not take a name (None: it did). The numbers are the runner's trace's.
enum class NameRefusal : int { None = 0, Taken = 1, NotValid = 2, Unreachable = 3, Other = 4 };
constexpr int kNameRefusals = 5;

// A request of the game's thread.
struct OnlineRequest {
    enum class Kind { Board, Ghost, OutboxChanged, Register };
    Kind kind = Kind::Board;
    int stage = 0;
    long long run = 0;                // for Ghost: the run whose replay is wanted
    char name[kBoardNameBytes] = {};  // for Register: the name typed
};

// An answer for the game's thread.
struct OnlineAnswer {
    enum class Kind { Board, Ghost, Posted, Registered };
    Kind kind = Kind::Board;
    int stage = 0;
    bool ok = false;       // Board: the line below is the board's; Ghost: the file is cached
    BoardLine board;       // Board
    long long run = 0;     // Ghost: the run fetched; Posted: the run's id on the board
    int rank = 0;          // Posted: the player's place after the run
    long long player = 0;  // Registered: the new player's id
    NameRefusal refusal = NameRefusal::None;  // Registered: why not
};

// The small interface the game's thread speaks through; the desktop programs give it a
// libcurl transport with threads of its own. Neither call waits for the network.
class OnlineLink {
  public:
    virtual ~OnlineLink() = default;
    // Queues a request; false when the queue is full (the request is dropped).
    virtual bool send(const OnlineRequest& request) = 0;
    // Takes the oldest answer; false when none is waiting.
    virtual bool receive(OnlineAnswer& answer) = 0;
};
