// The same tests on both stores: players and tokens, each player's best only, equal times
// by which came first, replays byte for byte, runs taken off the board, and many writers
// at once. The PostgreSQL ones run in the throw-away cluster that ./test starts with
// pg_virtualenv (NORUPORAN_TEST_POSTGRESQL set); elsewhere they are skipped.
#include "server/store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"
#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace {

// The parameter of every StoreTest; open() picks the store by it.
enum class Kind { Sqlite, Postgres };

// Empties the cluster's board tables, so that each test starts from nothing.
void drop_postgres_tables() {
    PGconn* connection = PQconnectdb("");
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    // One statement names all four tables, so the foreign keys between them do not block the drop,
    // and IF EXISTS lets it pass on a cluster that has none yet.
    PGresult* result = PQexec(connection, "DROP TABLE IF EXISTS time_counts, bests, runs, players");
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
}

// Each TEST_P below runs once per Kind and reaches the database only through the Store interface,
// so both stores must give the same results.
class StoreTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::Postgres) {
            if (std::getenv("NORUPORAN_TEST_POSTGRESQL") == nullptr) {
                // Skipping in SetUp returns from it and keeps the test body from running, so the
                // store left null here is not used.
                GTEST_SKIP() << "no PostgreSQL cluster (./test runs these under pg_virtualenv)";
            }
            // All PostgreSQL tests share one cluster, so the tables go before the store opens.
            // SQLite needs no such step, as its file lies in the fixture's own folder.
            drop_postgres_tables();
        }
        store = open();
    }
    // Every call opens the same database again, which the reopening test and the test with many
    // writers rely on.
    std::unique_ptr<Store> open() {
        if (GetParam() == Kind::Postgres) {
            return open_postgres_store("", 4);
        }
        return open_sqlite_store(folder.path() + "/board.sqlite");
    }

    std::int64_t player(const std::string& name) {
        // The token hash is built from the name, so a test can look a player up again, as with
        // "hash of Ann".
        const auto made = store->create_player(name, "hash of " + name, 1000);
        EXPECT_TRUE(made.has_value()) << name;
        // A refused player has already failed the test; 0 only lets the helper return.
        return made ? made->id : 0;
    }
    RunPlacement run(std::int64_t player_id, int stage, int tenths,
                     std::vector<unsigned char> replay = {1, 2, 3}) {
        NewRun run;
        run.player_id = player_id;
        run.stage = stage;
        run.time_tenths = tenths;
        // Six passes to a tenth: 300 tenths give 1800.
        run.passes = tenths * 6;
        // The top bit is set, so this value is larger than a signed 64-bit integer can hold.
        run.stage_hash = 0xfedcba9876543210ULL;
        run.rules_version = 1;
        run.replay = std::move(replay);
        // The counter makes every hash different. The default replay bytes are the same for each
        // run, and a repeated hash would make add_run report a duplicate instead of placing the
        // run.
        run.replay_hash = "replay " + std::to_string(++replays_made);
        // The date follows from the time: a run of 290 tenths is dated 1700000000290. A test can
        // therefore tell from the date alone which run an entry came from.
        run.submitted_ms = 1700000000000LL + tenths;
        return store->add_run(run);
    }
    // The board as "name time" lines, in rank order, checking the ranks count from 1.
    std::vector<std::string> names_and_times(int stage, int offset = 0, int limit = 100) {
        std::vector<std::string> lines;
        const std::vector<BoardEntry> entries = store->board(stage, offset, limit);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // With offset 1 the first entry must carry rank 2: ranks count from the top of the
            // board, not of the page.
            EXPECT_EQ(entries[i].rank, offset + 1 + static_cast<int>(i));
            lines.push_back(entries[i].name + " " + std::to_string(entries[i].time_tenths));
        }
        return lines;
    }

    // Declared before the store, so it is destroyed after it: the SQLite file is closed before its
    // folder object goes.
    test_support::ScratchFolder folder{"store-test"};
    std::unique_ptr<Store> store;
    int replays_made = 0;
};

