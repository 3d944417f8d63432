// Shared set-up of the screen tests: a game with its assets loaded on the recording fake
// platform, run in a scratch folder that holds three small stage files, and helpers that
// run passes with exactly the given inputs held and read back what a pass drew and played.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "fake_platform.h"
#include "held_input.h"
#include "scratch_folder.h"

namespace screens_test {

using test_support::HeldInput;

// One recorded text: where, and what it read.
struct Text {
    int x;
    int y;
    std::string text;
    bool operator==(const Text& other) const {
        return x == other.x && y == other.y && text == other.text;
    }
};

// In stage n's file, the block that tells the stages apart and the penguin spawn cell.
constexpr int kMarkerRow = 3;
constexpr int kSpawnRow = 10;
inline int marker_column(int stage) {
    return stage;
}
inline int spawn_column(int stage) {
    return 10 * stage;
}

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh game in a fresh scratch folder, for tests that walk a table of cases.
    void start_over() {
        TearDown();
        SetUp();
    }

    // Runs one pass of the current scene's step with exactly these inputs held. The log
    // then holds the calls of this pass only.
    void pass(const HeldInput& held = {});
    // Runs n passes with the same inputs; returns the sounds of all of them (see sounds()).
    std::vector<std::string> passes(int n, const HeldInput& held = {});

    // Sound calls of the last pass, in order: "start <path> once|loop" or "halt <path>".
    static std::vector<std::string> sounds();
    // Texts drawn with PrintTextWithFont (with_font) or PrintText / PutText (plain).
    static std::vector<Text> texts_with_font();
    static std::vector<Text> plain_texts();
    // The place of the menu arrow "→" drawn in the last pass; fails the test if absent.
    static Text arrow();
    // The recorded draw calls of one image handle, in order.
    static std::vector<fake_platform::Call> draws_of(int image);

    GameState game;

  private:
    // Made by SetUp, gone after TearDown, so start_over gives a fresh one.
    std::optional<test_support::ScratchFolder> scratch_;
};

}  // namespace screens_test
