/*
 * Fills a board's tables straight through SQL, for either SQLite or PostgreSQL. seed_board first
 * has the server's store create the schema, then picks the seeder by the database's prefix. Each
 * seeder runs its statements strictly in order: players, their runs, the bests taken from those
 * runs, and the count of players per time taken from the bests. The rows find each other by their
 * "seed" names and "seed run" hashes. After the commit come the steps that settle the disk and the
 * planner's statistics, so that they don't fall into the measured time.
 */
#include "board_seed.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "server/store.h"

namespace {

bool seed_sqlite(const std::string& path, int players, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails; it holds the message and
        // still has to be closed.
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    // The order matters: SQLite doesn't let synchronous change inside a transaction, so it is set
    // before BEGIN and after COMMIT. Times run from 200 to 1999 tenths: id 1 gives 200 + 7919 %
    // 1800 = 919, or 91.9 seconds. As 7919 and 1800 share no factor, 1800 consecutive ids take
    // each time once. The counts for stage 1 are deleted and rebuilt from all its bests, so
    // players already there are counted too.
    const char* const steps[] = {
        "PRAGMA synchronous=OFF",
        "BEGIN",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
        " INSERT INTO players (name, token_hash, created_ms)"
        " SELECT 'seed' || i, 'seed token ' || i, 0 FROM n",
        "INSERT INTO runs (player_id, stage, time_tenths, passes, stage_hash, rules_version,"
        " replay, submitted_ms, replay_hash)"
        " SELECT id, 1, 200 + (id * 7919) % 1800, 1, '0', 1, x'00', 0, 'seed run ' || id"
        " FROM players WHERE name LIKE 'seed%'",
        "INSERT INTO bests (stage, player_id, time_tenths, run_id)"
        " SELECT 1, player_id, time_tenths, id FROM runs WHERE replay_hash LIKE 'seed run %'",
        "DELETE FROM time_counts WHERE stage = 1",
        "INSERT INTO time_counts (stage, time_tenths, players)"
        " SELECT 1, time_tenths, COUNT(*) FROM bests WHERE stage = 1 GROUP BY time_tenths",
        "COMMIT",
        // The bulk write moves from the log into the database, and onto the disk, now: not
        // in the first measured commit's checkpoint, which would flush hundreds of megabytes
        // while the load waits.
        "PRAGMA synchronous=FULL",
        "PRAGMA wal_checkpoint(TRUNCATE)",
        "ANALYZE",
    };
    for (const char* sql : steps) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            sqlite3_close(db);
            return false;
        }
        // Only the insert of players has a parameter, the number of rows to generate.
        if (sqlite3_bind_parameter_count(statement) == 1) {
            sqlite3_bind_int(statement, 1, players);
        }
        const int result = sqlite3_step(statement);
        // The statement is finalized before the result is checked, since sqlite3_close refuses a
        // handle with statements still open. A failure before COMMIT closes the database
        // mid-transaction, which rolls the rows back.
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE && result != SQLITE_ROW) {
            error = sqlite3_errmsg(db);
            sqlite3_close(db);
            return false;
        }
    }
    sqlite3_close(db);
    return true;
}

bool seed_postgres(const std::string& connection_string, int players, std::string& error) {
    PGconn* connection = PQconnectdb(connection_string.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
        // libpq needs PQfinish even after a failed connection, and the message must be copied out
        // before it.
        PQfinish(connection);
        return false;
    }
    const std::string count = std::to_string(players);
    // Each entry is one command, as PQexecParams accepts no more than that. VACUUM can't run
    // inside a transaction block, so it has to follow COMMIT.
    const char* const steps[] = {
        "BEGIN",
        "INSERT INTO players (name, token_hash, created_ms)"
        " SELECT 'seed' || i, 'seed token ' || i, 0 FROM generate_series(1, $1::int) i",
        "INSERT INTO runs (player_id, stage, time_tenths, passes, stage_hash, rules_version,"
        " replay, submitted_ms, replay_hash)"
        " SELECT id, 1, 200 + (id * 7919) % 1800, 1, '0', 1, '\\x00'::bytea, 0, 'seed run ' || id"
        " FROM players WHERE name LIKE 'seed%'",
        "INSERT INTO bests (stage, player_id, time_tenths, run_id, submitted_ms)"
        " SELECT 1, player_id, time_tenths, id, submitted_ms FROM runs"
        " WHERE replay_hash LIKE 'seed run %'",
        "DELETE FROM time_counts WHERE stage = 1",
        "INSERT INTO time_counts (stage, time_tenths, players)"
        " SELECT 1, time_tenths, COUNT(*) FROM bests WHERE stage = 1 GROUP BY time_tenths",
        "COMMIT",
        "VACUUM ANALYZE",
        // The bulk write's pages go to disk now, not during the measured seconds.
        "CHECKPOINT",
    };
    for (const char* sql : steps) {
        const char* values[] = {count.c_str()};
        // PostgreSQL rejects a statement given more parameters than it names, so the count goes
        // along only where $1 appears.
        const bool takes_count = std::string(sql).find("$1") != std::string::npos;
        PGresult* result = PQexecParams(connection, sql, takes_count ? 1 : 0, nullptr,
                                        takes_count ? values : nullptr, nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        // Commands without rows and queries with rows report success differently, so both statuses
        // pass.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            error = PQerrorMessage(connection);
            PQfinish(connection);
            return false;
        }
    }
    // A board that has served a while has its tables in PostgreSQL's buffers; a bulk write's
    // pages are not, and the first read of each would be measured as the board's latency. Best
    // effort: pg_prewarm comes with PostgreSQL's contrib modules, and needs the right to add it.
    const char* const warm[] = {
        "CREATE EXTENSION IF NOT EXISTS pg_prewarm",
        "SELECT pg_prewarm(c.oid::regclass) FROM pg_class c"
        " JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'i')",
    };
    for (const char* sql : warm) {
        PGresult* result = PQexec(connection, sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        // The second statement needs the extension from the first, so a failure ends the warming;
        // the seeding still succeeds, since its rows are already committed.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "noruporan-load: the tables start cold (pg_prewarm: %s)",
                         PQerrorMessage(connection));
            break;
        }
    }
    PQfinish(connection);
    return true;
}

}  // namespace

bool seed_board(const std::string& database, int players, const std::vector<unsigned char>&,
                std::string& error) {
    // The store is opened only for its schema, which the inserts need; the seeders then make their
    // own connections.
    try {
        open_store(database, 1);  // the server's schema, made when missing
    } catch (const StoreError& failure) {
        error = failure.what();
        return false;
    }
    // "sqlite:/tmp/b.sqlite" becomes the path "/tmp/b.sqlite". A PostgreSQL address keeps its
    // prefix, since libpq reads the URI itself.
    if (database.compare(0, 7, "sqlite:") == 0) {
        return seed_sqlite(database.substr(7), players, error);
    }
    return seed_postgres(database == "postgresql:" ? "" : database, players, error);
}
