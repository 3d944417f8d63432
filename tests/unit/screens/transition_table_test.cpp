// Every transition between the screens, as one table: a starting state, the inputs of a few
// passes, and the scene, sounds and side effects expected once they have run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/input.h"
#include "screen_fixture.h"

namespace screens_test {
namespace {

// These strings must match what sounds() builds, letter for letter: "start", the path, then "once"
// or "loop", or "halt" and the path.
constexpr const char* kMove = "start sound/move.wav once";
constexpr const char* kHaltTitle = "halt sound/title.wav";
constexpr const char* kTitleLoop = "start sound/title.wav loop";
constexpr const char* kHaltStage = "halt sound/stage.wav";
constexpr const char* kStageLoop = "start sound/stage.wav loop";
constexpr const char* kBeep = "start sound/321.wav once";
constexpr const char* kGo = "start sound/go.wav once";
constexpr const char* kClear = "start sound/clear.wav once";

const HeldInput kNothing{};
const HeldInput kZ{{Key::Z}};
const HeldInput kX{{Key::X}};

// The same inputs for `count` passes.
struct Phase {
    // Counts in passes, so a phase of 180 followed by one of 1 makes 181 steps of the scene.
    int count;
    HeldInput held;
};

// One row of the table. The test sets the scene, calls arrange, runs the phases in order and only
// then compares scene, quit request and sounds and calls check.
struct Transition {
    const char* name;
    Scene from;
    std::function<void(GameState&)> arrange;
    std::vector<Phase> phases;
    Scene to;                         // reached in the very last pass, and not before
    std::vector<std::string> sounds;  // of all passes, in order
    // Rows without further side effects can leave this out; the default checks nothing.
    std::function<void(const GameState&)> check = [](const GameState&) {};
    // Compared for every row, so a row that leaves it false also proves that the game did not ask
    // to quit.
    bool quits = false;
};

// Records that differ from the defaults in every field.
void fill_records(RecordTable& records) {
    // Gives each stage a time of 1:05.3 and a cleared mark. Erased records hold 99 minutes and no
    // mark, so a record that was wrongly erased cannot pass for an untouched one.
    for (int i = 0; i < STAGE_COUNT; ++i) {
        records.best_minutes[i] = 1;
        records.best_seconds[i] = 5;
        records.best_tenths[i] = 3;
        records.cleared[i] = 1;
    }
}

void expect_records_filled(const RecordTable& records) {
    for (int i = 0; i < STAGE_COUNT; ++i) {
        EXPECT_EQ(records.best_minutes[i], 1);
        EXPECT_EQ(records.best_seconds[i], 5);
        EXPECT_EQ(records.best_tenths[i], 3);
        EXPECT_EQ(records.cleared[i], 1);
    }
}

// The run's own fields as an attempt in the middle of a stage leaves them.
void disturb_play(PlayState& play) {
    // Each value differs from what a reset or a resume leaves: hp goes back to 3 and scroll_x to 0
    // on a reset, and the latches are expected at 1 after the pause. A check can thus tell whether
    // the step really happened.
    play.hp = 1;
    play.scroll_x = 4000.0;
    play.hero_x = 4200.0;
    play.jump_latch = 0;
    play.attack_latch = 0;
}

void expect_stage_loaded(const GameState& game, int stage) {
    // Looks at the marker columns of all three stages, not just the wanted one. For stage 2,
    // column 2 must hold a block and columns 1 and 3 must be empty, so a map left over from
    // another stage fails too.
    for (int other = 1; other <= 3; ++other) {
        EXPECT_EQ(game.tile_map.cells[kMarkerRow][marker_column(other)],
                  other == stage ? TileCode::Block : TileCode::Empty)
            << "marker block of stage " << other;
    }
    EXPECT_EQ(game.penguins.alive[0], 1) << "the stage's penguin is placed";
}

// A hero already past the goal line of stage 2, 10 seconds into the run.
void arrange_goal(GameState& game) {
    // The record arrays count from 0, so this stage's results are expected at index 1.
    game.menu.selected_stage = 2;
    game.play.scroll_x = 12160.0;
    // The scroll is held still, so the hero starts 330 units ahead of it and one pass is enough to
    // finish.
    game.play.scroll_speed = 0.0;
    game.play.hero_x = 12490.0;
    game.play.time_seconds = 10;
}

// Builds the table anew on each call. The lambdas capture nothing and work only on the game they
// are given, so rows do not depend on each other or on their order.
std::vector<Transition> transitions() {
    return {
        {"title: decide on row 1",
         Scene::Title,
         [](GameState& g) { g.menu.menu_cursor = 1; },
         {{1, kZ}},
         Scene::StageSelect,
         {kMove},
         [](const GameState& g) { EXPECT_EQ(g.menu.decide_latch, 1); }},
        {"title: decide on row 2 (pad)",
         Scene::Title,
         [](GameState& g) {
             g.menu.menu_cursor = 2;
             // Starts at 0 so that the 1 expected afterwards shows that the title opened the first
             // page.
             g.menu.help_page = 0;
         },
         {{1, {{}, PadBit::Button1}}},
         Scene::HowToPlay,
         {kMove},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.decide_latch, 1);
             EXPECT_EQ(g.menu.help_page, 1);
         }},
        {"title: decide on row 3 quits",
         Scene::Title,
         [](GameState& g) { g.menu.menu_cursor = 3; },
         {{1, kZ}},
         Scene::Title,
         {kMove},
         [](const GameState&) {},
         true},
        {"title: D + S while decide is latched",
         Scene::Title,
         [](GameState& g) {
             g.menu.menu_cursor = 3;
             // With the latch set, the held Z must not count as a decision. On row 3 an accepted
             // one would quit and play the move sound, and this row expects neither.
             g.menu.decide_latch = 1;
         },
         {{1, {{Key::D, Key::S, Key::Z}}}},
         Scene::EraseRecords,
         {},
         [](const GameState& g) { EXPECT_EQ(g.menu.menu_cursor, 2); }},
        {"title: decide and D + S in one pass, the chord wins",
         Scene::Title,
         [](GameState& g) { g.menu.menu_cursor = 1; },
         {{1, {{Key::D, Key::S, Key::Z}}}},
         Scene::EraseRecords,
         {kMove},
         [](const GameState& g) {
             // The move sound and the latch show that the decision was handled as well, yet the
             // scene is the chord's and not the stage select that row 1 leads to. The cursor lands
             // on 2, which is "no" in the erase dialog.
             EXPECT_EQ(g.menu.menu_cursor, 2);
             EXPECT_EQ(g.menu.decide_latch, 1);
         }},
        {"title: decide on row 3 with D + S quits first",
         Scene::Title,
         [](GameState& g) { g.menu.menu_cursor = 3; },
         {{1, {{Key::D, Key::S, Key::Z}}}},
         Scene::Title,
         {kMove},
         [](const GameState&) {},
         true},

