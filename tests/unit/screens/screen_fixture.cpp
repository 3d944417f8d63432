/*
 * Builds the world a screen test runs in and turns the fake platform's call log back into values a
 * test can compare. SetUp writes the stage files, resets the platform, makes a new game and loads
 * its assets; pass then sets the inputs, empties the log and steps the scene once. The readers of
 * sounds, texts and draws all take the shared log as it stands, so they must be called before the
 * next pass empties it.
 */
#include "screen_fixture.h"

#include <filesystem>
#include <fstream>

#include "game/assets.h"
#include "game/bindings.h"
#include "game/scene.h"

namespace screens_test {
namespace {

// 15 rows of 400 codes, empty but for a block that names the stage and one penguin.
void write_stage_file(const std::filesystem::path& path, int stage) {
    std::ofstream out(path, std::ios::binary);
    for (int row = 0; row < MAP_ROWS; ++row) {
        for (int column = 0; column < MAP_COLUMNS; ++column) {
            TileCode code = TileCode::Empty;
            // For stage 2 this puts the block at row 3, column 2 and the penguin at row 10, column
            // 20. The two rows differ, so neither can hide the other.
            if (row == kMarkerRow && column == marker_column(stage)) {
                code = TileCode::Block;
            } else if (row == kSpawnRow && column == spawn_column(stage)) {
                code = TileCode::PenguinSpawn;
            }
            // The last column ends in CR LF instead of a comma. The stream is binary, so no
            // platform rewrites that line end.
            out << static_cast<int>(code) << (column + 1 < MAP_COLUMNS ? "," : "\r\n");
        }
    }
}

}  // namespace

void ScreenTest::SetUp() {
    // Must come first: the stage folder below is made by a relative path.
    scratch_.emplace("screens", test_support::Enter::Yes);
    std::filesystem::create_directory("stage");
    for (int stage = 1; stage <= 3; ++stage) {
        write_stage_file("stage/stage" + std::to_string(stage) + ".csv", stage);
    }

    fake_platform::reset();
    // The state is replaced before the assets are loaded, since the other order would wipe the
    // loaded handles.
    game = GameState{};
    load_assets(game.assets);
    fake_platform::clear_calls();
}

void ScreenTest::TearDown() {
    scratch_.reset();
}

void ScreenTest::pass(const HeldInput& held) {
    // Keys stay set on the platform between passes, so the earlier ones are let go before this
    // pass's keys go down.
    fake_platform::release_all_keys();
    for (int key : held.keys) {
        fake_platform::set_key(key, true);
    }
    // As the frame loop samples it: the pad's own bits, then the player's buttons.
    game.physical_pad = held.pad;
    game.pad = map_pad_bits(held.pad, game.options);
    fake_platform::clear_calls();
    step_scene(game);
}

std::vector<std::string> ScreenTest::passes(int n, const HeldInput& held) {
    std::vector<std::string> all;
    for (int i = 0; i < n; ++i) {
        pass(held);
        // Read inside the loop because the next pass clears the log.
        for (const std::string& sound : sounds()) {
            all.push_back(sound);
        }
    }
    return all;
}

std::vector<std::string> ScreenTest::sounds() {
    std::vector<std::string> out;
    for (const auto& call : fake_platform::calls()) {
        if (call.name == "StartSound") {
            const int mode = static_cast<int>(call.numbers[1]);
            // A mode other than the two known ones becomes "?", which matches no expected sound.
            out.push_back("start " + call.text +
                          (mode == kSoundOnce   ? " once"
                           : mode == kSoundLoop ? " loop"
                                                : " ?"));
        } else if (call.name == "HaltSound") {
            out.push_back("halt " + call.text);
        }
    }
    return out;
}

std::vector<Text> ScreenTest::texts_with_font() {
    std::vector<Text> out;
    for (const auto& call : fake_platform::calls_named("PrintTextWithFont")) {
        out.push_back({int(call.numbers[0]), int(call.numbers[1]), call.text});
    }
    return out;
}

std::vector<Text> ScreenTest::plain_texts() {
    std::vector<Text> out;
    for (const auto& call : fake_platform::calls()) {
        if (call.name == "PrintText" || call.name == "PutText") {
            out.push_back({int(call.numbers[0]), int(call.numbers[1]), call.text});
        }
    }
    return out;
}

Text ScreenTest::arrow() {
    for (const Text& text : texts_with_font()) {
        if (text.text == "→") {
            return text;
        }
    }
    ADD_FAILURE() << "no arrow drawn";
    // ADD_FAILURE does not stop the test, so a value is still needed; no arrow has this place.
    return {-1, -1, ""};
}

std::vector<fake_platform::Call> ScreenTest::draws_of(int image) {
    std::vector<fake_platform::Call> out;
    for (const auto& call : fake_platform::calls()) {
        const bool is_draw = call.name == "DrawImageAt" || call.name == "DrawImagePivot" ||
                             call.name == "DrawImagePivotXY";
        // The image handle is read as the last number of all three draw calls, whatever stands
        // before it.
        if (is_draw && static_cast<int>(call.numbers.back()) == image) {
            out.push_back(call);
        }
    }
    return out;
}

}  // namespace screens_test
