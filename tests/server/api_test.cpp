// The board's calls without the network: names, tokens, runs checked before they are kept,
// boards and ranks, every error a JSON object with a message, and the rate limits on a
// clock the test moves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/common/data_folder.h"
#include "scratch_folder.h"
#include "server/board_api.h"
#include "server/board_page.h"
#include "records/player_name.h"
#include "server/reverify.h"
#include "server/sqlite_store.h"
#include "server/tokens.h"

using nlohmann::json;

namespace {

// Binary mode keeps every byte of the replay as it is on disk. A file that cannot be opened gives
// an empty vector and no failure here; the test then fails at the status of the submission.
std::vector<unsigned char> shipped(const std::string& name) {
    std::ifstream in(std::string(REPLAY_FOLDER) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// A fresh board for each test: its own SQLite file in a scratch folder, the stages loaded from the
// game's data, and a BoardApi called directly with requests built by hand. Members are destroyed
// in reverse order, so the api goes before the store and the stages it was made from, and the
// folder goes last.
class Api : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SetDataFolder(RUN_FOLDER));
        std::string missing;
        // The stages are loaded through the data folder set just above, so that order matters. A
        // failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(load_board_stages(*stages, missing)) << missing;
        store = open_sqlite_store(folder.path() + "/board.sqlite");
        make_api(BoardLimits{});
    }
    void TearDown() override { SetDataFolder(nullptr); }
    void make_api(const BoardLimits& limits) {
        // The clock reads now_ms afresh each time it is asked, so a test moves time by changing
        // the member. A test that calls make_api again gets other limits over the same store and
        // stages.
        api = std::make_unique<BoardApi>(*store, *stages, limits, [this] { return now_ms; });
    }

    // Sends one request through the api and, for any status from 400 up, checks the shape of the
    // error too, so a test that uses this helper only has to compare the status. The sender's
    // address comes from the member, not from a parameter.
    ApiAnswer call(const std::string& method, const std::string& path,
                   const std::string& body = "", const std::string& authorization = "",
                   std::map<std::string, std::string> query = {}) {
        ApiRequest request;
        request.method = method;
        request.path = path;
        request.body.assign(body.begin(), body.end());
        request.authorization = authorization;
        request.address = address;
        request.query = std::move(query);
        const ApiAnswer answer = api->handle(request);
        if (answer.status >= 400) {
            // Every error is a JSON object with a message.
            const json parsed = json::parse(answer.body, nullptr, false);
            // A body that is not JSON parses here to a discarded value instead of throwing.
            // is_object is then false, the rest of the condition is not evaluated, and the failure
            // shows the body that came back.
            EXPECT_TRUE(parsed.is_object() && parsed.contains("error") &&
                        parsed["error"].is_string() && !parsed["error"].get<std::string>().empty())
                << method << " " << path << ": " << answer.body;
        }
        return answer;
    }
    // Takes the replay as raw bytes and returns the answer without the error check made in call,
    // so the tests read the status and body themselves.
    ApiAnswer submit(const std::vector<unsigned char>& replay, const std::string& token) {
        ApiRequest request;
        request.method = "POST";
        request.path = "/api/v1/runs";
        request.body = replay;
        request.authorization = "Bearer " + token;
        request.address = address;
        return api->handle(request);
    }
    // A new player's token.
    std::string player(const std::string& name) {
        const ApiAnswer answer = call("POST", "/api/v1/players", json{{"name", name}}.dump());
        EXPECT_EQ(answer.status, 201) << answer.body;
        // An error object has no token, so a refused name gives an empty string here after the
        // failed expectation above has been recorded.
        return json::parse(answer.body).value("token", "");
    }
    static json body(const ApiAnswer& answer) { return json::parse(answer.body); }

    test_support::ScratchFolder folder{"api-test"};
    std::unique_ptr<BoardStages> stages = std::make_unique<BoardStages>();
    std::unique_ptr<Store> store;
    std::unique_ptr<BoardApi> api;
    // Milliseconds since 1970. This start is 2025-12-06T05:46:40Z, the date the board test expects
    // on its entry, so changing it means changing that text as well.
    std::int64_t now_ms = 1765000000000LL;
    // The limit on new players is counted by this address. A test changes it to come from
    // somewhere else.
    std::string address = "192.0.2.1";
};

