#include "server/postgres_store.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "server/postgres_connection.h"

namespace {

const char* const kSchema =
    // "already exists" notices on every start after the first say nothing worth a log line.
    "SET LOCAL client_min_messages = warning;"
    "CREATE TABLE IF NOT EXISTS players ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " token_hash TEXT NOT NULL UNIQUE,"
    " created_ms BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS runs ("
    " id BIGSERIAL PRIMARY KEY,"
    " player_id BIGINT NOT NULL REFERENCES players(id),"
    " stage INTEGER NOT NULL,"
    " time_tenths INTEGER NOT NULL,"
    " passes INTEGER NOT NULL,"
    " stage_hash TEXT NOT NULL,"
    " rules_version INTEGER NOT NULL,"
    " replay BYTEA NOT NULL,"
    " submitted_ms BIGINT NOT NULL,"
    " replay_hash TEXT NOT NULL UNIQUE,"
    " withdrawn TEXT);"
    "CREATE INDEX IF NOT EXISTS runs_by_player ON runs(stage, player_id, time_tenths, id);"
    "CREATE TABLE IF NOT EXISTS bests ("
    " stage INTEGER NOT NULL,"
    " player_id BIGINT NOT NULL REFERENCES players(id),"
    " time_tenths INTEGER NOT NULL,"
    " run_id BIGINT NOT NULL REFERENCES runs(id),"
    " submitted_ms BIGINT NOT NULL,"
    " PRIMARY KEY (stage, player_id));"
    // A best keeps its run's date beside it: a board read then never looks into the runs,
    // whose rows hold the replays. Boards made before are given the column once.
    "DO $$ BEGIN"
    " IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'bests'::regclass"
    "                AND attname = 'submitted_ms' AND NOT attisdropped) THEN"
    "  ALTER TABLE bests ADD COLUMN submitted_ms BIGINT;"
    "  UPDATE bests b SET submitted_ms = r.submitted_ms FROM runs r WHERE r.id = b.run_id;"
    "  ALTER TABLE bests ALTER COLUMN submitted_ms SET NOT NULL;"
    " END IF;"
    " END $$;"
    "CREATE INDEX IF NOT EXISTS bests_in_rank_order ON bests(stage, time_tenths, run_id);"
    // How many players' bests stand at each time: a rank is the sum below a time plus the
    // earlier runs of the same time, never a count of the whole board.
    "CREATE TABLE IF NOT EXISTS time_counts ("
    " stage INTEGER NOT NULL,"
    " time_tenths INTEGER NOT NULL,"
    " players BIGINT NOT NULL,"
    " PRIMARY KEY (stage, time_tenths));"
    // Adds to (or takes from) the players standing at a time: the one place a count changes,
    // for a kept run and for a withdrawn one alike.
    "CREATE OR REPLACE FUNCTION count_time(p_stage INTEGER, p_time INTEGER, p_change INTEGER)"
    " RETURNS VOID LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  INSERT INTO time_counts (stage, time_tenths, players) VALUES (p_stage, p_time, p_change)"
    "   ON CONFLICT (stage, time_tenths) DO UPDATE"
    "   SET players = time_counts.players + excluded.players;"
    " END $$;"
    // A best's rank: the players at faster times, then the earlier runs of the same time. The
    // one place it is counted, for a kept run and for a player's neighbours alike.
    // PL/pgSQL, not SQL: a connection plans its queries once, where a SQL function's body
    // is parsed and planned again on every call.
    "CREATE OR REPLACE FUNCTION board_rank(p_stage INTEGER, p_time INTEGER, p_run BIGINT)"
    " RETURNS BIGINT LANGUAGE plpgsql STABLE AS $$"
    " BEGIN"
    "  RETURN 1 + (SELECT COALESCE(SUM(players), 0) FROM time_counts"
    "              WHERE stage = p_stage AND time_tenths < p_time)::BIGINT"
    "           + (SELECT COUNT(*) FROM bests"
    "              WHERE stage = p_stage AND time_tenths = p_time AND run_id < p_run);"
    " END $$;"
    // Keeps a verified run and, when it is faster, the player's best and the time counts, and
    // ranks the player's best: the whole placing in one statement, so one round trip and the
    // statement's own transaction, committed when it returns. A replay already kept is kept
    // no second time: the run's id is then NULL.
    "CREATE OR REPLACE FUNCTION place_run(p_player BIGINT, p_stage INTEGER, p_time INTEGER,"
    "  p_passes INTEGER, p_stage_hash TEXT, p_rules INTEGER, p_replay BYTEA,"
    "  p_submitted BIGINT, p_replay_hash TEXT, OUT o_run_id BIGINT, OUT o_new_best BOOLEAN,"
    "  OUT o_best_tenths INTEGER, OUT o_rank BIGINT) LANGUAGE plpgsql AS $$"
    " DECLARE"
    "  old_time INTEGER;"
    "  old_run BIGINT;"
    "  best_run BIGINT;"
    " BEGIN"
    "  o_new_best := false;"
    "  INSERT INTO runs (player_id, stage, time_tenths, passes, stage_hash, rules_version,"
    "   replay, submitted_ms, replay_hash) VALUES (p_player, p_stage, p_time, p_passes,"
    "   p_stage_hash, p_rules, p_replay, p_submitted, p_replay_hash)"
    "   ON CONFLICT (replay_hash) DO NOTHING RETURNING id INTO o_run_id;"
    "  IF o_run_id IS NULL THEN RETURN; END IF;"
    // One player's runs are placed one at a time, whichever server takes them: their row
    // is locked until the commit.
    "  PERFORM 1 FROM players WHERE id = p_player FOR UPDATE;"
    "  SELECT time_tenths, run_id INTO old_time, old_run FROM bests"
    "   WHERE stage = p_stage AND player_id = p_player;"
    // Only a strictly faster run replaces a best: an equal time keeps the earlier.
    "  IF old_time IS NULL OR p_time < old_time THEN"
    "   INSERT INTO bests (stage, player_id, time_tenths, run_id, submitted_ms)"
    "    VALUES (p_stage, p_player, p_time, o_run_id, p_submitted)"
    "    ON CONFLICT (stage, player_id) DO UPDATE SET time_tenths = excluded.time_tenths,"
    "    run_id = excluded.run_id, submitted_ms = excluded.submitted_ms;"
    // The faster time's count first: every writer takes the count rows in time order, so
    // that two of them never wait on each other.
    "   PERFORM count_time(p_stage, p_time, 1);"
    "   IF old_time IS NOT NULL THEN"
    "    PERFORM count_time(p_stage, old_time, -1);"
    "   END IF;"
    "   o_new_best := true;"
    "   o_best_tenths := p_time;"
    "   best_run := o_run_id;"
    "  ELSE"
    "   o_best_tenths := old_time;"
    "   best_run := old_run;"
    "  END IF;"
    "  o_rank := board_rank(p_stage, o_best_tenths, best_run);"
    " END $$;";

const char* const kBoardColumns =
    "SELECT b.player_id, p.name, b.time_tenths, b.run_id, b.submitted_ms"
    " FROM bests b JOIN players p ON p.id = b.player_id";

// The player's best, its rank, and up to $3 bests above it and $4 from it down, in rank
// order; no rows when the player has no run on the stage.
// The player's place is given to each side as scalar subqueries, not a join: as bounds the
// planner starts the index walk there, where a join had it walk the board from one end.
const char* const kNeighbours =
    "WITH mine AS ("
    "  SELECT time_tenths, run_id FROM bests WHERE stage = $1 AND player_id = $2),"
    " placed AS ("
    "  SELECT board_rank($1, m.time_tenths, m.run_id) AS rank FROM mine m),"
    " above AS ("
    "  SELECT b.player_id, b.time_tenths, b.run_id, b.submitted_ms, 1 AS is_above"
    "  FROM bests b"
    "  WHERE b.stage = $1 AND (b.time_tenths, b.run_id)"
    "   < ((SELECT time_tenths FROM mine), (SELECT run_id FROM mine))"
    "  ORDER BY b.time_tenths DESC, b.run_id DESC LIMIT $3),"
    " below AS ("
    "  SELECT b.player_id, b.time_tenths, b.run_id, b.submitted_ms, 0 AS is_above"
    "  FROM bests b"
    "  WHERE b.stage = $1 AND (b.time_tenths, b.run_id)"
    "   >= ((SELECT time_tenths FROM mine), (SELECT run_id FROM mine))"
    "  ORDER BY b.time_tenths, b.run_id LIMIT $4)"
    " SELECT e.player_id, p.name, e.time_tenths, e.run_id, e.submitted_ms,"
    "  (SELECT rank FROM placed), e.is_above"
    " FROM (SELECT * FROM above UNION ALL SELECT * FROM below) e"
    " JOIN players p ON p.id = e.player_id"
    " ORDER BY e.time_tenths, e.run_id";

// Several servers may start on one empty database at once: the schema is made under a lock.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7252731)";

using postgres::Connection;
using postgres::Parameters;
using postgres::Pool;
using postgres::Result;
using postgres::Transaction;

struct Best {
    bool exists = false;
    int time_tenths = 0;
    std::int64_t run_id = 0;
};

Best best_of(Connection& connection, int stage, std::int64_t player_id) {
    const Result result =
        connection.run("SELECT time_tenths, run_id FROM bests WHERE stage = $1 AND player_id = $2",
                       Parameters().integer(stage).integer(player_id));
    Best best;
    if (result.rows() == 1) {
        best.exists = true;
        best.time_tenths = static_cast<int>(result.integer(0, 0));
        best.run_id = result.integer(0, 1);
    }
    return best;
}

void count_time(Connection& connection, int stage, int time_tenths, int change) {
    connection.run("SELECT count_time($1, $2, $3)",
                   Parameters().integer(stage).integer(time_tenths).integer(change));
}

void read_entries(const Result& result, int rank, int step, std::vector<BoardEntry>& entries) {
    for (int row = 0; row < result.rows(); ++row) {
        BoardEntry entry;
        entry.rank = rank;
        rank += step;
        entry.player_id = result.integer(row, 0);
        entry.name = result.text(row, 1);
        entry.time_tenths = static_cast<int>(result.integer(row, 2));
        entry.run_id = result.integer(row, 3);
        entry.submitted_ms = result.integer(row, 4);
        entries.push_back(std::move(entry));
    }
}

class PostgresStore : public Store {
  public:
    PostgresStore(const std::string& conninfo, int connections) : pool_(conninfo, connections) {
        Pool::Lease connection = pool_.lend();
        Transaction transaction(*connection);
        connection->run(kSchemaLock);
        connection->run_script(kSchema);
        transaction.commit();
    }

