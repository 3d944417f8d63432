// The player's keys through the real game: a settings.ini in the save folder rebinds the
// game's actions in every scene, a run made with other keys records the same actions, the
// choices survive a restart, and a damaged row falls back alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/input.h"
#include "harness.h"
#include "records/options.h"
#include "scratch_folder.h"

namespace {

using harness::Game;
using test_support::HeldInput;

constexpr int kA = 30;
constexpr int kS = 31;
constexpr int kF2 = 60;

// A folder with three flat stages and, when given, a settings file.
std::string make_folder(const std::string& settings) {
    const std::string folder = test_support::make_scratch_folder("noruporan-options");
    std::filesystem::create_directories(folder + "/stage");
    for (int stage = 1; stage <= 3; ++stage) {
        std::ofstream out(folder + "/stage/stage" + std::to_string(stage) + ".csv");
        for (int row = 0; row < 15; ++row) {
            for (int column = 0; column < 400; ++column) {
                out << (row >= 12 ? 1 : 0) << (column < 399 ? "," : "\r\n");
            }
        }
    }
    if (!settings.empty()) {
        std::ofstream(folder + "/settings.ini") << settings;
    }
    return folder;
}

// From the title into the run of stage 1 with the given decide key, then let go.
void into_the_run(Game& game, int decide_key) {
    game.run(1, HeldInput{{decide_key}});
    game.run(1);
    game.run(1, HeldInput{{decide_key}});
    ASSERT_EQ(game.state().scene, Scene::Countdown);
    ASSERT_TRUE(game.update_until(400, [](const GameState& s) { return s.scene == Scene::Run; }));
    game.run(30);  // landed and let go
}

TEST(OptionsCourse, AReboundKeyActsForItsActionInTheMenusAndTheRunAndTheOldKeyDoesNot) {
    struct Case {
        const char* name;
        const char* settings;
        int jump_key;
        int idle_key;  // the game's own key, which must do nothing now
    };
    const Case cases[] = {
        {"jump on A", "[options]\nkey.jump = 30\n", kA, Key::Z},
        {"jump and charge swapped", "[options]\nkey.jump = 45\nkey.charge = 44\n", Key::X, Key::S},
        {"no settings: today's keys", "", Key::Z, kA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game{make_folder(c.settings)};
        game.run(3, HeldInput{{c.idle_key}});
        EXPECT_EQ(game.state().scene, Scene::Title);
        into_the_run(game, c.jump_key);
        const double ground_y = game.state().play.hero_y;
        game.run(5, HeldInput{{c.idle_key}});
        EXPECT_EQ(game.state().play.hero_y, ground_y) << "the old key does not jump";
        game.run(5, HeldInput{{c.jump_key}});
        EXPECT_LT(game.state().play.hero_y, ground_y) << "the chosen key jumps";
    }
}

TEST(OptionsCourse, ARunMadeWithOtherKeysRecordsTheSameActions) {
    std::vector<std::vector<std::uint8_t>> recorded;
    for (const char* settings : {"", "[options]\nkey.jump = 30\nkey.right = 32\n"}) {
        Game game{make_folder(settings)};
        const bool rebound = settings[0] != '\0';
        const int jump = rebound ? kA : Key::Z;
        const int right = rebound ? 32 : Key::Right;
        into_the_run(game, jump);
        game.run(20, HeldInput{{right}});
        game.run(10, HeldInput{{right, jump}});
        game.run(10);
        const RunRecording& recording = game.state().recording;
        std::vector<std::uint8_t> keys;
        for (int i = 0; i < recording.passes; ++i) {
            keys.push_back(recording.inputs[static_cast<std::size_t>(i)].keys);
        }
        recorded.push_back(keys);
    }
    ASSERT_FALSE(recorded[0].empty());
    EXPECT_EQ(recorded[0], recorded[1]);
}

TEST(OptionsCourse, ChoicesSurviveARestartAndADamagedRowFallsBackAlone) {
    const std::string folder =
        make_folder("fullscreen = 0\n[options]\nkey.jump = banana\nkey.charge = 30\nmusic = 4\n");
    {
        Game game{folder};
        EXPECT_EQ(game.state().options.keys[static_cast<int>(KeyAction::Jump)], Key::Z);
        EXPECT_EQ(game.state().options.keys[static_cast<int>(KeyAction::Charge)], kA);
        EXPECT_EQ(game.state().options.music, 4);
        // Through the screen: down to the effects row, one step quieter.
        game.run(1, HeldInput{{kF2}});
        game.run(1);
        ASSERT_EQ(game.state().scene, Scene::Options);
        // Each press held two passes: a press seen for one pass moves twice.
        for (int i = 0; i < 15; ++i) {
            game.run(2, HeldInput{{Key::Down}});
            game.run(1);
        }
        game.run(2, HeldInput{{Key::Left}});
        game.run(1);
        EXPECT_EQ(game.state().options.effects, 9);
    }
    Game again{folder};
    EXPECT_EQ(again.state().options.effects, 9);
    EXPECT_EQ(again.state().options.music, 4);
    EXPECT_EQ(again.state().options.keys[static_cast<int>(KeyAction::Charge)], kA);
    EXPECT_EQ(again.state().options.keys[static_cast<int>(KeyAction::Jump)], Key::Z);
}

TEST(OptionsCourse, TheEraseChordStaysOnDAndSWhateverTheKeys) {
    // S given to left: S still makes the chord with D.
    Game game{make_folder("[options]\nkey.left = 31\n")};
    game.run(1, HeldInput{{32, kS}});
    EXPECT_EQ(game.state().scene, Scene::EraseRecords);
}

}  // namespace
