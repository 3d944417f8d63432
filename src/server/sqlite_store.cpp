/*
 * Keeps players and runs in SQLite, with one writing connection guarded by mutex_ and, for a
 * database file, a few read-only connections lent out in turn. The runs table is the record; bests
 * and time_counts are derived from it and change in the same transaction as the run that affects
 * them, so a rank can be summed without walking the board. Reads borrow a connection through
 * lend_reader and hold it until the method returns. The static helpers take a connection instead
 * of locking, so they serve a writer in mid-transaction and a reader alike.
 */
#include "server/sqlite_store.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "server/sqlite_statement.h"

namespace {

// Run at each open, hence IF NOT EXISTS throughout. A NULL in withdrawn marks a run as valid. Runs
// are marked and not deleted, so a new id is above the earlier ones, and the tie-breaks on run_id
// rely on that to mean "came first". The UNIQUE on replay_hash is what add_run uses to detect a
// duplicate.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " token_hash TEXT NOT NULL UNIQUE,"
    " created_ms INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY,"
    " player_id INTEGER NOT NULL REFERENCES players(id),"
    " stage INTEGER NOT NULL,"
    " time_tenths INTEGER NOT NULL,"
    " passes INTEGER NOT NULL,"
    " stage_hash TEXT NOT NULL,"
    " rules_version INTEGER NOT NULL,"
    " replay BLOB NOT NULL,"
    " submitted_ms INTEGER NOT NULL,"
    " replay_hash TEXT NOT NULL UNIQUE,"
    " withdrawn TEXT)",
    "CREATE INDEX IF NOT EXISTS runs_by_player ON runs(stage, player_id, time_tenths, id)",
    // Each player's best valid run per stage: the board is this table in rank order.
    "CREATE TABLE IF NOT EXISTS bests ("
    " stage INTEGER NOT NULL,"
    " player_id INTEGER NOT NULL REFERENCES players(id),"
    " time_tenths INTEGER NOT NULL,"
    " run_id INTEGER NOT NULL REFERENCES runs(id),"
    " PRIMARY KEY (stage, player_id))",
    "CREATE INDEX IF NOT EXISTS bests_in_rank_order ON bests(stage, time_tenths, run_id)",
    // How many players' bests stand at each time: a rank is the sum below a time (at most
    // one row per tenth of a second) plus the earlier runs of the same time, never a count
    // of the whole board.
    "CREATE TABLE IF NOT EXISTS time_counts ("
    " stage INTEGER NOT NULL,"
    " time_tenths INTEGER NOT NULL,"
    " players INTEGER NOT NULL,"
    " PRIMARY KEY (stage, time_tenths))",
};

// read_entries takes these columns by position, so their order must change in both places. Callers
// append their own WHERE, ORDER BY and LIMIT.
const char* const kBoardColumns =
    "SELECT b.player_id, p.name, b.time_tenths, b.run_id, r.submitted_ms"
    " FROM bests b JOIN players p ON p.id = b.player_id JOIN runs r ON r.id = b.run_id";

using sqlite::Statement;
using sqlite::Transaction;

