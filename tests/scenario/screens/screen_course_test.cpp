// A whole course through the screens with the real game: title, stage select, countdown, a
// few seconds of running, the pause menu, the way back and out to the title again, with the
// sounds each pass starts and stops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/input.h"
#include "harness.h"
#include "scratch_folder.h"

namespace {

using harness::Game;
using test_support::HeldInput;

const char* const kSounds[] = {"title", "stage", "dead", "clear", "jump",  "atack",
                               "beat",  "move",  "321",  "go",    "damage"};

// A folder with silent sounds, so every start and stop is logged, and three flat stages.
std::string make_course_folder() {
    const std::string folder = test_support::make_scratch_folder("noruporan-test");
    for (const char* name : kSounds) {
        harness::write_silent_wav(folder + "/sound/" + name + ".wav");
    }
    std::filesystem::create_directories(folder + "/stage");
    for (int stage = 1; stage <= 3; ++stage) {
        std::ofstream out(folder + "/stage/stage" + std::to_string(stage) + ".csv");
        for (int row = 0; row < 15; ++row) {
            for (int column = 0; column < 400; ++column) {
                out << (row >= 12 ? 1 : 0) << (column < 399 ? "," : "\r\n");
            }
        }
    }
    return folder;
}

class ScreenCourse : public ::testing::Test {
  protected:
    // Runs passes and returns the "+path" / "-path" sound events of all of them.
    std::vector<std::string> run(int passes, const HeldInput& input = {}) {
        const size_t first = game.sounds().size();
        game.run(passes, input);
        std::vector<std::string> events;
        for (size_t i = first; i < game.sounds().size(); ++i) {
            for (const std::string& path : game.sounds()[i].halted) {
                events.push_back("-" + path);
            }
            for (const std::string& path : game.sounds()[i].started) {
                events.push_back("+" + path);
            }
        }
        return events;
    }

    Game game{make_course_folder()};
};

using Events = std::vector<std::string>;

TEST_F(ScreenCourse, FromTheTitleThroughAPauseQuitAndBack) {
    const HeldInput z{{Key::Z}};
    EXPECT_EQ(run(2, z), Events{"+sound/move.wav"});
    ASSERT_EQ(game.state().scene, Scene::StageSelect);

    run(1);
    EXPECT_EQ(run(2, HeldInput{{Key::Right}}), Events{"+sound/move.wav"});
    run(1);
    // The title music stops after the stage has loaded; the halt shows first in a pass.
    EXPECT_EQ(run(1, z), (Events{"-sound/title.wav", "+sound/move.wav", "+sound/stage.wav"}));
    ASSERT_EQ(game.state().scene, Scene::Countdown);
    EXPECT_EQ(game.state().tile_map.cells[12][0], TileCode::Block) << "stage 2 loaded";

    EXPECT_EQ(run(180, z), (Events{"+sound/321.wav", "+sound/321.wav", "+sound/321.wav"}));
    EXPECT_EQ(game.state().scene, Scene::Countdown);
    EXPECT_EQ(run(1, z), Events{"+sound/go.wav"});
    ASSERT_EQ(game.state().scene, Scene::Run);

    run(60);
    EXPECT_GT(game.state().play.scroll_x, 0.0) << "the run scrolled on";
    run(1, HeldInput{{Key::Space}});
    ASSERT_EQ(game.state().scene, Scene::Pause);
    const double paused_at = game.state().play.scroll_x;

    run(2, HeldInput{{Key::Down}});
    run(1);
    run(2, HeldInput{{Key::Down}});
    run(1);
    EXPECT_EQ(game.state().menu.menu_cursor, 3);
    EXPECT_EQ(game.state().play.scroll_x, paused_at) << "nothing of the run moves";
    EXPECT_EQ(run(1, z), Events{"-sound/stage.wav"});
    ASSERT_EQ(game.state().scene, Scene::ReturnToSelect);

    EXPECT_EQ(run(19, z), Events{"+sound/title.wav"});
    EXPECT_EQ(game.state().play.scroll_x, 0.0) << "reset on the first frame";
    run(1, z);
    ASSERT_EQ(game.state().scene, Scene::StageSelect);
    EXPECT_EQ(game.state().menu.selected_stage, 2) << "the stage just played";

    // Decide went through the pause's latch again, so the held press waits for a release.
    run(3, z);
    EXPECT_EQ(game.state().scene, Scene::StageSelect);
    EXPECT_EQ(run(1, HeldInput{{Key::X}}), Events{"+sound/move.wav"});
    EXPECT_EQ(game.state().scene, Scene::Title);
    EXPECT_EQ(game.state().menu.selected_stage, 1);
    EXPECT_FALSE(game.ended());
}

TEST_F(ScreenCourse, QuitEntryEndsTheProgramAtOnce) {
    run(2, HeldInput{{Key::Up}});
    run(1);
    EXPECT_EQ(run(1, HeldInput{{Key::Z}}), Events{"+sound/move.wav"});
    EXPECT_TRUE(game.ended());
    EXPECT_EQ(game.exit_status(), -1);
    run(5);
    EXPECT_EQ(game.passes(), 4) << "no pass after the quit";
}

}  // namespace