        {"stage select: decide loads the stage without a reset",
         Scene::StageSelect,
         [](GameState& g) {
             g.menu.selected_stage = 2;
             // Neither the full 3 nor 0, so a reset on the way to the countdown would show up as a
             // changed value.
             g.play.hp = 2;
         },
         {{1, kZ}},
         Scene::Countdown,
         {kMove, kHaltTitle, kStageLoop},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.decide_latch, 1);
             expect_stage_loaded(g, 2);
             EXPECT_EQ(g.play.hp, 2);
         }},
        {"stage select: cancel",
         Scene::StageSelect,
         [](GameState& g) { g.menu.selected_stage = 3; },
         {{1, {{}, PadBit::Button2}}},
         Scene::Title,
         {kMove},
         [](const GameState& g) {
             // Cancelling forgets the chosen stage: 3 goes back to 1.
             EXPECT_EQ(g.menu.selected_stage, 1);
             EXPECT_EQ(g.menu.stage_step, 0);
         }},
        {"stage select: decide and cancel in one pass",
         Scene::StageSelect,
         [](GameState& g) { g.menu.selected_stage = 3; },
         {{1, {{Key::Z, Key::X}}}},
         Scene::Title,
         {kMove, kHaltTitle, kStageLoop, kMove},
         [](const GameState& g) {
             // Both inputs take effect in turn. The decision loads stage 3 and starts its music,
             // then the cancel plays a second move sound, sends the game to the title and puts the
             // choice back to 1, which is why the loaded map and selected_stage disagree here.
             expect_stage_loaded(g, 3);
             EXPECT_EQ(g.menu.selected_stage, 1);
         }},

        {"countdown: frame 181",
         Scene::Countdown,
         [](GameState&) {},
         {{180, kNothing}, {1, kNothing}},
         Scene::Run,
         {kBeep, kBeep, kBeep, kGo},
         [](const GameState& g) { EXPECT_EQ(g.play.time_frames, 0); }},

        {"run: past the goal line",
         Scene::Run,
         arrange_goal,
         {{1, kNothing}},
         Scene::StageClear,
         {kHaltStage, kClear},
         [](const GameState& g) {
             EXPECT_EQ(g.records.best_seconds[1], 10) << "best time of stage 2 updated";
             EXPECT_EQ(g.records.cleared[1], 1);
             // The path is relative and each row starts in a new scratch folder, so the file can
             // only come from this row's run.
             EXPECT_TRUE(std::ifstream("savedata.dat").good()) << "records saved";
         }},
        {"run: goal with pause held, the pause wins",
         Scene::Run,
         arrange_goal,
         {{1, {{Key::Space}}}},
         Scene::Pause,
         {kHaltStage, kClear},
         [](const GameState& g) { EXPECT_EQ(g.records.cleared[1], 1); }},
        {"run: death sequence over",
         Scene::Run,
         [](GameState& g) {
             g.play.hp = 0;
             // Set so that a single pass ends the sequence; the timer must be back at 0 when the
             // scene changes.
             g.play.death_timer = 200;
         },
         {{1, kNothing}},
         Scene::ReturnToSelect,
         {},
         [](const GameState& g) { EXPECT_EQ(g.play.death_timer, 0); }},
        {"run: pause control (pad)",
         Scene::Run,
         [](GameState&) {},
         {{1, {{}, PadBit::Button10}}},
         Scene::Pause,
         {}},

        {"pause: cancel on row 2 resumes",
         Scene::Pause,
         [](GameState& g) {
             // Row 2 restarts the stage when decided on, so this shows that cancel resumes
             // whatever row the cursor is on.
             g.menu.menu_cursor = 2;
             disturb_play(g.play);
         },
         {{1, kX}},
         Scene::Run,
         {},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.menu_cursor, 1);
             // Cancel leaves the decide latch alone, while the two latches of the run go from 0 to
             // 1.
             EXPECT_EQ(g.menu.decide_latch, 0);
             EXPECT_EQ(g.play.jump_latch, 1);
             EXPECT_EQ(g.play.attack_latch, 1);
             EXPECT_EQ(g.play.hp, 1) << "the run goes on where it stopped";
         }},
        {"pause: decide on row 1 resumes and leaves the decide latch",
         Scene::Pause,
         [](GameState& g) { disturb_play(g.play); },
         {{1, kZ}},
         Scene::Run,
         {},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.decide_latch, 0);
             EXPECT_EQ(g.play.jump_latch, 1);
             EXPECT_EQ(g.play.attack_latch, 1);
         }},
        {"pause: decide on row 2 restarts",
         Scene::Pause,
         [](GameState& g) {
             g.menu.menu_cursor = 2;
             g.menu.selected_stage = 2;
             disturb_play(g.play);
             // Plants leftovers that the restart must remove: the marker of stage 1 in the map, a
             // penguin in slot 7 and an effect in slot 3. The file of stage 2 has one spawn cell,
             // which fills slot 0, so slot 7 can only be empty if it was cleared.
             g.tile_map.cells[kMarkerRow][marker_column(1)] = TileCode::Block;
             g.penguins.alive[7] = 1;
             g.effects[3].active = 1;
         },
         {{1, kZ}},
         Scene::Countdown,
         {kHaltStage, kStageLoop},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.menu_cursor, 1);
             // Unlike resuming by row 1, a restart sets the decide latch.
             EXPECT_EQ(g.menu.decide_latch, 1);
             EXPECT_EQ(g.play.jump_latch, 1);
             EXPECT_EQ(g.play.attack_latch, 1) << "set after the reset, which clears it";
             EXPECT_EQ(g.play.hp, 3);
             EXPECT_EQ(g.play.scroll_x, 0.0);
             expect_stage_loaded(g, 2);
             EXPECT_EQ(g.penguins.alive[7], 0);
             EXPECT_EQ(g.effects[3].active, 0);
         }},
        {"pause: decide on row 3 quits to the way back",
         Scene::Pause,
         [](GameState& g) {
             // Quitting only halts the stage music and changes the scene, so hp keeps its
             // disturbed value of 1 until the next scene runs.
             g.menu.menu_cursor = 3;
             disturb_play(g.play);
         },
         {{1, kZ}},
         Scene::ReturnToSelect,
         {kHaltStage},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.menu_cursor, 1);
             EXPECT_EQ(g.menu.decide_latch, 1);
             EXPECT_EQ(g.play.jump_latch, 1);
             EXPECT_EQ(g.play.attack_latch, 1);
             EXPECT_EQ(g.play.hp, 1) << "the reset belongs to the way back";
         }},

        {"stage clear: frame 301",
         Scene::StageClear,
         [](GameState&) {},
         {{300, kNothing}, {1, kNothing}},
         Scene::ReturnToSelect,
         {},
         [](const GameState& g) {
             // The timer lasts through 300 passes, and the 301st both leaves the scene and sets it
             // back to 0 for the next clear.
             EXPECT_EQ(g.play.clear_timer, 0);
             EXPECT_EQ(fake_platform::draw_state().tint[0], 0) << "left black for the fade-in";
         }},

        {"return to select: frame 20",
         Scene::ReturnToSelect,
         [](GameState& g) {
             disturb_play(g.play);
             // Starts from black, as the stage clear screen leaves it, so the 255 expected at the
             // end shows a completed fade-in.
             SetTint(0, 0, 0);
         },
         {{19, kNothing}, {1, kNothing}},
         Scene::StageSelect,
         {kTitleLoop},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.fade_timer, 0);
             EXPECT_EQ(fake_platform::draw_state().tint[0], 255);
             EXPECT_EQ(g.play.hp, 3) << "reset on the first frame";
         }},

        {"erase dialog: cancel on yes",
         Scene::EraseRecords,
         [](GameState& g) {
             g.menu.menu_cursor = 1;
             // Filled before a cancel so that the check can prove that leaving the dialog changes
             // no record, even with the cursor on "yes".
             fill_records(g.records);
         },
         {{1, kX}},
         Scene::Title,
         {},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.menu_cursor, 1);
             EXPECT_EQ(g.menu.decide_latch, 1);
             expect_records_filled(g.records);
         }},
        {"erase dialog: decide on no",
         Scene::EraseRecords,
         [](GameState& g) {
             g.menu.menu_cursor = 2;
             fill_records(g.records);
         },
         {{1, kZ}},
         Scene::Title,
         {},
         [](const GameState& g) {
             // The cursor goes from 2 back to 1, so the title opens on its first row.
             EXPECT_EQ(g.menu.menu_cursor, 1);
             EXPECT_EQ(g.menu.decide_latch, 1);
             EXPECT_EQ(g.menu.erase_phase, 0);
             expect_records_filled(g.records);
         }},
        {"erase dialog: decide on yes erases and saves",
         Scene::EraseRecords,
         [](GameState& g) {
             g.menu.menu_cursor = 1;
             fill_records(g.records);
         },
         {{1, kZ}},
         Scene::EraseRecords,
         {},
         [](const GameState& g) {
             // The scene stays the same; phase 1 is what marks that the message has replaced the
             // question.
             EXPECT_EQ(g.menu.erase_phase, 1);
             EXPECT_EQ(g.menu.decide_latch, 1);
             for (int i = 0; i < STAGE_COUNT; ++i) {
                 EXPECT_EQ(g.records.best_minutes[i], 99);
                 EXPECT_EQ(g.records.cleared[i], 0);
             }
             std::ifstream file("savedata.dat", std::ios::binary);
             // Reads the whole file as raw bytes, so the check covers what was saved and not just
             // the records in memory.
             const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
             // An ASSERT here leaves only this lambda, and it keeps the fixed offsets below from
             // reading past a short file. The minutes start at 24 and the cleared marks at 36, so
             // the minutes of the three stages take 12 bytes, four for each stage.
             ASSERT_EQ(bytes.size(), 48u);
             EXPECT_EQ(bytes[0], 9) << "stage 1 tenths";
             EXPECT_EQ(bytes[24], 99) << "stage 1 minutes";
             EXPECT_EQ(bytes[36], 0) << "stage 1 cleared";
         }},
        {"erase dialog: decide on the message",
         Scene::EraseRecords,
         [](GameState& g) {
             // Begins with the message already showing. Deciding there must close it and clear the
             // phase, or the next visit would open on the message.
             g.menu.erase_phase = 1;
             g.menu.menu_cursor = 1;
         },
         {{1, kZ}},
         Scene::Title,
         {},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.erase_phase, 0);
             EXPECT_EQ(g.menu.menu_cursor, 1);
             EXPECT_EQ(g.menu.decide_latch, 1);
         }},

        {"how to play: cancel on page 1",
         Scene::HowToPlay,
         [](GameState& g) { g.menu.help_page = 1; },
         {{1, kX}},
         Scene::Title,
         {kMove},
         [](const GameState& g) {
             EXPECT_EQ(g.menu.help_page, 0);
             EXPECT_EQ(g.menu.decide_latch, 1);
             // X is the cancel key here, and leaving by it sets both latches, not just the one for
             // cancel.
             EXPECT_EQ(g.menu.back_latch, 1);
         }},
    };
}

