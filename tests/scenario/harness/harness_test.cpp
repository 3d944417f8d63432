// The harness itself: fresh state for every Game, held inputs, the end of the program,
// per-pass sounds and the pixels of the back buffer.
#include "harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/input.h"
#include "scratch_folder.h"
#include "script/scripted_passes.h"

namespace {

using harness::Game;
using test_support::HeldInput;

bool at_stage_select(const GameState& state) {
    return state.scene == Scene::StageSelect;
}

TEST(Harness, EveryGameStartsFreshAtTheTitle) {
    const std::string folder = test_support::make_scratch_folder("noruporan-test");
    {
        Game first(folder);
        first.run(3);
        EXPECT_EQ(first.passes(), 3);
        EXPECT_TRUE(first.update_until(5, at_stage_select, HeldInput{{Key::Z}}));
        // Draw state persists across passes in the platform; the next Game must not see it.
        SetTint(10, 20, 30);
        SetBlend(1, 40);
    }
    Game second(folder);
    EXPECT_EQ(second.passes(), 0);
    EXPECT_EQ(second.state().scene, Scene::Title);
    EXPECT_EQ(second.state().menu.decide_latch, 0);
    const DrawStateReport draw = second.draw_state();
    EXPECT_EQ(draw.tint[0], 255);
    EXPECT_EQ(draw.tint[1], 255);
    EXPECT_EQ(draw.tint[2], 255);
    EXPECT_EQ(draw.blend_mode, 0);
    // Nothing is held any more: the title stays where it is.
    second.run(2);
    EXPECT_EQ(second.state().scene, Scene::Title);
}

TEST(Harness, UpdateUntilStopsAtThePassThatMeetsThePredicate) {
    Game game(test_support::make_scratch_folder("noruporan-test"));
    EXPECT_FALSE(game.update_until(4, at_stage_select));
    EXPECT_EQ(game.passes(), 4);
    EXPECT_TRUE(game.update_until(10, at_stage_select, HeldInput{{Key::Z}}));
    EXPECT_EQ(game.passes(), 5);
    // Decide through the pad bit instead of the key, from stage select.
    EXPECT_FALSE(game.update_until(
        2, [](const GameState& state) { return state.pad == 0; }, HeldInput{{}, PadBit::Button1}));
    EXPECT_EQ(game.state().pad, PadBit::Button1);
}

TEST(Harness, EscapeEndsTheProgramAndNoMorePassesRun) {
    Game game(test_support::make_scratch_folder("noruporan-test"));
    game.run(2);
    EXPECT_FALSE(game.ended());
    game.run(3, HeldInput{{Key::Escape}});
    EXPECT_TRUE(game.ended());
    EXPECT_EQ(game.exit_status(), -1);
    EXPECT_EQ(game.passes(), 3);
    game.run(10);
    EXPECT_EQ(game.passes(), 3);
}

// The one driver the benchmarks play scripts with: a limit stops it after that many passes,
// the count it gives is the passes it ran, and the next call goes on where it stopped.
TEST(Harness, ScriptPassesStopAtTheLimitAndCountWhatRan) {
    Game game(test_support::make_scratch_folder("noruporan-test"));
    const ParsedScript script = parse_script("3\n1 Z\n2\n");
    ASSERT_EQ(script.error_line, 0) << script.error;
    ScriptCursor cursor(script.steps);
    PassHooks none;
    PassEnd end;
    const struct {
        long long limit;
        long long run;
        bool done;
        Scene scene;
    } calls[] = {{2, 2, false, Scene::Title},
                 {0, 0, false, Scene::Title},
                 {1, 1, false, Scene::Title},
                 {-1, 3, true, Scene::StageSelect}};
    for (const auto& call : calls) {
        SCOPED_TRACE(call.limit);
        EXPECT_EQ(run_script_passes(game.state(), cursor, none, Presenting::Skip, end, call.limit),
                  call.run);
        EXPECT_EQ(cursor.done(), call.done);
        EXPECT_FALSE(end.ended);
        EXPECT_EQ(game.state().scene, call.scene);
    }
}

// The benchmarks' scripts are read whole from their files; a file that is missing or wrong
// is refused with its path, and its line when the line is wrong.
TEST(Harness, AScriptFileIsReadWholeOrRefusedWithItsPathAndLine) {
    const std::string folder = test_support::make_scratch_folder("noruporan-test");
    std::string long_script;
    for (int i = 0; i < 2000; ++i) {
        long_script += "1 Z\n";  // longer than one read
    }
    const struct {
        const char* name;
        const char* text;  // nullptr: no file
        std::size_t steps;
        const char* why;
    } cases[] = {
        {"good.txt", "3\n1 Z\n", 2, ""},
        {"long.txt", long_script.c_str(), 2000, ""},
        {"bad.txt", "3\nJUMP\n", 0, "bad.txt line 2: "},
        {"missing.txt", nullptr, 0, "cannot read "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        if (c.text != nullptr) {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs(c.text, file);
            std::fclose(file);
        }
        ParsedScript script;
        std::string why;
        EXPECT_EQ(read_script_file(path, script, why), c.steps > 0) << why;
        if (c.steps > 0) {
            EXPECT_EQ(script.steps.size(), c.steps);
            EXPECT_EQ(why, "");
        } else if (c.text == nullptr) {
            EXPECT_EQ(why, c.why + path);
        } else {
            EXPECT_EQ(why.rfind(folder + "/" + c.why, 0), 0u) << why;
        }
    }
}

TEST(Harness, SoundsAreLoggedPerPassByPath) {
    const std::string folder = test_support::make_scratch_folder("noruporan-test");
    harness::write_silent_wav(folder + "/sound/move.wav");
    Game game(folder);
    game.run(1);
    game.run(2, HeldInput{{Key::Down}});
    game.run(1);
    ASSERT_EQ(game.sounds().size(), 4u);
    EXPECT_EQ(game.sounds()[0].pass, 1);
    EXPECT_TRUE(game.sounds()[0].started.empty());
    EXPECT_EQ(game.sounds()[1].pass, 2);
    EXPECT_EQ(game.sounds()[1].started, std::vector<std::string>{"sound/move.wav"});
    EXPECT_TRUE(game.sounds()[2].started.empty());
    EXPECT_TRUE(game.sounds()[3].started.empty());
    EXPECT_EQ(game.all_started(), std::vector<std::string>{"sound/move.wav"});

    // Another folder without the sound restarts the platform: nothing loads, nothing is logged.
    Game silent(test_support::make_scratch_folder("noruporan-test"));
    silent.run(2, HeldInput{{Key::Down}});
    EXPECT_EQ(silent.state().menu.menu_cursor, 2);
    EXPECT_TRUE(silent.all_started().empty());
}

TEST(Harness, BackBufferShowsTheLastPass) {
    Game game(test_support::make_scratch_folder("noruporan-test"));
    game.run(1);
    const std::vector<std::uint8_t> screen = game.screen();
    ASSERT_EQ(screen.size(), 640u * 480u * 3u);
    std::size_t lit = 0;
    for (std::uint8_t value : screen) {
        lit += value != 0 ? 1 : 0;
    }
    // Without pictures the title is text on black.
    EXPECT_GT(lit, 0u);
    EXPECT_LT(lit, screen.size() / 10);
    EXPECT_EQ(game.pixel(0, 0), (harness::Rgb{0, 0, 0}));
    EXPECT_EQ(game.pixel(639, 479), (harness::Rgb{0, 0, 0}));
    EXPECT_THROW(game.pixel(640, 0), std::out_of_range);
}

}  // namespace