TEST_P(StoreTest, PlayersHaveUniqueNamesAndAreFoundByTheirTokenHashOnly) {
    const auto ann = store->create_player("Ann", "hash-a", 1);
    ASSERT_TRUE(ann.has_value());
    // Each refused call repeats just one of Ann's two values, so the name and the token hash are
    // each shown to be unique on their own.
    EXPECT_FALSE(store->create_player("Ann", "hash-b", 2).has_value()) << "a taken name";
    EXPECT_FALSE(store->create_player("Bob", "hash-a", 2).has_value()) << "a taken token";
    // Quotes and SQL in a name are only text.
    const std::string odd = "x'); DROP TABLE players;--";
    const auto bob = store->create_player(odd, "hash-c", 3);
    ASSERT_TRUE(bob.has_value());
    EXPECT_NE(bob->id, ann->id);

    const auto found = store->player_by_token_hash("hash-c");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, bob->id);
    EXPECT_EQ(found->name, odd);
    // The start of a stored hash finds nobody: the whole hash must match.
    EXPECT_FALSE(store->player_by_token_hash("hash-").has_value());
    // Pasted into the SQL text, this would make the condition true for every row; as a bound value
    // it matches none.
    EXPECT_FALSE(store->player_by_token_hash("' OR '1'='1").has_value());
}