TEST(PlayerName, OnlyShortPrintableUtf8WithoutOuterSpacesIsAName) {
    // Length is counted in characters, not bytes: 16 characters of three bytes each, 48 bytes in
    // all, still make a name. The last row gives its length of 3 because a plain literal would end
    // at the zero byte and leave "A", which is a valid name.
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Ann", true},
        {"a", true},
        {"ノルポラン大好きなペンギン使い達です", false},  // 18 characters
        {"ノルポラン大好きなペンギン使い達", true},      // 16 characters, 48 bytes
        {"sixteen chars!!!", true},
        {"seventeen chars!!", false},
        {"Ann Bob", true},
        {"", false},
        {" Ann", false},
        {"Ann ", false},
        {"Ann\u3000", false},  // an ideographic space at the end
        {"A\tnn", false},
        {"Ann\n", false},
        {"A\x7fnn", false},
        {"A\u0085nn", false},  // a C1 control
        {"\xff\xfe", false},
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // an overlong '/'
        {"\xed\xa0\x80", false},      // a surrogate
        {std::string("A\0n", 3), false},
    };
    for (const auto& c : cases) {
        // player_name_problem returns the reason a name is refused, so an empty text means the
        // name is valid.
        EXPECT_EQ(player_name_problem(c.name).empty(), c.valid) << "\"" << c.name << "\"";
    }
}

