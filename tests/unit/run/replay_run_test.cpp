// The run's replays inside the game: a new best leaves a replay of exactly the passes
// played, the logic alone steps the run as run_frame does, and the ghost draws its own run
// without changing anything of the real one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/scene.h"
#include "run/ghost.h"
#include "run/replay_file.h"
#include "run/replay_verify.h"
#include "run/run_logic.h"
#include "run/stage_start.h"
#include "run/state_trail.h"
#include "run_test_support.h"
#include "scratch_folder.h"
#include "screens/run_replays.h"
#include "screens/run_scene.h"
#include "screens/screens.h"

namespace {

bool exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

// The run's keys as scan codes for the fake platform.
void hold_input(const RunInput& input) {
    fake_platform::release_all_keys();
    const int keys[] = {Key::Left, Key::Right, Key::Z, Key::X, Key::Space};
    for (int key : keys) {
        if (run_key_down(input, key)) {
            fake_platform::set_key(key, true);
        }
    }
    fake_platform::set_pad(static_cast<int>(input.pad));
}

class ReplayRun : public run_test::RunTest {
  protected:
    // Stage 1 of the fixtures loaded as the stage-select screen loads it.
    void start_stage(int stage = 1) {
        run_test::copy_fixture_stage(stage);
        game.menu.selected_stage = stage;
        begin_stage(stage, game.tile_map, game.penguins);
        prepare_run_replays(game);
        start_run_recording(game);
    }
    // Run passes with this input until the scene leaves Run; the passes run, or -1.
    int run_to_handover(const RunInput& input, int limit) {
        hold_input(input);
        game.pad = static_cast<int>(input.pad);
        for (int n = 1; n <= limit; ++n) {
            // Only the last pass's calls are looked at; thousands kept would slow every pass.
            fake_platform::clear_calls();
            run_frame(game);
            if (game.scene != Scene::Run) {
                return n;
            }
        }
        return -1;
    }
    std::unique_ptr<Replay> read_replay(int stage = 1) {
        auto replay = std::make_unique<Replay>();
        char path[64];
        replay_path(stage, path, sizeof path);
        const ReplayCheck check = load_replay(path, *replay, game.replay_bytes);
        EXPECT_EQ(check.error, ReplayError::None);
        return replay;
    }