TEST_P(StoreTest, TheBoardRanksEachPlayersBestAndEqualTimesByWhichCameFirst) {
    const std::int64_t ann = player("Ann");
    const std::int64_t bob = player("Bob");
    const std::int64_t cid = player("Cid");

    RunPlacement placed = run(ann, 1, 300);
    EXPECT_TRUE(placed.new_best);
    EXPECT_EQ(placed.rank, 1);
    placed = run(bob, 1, 290);
    EXPECT_TRUE(placed.new_best);
    EXPECT_EQ(placed.rank, 1);
    placed = run(ann, 1, 310);  // slower: the best stays, as does the rank
    EXPECT_FALSE(placed.new_best);
    // The rank belongs to the player's standing best, not to the run just sent: Ann's 300 is
    // second behind Bob's 290.
    EXPECT_EQ(placed.rank, 2);
    EXPECT_EQ(placed.best_tenths, 300);
    placed = run(cid, 1, 290);  // Bob's time, later: behind Bob
    EXPECT_EQ(placed.rank, 2);
    // If an equal time replaced the best, Bob would count as the later of the two 290s and fall
    // behind Cid.
    placed = run(bob, 1, 290);  // Bob again with his own time: not a new best
    EXPECT_FALSE(placed.new_best);
    EXPECT_EQ(placed.rank, 1);
    run(ann, 2, 100);  // another stage's board is its own

    EXPECT_EQ(names_and_times(1), (std::vector<std::string>{"Bob 290", "Cid 290", "Ann 300"}));
    EXPECT_EQ(names_and_times(1, 1, 1), (std::vector<std::string>{"Cid 290"}));
    // An offset equal to the board's size gives an empty page, not an error.
    EXPECT_TRUE(names_and_times(1, 3, 10).empty());
    EXPECT_EQ(names_and_times(2), (std::vector<std::string>{"Ann 100"}));
    EXPECT_TRUE(names_and_times(3).empty());
    EXPECT_EQ(store->board_size(1), 3);
    EXPECT_EQ(store->board_size(3), 0);
    EXPECT_EQ(store->rank_of(1, ann), 3);
    // Rank 0 means the player has no best on that stage.
    EXPECT_EQ(store->rank_of(3, ann), 0);
    // Starts at a value no rank can have, so the check below shows that neighbours wrote it.
    int rank = -1;
    // The third argument is how many entries to give on each side of the player: 1 around second
    // place gives ranks 1 to 3.
    std::vector<BoardEntry> around = store->neighbours(1, cid, 1, rank);
    EXPECT_EQ(rank, 2);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].name + std::to_string(around[0].rank), "Bob1");
    EXPECT_EQ(around[1].name + std::to_string(around[1].rank), "Cid2");
    EXPECT_EQ(around[2].name + std::to_string(around[2].rank), "Ann3");
    // Five a side is cut at both ends of the board: Bob leads, so he and the two below him come
    // back.
    around = store->neighbours(1, bob, 5, rank);
    EXPECT_EQ(rank, 1);
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].name + std::to_string(around[0].rank), "Bob1");
    EXPECT_EQ(around[2].name + std::to_string(around[2].rank), "Ann3");
    around = store->neighbours(1, ann, 1, rank);  // the last: one above, none below
    EXPECT_EQ(rank, 3);
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0].name + std::to_string(around[0].rank), "Cid2");
    EXPECT_EQ(around[1].name + std::to_string(around[1].rank), "Ann3");
    EXPECT_EQ(around[0].submitted_ms, 1700000000000LL + 290);
    EXPECT_EQ(around[1].submitted_ms, 1700000000000LL + 300)
        << "the best's date, not the last run's";
    EXPECT_TRUE(store->neighbours(3, bob, 5, rank).empty());
    EXPECT_EQ(rank, 0);

    // Ann goes from third to first, so her count moves from 300 to 280 and the two 290s each drop
    // one place.
    placed = run(ann, 1, 280);
    EXPECT_TRUE(placed.new_best);
    EXPECT_EQ(placed.rank, 1);
    EXPECT_EQ(names_and_times(1), (std::vector<std::string>{"Ann 280", "Bob 290", "Cid 290"}));
    const std::vector<BoardEntry> top = store->board(1, 0, 1);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].run_id, placed.run_id);
    EXPECT_EQ(top[0].player_id, ann);
    EXPECT_EQ(top[0].submitted_ms, 1700000000000LL + 280);
    // A player who betters their time is counted once, at the new time: the old time's
    // count goes down, so the board's size and the ranks behind the old time stay right.
    EXPECT_EQ(store->board_size(1), 3);
    placed = run(cid, 1, 295);  // slower than Cid's own 290: nothing moves
    EXPECT_EQ(store->rank_of(1, cid), 3);
    // Bob leaves the 290 he shared with Cid. Cid stays third, now behind 280 and 285, which fails
    // if Bob is counted at both times or at neither.
    placed = run(bob, 1, 285);
    EXPECT_TRUE(placed.new_best);
    EXPECT_EQ(store->board_size(1), 3);
    EXPECT_EQ(store->rank_of(1, cid), 3);
    // Zero a side gives the player's own entry alone, with the rank still filled in.
    EXPECT_EQ(store->neighbours(1, cid, 0, rank).size(), 1u);
    EXPECT_EQ(rank, 3);
}

TEST_P(StoreTest, AReplayComesBackByteForByte) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 70000; ++i) {
        // Steps of 7 pass through all 256 byte values in every 256 bytes, and i / 256 shifts each
        // block against the one before, so a lost or swapped block would show. The 70000 bytes are
        // also more than 65536.
        bytes.push_back(static_cast<unsigned char>(i * 7 + i / 256));
    }
    // A zero at the front would cut the replay to nothing wherever it was handled as a C string.
    bytes[0] = 0;
    const RunPlacement placed = run(player("Ann"), 3, 400, bytes);
    const auto back = store->replay(placed.run_id);
    ASSERT_TRUE(back.has_value());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two 70000-byte vectors.
    EXPECT_TRUE(*back == bytes);
    EXPECT_FALSE(store->replay(placed.run_id + 1000).has_value());
}

