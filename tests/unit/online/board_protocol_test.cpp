// The board's answers as the game reads them, including what a broken or hostile server
// may send, and the pure rules around posting: when to try again, how the outbox names a
// run, which addresses are taken, and the player's file.
#include "online/board_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/options.h"

namespace {

TEST(RegisterAnswer, EachStatusMeansWhatTheNameScreenSays) {
    struct Case {
        int status;
        std::string body;
        NameRefusal refusal;
    };
    // Only 201 with a well-formed body registers a player; the same body under 200 is refused.
    // Status 0 stands for no answer at all, and 429 and 503 are put with it as Unreachable. A 201
    // whose body is not the expected object, or whose player or token has the wrong form, gives
    // Other.
    const std::vector<Case> cases = {
        {201, R"({"name":"Ann","player":4,"token":"00ff"})", NameRefusal::None},
        {409, R"({"error":"the name is taken"})", NameRefusal::Taken},
        {400, R"({"error":"the name is longer than 16 characters"})", NameRefusal::NotValid},
        {0, "", NameRefusal::Unreachable},
        {503, R"({"error":"the database cannot be reached"})", NameRefusal::Unreachable},
        {429, "", NameRefusal::Unreachable},
        // A proxy's page, a token that is no token, a player id that is no id.
        {201, "<html>welcome</html>", NameRefusal::Other},
        {201, R"({"name":"Ann","player":4,"token":"zz top"})", NameRefusal::Other},
        {201, R"({"name":"Ann","player":-4,"token":"00ff"})", NameRefusal::Other},
        {201, R"({"name":"Ann","player":"4","token":"00ff"})", NameRefusal::Other},
        {201, R"(["name","Ann"])", NameRefusal::Other},
        {200, R"({"name":"Ann","player":4,"token":"00ff"})", NameRefusal::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        const Registration registration = read_register_answer(HttpResult{c.status, c.body});
        EXPECT_EQ(registration.refusal, c.refusal);
        if (c.refusal == NameRefusal::None) {
            EXPECT_EQ(registration.player, 4);
            EXPECT_EQ(registration.name, "Ann");
            EXPECT_EQ(registration.token, "00ff");
        } else {
            // A refusal must leave nothing of a half-good body behind: the answer with the token
            // "zz top" carries player 4, yet the result holds player 0 and no token.
            EXPECT_EQ(registration.player, 0);
            EXPECT_TRUE(registration.token.empty());
        }
    }
    // The server's own words are passed on beside the refusal kind.
    EXPECT_EQ(read_register_answer(HttpResult{409, R"({"error":"the name is taken"})"}).message,
              "the name is taken");
}

TEST(RegisterRequest, TheNameGoesAsJsonWhateverItHolds) {
    // The quote, the backslash and the line break must each come out as a two-character JSON
    // escape, or the name would end the string early or make the body invalid.
    const HttpRequest request = register_request("a\"b\\c\n");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/players");
    EXPECT_EQ(request.body, R"({"name":"a\"b\\c\n"})");
    // Broken UTF-8 is the server's to refuse, not a throw in the game.
    EXPECT_NO_THROW(register_request(std::string("\xff\xfe", 2)));
}

TEST(BoardTopAnswer, TheWorldsBestOrNothing) {
    // The same line is filled twice, so the empty board below has to clear what the first answer
    // left.
    BoardLine line;
    ASSERT_TRUE(read_board_top_answer(
        HttpResult{200, R"({"entries":[{"date":"2026-12-15T21:23:30Z","name":"ボブ","player":2,)"
                        R"("rank":1,"run":12,"time":"0:13.9","time_tenths":139}],"offset":0,)"
                        R"("players":2,"stage":1})"},
        line));
    // The time is taken from the whole number time_tenths, where 139 stands for the 0:13.9 given
    // beside it as text.
    EXPECT_EQ(line.world_tenths, 139);
    EXPECT_EQ(line.world_run, 12);
    EXPECT_STREQ(line.world_name, "ボブ");

    // An empty board is an answer: no world's best, and nothing left of an older one.
    ASSERT_TRUE(read_board_top_answer(HttpResult{200, R"({"entries":[],"players":0})"}, line));
    // No time is -1, whereas no run is 0.
    EXPECT_EQ(line.world_tenths, -1);
    EXPECT_EQ(line.world_run, 0);
    EXPECT_STREQ(line.world_name, "");

    // These fail at different depths: no answer or an error status, text that is cut off or not an
    // object, entries of the wrong type, and then single fields. A time that is missing or
    // negative, a run of 0, and a name that is a number, empty or 80 characters long each refuse
    // the whole answer.
    const std::vector<HttpResult> refused = {
        {0, ""},
        {404, R"({"error":"there is no stage 9"})"},
        {200, "{\"entries\":[{\"name\":\"Ann\""},  // cut off
        {200, "null"},
        {200, R"({"entries":{}})"},
        {200, R"({"entries":[{"name":"Ann","run":1}]})"},
        {200, R"({"entries":[{"name":"Ann","run":1,"time_tenths":-5}]})"},
        {200, R"({"entries":[{"name":"Ann","run":0,"time_tenths":5}]})"},
        {200, R"({"entries":[{"name":7,"run":1,"time_tenths":5}]})"},
        {200, R"({"entries":[{"name":"","run":1,"time_tenths":5}]})"},
        {200,
         R"({"entries":[{"name":")" + std::string(80, 'x') + R"(","run":1,"time_tenths":5}]})"},
    };
    for (const HttpResult& result : refused) {
        SCOPED_TRACE(result.body);
        BoardLine kept;
        kept.world_tenths = 77;
        EXPECT_FALSE(read_board_top_answer(result, kept));
    }
}

TEST(BoardAroundAnswer, TheRankAndTheNearestFasterRunOfSomeoneElse) {
    // The entries stand in rank order with player 4 in third place. B and Me both have 120 tenths,
    // so picking the run above by a strictly smaller time would wrongly give A's run 30.
    const char* body = R"({"entries":[{"name":"A","player":9,"rank":2,"run":30,"time_tenths":100},)"
                       R"({"name":"B","player":5,"rank":3,"run":31,"time_tenths":120},)"
                       R"({"name":"Me","player":4,"rank":4,"run":32,"time_tenths":120},)"
                       R"({"name":"C","player":6,"rank":5,"run":33,"time_tenths":130}],)"
                       R"("player":4,"rank":4,"stage":1})";
    BoardLine line;
    // The player id passed in tells which entry is the player's own.
    ASSERT_TRUE(read_board_around_answer(HttpResult{200, body}, 4, line));
    EXPECT_EQ(line.own_rank, 4);
    // B shares the time but came first: B is the run just above.
    EXPECT_EQ(line.above_run, 31);

    // The world's best has nobody above.
    ASSERT_TRUE(read_board_around_answer(
        HttpResult{
            200,
            R"({"entries":[{"player":4,"rank":1,"run":32},{"player":6,"rank":2,"run":33}],"rank":1})"},
        4, line));
    // The run above must go from 31 back to 0. These entries have no names or times, so this
    // reader has to manage with player, rank and run.
    EXPECT_EQ(line.own_rank, 1);
    EXPECT_EQ(line.above_run, 0);

    // No run there yet is an answer too.
    line.own_rank = 8;
    // Values other than 0 are put in first, so the zeros expected below show that the answer
    // cleared them.
    line.above_run = 3;
    ASSERT_TRUE(read_board_around_answer(HttpResult{404, R"({"error":"no run"})"}, 4, line));
    EXPECT_EQ(line.own_rank, 0);
    EXPECT_EQ(line.above_run, 0);

    // Unlike the 404 above, these are not answers. A rank of 0 without entries is refused, and so
    // is a rank sent as text, even when the outer rank is a proper number.
    for (const HttpResult& bad : std::vector<HttpResult>{
             {0, ""},
             {500, "{}"},
             {200, "]]]"},
             {200, R"({"entries":[],"rank":0})"},
             {200, R"({"entries":[{"player":4,"rank":"1","run":32}],"rank":1})"},
             {200, R"({"entries":"none","rank":1})"}}) {
        SCOPED_TRACE(bad.body);
        EXPECT_FALSE(read_board_around_answer(bad, 4, line));
    }
}

TEST(PostAnswer, DeliveredRefusedForGoodOrTriedAgain) {
    using Kind = PostOutcome::Kind;
    struct Case {
        int status;
        std::string body;
        Kind kind;
    };
    // The status alone does not settle a 409: the message saying the replay is already there
    // counts as delivered, and another one as refused. The other 4xx answers here are final except
    // 429, which like 502, 503 and no answer leaves the run to be sent again. A 200 is tried again
    // too, because something other than the board may have sent it.
    const std::vector<Case> cases = {
        {201, R"({"best_time":"0:29.3","new_best":true,"rank":3,"run":8,"stage":1})",
         Kind::Delivered},
        // Sent again after an answer that was lost: the board has it.
        {409, R"({"error":"this replay is already on the board"})", Kind::Delivered},
        {409, R"({"error":"played on another stage file: 1234"})", Kind::Refused},
        {422, R"({"error":"the goal was not reached in 1758 passes"})", Kind::Refused},
        {401, R"({"error":"the token is not one of this board's"})", Kind::Refused},
        {413, "", Kind::Refused},
        {400, "not json", Kind::Refused},
        {429, R"({"error":"too many runs"})", Kind::TryAgain},
        {503, R"({"error":"the database cannot be reached"})", Kind::TryAgain},
        {502, "<html>bad gateway</html>", Kind::TryAgain},
        {0, "", Kind::TryAgain},
        {200, "<html>a captive portal</html>", Kind::TryAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        EXPECT_EQ(read_post_answer(HttpResult{c.status, c.body}).kind, c.kind);
    }
    // This reuses the first case's body to check the numbers that a delivered run brings back.
    const PostOutcome delivered = read_post_answer(HttpResult{201, cases[0].body});
    EXPECT_EQ(delivered.run, 8);
    EXPECT_EQ(delivered.rank, 3);
    // The reason is kept as one line of text, whatever the server put in it.
    const PostOutcome refused =
        read_post_answer(HttpResult{422, "{\"error\":\"the contents\\ndo not\\rmatch\"}"});
    // The doubled backslashes put JSON escapes in the body, which decode to real line breaks. Each
    // becomes a space, and the status goes in front.
    EXPECT_EQ(refused.reason, "422 the contents do not match");
    // An empty body still gives a readable reason.
    EXPECT_EQ(read_post_answer(HttpResult{413, ""}).reason, "413 (no message)");
}

TEST(RetrySchedule, GrowsFromTwoSecondsAndStopsAtFiveMinutes) {
    // With no failure yet there is nothing to wait for.
    EXPECT_EQ(retry_pause_seconds(0), 0);
    // The pause is two to the power of the failures: 2 after the first and 256 after the eighth.
    // The ninth would give 512 and is held at 300.
    const std::vector<int> expected = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (int failures = 1; failures <= 10; ++failures) {
        EXPECT_EQ(retry_pause_seconds(failures), expected[failures - 1]) << failures;
    }
    // Days of a missing server neither overflow nor shrink the pause.
    EXPECT_EQ(retry_pause_seconds(100000), 300);
}

TEST(OutboxName, OneNamePerRunAndNothingElseIsTaken) {
    char name[48];
    // The run's number is written as sixteen lower-case hex digits with its leading zeros kept,
    // which gives each number a single spelling of fixed length.
    outbox_file_name(2, 0x00ab00cd00ef0012ULL, name, sizeof name);
    EXPECT_STREQ(name, "stage2-00ab00cd00ef0012.replay");
    EXPECT_TRUE(is_outbox_file_name(name));
    // Each of these misses the pattern in its own way: something after the ending, a stage of 4 or
    // 0, capitals, fifteen digits, an underscore for the dash, or no run name at all. Whatever
    // outbox_file_name writes must stay on the accepted side of this check.
    for (const char* other : {"stage2-00ab00cd00ef0012.replay.1234-0.tmp",  // a write in progress
                              "stage4-00ab00cd00ef0012.replay", "stage0-00ab00cd00ef0012.replay",
                              "stage2-00AB00CD00EF0012.replay", "stage2-00ab00cd00ef001.replay",
                              "stage2_00ab00cd00ef0012.replay",
                              "stage2-00ab00cd00ef0012.replay.reason", ".", "..", ""}) {
        EXPECT_FALSE(is_outbox_file_name(other)) << other;
    }
}

TEST(ServerAddress, OnlyHttpAndHttpsWithoutTheTrailingSlash) {
    // The first of each pair is what was typed, the second what is kept; an empty string means
    // refused. Every slash at the end goes, but a path such as /noruporan stays. A missing host, a
    // space or line break, another scheme or none, and an address of more than 300 characters are
    // refused.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:8090/", "http://127.0.0.1:8090"},
        {"https://board.example/noruporan//", "https://board.example/noruporan"},
        {"http://host", "http://host"},
        {"ftp://host", ""},
        {"http://", ""},
        {"http:///path", ""},
        {"http://ho st", ""},
        {"http://host\n", ""},
        {"host:8090", ""},
        {"http://" + std::string(300, 'a'), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalized_server_url(c.first), c.second) << c.first;
    }
}

TEST(PlayerFile, RoundTripsAndRefusesWhatIsNoPlayer) {
    // The quotes and the Japanese letters in the name have to survive being written as JSON and
    // read back.
    const PlayerIdentity ann{7, "アン \"A\"", "0a1b", "https://board.example"};
    const PlayerIdentity read = parse_player_file(format_player_file(ann));
    EXPECT_EQ(read.player, 7);
    EXPECT_EQ(read.name, ann.name);
    EXPECT_EQ(read.token, "0a1b");
    EXPECT_EQ(read.server, "https://board.example");
    // Player 0 is how the parser says that there is no player. An empty token, a token with
    // characters other than hex digits, a missing server field and a file cut short all give it,
    // so a damaged file is not read as half an identity.
    for (const char* bad : {"", "{}", "{\"player\":0,\"name\":\"A\",\"token\":\"00\"}",
                            "{\"player\":3,\"name\":\"A\",\"token\":\"\",\"server\":\"\"}",
                            "{\"player\":3,\"name\":\"A\",\"token\":\"00\"}",
                            "{\"player\":3,\"name\":\"A\",\"token\":\"00 ; rm\",\"server\":\"\"}",
                            "{\"player\":3,\"name\":\"A\""}) {
        EXPECT_EQ(parse_player_file(bad).player, 0) << bad;
    }
}

TEST(ServerSetting, KeptInTheOptionsSectionOnlyWhenSet) {
    Options options;
    char text[4096];
    // The default options have no server, so the written text must not mention one. It is looked
    // at only after format_options has returned more than 0.
    ASSERT_GT(format_options(options, text, sizeof text), 0u);
    EXPECT_EQ(std::string(text).find("server"), std::string::npos);

    // snprintf keeps the copy within the field and ends it with a zero.
    std::snprintf(options.server, sizeof options.server, "%s", "http://127.0.0.1:8090");
    ASSERT_GT(format_options(options, text, sizeof text), 0u);
    const OptionsReading reading = parse_options(text);
    // The written text must read back without complaint, and comparing the whole struct shows that
    // no other option changed on the way.
    EXPECT_EQ(reading.problems, "");
    EXPECT_STREQ(reading.options.server, "http://127.0.0.1:8090");
    EXPECT_TRUE(reading.options == options);

    // An address with a space is dropped and reported, leaving the setting empty as if none had
    // been given.
    const OptionsReading spaced = parse_options("[options]\nserver = http://a b\n");
    EXPECT_STREQ(spaced.options.server, "");
    EXPECT_NE(spaced.problems, "");
}

}  // namespace