    test_support::ScratchFolder folder{"run-test", test_support::Enter::Yes};
};

TEST_F(ReplayRun, ANewBestLeavesAReplayOfEveryRunPassFromItsStart) {
    start_stage();
    const PlayState start = game.play;
    const RunInput right{RunKey::Right, 0};
    const RunInput pad_right{0, PadBit::Right};
    ASSERT_EQ(run_to_handover(right, 100), -1);
    // The pause menu resumes the run: the next pass carries the mark.
    note_run_resumed(game.recording);
    const int rest = run_to_handover(pad_right, 4000);
    ASSERT_GT(rest, 0);
    ASSERT_EQ(game.scene, Scene::StageClear);

    const auto replay = read_replay();
    const ReplayHeader& header = replay->header;
    EXPECT_EQ(header.stage, 1);
    EXPECT_EQ(header.passes, 100 + rest);
    std::uint64_t stage_hash = 0;
    ASSERT_TRUE(hash_stage_file(1, stage_hash));
    EXPECT_EQ(header.stage_hash, stage_hash);
    EXPECT_EQ(header.time.minutes, game.play.time_minutes);
    EXPECT_EQ(header.time.seconds, game.play.time_seconds);
    EXPECT_EQ(header.time.tenths, game.play.time_tenths);
    EXPECT_EQ(header.goal_hash, hash_run_state(game.play, game.penguins, game.effects));
    EXPECT_EQ(hash_run_state(header.start, PenguinTable{}, EffectTable{}),
              hash_run_state(start, PenguinTable{}, EffectTable{}));
    EXPECT_EQ(replay->inputs[0], right);
    EXPECT_EQ(replay->inputs[99], right);
    EXPECT_EQ(replay->inputs[100], (RunInput{RunKey::Resumed, PadBit::Right}));
    EXPECT_EQ(replay->inputs[101], pad_right);
    EXPECT_EQ(replay->inputs[header.passes - 1], pad_right);
}

TEST_F(ReplayRun, PadBitsTheRunNeverReadsAreNotRecorded) {
    start_stage();
    // The stick's up and down, button 3 and the top bit mean nothing to the run: a replay
    // that kept them would be a second file for the same run, and is refused on reading.
    const RunInput noisy{RunKey::Right,
                         PadBit::Right | PadBit::Up | PadBit::Down | (1u << 6) | 0x80000000u};
    const int passes = run_to_handover(noisy, 4000);
    ASSERT_GT(passes, 0);
    ASSERT_EQ(game.scene, Scene::StageClear);
    const auto replay = read_replay();
    ASSERT_EQ(replay->header.passes, passes);
    for (int pass = 0; pass < passes; ++pass) {
        ASSERT_EQ(replay->inputs[pass], (RunInput{RunKey::Right, PadBit::Right})) << pass;
    }
}

TEST_F(ReplayRun, NoNewBestNoReplay) {
    game.records.best_minutes[0] = 0;
    game.records.best_seconds[0] = 0;
    game.records.best_tenths[0] = 0;
    start_stage();
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    ASSERT_EQ(game.scene, Scene::StageClear);
    EXPECT_TRUE(exists("savedata.dat"));
    EXPECT_FALSE(exists("replays/stage1.replay"));
}

TEST_F(ReplayRun, AFailedWriteKeepsTheOldReplayAndPlayGoesOn) {
    start_stage();
    ASSERT_EQ(mkdir("replays", 0755), 0);
    { std::ofstream("replays/stage1.replay") << "old"; }
    // A replay the player made read-only is not replaced, even for root: the write fails.
    ASSERT_EQ(chmod("replays/stage1.replay", 0444), 0);
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    EXPECT_EQ(game.scene, Scene::StageClear);
    EXPECT_EQ(game.records.cleared[0], 1);
    std::ifstream old("replays/stage1.replay");
    std::string text;
    old >> text;
    EXPECT_EQ(text, "old");
}

// The stage clear's notice, when it is drawn in a pass of the scene.
bool notice_shown() {
    for (const std::string& text : run_test::texts()) {
        if (text.find("のこせませんでした") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(ReplayRun, ASaveThatFailsIsNamedAndTheStageClearSaysSo) {
    struct Case {
        const char* name;
        void (*spoil)();
        const char* line;
    };
    const Case cases[] = {
        {"a read-only record", [] { ASSERT_EQ(close(creat("savedata.dat", 0444)), 0); },
         "could not save \"savedata.dat\": it is read-only"},
        {"a replays that is a file", [] { ASSERT_EQ(close(creat("replays", 0644)), 0); },
         "could not save \"replays/stage1.replay\": no temporary file can be made beside it "
         "(Not a directory)"},
        {"a record linked into a missing folder",
         [] { ASSERT_EQ(symlink("gone/savedata.dat", "savedata.dat"), 0); },
         "could not save \"savedata.dat\": no temporary file can be made beside it (No such "
         "file or directory)"},
        {"a record that is a folder", [] { ASSERT_EQ(mkdir("savedata.dat", 0755), 0); },
         "could not save \"savedata.dat\": is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchFolder attempt{"failed-save", test_support::Enter::Yes};
        game.scene = Scene::Run;
        game.play = PlayState{};
        game.effects = EffectTable{};
        game.records = RecordTable{};
        game.record_not_kept = false;
        c.spoil();
        start_stage();
        testing::internal::CaptureStderr();
        ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(game.scene, Scene::StageClear);
        EXPECT_NE(said.find(c.line), std::string::npos) << said;
        EXPECT_TRUE(game.record_not_kept);
        // The run and the clear go on as ever: the record is kept in memory.
        EXPECT_EQ(game.records.cleared[0], 1);
        fake_platform::clear_calls();
        step_stage_clear(game);
        EXPECT_TRUE(notice_shown());
    }
}

TEST_F(ReplayRun, AKeptRecordShowsNoNotice) {
    start_stage();
    testing::internal::CaptureStderr();
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(game.record_not_kept);
    fake_platform::clear_calls();
    step_stage_clear(game);
    EXPECT_FALSE(run_test::texts().empty()) << "the clear's own texts are drawn";
    EXPECT_FALSE(notice_shown());
}

TEST_F(ReplayRun, AFailureOnTheWritersThreadReachesTheStageClear) {
    RecordWriter writer;
    writer.start(max_replay_bytes());
    game.record_writer = &writer;
    ASSERT_EQ(close(creat("savedata.dat", 0444)), 0);
    start_stage();
    testing::internal::CaptureStderr();
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    writer.wait_until_idle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not save \"savedata.dat\""), std::string::npos) << said;
    fake_platform::clear_calls();
    step_stage_clear(game);
    EXPECT_TRUE(game.record_not_kept);
    EXPECT_TRUE(notice_shown());
    // The mark is taken once: the next goal starts without it.
    EXPECT_FALSE(writer.take_failure());
    game.record_writer = nullptr;
}

TEST_F(ReplayRun, ARunLongerThanTheRecordingLeavesNoReplay) {
    // A small buffer stands for ten minutes of play.
    game.recording.inputs.resize(50);
    start_stage();
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    EXPECT_EQ(game.scene, Scene::StageClear);
    EXPECT_TRUE(game.recording.overflowed);
    EXPECT_EQ(game.records.cleared[0], 1);
    EXPECT_FALSE(exists("replays/stage1.replay"));
}

TEST_F(ReplayRun, AfterARunTooLongToRecordTheNextRunsNewBestLeavesAReplayAndAGhost) {
    // A small buffer stands for ten minutes of play; the first run dawdles and outlasts it.
    game.recording.inputs.resize(50);
    start_stage();
    hold_input({RunKey::Left, 0});
    for (int pass = 0; pass < 60; ++pass) {
        run_frame(game);
    }
    ASSERT_GT(run_to_handover({RunKey::Right, 0}, 4000), 0);
    ASSERT_EQ(game.scene, Scene::StageClear);
    ASSERT_TRUE(game.recording.overflowed);
    ASSERT_FALSE(exists("replays/stage1.replay"));

    // The next attempt in the same session, as the stage select starts it, fits the buffer
    // and is faster: its new best is recorded.
    game.recording.inputs.resize(kMaxRecordedPasses);
    game.settings.ghost = true;
    reset_run(game.play, game.penguins, game.effects);
    game.scene = Scene::Run;
    start_stage();
    EXPECT_FALSE(game.ghost.shown) << "no replay yet, so no ghost";
    const int passes = run_to_handover({RunKey::Right, 0}, 4000);
    ASSERT_GT(passes, 0);
    ASSERT_EQ(game.scene, Scene::StageClear);
    EXPECT_FALSE(game.recording.overflowed);
    ASSERT_TRUE(exists("replays/stage1.replay"));
    EXPECT_EQ(read_replay()->header.passes, passes);

    // The attempt after that has the ghost of that run.
    reset_run(game.play, game.penguins, game.effects);
    game.scene = Scene::Run;
    start_stage();
    EXPECT_TRUE(game.ghost.shown);
}

// Opens the pause menu with the pause key while running right, and leaves it with `held`
// pressed on the menu (its decide, or its cancel when the charge's key is among them), still
// down when the run goes on.
void pause_and_resume(GameState& game, const RunInput& held) {
    hold_input({RunKey::Right | RunKey::Pause, 0});
    game.pad = 0;
    run_frame(game);
    ASSERT_EQ(game.scene, Scene::Pause);
    hold_input({static_cast<std::uint8_t>(held.keys | RunKey::Jump), 0});
    step_pause(game);
    ASSERT_EQ(game.scene, Scene::Run);
    hold_input(held);
}

struct PausedRun {
    RunInput held;  // from the pause menu to the goal
    const char* name;
};

TEST_F(ReplayRun, ARunPausedAndResumedWithAButtonHeldReplaysToItsGoalAndItsGhostFollows) {
    const PausedRun runs[] = {
        {{RunKey::Right | RunKey::Charge, 0}, "charge held"},
        {{RunKey::Right | RunKey::Jump, 0}, "jump held"},
    };
    for (const PausedRun& run : runs) {
        SCOPED_TRACE(run.name);
        std::filesystem::remove_all("replays");
        game.records = RecordTable{};
        game.settings.ghost = false;
        reset_run(game.play, game.penguins, game.effects);
        game.scene = Scene::Run;
        start_stage();
        // On the ground with the charge armed, after the first frames of the run.
        ASSERT_EQ(run_to_handover({RunKey::Right, 0}, 40), -1);
        ASSERT_EQ(game.play.on_ground, 1);
        ASSERT_NO_FATAL_FAILURE(pause_and_resume(game, run.held));
        const int rest = run_to_handover(run.held, 4000);
        ASSERT_GT(rest, 0);
        ASSERT_EQ(game.scene, Scene::StageClear);
        const std::uint64_t goal_hash = hash_run_state(game.play, game.penguins, game.effects);

        // The logic alone, from the file, reaches the same goal on the same pass.
        const auto replay = read_replay();
        ASSERT_EQ(replay->header.passes, 41 + rest);
        EXPECT_NE(replay->inputs[41].keys & RunKey::Resumed, 0);
        auto verifier = std::make_unique<ReplayVerifier>();
        verifier->replay = *replay;
        auto stage = std::make_unique<VerifyStage>();
        ASSERT_TRUE(load_verify_stage(1, *stage));
        const ReplayVerification verdict = verify_decoded_replay(*verifier, *stage);
        EXPECT_EQ(verdict.verdict, ReplayVerdict::Reproduces);
        EXPECT_EQ(verdict.goal_pass, replay->header.passes);
        EXPECT_EQ(verdict.goal_hash, goal_hash);

        // The ghost of that run, beside a run of the same inputs, is where the hero is on
        // every pass, the pause's pass aside.
        game.settings.ghost = true;
        reset_run(game.play, game.penguins, game.effects);
        game.scene = Scene::Run;
        start_stage();
        ASSERT_TRUE(game.ghost.shown);
        int pass = 0;
        const auto check_ghost = [&] {
            fake_platform::clear_calls();
            ++pass;
            ASSERT_EQ(game.ghost.world.play.hero_x, game.play.hero_x) << "pass " << pass;
            ASSERT_EQ(game.ghost.world.play.hero_y, game.play.hero_y) << "pass " << pass;
        };
        hold_input({RunKey::Right, 0});
        for (int n = 0; n < 40; ++n) {
            run_frame(game);
            check_ghost();
        }
        ASSERT_NO_FATAL_FAILURE(pause_and_resume(game, run.held));
        for (int n = 0; n < rest; ++n) {
            run_frame(game);
            check_ghost();
        }
        EXPECT_EQ(game.scene, Scene::StageClear);
        EXPECT_TRUE(game.ghost.done);
    }
}

// A varied stretch of input over the fixture stages: running, jumps, charges on penguins,
// pad and keys, both arrows, the pause key, standing still against the scroll, a pit.
std::vector<RunInput> varied_inputs() {
    struct Stretch {
        int count;
        RunInput input;
    } stretches[] = {
        {40, {RunKey::Right, 0}},
        {18, {RunKey::Right | RunKey::Jump, 0}},
        {25, {0, PadBit::Right}},
        {3, {RunKey::Charge, 0}},
        {30, {RunKey::Right, PadBit::Button2}},
        {2, {RunKey::Pause, 0}},
        {20, {RunKey::Left | RunKey::Right, 0}},
        {12, {0, PadBit::Left | PadBit::Right | PadBit::Button1}},
        {40, {RunKey::Left, 0}},
        {60, {RunKey::Right, 0}},
        {4, {RunKey::Right | RunKey::Charge, 0}},
        {3000, {RunKey::Right, 0}},
    };
    std::vector<RunInput> inputs;
    for (const Stretch& s : stretches) {
        inputs.insert(inputs.end(), s.count, s.input);
    }
    return inputs;
}

// Inputs as the monkey soak gives them: seeded stretches of any of the run's keys and pad
// bits held together, the pause key and the pad's pause among them.
std::vector<RunInput> monkey_inputs(std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto next = [&state](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    const std::uint32_t pad_bits[] = {
        0, PadBit::Left, PadBit::Right, PadBit::Button1, PadBit::Button2, PadBit::Button10};
    std::vector<RunInput> inputs;
    while (inputs.size() < 4000) {
        RunInput input;
        // Right most of the time, so the runs get somewhere.
        input.keys =
            static_cast<std::uint8_t>(next(32) & (RunKey::Left | RunKey::Right | RunKey::Jump |
                                                  RunKey::Charge | RunKey::Pause));
        if (next(3) != 0) {
            input.keys = static_cast<std::uint8_t>((input.keys | RunKey::Right) & ~RunKey::Left);
        }
        if (next(4) == 0) {
            input.keys = static_cast<std::uint8_t>(input.keys & ~RunKey::Pause);
            input.pad = pad_bits[next(6)] | pad_bits[next(6)];
        }
        inputs.insert(inputs.end(), 1 + next(40), input);
    }
    return inputs;
}

// Plays the inputs on stage `stage` through the Run scene's drawn pass and through the
// logic-only pass side by side, comparing the whole state and the hand-over after every
// pass; says whether the run took a hit, and how it ended.
struct BothWays {
    bool hit = false;
    bool lost = false;
    bool cleared = false;
};

class BothWaysRun : public ReplayRun {
  protected:
    BothWays play_both_ways(int stage, const std::vector<RunInput>& inputs) {
        BothWays seen;
        fake_platform::reset();
        load_assets(game.assets);
        reset_run(game.play, game.penguins, game.effects);
        start_stage(stage);
        auto world = std::make_unique<RunWorld>();
        start_run_world(*world, game.play, game.tile_map);
        EXPECT_EQ(hash_run_state(world->play, world->penguins, world->effects),
                  hash_run_state(game.play, game.penguins, game.effects));
        int pass = 0;
        for (const RunInput& input : inputs) {
            ++pass;
            hold_input(input);
            game.scene = Scene::Run;
            game.pad = static_cast<int>(input.pad);
            const int hp_before = game.play.hp;
            run_frame(game);
            fake_platform::clear_calls();
            const RunStepEnd end =
                step_run_logic(world->play, world->penguins, world->effects, game.tile_map, input);
            for (const auto& call : fake_platform::calls()) {
                ADD_FAILURE() << "pass " << pass << ": the logic called " << call.name;
            }
            const TrailPass real = trail_pass(pass, game.play, game.penguins, game.effects);
            const TrailPass logic = trail_pass(pass, world->play, world->penguins, world->effects);
            const std::string difference = describe_trail_difference(real, logic);
            EXPECT_EQ(difference, "") << "pass " << pass;
            EXPECT_EQ(scene_after_run(end.exit), game.scene) << "pass " << pass;
            if (!difference.empty() || scene_after_run(end.exit) != game.scene) {
                break;
            }
            seen.hit = seen.hit || game.play.hp < hp_before;
            seen.lost = seen.lost || game.scene == Scene::ReturnToSelect;
            seen.cleared = seen.cleared || game.scene == Scene::StageClear;
            if (seen.lost || seen.cleared) {
                break;
            }
        }
        return seen;
    }
};

TEST_F(BothWaysRun, TheLogicAloneStepsTheRunAsRunFrameDoes) {
    for (int stage : {1, 2}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const BothWays seen = play_both_ways(stage, varied_inputs());
        // The stretch must have gone through what it is meant to compare.
        // Each stretch runs to a hand-over; on stage 1 through penguin hits to the goal.
        EXPECT_TRUE(seen.lost || seen.cleared);
        if (stage == 1) {
            EXPECT_TRUE(seen.hit && seen.cleared);
        }
    }
}

TEST_F(BothWaysRun, MonkeyInputsStepTheSameBothWaysOnTheFixtureStages) {
    int ended = 0;
    for (int stage : {1, 2}) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("stage " + std::to_string(stage) + ", seed " + std::to_string(seed));
            const BothWays seen = play_both_ways(stage, monkey_inputs(seed));
            ended += seen.lost || seen.cleared ? 1 : 0;
        }
    }
    // Most of them reach a hand-over, so the deaths and goals are compared too.
    EXPECT_GT(ended, 4);
}

}  // namespace
