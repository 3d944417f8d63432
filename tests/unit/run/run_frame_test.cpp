// The run frame as a whole: what the first frame shows and in which order, the pause key,
// and whole runs over fixture stages to the goal and to death.
#include "screens/run_scene.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "records/records.h"
#include "run/stage_start.h"
#include "run_test_support.h"
#include "scratch_folder.h"
#include "world_builders.h"

namespace {

using run_test::hold_keys;
using test_support::flying_effect;
using test_support::Footing;
using test_support::place_penguin;

// Each test arranges the game state, runs whole frames through run_frame, and checks both the
// resulting state and what the fake platform logged. The log covers one frame at a time, so
// anything needed over several frames must be collected after each of them. The scene stays as a
// frame left it, and a test that continues after a pause has to set it back to Run. Tests that
// reach the save first enter a scratch folder, because savedata.dat is read and written relative
// to the working folder.
class RunFrame : public run_test::RunTest {
  protected:
    void frame() {
        fake_platform::clear_calls();
        run_frame(game);
    }
    // Index of the first logged call that draws `image` or prints `text`; -1 if none.
    static int first_index(int image, const std::string& text = "") {
        const auto& log = fake_platform::calls();
        for (std::size_t i = 0; i < log.size(); ++i) {
            const auto& c = log[i];
            // Both draw calls log the image handle as their last number; the emptiness check has
            // to come before back().
            const bool image_draw = (c.name == "DrawImagePivot" || c.name == "DrawImageAt") &&
                                    !c.numbers.empty() && c.numbers.back() == image;
            // A non-empty text switches the search to printed texts and the image is ignored,
            // which is why callers then pass -2 as a filler.
            if ((text.empty() && image_draw) || (!text.empty() && c.text == text)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    PlayState& play() { return game.play; }
};

TEST_F(RunFrame, FirstFrameShowsTheStartDisplayInLayerOrder) {
    run_test::flat_ground(game.tile_map);
    game.penguins.alive[0] = 1;
    game.penguins.x[0] = 500.0;
    game.penguins.y[0] = 368.0;
    game.penguins.grounded[0] = 1;
    game.penguins.vx[0] = -2.0;
    frame();
    EXPECT_EQ(run_test::texts(), (std::vector<std::string>{"GO!", "0:0.0", "20km/h"}));
    EXPECT_EQ(run_test::draws_of(game.assets.img_hp).size(), 3u);
    EXPECT_EQ(run_test::draws_of(game.assets.img_background, "DrawImageAt").size(), 10u);

    // The positions in the log stand for the layers from back to front, so an ascending list means
    // each item is first drawn after the one before it.
    const std::vector<int> order = {first_index(game.assets.img_background),
                                    first_index(game.assets.img_penguin),
                                    first_index(game.assets.img_goal),
                                    first_index(game.assets.img_ground),
                                    first_index(-2, "GO!"),
                                    first_index(game.assets.img_hero),
                                    first_index(game.assets.img_hp),
                                    first_index(-2, "0:0.0"),
                                    first_index(-2, "20km/h")};
    // Index 0 means the background is the very first call of the frame, with nothing logged ahead
    // of it.
    EXPECT_EQ(order.front(), 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_EQ(std::count(order.begin(), order.end(), -1), 0);

    // The background of this frame used the scroll before it advanced; the blocks after.
    const auto background = run_test::draws_of(game.assets.img_background, "DrawImageAt");
    EXPECT_EQ(background[0].numbers[0], 0);
    // The first block is centred on 16 in the world and the scroll has already moved by 4, giving
    // 12, while the background above was still drawn at 0.
    EXPECT_EQ(run_test::draws_of(game.assets.img_ground)[0].numbers[0], 16 - 4);

    // Six frames make one tenth, and the clock is drawn after counting, so the sixth frame already
    // shows 0:0.1. "GO!" is still printed first, which leaves the clock at index 1.
    for (int n = 2; n <= 6; ++n) {
        frame();
    }
    EXPECT_EQ(run_test::texts()[1], "0:0.1");
}

TEST_F(RunFrame, StandingStillTheHeroDriftsLeftOnTheScreen) {
    run_test::flat_ground(game.tile_map);
    for (int n = 0; n < 10; ++n) {
        frame();
    }
    // The world position does not change while the scroll gains 4 in each of ten frames, so on the
    // screen the hero moves from 300 to 260.
    EXPECT_EQ(play().hero_x, 300.0);
    EXPECT_EQ(play().scroll_x, 40.0);
    EXPECT_EQ(play().scroll_speed, 4.0);
}

TEST_F(RunFrame, PauseKeyWithoutLatchOnlyWhileAlive) {
    run_test::flat_ground(game.tile_map);
    struct Case {
        bool space;
        int pad;
        int hp;
        Scene want_scene;
    };
    // The last case holds both inputs with hp 0, and the scene still stays in Run.
    const Case cases[] = {{true, 0, 3, Scene::Pause},
                          {false, PadBit::Button10, 1, Scene::Pause},
                          {false, 0, 3, Scene::Run},
                          {true, PadBit::Button10, 0, Scene::Run}};
    for (const Case& c : cases) {
        for (int repeat = 0; repeat < 2; ++repeat) {  // held on: pauses again every frame
            // The previous pass may have ended in Pause. Restoring the scene while the key stays
            // held shows that no release is needed before pausing again.
            game.scene = Scene::Run;
            play().hp = c.hp;
            hold_keys({});
            fake_platform::set_key(Key::Space, c.space);
            game.pad = c.pad;
            frame();
            EXPECT_EQ(game.scene, c.want_scene) << "hp " << c.hp << " pad " << c.pad;
        }
    }
}

TEST_F(RunFrame, PauseHeldInTheGoalFrameWinsAfterTheSave) {
    test_support::ScratchFolder folder("run-test", test_support::Enter::Yes);
    // The hero starts 2 short of the goal line at 12480 with a velocity of 3, so a single frame
    // carries it across.
    run_test::flat_ground(game.tile_map);
    play().scroll_x = 12160.0;
    play().scroll_speed = 0.0;
    play().hero_x = 12478.0;
    play().hero_vx = 3.0;
    hold_keys({Key::Right, Key::Space});
    frame();
    EXPECT_GT(play().hero_x, 12480.0);
    // Pause replaces the scene change of the goal, but the record and the clear sound of the same
    // frame are already done.
    EXPECT_EQ(game.scene, Scene::Pause);
    RecordTable saved;
    load_records(saved);
    EXPECT_EQ(saved.cleared[0], 1);
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/clear.wav"});

    // Resumed: the goal is crossed again, saved again, and StageClear follows.
    game.scene = Scene::Run;
    hold_keys({});
    // Without removing the first save, the check below would pass even if the second crossing
    // wrote nothing.
    std::remove("savedata.dat");
    frame();
    EXPECT_EQ(game.scene, Scene::StageClear);
    struct stat info;
    EXPECT_EQ(stat("savedata.dat", &info), 0);
}

TEST_F(RunFrame, ChargePressedWhileTouchingAPenguinBeatsItInThatFrame) {
    run_test::flat_ground(game.tile_map);
    frame();  // standing arms the charge
    // Placed only after the arming frame, so that the first contact falls in the same frame as the
    // key press. Hit points stay at 3 because the charge takes effect before the contact is
    // judged.
    place_penguin(game.penguins, 0, play().hero_x + 6.0, 368.0, Footing::Standing);
    hold_keys({Key::X});
    frame();
    EXPECT_EQ(game.penguins.alive[0], 0);
    EXPECT_EQ(play().hp, 3);
    EXPECT_EQ(run_test::sounds(), (std::vector<std::string>{"sound/atack.wav", "sound/beat.wav"}));
}

TEST_F(RunFrame, DyingInTheGoalFrameClearsFirstThenStartsTheDeath) {
    test_support::ScratchFolder folder("run-test", test_support::Enter::Yes);
    run_test::flat_ground(game.tile_map);
    play().scroll_x = 12160.0;
    play().scroll_speed = 0.0;
    play().hero_x = 12478.0;
    play().hero_vx = 3.0;
    play().hp = 1;
    // The penguin overlaps the hero in the frame that crosses the line and takes its last hit
    // point.
    place_penguin(game.penguins, 0, 12492.0, 368.0, Footing::Standing);
    hold_keys({Key::Right});
    frame();
    EXPECT_EQ(play().hp, 0);
    EXPECT_GT(play().hero_x, 12480.0);
    EXPECT_EQ(run_test::sounds(),
              (std::vector<std::string>{"sound/damage.wav", "sound/clear.wav", "sound/dead.wav"}));
    // The stage music is halted twice, once by the goal and once by the start of the death.
    EXPECT_EQ(run_test::sounds("HaltSound"),
              (std::vector<std::string>{"sound/stage.wav", "sound/stage.wav"}));
    // The death starting in this frame does not undo the goal's scene change, although its timer
    // has already begun to count.
    EXPECT_EQ(game.scene, Scene::StageClear);
    EXPECT_EQ(play().death_timer, 1);
}

TEST_F(RunFrame, GoSignWheneverTheSecondsAreZero) {
    struct Case {
        int minutes, seconds, tenths;
        bool shown;
    };
    // Minutes and tenths play no part, so the sign comes back at each full minute. One frame
    // cannot roll a tenth over, so 0:0.9 and 1:59.9 are still on the clock when the sign is
    // decided.
    const Case cases[] = {
        {0, 0, 9, true}, {0, 1, 0, false}, {1, 0, 0, true}, {2, 0, 5, true}, {1, 59, 9, false}};
    for (const Case& c : cases) {
        // A fresh state keeps hit points, position and the frame counter of one case out of the
        // next.
        play() = PlayState{};
        play().time_minutes = c.minutes;
        play().time_seconds = c.seconds;
        play().time_tenths = c.tenths;
        frame();
        const auto printed = run_test::texts();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), "GO!"), c.shown ? 1 : 0)
            << c.minutes << ":" << c.seconds << "." << c.tenths;
    }
}

TEST_F(RunFrame, AnEffectEndedByItsUpdateIsStillDrawnThatFrame) {
    run_test::flat_ground(game.tile_map);
    Effect& effect = game.effects[7];
    effect = flying_effect(200.0, 100.0, 4.0, -2.0, 50, 50, game.assets.img_penguin);
    frame();
    // The update moves the effect by (4, -2) to (204, 98) and switches it off, yet the draw below
    // finds it at the new place. No penguin is set up, so the effect is the only user of this
    // image.
    EXPECT_EQ(effect.active, 0);
    const auto draws = run_test::draws_of(game.assets.img_penguin);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].numbers[0], 204);
    EXPECT_EQ(draws[0].numbers[1], 98);
    frame();
    EXPECT_TRUE(run_test::draws_of(game.assets.img_penguin).empty());
}