TEST_P(StoreTest, AReplayAlreadyStoredIsNotKeptAgainBySomeoneElse) {
    const std::int64_t ann = player("Ann");
    const std::int64_t bob = player("Bob");
    NewRun first;
    first.player_id = ann;
    first.stage = 1;
    first.time_tenths = 300;
    first.replay = std::vector<unsigned char>{9, 9};
    first.replay_hash = "the same file";
    const RunPlacement kept = store->add_run(first);
    EXPECT_FALSE(kept.duplicate);
    NewRun copy = first;
    copy.player_id = bob;
    // Faster than Ann's 300, so Bob would lead the board if the copy were stored. The copy still
    // carries Ann's replay bytes and hash.
    copy.time_tenths = 200;
    const RunPlacement again = store->add_run(copy);
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(names_and_times(1), (std::vector<std::string>{"Ann 300"}));
    EXPECT_EQ(store->rank_of(1, bob), 0);
}

TEST_P(StoreTest, AWithdrawnRunLeavesTheBoardAndThePlayersNextBestTakesItsPlace) {
    const std::int64_t ann = player("Ann");
    const std::int64_t bob = player("Bob");
    const RunPlacement slow = run(ann, 1, 320);
    const RunPlacement fast = run(ann, 1, 300);
    const RunPlacement bobs = run(bob, 1, 310);

    // Ann's 300 led the board. Without it her 320 counts again, which puts her behind Bob's 310.
    store->withdraw_run(fast.run_id, "does not reproduce");
    EXPECT_EQ(names_and_times(1), (std::vector<std::string>{"Bob 310", "Ann 320"}));
    // The best that takes the place comes with its own run and date, on the page and beside
    // the player alike.
    int rank = 0;
    // The same entry by two routes: the board's second place alone, and Ann with no neighbours.
    for (const std::vector<BoardEntry>& entries :
         {store->board(1, 1, 1), store->neighbours(1, ann, 0, rank)}) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].run_id, slow.run_id);
        EXPECT_EQ(entries[0].submitted_ms, 1700000000000LL + 320);
    }
    // Withdrawing again must not lower a count a second time or take away the 320 that now stands.
    store->withdraw_run(fast.run_id, "twice");  // nothing more happens
    // Bob has no other run to fall back on, so he leaves the board altogether.
    store->withdraw_run(bobs.run_id, "does not reproduce");
    EXPECT_EQ(names_and_times(1), (std::vector<std::string>{"Ann 320"}));
    EXPECT_EQ(store->rank_of(1, bob), 0);
    EXPECT_EQ(store->board_size(1), 1);
    EXPECT_EQ(store->rank_of(1, ann), 1);
    store->withdraw_run(slow.run_id, "the last one");
    EXPECT_EQ(store->board_size(1), 0);
    EXPECT_EQ(store->rank_of(1, ann), 0);

    std::vector<std::int64_t> visited;
    // The visit passes over withdrawn runs, and by now all three are.
    store->for_each_valid_run([&](const StoredRun& stored) { visited.push_back(stored.id); });
    EXPECT_TRUE(visited.empty());
    // Withdrawn runs are kept: their replays can still be read.
    EXPECT_TRUE(store->replay(fast.run_id).has_value());
}

TEST_P(StoreTest, WhatIsCommittedIsThereAfterTheStoreIsOpenedAgain) {
    const std::int64_t ann = player("Ann");
    const RunPlacement placed = run(ann, 2, 250);
    // The first store is destroyed before the next one opens, so what is read below comes from the
    // database and not from the old object's memory.
    store.reset();
    store = open();
    EXPECT_EQ(names_and_times(2), (std::vector<std::string>{"Ann 250"}));
    EXPECT_EQ(store->player_by_token_hash("hash of Ann")->id, ann);
    EXPECT_TRUE(store->replay(placed.run_id).has_value());
}

