// Shared set-up for the run's tests: a game state with every asset handle given by the
// recording fake platform, ground to stand on, held inputs, and the sounds of a frame.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "fake_platform.h"

namespace run_test {

// Solid cells in `row` from column `first` to `last`.
inline void fill_row(TileMap& tile_map, int row, int first, int last) {
    for (int column = first; column <= last; ++column) {
        tile_map.cells[row][column] = TileCode::Block;
    }
}

// Copies stage n of tests/fixtures/run into the working folder as the game's stage file.
inline void copy_fixture_stage(int stage) {
    mkdir("stage", 0755);
    const std::string name = "stage" + std::to_string(stage) + ".csv";
    std::ifstream in(std::string(FIXTURE_DIR) + "/run/stage/" + name, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ofstream out("stage/" + name, std::ios::binary);
    out << in.rdbuf();
}

// The hero starts standing on row 12 at world (300, 368).
inline void flat_ground(TileMap& tile_map) {
    fill_row(tile_map, 12, 0, MAP_COLUMNS - 1);
}

// Exactly these keys are down for the next calls.
inline void hold_keys(std::initializer_list<int> keys) {
    fake_platform::release_all_keys();
    for (int key : keys) {
        fake_platform::set_key(key, true);
    }
}

// Paths of the sounds passed to StartSound (or HaltSound) since the log was last cleared.
inline std::vector<std::string> sounds(const char* call = "StartSound") {
    std::vector<std::string> out;
    for (const auto& c : fake_platform::calls_named(call)) {
        out.push_back(c.text);
    }
    return out;
}

// The run's steps say what is heard and the Run scene starts the sound; a test of one step
// starts it the same way, so that it hears what the pass would.
inline void hear(bool heard, int sound) {
    if (heard) {
        StartSound(sound, kSoundOnce);
    }
}

// Image draws of one handle since the log was last cleared.
inline std::vector<fake_platform::Call> draws_of(int image, const char* call = "DrawImagePivot") {
    std::vector<fake_platform::Call> out;
    for (const auto& c : fake_platform::calls_named(call)) {
        if (c.numbers.back() == image) {
            out.push_back(c);
        }
    }
    return out;
}

// Texts printed with a font since the log was last cleared.
inline std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& c : fake_platform::calls_named("PrintTextWithFont")) {
        out.push_back(c.text);
    }
    return out;
}

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_platform::reset();
        load_assets(game.assets);
        fake_platform::clear_calls();
        game.scene = Scene::Run;
    }

    GameState game;
};

}  // namespace run_test