// Whole runs over the stage files of tests/fixtures/run, copied into a fresh folder.
class RunScenario : public RunFrame {
  protected:
    void load(int stage) {
        // The folder must not exist yet, so load can run only once per test. A failed ASSERT
        // leaves load but not the calling test.
        ASSERT_EQ(mkdir("stage", 0755), 0);
        const std::string name = "stage" + std::to_string(stage) + ".csv";
        std::ifstream in(std::string(FIXTURE_DIR) + "/run/stage/" + name, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::ofstream out("stage/" + name, std::ios::binary);
        out << in.rdbuf();
        // Closing flushes the copy to disk before begin_stage reads it.
        out.close();
        game.menu.selected_stage = stage;
        begin_stage(stage, game.tile_map, game.penguins);
    }
    // Frames until the scene leaves Run, at most `limit`; the sounds of every frame.
    int run_until_handover(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            // Collected before the scene is tested, so the sounds of the last frame are included.
            for (const auto& s : run_test::sounds()) {
                started.push_back(s);
            }
            for (const auto& s : run_test::sounds("HaltSound")) {
                halted.push_back(s);
            }
            const auto& state = fake_platform::draw_state();
            // Blend and tint stay set until changed, so a living hero's frame must end with both
            // at their defaults. Frames with hp 0 are exempt because the death fade leaves the
            // tint changed.
            if (play().hp >= 1 && (state.blend_mode != 0 || state.tint[0] != 255 ||
                                   state.tint[1] != 255 || state.tint[2] != 255)) {
                ADD_FAILURE() << "draw state left changed in frame " << n;
            }
            if (game.scene != Scene::Run) {
                return n;
            }
        }
        return -1;
    }
    // As a member it is entered before the test body runs, so load creates its stage folder inside
    // it.
    test_support::ScratchFolder folder{"run-test", test_support::Enter::Yes};
    std::vector<std::string> started, halted;
};