// Writers on several threads, and for PostgreSQL a second store (as a second server would
// be) on the same database: every player appears once, with their fastest time, in order.
TEST_P(StoreTest, ManyWritersAtOnceLeaveOneConsistentBoard) {
    constexpr int kPlayers = 24;
    constexpr int kRunsEach = 6;
    std::vector<std::int64_t> ids;
    for (int i = 0; i < kPlayers; ++i) {
        // All players exist before the threads start; the writers only read ids, so it needs no
        // lock.
        ids.push_back(player("p" + std::to_string(i)));
    }
    // A second store on the same database, as a second server (or a --reverify beside the
    // server) has: its writers wait for the other's commits instead of failing.
    std::unique_ptr<Store> second = open();
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // w is copied because the loop goes on changing it. The rest is taken by reference and
        // outlives the threads, which are joined below.
        writers.emplace_back([&, w] {
            // Writers 1 and 3 use the second store, 0 and 2 the first.
            Store& target = w % 2 == 1 ? *second : *store;
            // Steps of 4 give each player to one writer: writer 1 has players 1, 5, 9 and so on.
            // The writers meet on the shared stage board and its counts, not on one player's runs.
            for (int i = w; i < kPlayers; i += 4) {
                for (int r = 0; r < kRunsEach; ++r) {
                    NewRun one;
                    one.player_id = ids[static_cast<std::size_t>(i)];
                    one.stage = 1;
                    // Times lie between 500 and 596, and the remainder makes them wrap, so a
                    // player's best need not be the first run. Player 2 gets 574, 585, 596, 510,
                    // 521 and 532: the fourth is the best.
                    one.time_tenths = 500 + (i * 37 + r * 11) % 97;
                    one.passes = 1;
                    one.rules_version = 1;
                    one.replay = {static_cast<unsigned char>(r)};
                    // Player and run number together make each hash different, so no run is turned
                    // away as a duplicate.
                    one.replay_hash = std::to_string(i) + "/" + std::to_string(r);
                    // An exception that left the thread function would end the whole test program,
                    // so a store error is counted instead.
                    try {
                        target.add_run(one);
                    } catch (const StoreError&) {
                        ++failures;
                    }
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(failures.load(), 0);

    const std::vector<BoardEntry> board = store->board(1, 0, 100);
    ASSERT_EQ(board.size(), static_cast<std::size_t>(kPlayers));
    EXPECT_EQ(store->board_size(1), kPlayers);
    std::set<std::int64_t> seen;
    for (std::size_t i = 0; i < board.size(); ++i) {
        // The name gives the index back: "p17" is player 17, whose times are then worked out again
        // by the writers' formula.
        const int player_index = std::stoi(board[i].name.substr(1));
        int fastest = 1 << 30;
        for (int r = 0; r < kRunsEach; ++r) {
            fastest = std::min(fastest, 500 + (player_index * 37 + r * 11) % 97);
        }
        EXPECT_EQ(board[i].time_tenths, fastest) << board[i].name;
        // The insert reports false for a player already seen, so nobody may stand on the board
        // twice.
        EXPECT_TRUE(seen.insert(board[i].player_id).second);
        if (i > 0) {
            // Equal times are allowed, since different players can reach the same one.
            EXPECT_LE(board[i - 1].time_tenths, board[i].time_tenths);
        }
        // rank_of and the board must agree at every place, and so must order equal times the same
        // way.
        EXPECT_EQ(store->rank_of(1, board[i].player_id), static_cast<int>(i) + 1);
    }
}

// A board kept by an earlier server, whose bests did not hold their runs' dates: opened
// now, every best gets its run's date, and the board reads as before.
TEST(PostgresStoreUpgrade, ABoardWhoseBestsHadNoDatesGetsThemFromTheirRuns) {
    if (std::getenv("NORUPORAN_TEST_POSTGRESQL") == nullptr) {
        GTEST_SKIP() << "no PostgreSQL cluster (./test runs these under pg_virtualenv)";
    }
    drop_postgres_tables();
    PGconn* connection = PQconnectdb("");
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    // The earlier layout: bests has no date column. Fresh BIGSERIAL ids start at 1, so Ann is
    // player 1, Bob is player 2 and the runs are 1 to 3, which the rows of bests refer to.
    // time_counts holds only the two bests, 280 and 290, not Ann's older 300.
    PGresult* result = PQexec(
        connection,
        "CREATE TABLE players (id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
        " token_hash TEXT NOT NULL UNIQUE, created_ms BIGINT NOT NULL);"
        "CREATE TABLE runs (id BIGSERIAL PRIMARY KEY,"
        " player_id BIGINT NOT NULL REFERENCES players(id), stage INTEGER NOT NULL,"
        " time_tenths INTEGER NOT NULL, passes INTEGER NOT NULL, stage_hash TEXT NOT NULL,"
        " rules_version INTEGER NOT NULL, replay BYTEA NOT NULL, submitted_ms BIGINT NOT NULL,"
        " replay_hash TEXT NOT NULL UNIQUE, withdrawn TEXT);"
        "CREATE TABLE bests (stage INTEGER NOT NULL,"
        " player_id BIGINT NOT NULL REFERENCES players(id), time_tenths INTEGER NOT NULL,"
        " run_id BIGINT NOT NULL REFERENCES runs(id), PRIMARY KEY (stage, player_id));"
        "CREATE TABLE time_counts (stage INTEGER NOT NULL, time_tenths INTEGER NOT NULL,"
        " players BIGINT NOT NULL, PRIMARY KEY (stage, time_tenths));"
        "INSERT INTO players (name, token_hash, created_ms) VALUES ('Ann', 'a', 1), ('Bob', 'b', "
        "2);"
        "INSERT INTO runs (player_id, stage, time_tenths, passes, stage_hash, rules_version,"
        " replay, submitted_ms, replay_hash) VALUES"
        " (1, 1, 300, 1800, '0', 1, '\\x01', 5000, 'r1'),"
        " (2, 1, 280, 1680, '0', 1, '\\x02', 6000, 'r2'),"
        " (1, 1, 290, 1740, '0', 1, '\\x03', 7000, 'r3');"
        "INSERT INTO bests VALUES (1, 2, 280, 2), (1, 1, 290, 3);"
        "INSERT INTO time_counts VALUES (1, 280, 1), (1, 290, 1);");
    // PQexec returns the result of the last command, or of the one that failed and stopped the
    // rest, so one check covers the whole batch.
    ASSERT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);

    std::unique_ptr<Store> store = open_postgres_store("", 2);
    const std::vector<BoardEntry> board = store->board(1, 0, 10);
    ASSERT_EQ(board.size(), 2u);
    // Each date must come from the run its best names: Bob's from run 2, and Ann's from run 3
    // (7000), not from her first run (5000).
    EXPECT_EQ(board[0].name + " " + std::to_string(board[0].submitted_ms), "Bob 6000");
    EXPECT_EQ(board[1].name + " " + std::to_string(board[1].submitted_ms), "Ann 7000");
    // Opened again, nothing is done twice, and a new best brings its own date.
    store = open_postgres_store("", 2);
    NewRun faster;
    faster.player_id = 1;
    faster.stage = 1;
    faster.time_tenths = 270;
    faster.passes = 1620;
    faster.rules_version = 1;
    faster.replay.push_back(4);
    faster.replay_hash = "r4";
    faster.submitted_ms = 8000;
    // 270 beats Bob's 280, so Ann takes the lead from second place.
    EXPECT_EQ(store->add_run(faster).rank, 1);
    int rank = 0;
    // Player 2 is Bob, now second. Ann's entry above him must show the new run's 8000, while his
    // own keeps the 6000 it was given on the upgrade.
    const std::vector<BoardEntry> around = store->neighbours(1, 2, 1, rank);
    EXPECT_EQ(rank, 2);
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0].name + " " + std::to_string(around[0].submitted_ms), "Ann 8000");
    EXPECT_EQ(around[1].name + " " + std::to_string(around[1].submitted_ms), "Bob 6000");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // Gives test names that end in /Sqlite or /Postgres instead of an
                             // index, so a filter can pick one store.
                             return info.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