    std::optional<StoredPlayer> create_player(const std::string& name,
                                              const std::string& token_hash,
                                              std::int64_t created_ms) override {
        Pool::Lease connection = pool_.lend();
        const Result result = connection->run(
            "INSERT INTO players (name, token_hash, created_ms) VALUES ($1, $2, $3)"
            " ON CONFLICT DO NOTHING RETURNING id",
            Parameters().text(name).text(token_hash).integer(created_ms));
        if (result.rows() == 0) {
            return std::nullopt;
        }
        return StoredPlayer{result.integer(0, 0), name};
    }

    std::optional<StoredPlayer> player_by_token_hash(const std::string& token_hash) override {
        Pool::Lease connection = pool_.lend();
        const Result result = connection->run("SELECT id, name FROM players WHERE token_hash = $1",
                                              Parameters().text(token_hash));
        if (result.rows() == 0) {
            return std::nullopt;
        }
        return StoredPlayer{result.integer(0, 0), result.text(0, 1)};
    }

    RunPlacement add_run(const NewRun& run) override {
        Pool::Lease connection = pool_.lend();
        const Result placed = connection->run(
            "SELECT COALESCE(o_run_id, 0), o_new_best::INTEGER, COALESCE(o_best_tenths, 0),"
            " COALESCE(o_rank, 0) FROM place_run($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            Parameters()
                .integer(run.player_id)
                .integer(run.stage)
                .integer(run.time_tenths)
                .integer(run.passes)
                .text(stage_hash_text(run.stage_hash))
                .integer(run.rules_version)
                .bytes(run.replay)
                .integer(run.submitted_ms)
                .text(run.replay_hash));
        RunPlacement placement;
        placement.run_id = placed.integer(0, 0);
        if (placement.run_id == 0) {
            placement.duplicate = true;
            return placement;
        }
        placement.new_best = placed.integer(0, 1) != 0;
        placement.best_tenths = static_cast<int>(placed.integer(0, 2));
        placement.rank = static_cast<int>(placed.integer(0, 3));
        return placement;
    }