TEST_F(RunScenario, RunningRightOverStageOneReachesTheGoalPastTwoPenguins) {
    load(1);
    ASSERT_EQ(game.penguins.alive[0], 1);
    ASSERT_EQ(game.penguins.alive[1], 1);
    hold_keys({Key::Right});
    const int frames = run_until_handover(4000);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(game.scene, Scene::StageClear);
    EXPECT_GT(play().hero_x, 12480.0);
    EXPECT_EQ(play().hp, 1);  // both penguins hit the running hero
    EXPECT_EQ(std::count(started.begin(), started.end(), "sound/damage.wav"), 2);
    EXPECT_EQ(started.back(), "sound/clear.wav");
    EXPECT_EQ(halted, std::vector<std::string>{"sound/stage.wav"});

    // The clock counted every frame of the run: frames = 6 x tenths + frames left over.
    const int tenths = play().time_minutes * 600 + play().time_seconds * 10 + play().time_tenths;
    EXPECT_EQ(tenths * 6 + play().time_frames, frames);
    RecordTable saved;
    load_records(saved);
    // The folder starts without a save, so the time of this run has no earlier best to beat.
    EXPECT_EQ(saved.best_minutes[0], play().time_minutes);
    EXPECT_EQ(saved.best_seconds[0], play().time_seconds);
    EXPECT_EQ(saved.best_tenths[0], play().time_tenths);
    EXPECT_EQ(saved.cleared[0], 1);
}

TEST_F(RunScenario, RunningIntoThePitOfStageTwoEndsInTheDeathSequence) {
    load(2);
    hold_keys({Key::Right});
    const int frames = run_until_handover(1000);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(game.scene, Scene::ReturnToSelect);
    // Falling into the pit kills without a damage sound, unlike losing hit points to a penguin.
    EXPECT_EQ(started, std::vector<std::string>{"sound/dead.wav"});
    EXPECT_EQ(halted, std::vector<std::string>{"sound/stage.wav"});
    // The timer is back at 0 once the sequence hands over to the next scene.
    EXPECT_EQ(play().death_timer, 0);
    EXPECT_EQ(fake_platform::draw_state().tint[0], 0);  // the fade is left for the next scene
    RecordTable saved;
    // Loading with no save file present leaves the stage uncleared, and the check below shows that
    // it does not create the file either.
    load_records(saved);
    EXPECT_EQ(saved.cleared[1], 0);
    struct stat info;
    EXPECT_NE(stat("savedata.dat", &info), 0);  // no goal, no save
}

}  // namespace
