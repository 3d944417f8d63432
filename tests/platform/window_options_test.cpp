// The game's window options on its command line: a scale outside 1 to 8, or anything the
// game does not know, is refused before any window opens, with a message and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string said;  // the error output
};

Outcome run_game(const std::string& arguments) {
    Outcome outcome;
    // With a video driver that does not exist, a game that took the options would fail
    // to start (status 255) rather than open a window and play on.
    const std::string command = std::string("SDL_VIDEODRIVER=no-such-driver '") +
                                NORUPORAN_GAME_PATH + "' " + arguments + " 2>&1 >/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return outcome;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        outcome.said += buffer;
    }
    const int status = pclose(output);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(GameWindowOptions, RefusedWithAMessageAndStatusTwo) {
    struct Case {
        const char* arguments;
        const char* named;  // what the message must name
    };
    const Case cases[] = {
        {"--window-scale 9", "--window-scale"},
        {"--window-scale 0", "--window-scale"},
        {"--window-scale -2", "--window-scale"},
        {"--window-scale 2.5", "--window-scale"},
        {"--window-scale three", "--window-scale"},
        {"--window-scale", "--window-scale"},
        {"--fullscreen --window-scale 12", "--window-scale"},
        {"--full-screen", "--full-screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = run_game(c.arguments);
        EXPECT_EQ(outcome.status, 2) << outcome.said;
        EXPECT_NE(outcome.said.find(c.named), std::string::npos) << outcome.said;
        EXPECT_NE(outcome.said.find("usage"), std::string::npos) << outcome.said;
    }
}

}  // namespace
