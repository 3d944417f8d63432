// Where the board keeps its players and runs: one interface, an embedded SQLite file or a
// PostgreSQL database behind it. The server keeps no state of its own beyond the store, so
// several servers can share one PostgreSQL database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A store that cannot do what it was asked: the database is unreachable, full, damaged.
// Its text is for the server's log, never for a client.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StoredPlayer {
    std::int64_t id = 0;
    std::string name;
};

// A verified run to keep.
struct NewRun {
    std::int64_t player_id = 0;
    int stage = 0;
    int time_tenths = 0;  // the clear time in tenths of a second
    int passes = 0;
    std::uint64_t stage_hash = 0;
    int rules_version = 0;  // of the run step that verified it
    std::vector<unsigned char> replay;
    std::string replay_hash;        // SHA-256 of the replay: one file is one run, once
    std::int64_t submitted_ms = 0;  // Unix time in milliseconds
};

// Where a kept run puts its player.
struct RunPlacement {
    bool duplicate = false;  // the same replay is already stored; nothing was kept
    std::int64_t run_id = 0;
    int rank = 0;           // the player's rank on the stage after the run, from 1
    bool new_best = false;  // the run is now the player's best on the stage
    int best_tenths = 0;    // the player's best time on the stage after the run
};

// One line of a board: a player's best run on a stage.
struct BoardEntry {
    int rank = 0;
    std::int64_t player_id = 0;
    std::string name;
    int time_tenths = 0;
    std::int64_t run_id = 0;
    std::int64_t submitted_ms = 0;
};

// A stored run as --reverify reads it back.
struct StoredRun {
    std::int64_t id = 0;
    std::int64_t player_id = 0;
    int stage = 0;
    int time_tenths = 0;
    std::vector<unsigned char> replay;
};

// A stage file's hash as both stores keep it: 16 lower-case hexadecimal digits.
std::string stage_hash_text(std::uint64_t hash);

class Store {
  public:
    virtual ~Store() = default;

    // Adds a player; nothing when the name is taken.
    virtual std::optional<StoredPlayer> create_player(const std::string& name,
                                                      const std::string& token_hash,
                                                      std::int64_t created_ms) = 0;
    // The player whose token has this hash.
    virtual std::optional<StoredPlayer> player_by_token_hash(const std::string& token_hash) = 0;
    // Keeps a run and the player's best, in one commit; returns once it is durable. A replay
    // already stored (by anyone) is not kept again.
    virtual RunPlacement add_run(const NewRun& run) = 0;
    // Players' best runs on a stage, fastest first; equal times in the order they came.
    virtual std::vector<BoardEntry> board(int stage, int offset, int limit) = 0;
    // Up to n players' bests just above and just below the player's, with the player's own
    // in between, and the player's rank (0, and nothing, when they have no run there).
    virtual std::vector<BoardEntry> neighbours(int stage, std::int64_t player_id, int n,
                                               int& rank) = 0;
    // The player's rank on a stage, 0 when they have no run there.
    virtual int rank_of(int stage, std::int64_t player_id) = 0;
    // How many players have a run on the stage.
    virtual int board_size(int stage) = 0;
    // A run's replay file, when the run exists.
    virtual std::optional<std::vector<unsigned char>> replay(std::int64_t run_id) = 0;
    // Every run still on the board, in id order, for the re-check. Read in batches, the
    // store free between them, so that the visit may write (withdraw a run).
    void for_each_valid_run(const std::function<void(const StoredRun&)>& visit);
    // The next runs still on the board with ids above `after`, in id order, a batch of them;
    // none at the end.
    virtual std::vector<StoredRun> valid_runs_after(std::int64_t after) = 0;
    // Takes a run off the board (kept, marked) and gives each affected player their next
    // best valid run on that stage.
    virtual void withdraw_run(std::int64_t run_id, const std::string& why) = 0;
};

// Opens the store a --database value names: "sqlite:PATH" or "postgresql://..." (a libpq
// connection string, "postgresql:" alone meaning libpq's environment), with up to
// `connections` database connections where the store can use several. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& database, int connections = 4);
