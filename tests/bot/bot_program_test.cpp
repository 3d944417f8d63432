// noruporan-bot as a program: the script it writes plays through the runner from the title to
// the goal at the clock time the bot printed, and its replay reproduces the run and is the
// very replay the game itself saves for that script's clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "bot_fixture.h"
#include "json_reader.h"

namespace {

std::string output_of(const std::string& command, int& status) {
    std::string text;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return text;
    }
    char buffer[4096];
    std::size_t size = 0;
    while ((size = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, size);
    }
    status = pclose(pipe);
    return text;
}

std::string last_line(const std::string& text) {
    std::istringstream stream(text);
    std::string line;
    std::string last;
    while (std::getline(stream, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(BotProgram, ItsScriptClearsTheStageThroughTheRunner) {
    FixtureStage stage;
    stage.pit_columns = {50, 51, 52};
    stage.penguin_columns = {25};
    const std::filesystem::path folder = make_fixture_folder(stage);
    const std::filesystem::path out = folder / "found";
    int status = 0;
    const std::string printed =
        output_of(std::string(NORUPORAN_BOT_PATH) + " --stage 1 --seconds 2 --seed 3 --dir " +
                      folder.string() + " --out " + out.string(),
                  status);
    ASSERT_EQ(status, 0) << printed;
    const std::size_t at = printed.find("clear ");
    ASSERT_NE(at, std::string::npos) << printed;
    const std::string bot_clock = printed.substr(at + 6, printed.find(' ', at + 6) - at - 6);

    const std::string trace =
        output_of("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(NORUPORAN_SIM_PATH) +
                      " --dir " + folder.string() + " --trace - " + out.string() + ".txt",
                  status);
    ASSERT_EQ(status, 0);
    JsonValue pass;
    std::string error;
    ASSERT_TRUE(parse_json(last_line(trace), pass, error)) << error;
    // The script ends with the goal pass: the run has just handed over to the stage clear.
    EXPECT_EQ(pass["scene"].number, 6);
    const JsonValue& play = pass["play"];
    const std::string sim_clock = play["time_minutes"].text + ":" + play["time_seconds"].text +
                                  "." + play["time_tenths"].text;
    EXPECT_EQ(sim_clock, bot_clock);

    const std::string checked =
        output_of("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(NORUPORAN_SIM_PATH) +
                      " --dir " + folder.string() + " --replay " + out.string() + ".replay",
                  status);
    EXPECT_EQ(status, 0) << checked;
    EXPECT_NE(checked.find("clear time " + bot_clock), std::string::npos) << checked;
    // The fixture folder has no records, so the script's clear is a new best and the game
    // saved its own replay of it.
    const std::string saved = read_bytes(folder / "replays" / "stage1.replay");
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(saved == read_bytes(out.string() + ".replay"));
    std::filesystem::remove_all(folder);
}

}  // namespace