    std::vector<BoardEntry> board(int stage, int offset, int limit) override {
        Pool::Lease connection = pool_.lend();
        const Result result = connection->run(
            (std::string(kBoardColumns) +
             " WHERE b.stage = $1 ORDER BY b.time_tenths, b.run_id LIMIT $2 OFFSET $3")
                .c_str(),
            Parameters().integer(stage).integer(limit).integer(offset));
        std::vector<BoardEntry> entries;
        read_entries(result, offset + 1, +1, entries);
        return entries;
    }

    std::vector<BoardEntry> neighbours(int stage, std::int64_t player_id, int n,
                                       int& rank) override {
        Pool::Lease connection = pool_.lend();
        // One statement is one snapshot and one round trip: the rank and both sides of it
        // always agree, and a neighbours' read costs no more waits than a board page.
        const Result result = connection->run(
            kNeighbours, Parameters().integer(stage).integer(player_id).integer(n).integer(n + 1));
        std::vector<BoardEntry> entries;
        rank = 0;
        if (result.rows() == 0) {
            return entries;
        }
        int above = 0;
        for (int row = 0; row < result.rows(); ++row) {
            above += result.integer(row, 6) != 0 ? 1 : 0;
        }
        const int mine = static_cast<int>(result.integer(0, 5));
        read_entries(result, mine - above, +1, entries);
        rank = mine;
        return entries;
    }