class ScreenTransitions : public ScreenTest {};

TEST_F(ScreenTransitions, EveryTransitionOfTheScreens) {
    for (const Transition& row : transitions()) {
        SCOPED_TRACE(row.name);
        // The whole table runs in one test, so the framework's own SetUp happens once. Without
        // this call, records, latches and saved files would leak from one row into the next.
        start_over();
        game.scene = row.from;
        // Must follow start_over, which replaces the game and would undo the arrangement.
        row.arrange(game);

        // The sum over all phases is needed up front to know which pass is the last. The countdown
        // row gives 180 + 1 = 181.
        int total = 0;
        for (const Phase& phase : row.phases) {
            total += phase.count;
        }
        std::vector<std::string> heard;
        int done = 0;
        for (const Phase& phase : row.phases) {
            for (int i = 0; i < phase.count; ++i) {
                pass(phase.held);
                // Gathered after each pass, since the next one empties the log.
                const auto these = sounds();
                heard.insert(heard.end(), these.begin(), these.end());
                if (++done < total) {
                    // Skipped for the last pass, where the change is due: with 181 passes it runs
                    // for 1 to 180. A failure ends the test at once, so later rows are not tried.
                    ASSERT_EQ(game.scene, row.from) << "left too early, in pass " << done;
                }
            }
        }
        EXPECT_EQ(game.scene, row.to);
        EXPECT_EQ(game.quit_requested, row.quits);
        // The whole lists are compared, so an extra sound, a missing one or a wrong order fails,
        // and an empty list demands silence.
        EXPECT_EQ(heard, row.sounds);
        // Runs last, while the platform still holds the state left by the final pass, which some
        // checks read for the tint.
        row.check(game);
    }
}

}  // namespace
}  // namespace screens_test
