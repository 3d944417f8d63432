// The ghost: its own run drawn translucent between the blocks and the real hero, only
// while it is on screen and until its goal pass, and nothing else of the pass changes.
#include "run/ghost.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/scene.h"
#include "run/replay_file.h"
#include "run/stage_start.h"
#include "run_test_support.h"
#include "scratch_folder.h"
#include "screens/run_replays.h"

namespace {

// A replay of stage 1 that holds right with a jump now and then, for `passes` passes.
void write_ghost_replay(int passes, std::uint64_t stage_hash, const PlayState& start = {}) {
    ReplayHeader header;
    header.start = start;
    header.stage = 1;
    header.stage_hash = stage_hash;
    header.passes = passes;
    std::vector<RunInput> inputs(passes, RunInput{RunKey::Right, 0});
    for (int pass = 30; pass < passes; pass += 90) {
        for (int i = pass; i < pass + 15 && i < passes; ++i) {
            inputs[i].keys |= RunKey::Jump;
        }
    }
    auto scratch = std::make_unique<ReplayBytes>();
    ASSERT_TRUE(save_replay(header, inputs.data(), *scratch));
}

std::uint64_t stage_one_hash() {
    std::uint64_t hash = 0;
    EXPECT_TRUE(hash_stage_file(1, hash));
    return hash;
}

bool same_call(const fake_platform::Call& a, const fake_platform::Call& b) {
    return a.name == b.name && a.numbers == b.numbers && a.text == b.text;
}

// The calls of one pass with the ghost's own drawing taken out: its blend, its picture and
// the plain blend after it. How many ghost drawings were taken out goes to `ghosts`.
std::vector<fake_platform::Call> without_ghost(std::vector<fake_platform::Call> calls,
                                               int hero_image, int& ghosts) {
    for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
        const bool ghost = calls[i].name == "SetBlend" && calls[i].numbers[0] == 1 &&
                           calls[i].numbers[1] == 110 && calls[i + 1].name == "DrawImagePivot" &&
                           calls[i + 1].numbers.back() == hero_image &&
                           calls[i + 2].name == "SetBlend" && calls[i + 2].numbers[0] == 0;
        if (ghost) {
            calls.erase(calls.begin() + i, calls.begin() + i + 3);
            ++ghosts;
        }
    }
    return calls;
}

class GhostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_platform::reset();
        run_test::copy_fixture_stage(1);
    }
    // A game at the stage-select decide on stage 1, with the ghost on or off.
    std::unique_ptr<GameState> new_game(bool ghost_on, const Assets* assets = nullptr) {
        auto game = std::make_unique<GameState>();
        if (assets != nullptr) {
            game->assets = *assets;
        } else {
            load_assets(game->assets);
        }
        game->settings.ghost = ghost_on;
        game->menu.selected_stage = 1;
        begin_stage(1, game->tile_map, game->penguins);
        prepare_run_replays(*game);
        game->scene = Scene::Countdown;
        return game;
    }

    test_support::ScratchFolder folder{"run-test", test_support::Enter::Yes};
};

TEST_F(GhostTest, TheRealRunIsTheSameWithTheGhostOn) {
    write_ghost_replay(500, stage_one_hash());
    auto off = new_game(false);
    // Each pass's calls with the ghost off, then the same passes with it on.
    std::vector<std::vector<fake_platform::Call>> passes_off;
    std::vector<std::uint64_t> states_off;
    std::vector<Scene> scenes_off;
    // Held left after the countdown: the real hero lags, the ghost runs away from it.
    const int kPasses = 181 + 600;
    for (int pass = 1; pass <= kPasses; ++pass) {
        run_test::hold_keys(pass > 181 && pass < 400 ? std::initializer_list<int>{Key::Left}
                                                     : std::initializer_list<int>{});
        fake_platform::clear_calls();
        off->pad = ReadPadBits(1);
        step_scene(*off);
        passes_off.push_back(fake_platform::calls());
        states_off.push_back(hash_run_state(off->play, off->penguins, off->effects));
        scenes_off.push_back(off->scene);
    }

    fake_platform::reset();
    auto on = new_game(true, &off->assets);
    ASSERT_TRUE(on->ghost.shown);
    int ghosts = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        run_test::hold_keys(pass > 181 && pass < 400 ? std::initializer_list<int>{Key::Left}
                                                     : std::initializer_list<int>{});
        fake_platform::clear_calls();
        on->pad = ReadPadBits(1);
        step_scene(*on);
        const auto calls = without_ghost(fake_platform::calls(), on->assets.img_hero, ghosts);
        ASSERT_EQ(calls.size(), passes_off[pass - 1].size()) << "pass " << pass;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            ASSERT_TRUE(same_call(calls[i], passes_off[pass - 1][i]))
                << "pass " << pass << ", call " << i << ": " << calls[i].name;
        }
        ASSERT_EQ(hash_run_state(on->play, on->penguins, on->effects), states_off[pass - 1])
            << "pass " << pass;
        ASSERT_EQ(on->scene, scenes_off[pass - 1]) << "pass " << pass;
    }
    // Drawn in the countdown and in the run, and not after its last pass.
    EXPECT_GT(ghosts, 181 + 30);
    EXPECT_TRUE(on->ghost.done);
    EXPECT_EQ(on->ghost.pass, 500);
}

