// The game's libcurl link against a real board on loopback: what the name screen's
// registration, the board line, the outbox and a ghost fetch do through it, and that ending
// it never waits for a server that does not answer.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "online/curl/curl_link.h"
#include "online/online_state.h"
#include "online/player_file.h"
#include "scratch_folder.h"
#include "server_process.h"

namespace {

using server_test::ServerProcess;

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every answer waiting, after the link has settled.
std::vector<OnlineAnswer> settled_answers(CurlLink& link) {
    EXPECT_TRUE(link.wait_until_settled(30));
    std::vector<OnlineAnswer> answers;
    OnlineAnswer answer;
    while (link.receive(answer)) {
        answers.push_back(answer);
    }
    return answers;
}

OnlineRequest register_request_for(const char* name) {
    OnlineRequest request;
    request.kind = OnlineRequest::Kind::Register;
    std::snprintf(request.name, sizeof request.name, "%s", name);
    return request;
}

class OnlineLink : public ::testing::Test {
  protected:
    CurlLinkSetup setup_for(int port) {
        CurlLinkSetup setup;
        setup.server = "http://127.0.0.1:" + std::to_string(port);
        setup.largest_replay = 300000;
        return setup;
    }
    test_support::ScratchFolder folder{"online-link", test_support::Enter::Yes};
};

TEST_F(OnlineLink, RegistersPostsTheOutboxAndReadsTheBoardAndTheGhostBack) {
    ServerProcess server(
        {"--data-dir", RUN_FOLDER, "--database", "sqlite:" + folder.path() + "/b.sqlite"});
    ASSERT_NE(server.port(), 0);
    CurlLink link(setup_for(server.port()));

    // A run saved before there is a player waits; registering sends it.
    const std::string replay = file_bytes(REPLAY_FOLDER "/stage1.replay");
    std::filesystem::create_directory(kOutboxFolder);
    const std::string waiting = std::string(kOutboxFolder) + "/stage1-0123456789abcdef.replay";
    std::ofstream(waiting, std::ios::binary) << replay;

    // Settled means the sender has looked at the outbox since the player came: the run that
    // waited is posted by then.
    link.send(register_request_for("Ann"));
    std::vector<OnlineAnswer> answers = settled_answers(link);
    ASSERT_EQ(answers.size(), 2u) << server.log();
    EXPECT_EQ(answers[0].kind, OnlineAnswer::Kind::Registered);
    EXPECT_EQ(answers[0].refusal, NameRefusal::None);
    EXPECT_EQ(answers[0].player, 1);
    EXPECT_EQ(answers[1].kind, OnlineAnswer::Kind::Posted);
    EXPECT_EQ(answers[1].stage, 1);
    EXPECT_EQ(answers[1].rank, 1);
    const PlayerIdentity kept =
        load_player_file("http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(kept.player, 1);
    EXPECT_EQ(kept.name, "Ann");
    struct stat info;
    ASSERT_EQ(::stat(kPlayerFile, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Another board's token is no token here.
    EXPECT_EQ(load_player_file("http://127.0.0.1:1").player, 0);
    EXPECT_FALSE(std::filesystem::exists(waiting));

    OnlineRequest board;
    board.kind = OnlineRequest::Kind::Board;
    board.stage = 1;
    link.send(board);
    answers = settled_answers(link);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].ok);
    EXPECT_STREQ(answers[0].board.world_name, "Ann");
    EXPECT_GT(answers[0].board.world_tenths, 0);
    EXPECT_EQ(answers[0].board.own_rank, 1);
    EXPECT_EQ(answers[0].board.above_run, 0);

    OnlineRequest ghost;
    ghost.kind = OnlineRequest::Kind::Ghost;
    ghost.stage = 1;
    ghost.run = answers[0].board.world_run;
    link.send(ghost);
    answers = settled_answers(link);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    char path[64];
    ghost_cache_path(ghost.run, path, sizeof path);
    EXPECT_EQ(file_bytes(path), replay);

    // The same name from another player: taken, and nothing kept.
    std::filesystem::create_directory("other");
    ASSERT_EQ(::chdir("other"), 0);
    {
        CurlLink other(setup_for(server.port()));
        other.send(register_request_for("Ann"));
        answers = settled_answers(other);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].refusal, NameRefusal::Taken);
        EXPECT_FALSE(std::filesystem::exists(kPlayerFile));
    }
    ASSERT_EQ(::chdir(".."), 0);
}

TEST_F(OnlineLink, NoServerIsAnAnswerTooAndEndingTheLinkDoesNotWaitForASilentOne) {
    // A port that takes connections and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    CurlLinkSetup setup = setup_for(port);
    setup.fetch_timeout_seconds = 60;
    auto link = std::make_unique<CurlLink>(setup);
    OnlineRequest board;
    board.kind = OnlineRequest::Kind::Board;
    board.stage = 2;
    link->send(board);
    EXPECT_FALSE(link->wait_until_settled(1)) << "the silent server holds the fetch";
    const auto before = std::chrono::steady_clock::now();
    link.reset();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::seconds(3));
    ::close(silent);

    // Nobody listening: the fetch fails at once and says so.
    CurlLink gone(setup_for(port));
    gone.send(board);
    const std::vector<OnlineAnswer> answers = settled_answers(gone);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].ok);
}

}  // namespace