TEST_F(Api, APlayerIsMadeOnceWithATokenShownOnlyThen) {
    const ApiAnswer made = call("POST", "/api/v1/players", R"({"name": "Ann"})");
    ASSERT_EQ(made.status, 201);
    const json answer = body(made);
    EXPECT_EQ(answer["name"], "Ann");
    EXPECT_EQ(answer["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(call("POST", "/api/v1/players", R"({"name": "Ann"})").status, 409);
    // The store keeps the token's hash, never the token.
    EXPECT_FALSE(store->player_by_token_hash(answer["token"]).has_value());

    // These fail in turn as JSON, as an object, by the field's name or type, and by the rules for
    // names. Ann already exists at this point, so a body read too loosely, such as the bare string
    // "Ann", would give 409 instead of the 400 wanted here.
    const char* bad_bodies[] = {"", "{", "[]", "\"Ann\"", R"({"nom": "Ann"})", R"({"name": 5})",
                                R"({"name": ""})", R"({"name": " Ann"})",
                                R"({"name": "seventeen chars!!"})"};
    for (const char* bad : bad_bodies) {
        EXPECT_EQ(call("POST", "/api/v1/players", bad).status, 400) << bad;
    }
}

TEST_F(Api, ARunIsKeptOnlyWhenItsReplayReproducesAndThenRanks) {
    const std::string ann = player("Ann");
    const std::string bob = player("Bob");

    // The first run on an empty board is rank 1 and a new best. Its time is worked out by the
    // server's side and only compared here: the request carries nothing but the replay and the
    // token.
    ApiAnswer answer = submit(shipped("stage1.replay"), ann);
    ASSERT_EQ(answer.status, 201) << answer.body;
    EXPECT_EQ(body(answer)["time"], "0:29.3");
    EXPECT_EQ(body(answer)["rank"], 1);
    EXPECT_EQ(body(answer)["new_best"], true);
    const std::int64_t first_run = body(answer)["run"];

    // Bob's faster run also gets rank 1, because the rank in an answer is the one at the moment of
    // the submission. Ann's earlier answer said 1 too, and the board read below has her at 2.
    answer = submit(shipped("fastest_stage1.replay"), bob);
    ASSERT_EQ(answer.status, 201) << answer.body;
    EXPECT_EQ(body(answer)["rank"], 1);

    // Ann's run sent again by Bob is Ann's run.
    answer = submit(shipped("stage1.replay"), bob);
    EXPECT_EQ(answer.status, 409) << answer.body;

    answer = call("GET", "/api/v1/boards/1");
    ASSERT_EQ(answer.status, 200);
    const json board = body(answer);
    // Two runs were kept and the third submission was refused, so the board has two players.
    // Entries come fastest first, and Ann's still carries the run number she was given when she
    // submitted.
    EXPECT_EQ(board["players"], 2);
    ASSERT_EQ(board["entries"].size(), 2u);
    EXPECT_EQ(board["entries"][0]["name"], "Bob");
    EXPECT_EQ(board["entries"][1]["name"], "Ann");
    EXPECT_EQ(board["entries"][1]["rank"], 2);
    EXPECT_EQ(board["entries"][1]["time"], "0:29.3");
    EXPECT_EQ(board["entries"][1]["run"], first_run);
    // The date comes from the test's clock, which has not moved since SetUp, and not from the time
    // of day.
    EXPECT_EQ(board["entries"][1]["date"], "2025-12-06T05:46:40Z");

    const ApiAnswer replay = call("GET", "/api/v1/runs/" + std::to_string(first_run) + "/replay");
    EXPECT_EQ(replay.status, 200);
    EXPECT_EQ(replay.content_type, "application/octet-stream");
    // The stored replay must come back byte for byte, since anyone who downloads it needs the same
    // inputs and checksum to play it again.
    EXPECT_TRUE(std::vector<unsigned char>(replay.body.begin(), replay.body.end()) ==
                shipped("stage1.replay"));
    EXPECT_EQ(call("GET", "/api/v1/runs/999/replay").status, 404);

    const json stages_answer = body(call("GET", "/api/v1/stages"));
    ASSERT_EQ(stages_answer["stages"].size(), 3u);
    EXPECT_EQ(stages_answer["stages"][0]["hash"].get<std::string>().size(), 16u);
}

TEST_F(Api, ForgedAndBrokenReplaysAreRefusedWithTheReasonAndNothingIsKept) {
    const std::string ann = player("Ann");
    std::vector<unsigned char> damaged = shipped("stage2.replay");
    // One flipped bit, with the checksum left as it was, so this replay has to be refused as
    // damaged before its inputs are played.
    damaged[300] ^= 0x04;
    // Edited and written again with a valid checksum, as a cheat would.
    const auto edited = [](void (*edit)(ReplayHeader&)) {
        const std::vector<unsigned char> bytes = shipped("stage2.replay");
        auto replay = std::make_unique<Replay>();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns a vector.
        EXPECT_EQ(decode_replay(bytes.data(), bytes.size(), *replay).error, ReplayError::None);
        edit(replay->header);
        std::vector<unsigned char> out(max_replay_bytes());
        // The buffer starts at the largest size a replay can have, and encode_replay returns how
        // many bytes it wrote. The resize then cuts off the unused tail, which would otherwise be
        // sent as part of the file.
        out.resize(encode_replay(replay->header, replay->inputs.data(), out.data(), out.size()));
        return out;
    };
    const std::vector<unsigned char> foreign =
        edited([](ReplayHeader& header) { header.stage_hash ^= 1; });
    const std::vector<unsigned char> moved =
        edited([](ReplayHeader& header) { header.start.hero_x = 400.0; });
    // Five seconds off the claimed time makes the header say 0:30.7, while the inputs still take
    // 0:35.7 to reach the goal. The refusal has to name the claimed time.
    const std::vector<unsigned char> faster =
        edited([](ReplayHeader& header) { header.time.seconds -= 5; });
    // With one pass fewer the replay stops just before the hero reaches the goal, so there is no
    // finish to time.
    const std::vector<unsigned char> cut = edited([](ReplayHeader& header) { header.passes -= 1; });
    // Another stage file is a conflict, 409, since the replay itself may be sound. The other rows
    // are 422: the bytes or the play they describe are wrong. The reason is part of the contract
    // too, because the player reads it.
    const struct {
        std::vector<unsigned char> bytes;
        int status;
        const char* reason;
    } cases[] = {
        {{}, 422, "ends early"},
        {{'G', 'I', 'F'}, 422, "not a Noruporan replay"},
        {damaged, 422, "damaged"},
        {foreign, 409, "played on another stage file"},
        {moved, 422, "start state's hero_x"},
        {faster, 422, "the replay says 0:30.7"},
        {cut, 422, "the goal was not reached"},
    };
    for (const auto& c : cases) {
        const ApiAnswer answer = submit(c.bytes, ann);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_NE(answer.body.find(c.reason), std::string::npos) << answer.body;
    }
    // All the submissions above were made with a valid token, so empty boards on all three stages
    // show that a refusal leaves nothing behind.
    for (int stage = 1; stage <= 3; ++stage) {
        EXPECT_EQ(store->board_size(stage), 0);
    }
}

TEST_F(Api, ATokenThatIsMissingOrNotTheBoardsIsRefused) {
    const std::string ann = player("Ann");
    // The scheme must be exactly "Bearer " with a capital B and one space, and the token must
    // match whole: one character missing at the front or one added at the end is refused.
    const std::string headers[] = {"", "Bearer", "Bearer ", "Basic " + ann, "bearer " + ann,
                                   "Bearer " + ann.substr(1), "Bearer " + ann + "0",
                                   "Bearer " + std::string(64, '0')};
    for (const std::string& header : headers) {
        // The request is built by hand because submit puts "Bearer " in front of whatever it is
        // given. The replay is a good one, so the 401 can only come from the header.
        ApiRequest request;
        request.method = "POST";
        request.path = "/api/v1/runs";
        request.authorization = header;
        request.body = shipped("stage1.replay");
        EXPECT_EQ(api->handle(request).status, 401) << header;
    }
    EXPECT_EQ(store->board_size(1), 0);
}

TEST_F(Api, PathsMethodsAndQueriesOutsideTheApiAreRefused) {
    // A path the api has, asked with the wrong method, is 405, and a path it does not have is 404.
    // The limit runs from 1 to 100 inclusive, and a number too large for 64 bits is refused
    // instead of wrapping. On the around path a bad n gives 400 even though there is no run to
    // show.
    const struct {
        const char* method;
        const char* path;
        std::map<std::string, std::string> query;
        int status;
    } cases[] = {
        {"GET", "/", {}, 200},
        {"HEAD", "/healthz", {}, 200},
        {"GET", "/api/v1/boards/3", {{"offset", "0"}, {"limit", "100"}}, 200},
        {"GET", "/api/v1/boards/3", {{"limit", "101"}}, 400},
        {"GET", "/api/v1/boards/3", {{"limit", "0"}}, 400},
        {"GET", "/api/v1/boards/3", {{"offset", "-1"}}, 400},
        {"GET", "/api/v1/boards/3", {{"offset", "1e3"}}, 400},
        {"GET", "/api/v1/boards/3", {{"limit", "99999999999999999999"}}, 400},
        {"GET", "/api/v1/boards/0", {}, 404},
        {"GET", "/api/v1/boards/4", {}, 404},
        {"GET", "/api/v1/boards/01x", {}, 404},
        {"GET", "/api/v1/boards/1/around/1", {{"n", "0"}}, 400},
        {"GET", "/api/v1/boards/1/around/1", {}, 404},  // no run there
        {"GET", "/api/v1/boards/1/around/abc", {}, 404},
        {"GET", "/api/v1/boards/1/beside/1", {}, 404},
        {"GET", "/api/v1/runs/x/replay", {}, 404},
        {"GET", "/api/v2/stages", {}, 404},
        {"GET", "/api/v1/stages/", {}, 404},
        {"GET", "/favicon.ico", {}, 404},
        {"POST", "/", {}, 405},
        {"PUT", "/api/v1/players", {}, 405},
        {"GET", "/api/v1/runs", {}, 405},
        {"DELETE", "/api/v1/boards/1", {}, 405},
        {"POST", "/api/v1/runs/1/replay", {}, 405},
    };
    for (const auto& c : cases) {
        const ApiAnswer answer = call(c.method, c.path, "", "", c.query);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << ": " << answer.body;
        if (c.status == 405) {
            // HTTP requires a 405 to list the methods the path does take.
            EXPECT_FALSE(answer.allow.empty());
        }
    }
}

TEST_F(Api, AroundAPlayerAreTheRunsJustAboveAndBelow) {
    // Seven players straight in the store, times 100..700 tenths on stage 2.
    std::vector<std::int64_t> ids;
    for (int i = 1; i <= 7; ++i) {
        // The store keeps what it is given without playing it, so a made-up token hash and a
        // replay of one byte will do. Names, token hashes and replay hashes differ from player to
        // player.
        const auto made = store->create_player("p" + std::to_string(i), "h" + std::to_string(i), 0);
        NewRun run;
        run.player_id = made->id;
        run.stage = 2;
        // Later players are slower, so player i is at rank i: p1 with 100 tenths leads and p7 with
        // 700 is last.
        run.time_tenths = 100 * i;
        run.replay = {static_cast<unsigned char>(i)};
        run.replay_hash = std::to_string(i);
        store->add_run(run);
        ids.push_back(made->id);
    }
    // Joins the names in board order with a space after each one, the last included, which is why
    // the expected texts end in a space.
    const auto names = [](const json& answer) {
        std::string text;
        for (const json& entry : answer["entries"]) {
            text += entry["name"].get<std::string>() + " ";
        }
        return text;
    };
    // ids counts from zero, so ids[3] is p4. With n of 2 the answer holds two runs above and two
    // below: ranks 2 to 6.
    json answer = body(call("GET", "/api/v1/boards/2/around/" + std::to_string(ids[3]), "", "",
                            {{"n", "2"}}));
    EXPECT_EQ(answer["rank"], 4);
    EXPECT_EQ(names(answer), "p2 p3 p4 p5 p6 ");
    // The leader has nobody above, and the gap is not filled from below: with n of 2 the answer is
    // three entries, not five.
    answer = body(call("GET", "/api/v1/boards/2/around/" + std::to_string(ids[0]), "", "",
                       {{"n", "2"}}));
    EXPECT_EQ(names(answer), "p1 p2 p3 ");
    // Without n the answer reaches five places each way: from p7 up to p2, leaving out p1.
    answer = body(call("GET", "/api/v1/boards/2/around/" + std::to_string(ids[6])));
    EXPECT_EQ(names(answer), "p2 p3 p4 p5 p6 p7 ");
    // The offset skips five entries, and the page ends with the board even though the limit allows
    // more. Ranks count from the top of the whole board, so the first entry here is rank 6, not 1.
    answer = body(call("GET", "/api/v1/boards/2", "", "", {{"offset", "5"}, {"limit", "10"}}));
    EXPECT_EQ(names(answer), "p6 p7 ");
    EXPECT_EQ(answer["entries"][0]["rank"], 6);
}

TEST_F(Api, ThePageShowsEveryBoardWithNamesEscaped) {
    // Every character that HTML treats specially, in a name that is valid by the rules above. The
    // name is stored as it was sent and escaped only when the page is written.
    const std::string token = player("<b>&\"x'");
    ASSERT_EQ(submit(shipped("stage3.replay"), token).status, 201);
    const ApiAnswer page = call("GET", "/");
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("&lt;b&gt;&amp;&quot;x&#39;"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>&"), std::string::npos);
    EXPECT_NE(page.body.find("0:31.4"), std::string::npos);
    // Only stage 3 has a run, so the heading and the "No runs yet" text must come from boards that
    // are empty.
    EXPECT_NE(page.body.find("Stage 1"), std::string::npos);
    EXPECT_NE(page.body.find("No runs yet"), std::string::npos);
}

TEST_F(Api, SubmissionsPerPlayerAndNewPlayersPerAddressAreLimited) {
    BoardLimits limits;
    limits.runs_per_minute = 2;
    limits.players_per_hour = 2;
    // The new api has to be in place before the first player is made, or the creations would be
    // counted against the default limits.
    make_api(limits);
    const std::string ann = player("Ann");
    player("Bob");
    ApiAnswer answer = call("POST", "/api/v1/players", R"({"name": "Cid"})");
    EXPECT_EQ(answer.status, 429);
    // Two players an hour is one every 1800 seconds, which bounds the wait. Cid's refused creation
    // does not take the name: the same name is accepted below from another address.
    EXPECT_GE(answer.retry_after, 1);
    EXPECT_LE(answer.retry_after, 1800);
    address = "192.0.2.2";  // another address has its own allowance
    EXPECT_EQ(call("POST", "/api/v1/players", R"({"name": "Cid"})").status, 201);

    EXPECT_EQ(submit(shipped("stage1.replay"), ann).status, 201);
    EXPECT_EQ(submit(shipped("stage2.replay"), ann).status, 201);
    answer = submit(shipped("stage3.replay"), ann);
    EXPECT_EQ(answer.status, 429);
    // Two runs a minute is one every 30 seconds. The clock stands still between the submissions,
    // so the wait is exactly 30 and not a little less.
    EXPECT_EQ(answer.retry_after, 30);
    EXPECT_EQ(store->board_size(3), 0);
    // Half a minute gives back one run and not both. Stage 3 is accepted now, and the submission
    // straight after it is over the limit again.
    now_ms += 30000;  // half a minute: one more run
    EXPECT_EQ(submit(shipped("stage3.replay"), ann).status, 201);
    EXPECT_EQ(submit(shipped("fastest_stage3.replay"), ann).status, 429);
}

// A run kept under other rules or another stage file, here a stored replay that no longer
// reproduces, is taken off the board by the re-check; the player's next best takes its
// place, and runs that still reproduce stay.
TEST_F(Api, TheRecheckTakesOffRunsThatNoLongerReproduce) {
    const std::string ann = player("Ann");
    ASSERT_EQ(submit(shipped("stage1.replay"), ann).status, 201);
    ASSERT_EQ(submit(shipped("stage3.replay"), ann).status, 201);
    // The store knows players by the hash of their token, so the token has to be hashed before the
    // lookup.
    const std::int64_t ann_id = store->player_by_token_hash(token_hash(ann))->id;
    // As if kept by an older server: a replay whose goal hash the game no longer reaches.
    std::vector<unsigned char> stale = shipped("fastest_stage1.replay");
    auto replay = std::make_unique<Replay>();
    ASSERT_EQ(decode_replay(stale.data(), stale.size(), *replay).error, ReplayError::None);
    // Any flipped bit makes a hash the game will not reach. The replay is then encoded again so
    // its checksum fits, and the re-check fails on the goal state and not on damage.
    replay->header.goal_hash ^= 1;
    stale.resize(max_replay_bytes());
    stale.resize(encode_replay(replay->header, replay->inputs.data(), stale.data(), stale.size()));
    NewRun old;
    old.player_id = ann_id;
    old.stage = 1;
    // 139 tenths is 0:13.9, faster than Ann's own 0:29.3, so this run hides her real one until it
    // is taken off. The board is read below to make sure of that before the re-check.
    old.time_tenths = 139;
    old.passes = replay->header.passes;
    old.replay = stale;
    old.replay_hash = "stale";
    store->add_run(old);
    ASSERT_EQ(body(call("GET", "/api/v1/boards/1"))["entries"][0]["time"], "0:13.9");

    std::FILE* log = std::tmpfile();
    const ReverifyCounts counts = reverify_runs(*store, *stages, log);
    // Three runs are in the store: Ann's on stages 1 and 3, which reproduce, and the stale one,
    // which is withdrawn.
    EXPECT_EQ(counts.checked, 3);
    EXPECT_EQ(counts.reproduce, 2);
    EXPECT_EQ(counts.withdrawn, 1);
    // The log was just written through this same stream. C requires a reposition between writing
    // and reading, and reading has to begin at the first line anyway.
    std::rewind(log);
    char line[512] = {};
    ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
    EXPECT_NE(std::string(line).find("taken off the board: the goal state hash"), std::string::npos)
        << line;
    std::fclose(log);
    const json board = body(call("GET", "/api/v1/boards/1"));
    // The withdrawn run is gone and Ann is still listed, now with the time of her slower run.
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["time"], "0:29.3");
    EXPECT_EQ(store->board_size(3), 1);
    // A second pass finds nothing more to take off.
    EXPECT_EQ(reverify_runs(*store, *stages, stderr).withdrawn, 0);
}

TEST(ClearTime, TenthsAreShownAsTheGameShowsThem) {
    // Minutes are not padded and seconds have two digits. 6009 tenths are 600.9 seconds, which is
    // 10 minutes and 0.9 seconds, shown as 10:00.9.
    EXPECT_EQ(format_tenths(0), "0:00.0");
    EXPECT_EQ(format_tenths(293), "0:29.3");
    EXPECT_EQ(format_tenths(600), "1:00.0");
    EXPECT_EQ(format_tenths(6009), "10:00.9");
}

}  // namespace