TEST_F(GhostTest, DrawnBetweenTheBlocksAndTheHeroAtItsOwnPlaceUntilItsLastPass) {
    write_ghost_replay(240, stage_one_hash());
    auto game = new_game(true);
    game->scene = Scene::Run;
    int drawn = 0;
    int off_screen = 0;
    for (int pass = 1; pass <= 240; ++pass) {
        fake_platform::clear_calls();
        game->pad = 0;
        step_scene(*game);
        const auto& calls = fake_platform::calls();
        int ghost_at = -1;
        int last_block = -1;
        int hero_at = -1;
        for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
            const auto& c = calls[i];
            if (c.name == "SetBlend" && c.numbers[0] == 1 && c.numbers[1] == 110) {
                ghost_at = i + 1;
            } else if (c.name == "DrawImagePivot" && c.numbers.back() == game->assets.img_hero &&
                       i != ghost_at) {
                hero_at = i;
            } else if (c.numbers.size() > 0 && c.numbers.back() == game->assets.img_block) {
                last_block = i;
            }
        }
        if (pass == 240) {
            // The goal pass of its replay: the ghost is gone.
            EXPECT_EQ(ghost_at, -1);
            EXPECT_TRUE(game->ghost.done);
            break;
        }
        // The real hero stands still, so the ghost runs ahead on a scroll of its own and
        // leaves the real screen on the right.
        const PlayState& ghost = game->ghost.world.play;
        const double screen_x = ghost.hero_x - game->play.scroll_x;
        if (screen_x >= 656.0) {
            EXPECT_EQ(ghost_at, -1) << "pass " << pass;
            ++off_screen;
            continue;
        }
        ASSERT_NE(ghost_at, -1) << "pass " << pass;
        ++drawn;
        EXPECT_GT(ghost_at, last_block);
        EXPECT_LT(ghost_at, hero_at);
        EXPECT_EQ(calls[ghost_at].numbers[0], static_cast<int>(screen_x));
        EXPECT_EQ(calls[ghost_at].numbers[1], static_cast<int>(ghost.hero_y));
    }
    EXPECT_GT(drawn, 20);
    EXPECT_GT(off_screen, 20);
}

TEST_F(GhostTest, OnlyOnScreen) {
    write_ghost_replay(10, stage_one_hash());
    auto game = new_game(true);
    struct Case {
        double x;
        double y;
        bool drawn;
    } cases[] = {
        {-15.0, 300.0, true}, {-16.0, 300.0, false}, {655.0, 300.0, true},  {656.0, 300.0, false},
        {300.0, 495.0, true}, {300.0, 497.0, false}, {300.0, -17.0, false},
    };
    for (const Case& c : cases) {
        game->ghost.world.play.hero_x = 1000.0 + c.x;
        game->ghost.world.play.hero_y = c.y;
        fake_platform::clear_calls();
        draw_ghost(game->ghost, 1000.0, game->assets.img_hero);
        EXPECT_EQ(run_test::draws_of(game->assets.img_hero).size(), c.drawn ? 1u : 0u)
            << c.x << ", " << c.y;
    }
}

TEST_F(GhostTest, NoGhostWithoutAMatchingReplay) {
    // A refused replay says why in one line; no replay, or the ghost off, says nothing.
    struct Case {
        const char* name;
        void (*make)();
        bool ghost_on;
        const char* said;
    } cases[] = {
        {"ghost off", [] { write_ghost_replay(50, stage_one_hash()); }, false, ""},
        {"no replay", [] {}, true, ""},
        {"another stage file", [] { write_ghost_replay(50, stage_one_hash() ^ 1); }, true,
         "noruporan: no ghost: replays/stage1.replay was played on another stage/stage1.csv\n"},
        {"a start the game never hands over",
         [] {
             PlayState start;
             start.time_minutes = 2147483647;  // its race clock would overflow
             write_ghost_replay(50, stage_one_hash(), start);
         },
         true,
         "noruporan: no ghost: replays/stage1.replay starts where the game never hands over "
         "(time_minutes)\n"},
        {"damaged replay",
         [] {
             write_ghost_replay(50, stage_one_hash());
             std::fstream file("replays/stage1.replay", std::ios::in | std::ios::out);
             file.seekp(40);
             file.put('\x7f');
         },
         true,
         "noruporan: no ghost: replays/stage1.replay is refused: the contents do not match the "
         "checksum: the file is damaged\n"},
        {"a folder in its place", [] { ASSERT_EQ(mkdir("replays/stage1.replay", 0755), 0); }, true,
         "noruporan: no ghost: replays/stage1.replay is refused: it is a directory\n"},
    };
    mkdir("replays", 0755);
    for (const Case& c : cases) {
        std::remove("replays/stage1.replay");
        c.make();
        testing::internal::CaptureStderr();
        auto game = new_game(c.ghost_on);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
        EXPECT_FALSE(game->ghost.shown) << c.name;
        fake_platform::clear_calls();
        step_scene(*game);
        for (const auto& call : fake_platform::calls_named("SetBlend")) {
            EXPECT_NE(call.numbers[1], 110) << c.name;
        }
    }
}

}  // namespace