class SqliteStore : public Store {
  public:
    // The order matters: the busy timeout comes before the first statement that may meet a lock,
    // and the schema before the readers.
    explicit SqliteStore(const std::string& path) {
        // FULLMUTEX serialises single SQLite calls only; a whole transaction on the shared
        // connection still needs mutex_.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            // A failed open usually still leaves a handle, which holds the error text and must be
            // closed after that text is copied. Closing a null handle does nothing.
            sqlite3_close(db_);
            throw StoreError("cannot open the database " + path + ": " + why);
        }
        // Waits up to 5000 ms for a lock held by another connection or process before a statement
        // fails as busy.
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        // SQLite applies this per connection. The readers go without it because they write
        // nothing.
        exec("PRAGMA foreign_keys=ON");
        for (const char* statement : kSchema) {
            exec(statement);
        }
        // Readers of their own, so that board reads go on while a run's commit waits for
        // the disk (WAL lets them read the last commit). A database in memory is one
        // connection's alone: it reads on the writer.
        const bool in_memory = path == ":memory:" || path.empty();
        for (int i = 0; i < (in_memory ? 0 : kReaders); ++i) {
            auto reader = std::make_unique<Reader>();
            // A read-only connection can create neither the file nor the tables, so the writer
            // must have done both by now.
            if (sqlite3_open_v2(path.c_str(), &reader->db,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                                nullptr) != SQLITE_OK) {
                const std::string why = sqlite3_errmsg(reader->db);
                sqlite3_close(reader->db);
                throw StoreError("cannot open the database " + path + " to read: " + why);
            }
            sqlite3_busy_timeout(reader->db, 5000);
            readers_.push_back(std::move(reader));
        }
    }
    // The writer closes last: the last connection to leave a WAL database folds the log back into
    // the file, which a read-only one cannot do.
    ~SqliteStore() override {
        for (auto& reader : readers_) {
            sqlite3_close(reader->db);
        }
        sqlite3_close(db_);
    }

    // ON CONFLICT without a column covers both unique columns, so a taken name and a token hash
    // already in use each give no row and thus no player. The check and the insert are one
    // statement, so two requests for one name cannot both succeed.
    std::optional<StoredPlayer> create_player(const std::string& name,
                                              const std::string& token_hash,
                                              std::int64_t created_ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Statement insert(db_,
                         "INSERT INTO players (name, token_hash, created_ms) VALUES (?, ?, ?) "
                         "ON CONFLICT DO NOTHING RETURNING id");
        insert.bind(1, name).bind(2, token_hash).bind(3, created_ms);
        if (!insert.step()) {
            return std::nullopt;
        }
        return StoredPlayer{insert.integer(0), name};
    }

    std::optional<StoredPlayer> player_by_token_hash(const std::string& token_hash) override {
        ReaderLease reader = lend_reader();
        Statement select(reader.db, "SELECT id, name FROM players WHERE token_hash = ?");
        select.bind(1, token_hash);
        if (!select.step()) {
            return std::nullopt;
        }
        return StoredPlayer{select.integer(0), select.text(1)};
    }

    // Stores the run, moves the player's best if it was beaten, then reads the rank, all in one
    // transaction. An exception on the way rolls back the run together with its counts.
    RunPlacement add_run(const NewRun& run) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Transaction transaction(db_);
        RunPlacement placement;
        {
            Statement insert(db_,
                             "INSERT INTO runs (player_id, stage, time_tenths, passes, stage_hash,"
                             " rules_version, replay, submitted_ms, replay_hash)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                             " ON CONFLICT (replay_hash) DO NOTHING RETURNING id");
            insert.bind(1, run.player_id)
                .bind(2, run.stage)
                .bind(3, run.time_tenths)
                .bind(4, run.passes)
                .bind(5, stage_hash_text(run.stage_hash))
                .bind(6, run.rules_version)
                .bind(7, run.replay)
                .bind(8, run.submitted_ms)
                .bind(9, run.replay_hash);
            // No row back means the replay hash was already there. The placement then carries only
            // the duplicate flag; its run id and rank stay 0.
            if (!insert.step()) {
                placement.duplicate = true;
                transaction.commit();
                return placement;
            }
            // The block ends here so that the insert is finalized. After returning a row it still
            // counts as a write in progress, and SQLite refuses to COMMIT while one is pending.
            placement.run_id = insert.integer(0);
        }
        // Only a strictly faster run replaces a best: an equal time keeps the earlier.
        const Best old = best_of(db_, run.stage, run.player_id);
        if (!old.exists || run.time_tenths < old.time_tenths) {
            Statement best(db_,
                           "INSERT INTO bests (stage, player_id, time_tenths, run_id)"
                           " VALUES (?, ?, ?, ?) ON CONFLICT (stage, player_id) DO UPDATE"
                           " SET time_tenths = excluded.time_tenths, run_id = excluded.run_id");
            best.bind(1, run.stage)
                .bind(2, run.player_id)
                .bind(3, run.time_tenths)
                .bind(4, placement.run_id);
            best.step();
            // Moves the player from the old time to the new one. Going from 120 to 100 tenths adds
            // one at 100 and takes one from 120; a first run only adds. The old best had to be
            // read before the upsert overwrote it.
            count_time(run.stage, run.time_tenths, +1);
            if (old.exists) {
                count_time(run.stage, old.time_tenths, -1);
            }
            placement.new_best = true;
        }
        // Done even when the best did not change, so the caller gets the player's standing either
        // way. It runs on the writer before the commit and therefore sees the rows just changed.
        rank_in_transaction(db_, run.stage, run.player_id, placement.rank, placement.best_tenths);
        transaction.commit();
        return placement;
    }

    std::vector<BoardEntry> board(int stage, int offset, int limit) override {
        ReaderLease reader = lend_reader();
        std::vector<BoardEntry> entries;
        // Ranks come from the position alone: with an offset of 20 the first row is rank 21. The
        // sort by time and then run id must match the order that rank_in_transaction counts in.
        const int first_rank = offset + 1;
        // The joined string lives until the constructor returns, which is enough because SQLite
        // keeps its own copy of the text.
        Statement select(reader.db,
                         (std::string(kBoardColumns) +
                          " WHERE b.stage = ? ORDER BY b.time_tenths, b.run_id LIMIT ? OFFSET ?")
                             .c_str());
        select.bind(1, stage).bind(2, limit).bind(3, offset);
        read_entries(select, first_rank, +1, entries);
        return entries;
    }

    std::vector<BoardEntry> neighbours(int stage, std::int64_t player_id, int n,
                                       int& rank) override {
        ReaderLease reader = lend_reader();
        // One snapshot for the rank and both sides of it.
        ReadTransaction snapshot(reader.db);
        std::vector<BoardEntry> entries;
        int best_tenths = 0;
        rank_in_transaction(reader.db, stage, player_id, rank, best_tenths);
        if (rank == 0) {
            return entries;
        }
        const Best mine = best_of(reader.db, stage, player_id);
        // Found from the player's own place in the index, whatever the rank.
        Statement above(reader.db, (std::string(kBoardColumns) +
                                    " WHERE b.stage = ? AND (b.time_tenths, b.run_id) < (?, ?)"
                                    " ORDER BY b.time_tenths DESC, b.run_id DESC LIMIT ?")
                                       .c_str());
        above.bind(1, stage).bind(2, mine.time_tenths).bind(3, mine.run_id).bind(4, n);
        read_entries(above, rank - 1, -1, entries);
        // The rows above were read nearest first, with ranks counting down. For rank 7 and n = 2
        // they arrive as 6, 5 and are turned to 5, 6 before 7, 8, 9 are appended.
        std::reverse(entries.begin(), entries.end());
        Statement below(reader.db, (std::string(kBoardColumns) +
                                    " WHERE b.stage = ? AND (b.time_tenths, b.run_id) >= (?, ?)"
                                    " ORDER BY b.time_tenths, b.run_id LIMIT ?")
                                       .c_str());
        // One more than n, because >= also matches the player's own row, which comes first.
        below.bind(1, stage).bind(2, mine.time_tenths).bind(3, mine.run_id).bind(4, n + 1);
        read_entries(below, rank, +1, entries);
        return entries;
    }

    int rank_of(int stage, std::int64_t player_id) override {
        ReaderLease reader = lend_reader();
        ReadTransaction snapshot(reader.db);
        int rank = 0;
        int best = 0;
        rank_in_transaction(reader.db, stage, player_id, rank, best);
        return rank;
    }

    int board_size(int stage) override {
        ReaderLease reader = lend_reader();
        Statement count(reader.db,
                        "SELECT COALESCE(SUM(players), 0) FROM time_counts WHERE stage = ?");
        count.bind(1, stage);
        // A sum without GROUP BY gives one row even for an unknown stage, where COALESCE turns its
        // NULL into 0.
        count.step();
        return static_cast<int>(count.integer(0));
    }

    std::optional<std::vector<unsigned char>> replay(std::int64_t run_id) override {
        ReaderLease reader = lend_reader();
        // Withdrawn runs are not filtered out: their replays can still be fetched.
        Statement select(reader.db, "SELECT replay FROM runs WHERE id = ?");
        select.bind(1, run_id);
        if (!select.step()) {
            return std::nullopt;
        }
        return select.blob(0);
    }

    // Reads at most 256 runs and frees the mutex on return. The caller may then call withdraw_run,
    // which locks the same mutex and would deadlock if it were still held. Continuing from an id
    // and not an offset means that runs withdrawn between batches cause no skips.
    std::vector<StoredRun> valid_runs_after(std::int64_t after) override {
        std::vector<StoredRun> batch;
        std::lock_guard<std::mutex> lock(mutex_);
        Statement select(db_,
                         "SELECT id, player_id, stage, time_tenths, replay FROM runs"
                         " WHERE withdrawn IS NULL AND id > ? ORDER BY id LIMIT 256");
        select.bind(1, after);
        while (select.step()) {
            StoredRun run;
            run.id = select.integer(0);
            run.player_id = select.integer(1);
            run.stage = static_cast<int>(select.integer(2));
            run.time_tenths = static_cast<int>(select.integer(3));
            run.replay = select.blob(4);
            batch.push_back(std::move(run));
        }
        return batch;
    }

    // Marks the run, and if it was the player's best on that stage, puts the next one in its
    // place. Say run 5 is best at 100 and runs 3 and 8 both took 110: withdrawing 5 takes one from
    // the count at 100, makes run 3 the best and adds one at 110.
    void withdraw_run(std::int64_t run_id, const std::string& why) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Transaction transaction(db_);
        std::int64_t player_id = 0;
        std::int64_t stage = 0;
        {
            Statement mark(db_,
                           "UPDATE runs SET withdrawn = ? WHERE id = ? AND withdrawn IS NULL"
                           " RETURNING player_id, stage");
            mark.bind(1, why).bind(2, run_id);
            // The run is unknown or already withdrawn. Stopping here keeps a second call from
            // lowering the counts again.
            if (!mark.step()) {
                transaction.commit();
                return;
            }
            player_id = mark.integer(0);
            stage = mark.integer(1);
        }
        const Best old = best_of(db_, static_cast<int>(stage), player_id);
        // A slower run was never in bests or time_counts, so the mark is enough.
        if (!old.exists || old.run_id != run_id) {
            transaction.commit();
            return;
        }
        {
            // Must go before the insert below, which has no conflict clause and would hit the
            // primary key on stage and player.
            Statement drop(db_, "DELETE FROM bests WHERE run_id = ?");
            drop.bind(1, run_id);
            drop.step();
        }
        count_time(static_cast<int>(stage), old.time_tenths, -1);
        {
            // The player's next best valid run, the earliest of equal times.
            Statement next(db_,
                           "INSERT INTO bests (stage, player_id, time_tenths, run_id)"
                           " SELECT stage, player_id, time_tenths, id FROM runs"
                           " WHERE stage = ? AND player_id = ? AND withdrawn IS NULL"
                           " ORDER BY time_tenths, id LIMIT 1 RETURNING time_tenths");
            // The run was marked earlier in this transaction, so the query cannot choose it again.
            // With no valid run left, nothing is inserted and the player leaves this board.
            next.bind(1, stage).bind(2, player_id);
            if (next.step()) {
                const int next_tenths = static_cast<int>(next.integer(0));
                // Stepping on to the end completes the insert, which is otherwise still pending
                // after its first row.
                while (next.step()) {
                }
                count_time(static_cast<int>(stage), next_tenths, +1);
            }
        }
        transaction.commit();
    }

  private:
    void exec(const char* sql) {
        char* error = nullptr;
        // SQLite allocates the error text, so it is copied and then released with sqlite3_free
        // before the throw.
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("sqlite: " + why);
        }
    }

    struct Best {
        bool exists = false;
        int time_tenths = 0;
        std::int64_t run_id = 0;
    };
    // The caller must hold the connection, and a transaction too when the result has to agree with
    // other reads.
    static Best best_of(sqlite3* db, int stage, std::int64_t player_id) {
        Statement select(db,
                         "SELECT time_tenths, run_id FROM bests WHERE stage = ? AND player_id = ?");
        select.bind(1, stage).bind(2, player_id);
        Best best;
        if (select.step()) {
            best.exists = true;
            best.time_tenths = static_cast<int>(select.integer(0));
            best.run_id = select.integer(1);
        }
        return best;
    }
    // Call only inside the writer's transaction, beside the matching change to bests. A row that
    // falls to 0 stays in the table and adds nothing to the sums.
    void count_time(int stage, int time_tenths, int change) {
        Statement count(db_,
                        "INSERT INTO time_counts (stage, time_tenths, players) VALUES (?, ?, ?)"
                        " ON CONFLICT (stage, time_tenths) DO UPDATE"
                        " SET players = time_counts.players + excluded.players");
        count.bind(1, stage).bind(2, time_tenths).bind(3, change);
        count.step();
    }
    // Rows of kBoardColumns with ranks from `rank`, counting by `step`.
    static void read_entries(Statement& select, int rank, int step,
                             std::vector<BoardEntry>& entries) {
        while (select.step()) {
            BoardEntry entry;
            entry.rank = rank;
            rank += step;
            entry.player_id = select.integer(0);
            entry.name = select.text(1);
            entry.time_tenths = static_cast<int>(select.integer(2));
            entry.run_id = select.integer(3);
            entry.submitted_ms = select.integer(4);
            entries.push_back(std::move(entry));
        }
    }

    // The player's rank and best on the stage, on a connection the caller holds.
    static void rank_in_transaction(sqlite3* db, int stage, std::int64_t player_id, int& rank,
                                    int& best_tenths) {
        const Best best = best_of(db, stage, player_id);
        rank = 0;
        best_tenths = best.time_tenths;
        if (!best.exists) {
            return;
        }
        // Ranks by time, then by run id. With bests of 100 (run 4), 100 (run 9) and 120 (run 2),
        // run 9 gets 1 + 0 + 1 = 2 and run 2 gets 1 + 2 + 0 = 3.
        Statement select(db,
                         "SELECT 1 + (SELECT COALESCE(SUM(players), 0) FROM time_counts"
                         "  WHERE stage = ?1 AND time_tenths < ?2)"
                         " + (SELECT COUNT(*) FROM bests"
                         "  WHERE stage = ?1 AND time_tenths = ?2 AND run_id < ?3)");
        select.bind(1, stage).bind(2, best.time_tenths).bind(3, best.run_id);
        select.step();
        rank = static_cast<int>(select.integer(0));
    }

    static constexpr int kReaders = 4;
    // Held through a unique_ptr because a mutex cannot be moved when the vector grows.
    struct Reader {
        std::mutex mutex;
        sqlite3* db = nullptr;
    };
    // A connection to read on, held until the lease ends.
    struct ReaderLease {
        std::unique_lock<std::mutex> lock;
        sqlite3* db;
    };
    // With no readers this locks mutex_ itself, which is not recursive: a method that already
    // holds mutex_ or a lease must not call it.
    ReaderLease lend_reader() {
        if (readers_.empty()) {
            return ReaderLease{std::unique_lock<std::mutex>(mutex_), db_};
        }
        // Takes the next reader in turn and waits for it, even if another is idle. The counter is
        // atomic because callers share no lock here; its wrap to 0 does no harm.
        Reader& reader = *readers_[next_reader_++ % readers_.size()];
        return ReaderLease{std::unique_lock<std::mutex>(reader.mutex), reader.db};
    }
    // BEGIN ... COMMIT around reads, so that they see one commit.
    class ReadTransaction {
      public:
        explicit ReadTransaction(sqlite3* db) : db_(db) {
            // A plain BEGIN takes no lock yet; the snapshot is fixed by the first SELECT after it.
            sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        }
        ~ReadTransaction() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

      private:
        sqlite3* db_;
    };

    // Held for a whole write transaction, since other threads' statements on db_ would otherwise
    // become part of it.
    std::mutex mutex_;  // the writer's
    sqlite3* db_ = nullptr;
    // Filled only in the constructor, so it is read without a lock afterwards.
    std::vector<std::unique_ptr<Reader>> readers_;
    std::atomic<unsigned> next_reader_{0};
};

}  // namespace

std::unique_ptr<Store> open_sqlite_store(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}
