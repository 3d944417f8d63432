// The shipped replays: the stage clear scripts leave exactly them, and each plays back pass
// for pass, through the game's own passes and through the run's logic alone, with the state
// of tests/replays/stageN.trail. A failure names the first pass that differs and what in it
// differs; a change that alters how the game plays needs them recorded again
// (tools/replays/record.sh), on purpose.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/scene.h"
#include "harness.h"
#include "held_input.h"
#include "run/replay_file.h"
#include "run/run_logic.h"
#include "run/stage_start.h"
#include "run/state_trail.h"
#include "scratch_folder.h"
#include "screens/run_replays.h"
#include "script/script.h"

namespace {

const std::string kTests = std::string(FIXTURE_DIR) + "/..";

// A file that cannot be opened gives an empty string, so callers have to check for that
// themselves. Binary mode keeps the bytes exact for the replay comparison.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch folder with the run folder's pictures, sounds and stages and nothing else.
std::string scratch_game_folder() {
    const std::string folder = test_support::make_scratch_folder("noruporan-test");
    for (const char* name : {"picture", "sound", "stage"}) {
        const std::string from = harness::run_folder() + "/" + name;
        const std::string to = folder + "/" + name;
        // The links save copying, while the replays the game writes land in the scratch folder
        // itself. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_EQ(symlink(from.c_str(), to.c_str()), 0) << to;
    }
    return folder;
}

// The passes of a runner script, in the script's own form.
std::vector<std::pair<int, test_support::HeldInput>> read_script(const std::string& path) {
    std::vector<std::pair<int, test_support::HeldInput>> steps;
    std::istringstream lines(read_file(path));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream tokens(line);
        int count = 0;
        // Lines that do not begin with a pass count are skipped, along with blank lines and #
        // comments.
        if (line.empty() || line[0] == '#' || !(tokens >> count)) {
            continue;
        }
        test_support::HeldInput input;
        std::string token;
        while (tokens >> token) {
            const int scan_code = scan_code_of_token(token);
            if (scan_code >= 0) {
                input.keys.push_back(scan_code);
            } else {
                // Not fatal: the remaining tokens are still read, so one run names every token
                // that has no scan code.
                ADD_FAILURE() << path << ": token " << token << " is not read here";
            }
        }
        steps.emplace_back(count, input);
    }
    return steps;
}

// Turns a recorded input back into held keys and pad bits. These are the game's own keys, so the
// game folder must not rebind them in settings.ini. The Resumed bit has no key and is left to the
// caller.
test_support::HeldInput as_harness_input(const RunInput& input) {
    test_support::HeldInput held;
    for (int key : {Key::Left, Key::Right, Key::Z, Key::X, Key::Space}) {
        if (run_key_down(input, key)) {
            held.keys.push_back(key);
        }
    }
    held.pad = static_cast<int>(input.pad);
    return held;
}

// Passes count from 1, so pass N uses entry N - 1 of both the replay's inputs and the trail.
struct Shipped {
    std::unique_ptr<Replay> replay = std::make_unique<Replay>();
    std::vector<TrailPass> trail;
};

// The shipped replay and trail of a stage; fails the test when either cannot be read.
Shipped read_shipped(int stage) {
    Shipped shipped;
    auto scratch = std::make_unique<ReplayBytes>();
    const std::string base = kTests + "/replays/stage" + std::to_string(stage);
    const ReplayCheck check = load_replay((base + ".replay").c_str(), *shipped.replay, *scratch);
    char why[256];
    describe_replay_check(check, why, sizeof why);
    EXPECT_EQ(check.error, ReplayError::None) << why;
    std::string error;
    EXPECT_TRUE(parse_trail(read_file(base + ".trail"), shipped.trail, error)) << error;
    // The playback tests index the trail by the replay's pass numbers, so the two must be equally
    // long.
    EXPECT_EQ(static_cast<int>(shipped.trail.size()), shipped.replay->header.passes);
    return shipped;
}

// The parameter is the stage number.
class ShippedReplay : public ::testing::TestWithParam<int> {};