    int rank_of(int stage, std::int64_t player_id) override {
        Pool::Lease connection = pool_.lend();
        const Result result = connection->run(
            "SELECT board_rank($1, time_tenths, run_id) FROM bests"
            " WHERE stage = $1 AND player_id = $2",
            Parameters().integer(stage).integer(player_id));
        return result.rows() == 1 ? static_cast<int>(result.integer(0, 0)) : 0;
    }

    int board_size(int stage) override {
        Pool::Lease connection = pool_.lend();
        const Result count =
            connection->run("SELECT COALESCE(SUM(players), 0) FROM time_counts WHERE stage = $1",
                            Parameters().integer(stage));
        return static_cast<int>(count.integer(0, 0));
    }

    std::optional<std::vector<unsigned char>> replay(std::int64_t run_id) override {
        Pool::Lease connection = pool_.lend();
        const Result result = connection->run("SELECT replay FROM runs WHERE id = $1",
                                              Parameters().integer(run_id), true);
        if (result.rows() == 0) {
            return std::nullopt;
        }
        return result.bytes(0, 0);
    }

    std::vector<StoredRun> valid_runs_after(std::int64_t after) override {
        std::vector<StoredRun> batch;
        Pool::Lease connection = pool_.lend();
        // The replay comes as binary; the numbers as text, to read them the same way.
        const Result result = connection->run(
            "SELECT id::text, player_id::text, stage::text, time_tenths::text, replay"
            " FROM runs WHERE withdrawn IS NULL AND id > $1 ORDER BY id LIMIT 256",
            Parameters().integer(after), true);
        for (int row = 0; row < result.rows(); ++row) {
            StoredRun run;
            run.id = result.integer(row, 0);
            run.player_id = result.integer(row, 1);
            run.stage = static_cast<int>(result.integer(row, 2));
            run.time_tenths = static_cast<int>(result.integer(row, 3));
            run.replay = result.bytes(row, 4);
            batch.push_back(std::move(run));
        }
        return batch;
    }

    void withdraw_run(std::int64_t run_id, const std::string& why) override {
        Pool::Lease connection = pool_.lend();
        Transaction transaction(*connection);
        const Result marked = connection->run(
            "UPDATE runs SET withdrawn = $1 WHERE id = $2 AND withdrawn IS NULL"
            " RETURNING player_id, stage",
            Parameters().text(why).integer(run_id));
        if (marked.rows() == 1) {
            const std::int64_t player_id = marked.integer(0, 0);
            const int stage = static_cast<int>(marked.integer(0, 1));
            connection->run("SELECT id FROM players WHERE id = $1 FOR UPDATE",
                            Parameters().integer(player_id));
            const Best old = best_of(*connection, stage, player_id);
            if (old.exists && old.run_id == run_id) {
                connection->run("DELETE FROM bests WHERE run_id = $1",
                                Parameters().integer(run_id));
                const Result next = connection->run(
                    "INSERT INTO bests (stage, player_id, time_tenths, run_id, submitted_ms)"
                    " SELECT stage, player_id, time_tenths, id, submitted_ms FROM runs"
                    " WHERE stage = $1 AND player_id = $2 AND withdrawn IS NULL"
                    " ORDER BY time_tenths, id LIMIT 1 RETURNING time_tenths",
                    Parameters().integer(stage).integer(player_id));
                // The next best is never faster than the withdrawn one: counts in time order.
                if (next.rows() == 1) {
                    // At the same time, the count stays as it is.
                    const int next_tenths = static_cast<int>(next.integer(0, 0));
                    if (next_tenths != old.time_tenths) {
                        count_time(*connection, stage, old.time_tenths, -1);
                        count_time(*connection, stage, next_tenths, +1);
                    }
                } else {
                    count_time(*connection, stage, old.time_tenths, -1);
                }
            }
        }
        transaction.commit();
    }

  private:
    Pool pool_;
};

}  // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& connection, int connections) {
    return std::make_unique<PostgresStore>(connection, connections);
}