// Plays the stage's script through a fresh game, then compares the replay the game wrote to its
// folder with the shipped one, byte for byte.
TEST_P(ShippedReplay, IsWhatTheStageScriptLeaves) {
    const int stage = GetParam();
    const std::string folder = scratch_game_folder();
    harness::Game game(folder);
    for (const auto& [count, input] :
         read_script(kTests + "/scenario/stages/stage" + std::to_string(stage) + ".txt")) {
        game.run(count, input);
    }
    const std::string made =
        read_file(folder + "/replays/stage" + std::to_string(stage) + ".replay");
    ASSERT_FALSE(made.empty()) << "the script left no replay";
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing the contents of both
    // files.
    EXPECT_TRUE(made == read_file(kTests + "/replays/stage" + std::to_string(stage) + ".replay"))
        << "the stage script no longer records the shipped replay";
}

// Steps a RunWorld directly from the recorded start, with no Game, so a failure here points at the
// run's logic and not at the screens or input handling around it.
TEST_P(ShippedReplay, PlaysBackPassForPassOnTheLogic) {
    const int stage = GetParam();
    const Shipped shipped = read_shipped(stage);
    const ReplayHeader& header = shipped.replay->header;
    // The stage functions below are given only a stage number, so the working directory decides
    // which stage files they read.
    ASSERT_EQ(chdir(harness::run_folder().c_str()), 0);
    std::uint64_t stage_hash = 0;
    ASSERT_TRUE(hash_stage_file(stage, stage_hash));
    // Checked before playing, so that an edited stage is reported as such and not as a puzzling
    // difference in some pass.
    ASSERT_EQ(header.stage_hash, stage_hash) << "the stage file changed: record the replay again";

    auto tile_map = std::make_unique<TileMap>();
    load_stage(*tile_map, stage);
    auto world = std::make_unique<RunWorld>();
    start_run_world(*world, header.start, *tile_map);
    for (int pass = 1; pass <= header.passes; ++pass) {
        const RunStepEnd end =
            step_recorded_pass(*world, *tile_map, shipped.replay->inputs[pass - 1]);
        const TrailPass now = trail_pass(pass, world->play, world->penguins, world->effects);
        // The description is empty when the passes agree. The test stops at the first difference,
        // because later ones would mostly follow from it.
        ASSERT_EQ(describe_trail_difference(shipped.trail[pass - 1], now), "");
        // The goal has to come on the last pass exactly: with 300 passes, end.goal is false for 1
        // to 299 and true for 300.
        ASSERT_EQ(end.goal, pass == header.passes) << "pass " << pass;
    }
    EXPECT_EQ(hash_run_state(world->play, world->penguins, world->effects), header.goal_hash);
}

// Plays the same inputs through whole game passes. The scene is set by hand, so no title or
// countdown passes run and the first game.run is pass 1 of the replay.
TEST_P(ShippedReplay, PlaysBackPassForPassInTheGame) {
    const int stage = GetParam();
    const Shipped shipped = read_shipped(stage);
    const ReplayHeader& header = shipped.replay->header;
    harness::Game game(scratch_game_folder());
    // As the stage-select screen and the countdown leave the game at the hand-over.
    GameState& state = game.state();
    state.menu.selected_stage = stage;
    begin_stage(stage, state.tile_map, state.penguins);
    prepare_run_replays(state);
    state.play = header.start;
    state.scene = Scene::Run;
    start_run_recording(state);
    for (int pass = 1; pass <= header.passes; ++pass) {
        const RunInput& input = shipped.replay->inputs[pass - 1];
        // No pause is played here, so what a Resumed pass needs is put in by hand: both latches
        // are set before the pass runs.
        if ((input.keys & RunKey::Resumed) != 0) {
            state.play.jump_latch = 1;
            state.play.attack_latch = 1;
        }
        // Without this check, a run that ended early would go on feeding inputs to another scene,
        // and the failure would not name the pass.
        ASSERT_EQ(state.scene, Scene::Run) << "the run ended before pass " << pass;
        game.run(1, as_harness_input(input));
        const TrailPass now = trail_pass(pass, state.play, state.penguins, state.effects);
        ASSERT_EQ(describe_trail_difference(shipped.trail[pass - 1], now), "");
    }
    // The pass that reaches the goal also changes the scene, so no extra pass is run before this
    // check.
    EXPECT_EQ(state.scene, Scene::StageClear);
}

// Each value needs a script, a replay and a trail of its own. Test names end in the index, not the
// stage, so /0 is stage 1.
INSTANTIATE_TEST_SUITE_P(Stages, ShippedReplay, ::testing::Values(1, 2, 3));

}  // namespace
