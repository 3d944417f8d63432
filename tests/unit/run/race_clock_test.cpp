// The race clock, the goal line and the best-time update with its save.
#include "run/race_clock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_test_support.h"
#include "screens/run_scene.h"
#include "scratch_folder.h"

namespace {

// Fields are joined without leading zeros: one minute, five seconds and three tenths read "1:5.3".
std::string clock_text(const PlayState& play) {
    return std::to_string(play.time_minutes) + ":" + std::to_string(play.time_seconds) + "." +
           std::to_string(play.time_tenths);
}

// Six frames make a tenth, so the clock changes on the sixth tick and not before.
TEST(RaceClock, CountsFramesIntoTenthsSecondsAndMinutes) {
    struct Case {
        int frames;
        const char* shows;
    };
    // 3918 frames are 3600 for a minute, 300 for five seconds and 18 for three tenths. The last
    // case shows that the minutes run on past 99.
    const Case cases[] = {{1, "0:0.0"},    {5, "0:0.0"},    {6, "0:0.1"},
                          {59, "0:0.9"},   {60, "0:1.0"},   {3599, "0:59.9"},
                          {3600, "1:0.0"}, {3918, "1:5.3"}, {360000 + 6, "100:0.1"}};
    for (const Case& c : cases) {
        PlayState play;
        for (int n = 0; n < c.frames; ++n) {
            tick_race_clock(play);
        }
        EXPECT_EQ(clock_text(play), c.shows) << c.frames << " frames";
    }
}

TEST(RaceClock, StandsStillWhileTheHeroIsDead) {
    PlayState play;
    // Every counter is one step from rolling over, so a single tick that counts would change all
    // of them. The same state then serves both halves: dead, nothing moves; alive, one tick
    // carries through to a full minute.
    play.time_frames = 5;
    play.time_tenths = 9;
    play.time_seconds = 59;
    play.hp = 0;
    tick_race_clock(play);
    EXPECT_EQ(play.time_frames, 5);
    EXPECT_EQ(clock_text(play), "0:59.9");
    play.hp = 1;
    tick_race_clock(play);
    EXPECT_EQ(play.time_frames, 0);
    EXPECT_EQ(clock_text(play), "1:0.0");
}

// check_goal saves to "savedata.dat" in the working folder: each test gets an empty one.
class Goal : public run_test::RunTest {
  protected:
    // The base class builds the game first, then the hero is put half a pixel past the goal line
    // at 12480. The scratch folder is a member, so it is entered before this runs.
    void SetUp() override {
        RunTest::SetUp();
        game.play.hero_x = 12480.5;
    }
    void set_time(int minutes, int seconds, int tenths) {
        game.play.time_minutes = minutes;
        game.play.time_seconds = seconds;
        game.play.time_tenths = tenths;
    }
    // Stages count from 1, the record arrays from 0.
    void set_record(int stage, int minutes, int seconds, int tenths, int cleared) {
        game.records.best_minutes[stage - 1] = minutes;
        game.records.best_seconds[stage - 1] = seconds;
        game.records.best_tenths[stage - 1] = tenths;
        game.records.cleared[stage - 1] = cleared;
    }
    // Plays the part of the calling scene: the line is asked first, reach_goal runs only past it,
    // and the scene is changed here. A scene of StageClear therefore shows that the line was
    // crossed, not that the save worked.
    void goal(int stage) {
        game.menu.selected_stage = stage;
        if (past_goal_line(game.play)) {
            reach_goal(game);
            game.scene = Scene::StageClear;
        }
    }
    // A missing file reads as empty, since a stream that failed to open is at its end at once.
    static std::vector<unsigned char> file() {
        std::ifstream in("savedata.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    test_support::ScratchFolder folder_{"run-test", test_support::Enter::Yes};
};

// The first field that differs decides: 0:59.9 beats 1:0.0 although its seconds and tenths are
// larger, and 1:4.9 beats 1:5.0.
TEST_F(Goal, BestTimeComparisonGoesMinutesThenSecondsThenTenths) {
    struct Case {
        int run[3];
        int record[3];
        bool better;
    };
    const Case cases[] = {
        {{1, 5, 3}, {99, 59, 9}, true},  // any first clear beats the default
        {{0, 59, 9}, {1, 0, 0}, true},  {{1, 0, 0}, {0, 59, 9}, false},
        {{1, 5, 3}, {1, 5, 3}, false},  // equal is not better
        {{1, 5, 2}, {1, 5, 3}, true},   {{1, 4, 9}, {1, 5, 0}, true},
        {{1, 5, 4}, {1, 5, 3}, false},  {{2, 0, 0}, {1, 59, 9}, false},
        {{0, 0, 9}, {0, 1, 0}, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.run[0]) + ":" + std::to_string(c.run[1]) + "." +
                                 std::to_string(c.run[2]) + " against " +
                                 std::to_string(c.record[0]) + ":" + std::to_string(c.record[1]) +
                                 "." + std::to_string(c.record[2]);
        SCOPED_TRACE(name);
        // Stages 1 and 3 have the indexes 0 and 2, so 2 - k is always the other of the two.
        for (int stage : {1, 3}) {
            // Back to default records, so the other stage must still show its 99 minutes at the
            // end.
            game.records = RecordTable{};
            game.scene = Scene::Run;
            set_record(stage, c.record[0], c.record[1], c.record[2], 0);
            set_time(c.run[0], c.run[1], c.run[2]);
            game.play.time_frames = 5;  // takes no part
            goal(stage);
            const int k = stage - 1;
            // All three fields must come from the same time; a mix of the run and the record would
            // fail.
            const int* want = c.better ? c.run : c.record;
            EXPECT_EQ(game.records.best_minutes[k], want[0]);
            EXPECT_EQ(game.records.best_seconds[k], want[1]);
            EXPECT_EQ(game.records.best_tenths[k], want[2]);
            // The stage starts unmarked here, and only a better time marks it.
            EXPECT_EQ(game.records.cleared[k], c.better ? 1 : 0);
            EXPECT_EQ(game.records.best_minutes[2 - k], 99);  // the other stage untouched
            EXPECT_EQ(game.scene, Scene::StageClear);
            // Written on every goal, whether or not the record changed.
            RecordTable saved;
            // Reads the file back into a fresh table, which shows what was saved and not what is
            // in memory.
            load_records(saved);
            EXPECT_EQ(saved.best_minutes[k], want[0]);
            EXPECT_EQ(saved.best_tenths[k], want[2]);
            EXPECT_EQ(saved.cleared[k], c.better ? 1 : 0);
        }
    }
}

TEST_F(Goal, FirstClearOfStageOneWritesTheExpectedFile) {
    set_time(1, 5, 3);
    goal(1);
    // The file is twelve ints in four groups of three stages: tenths, seconds, minutes, cleared. A
    // run of 1:5.3 on stage 1 changes the first of each group to 3, 5, 1 and 1, and the rest stay
    // at the defaults.
    const std::vector<int> values = {3, 9, 9, 5, 59, 59, 1, 99, 99, 1, 0, 0};
    std::vector<unsigned char> want;
    for (int v : values) {
        // Each value is below 256, so it is its low byte followed by three zero bytes.
        want.insert(want.end(), {static_cast<unsigned char>(v), 0, 0, 0});
    }
    EXPECT_EQ(file(), want);
    EXPECT_EQ(run_test::sounds("HaltSound"), std::vector<std::string>{"sound/stage.wav"});
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/clear.wav"});
}

TEST_F(Goal, AClearedStageIsNeverUnmarkedByASlowerRun) {
    // The record is already cleared at 0:40.0 and the run takes 0:50.0, so both the time and the
    // mark must stay.
    set_record(2, 0, 40, 0, 1);
    set_time(0, 50, 0);
    goal(2);
    EXPECT_EQ(game.records.cleared[1], 1);
    EXPECT_EQ(game.records.best_seconds[1], 40);
}

TEST_F(Goal, TheLineItselfIsNotTheGoalAndHitPointsDoNotMatter) {
    // Exactly on the line is not past it: no sound, no save, no change of scene. A hundredth of a
    // pixel further counts, even with no hit points.
    game.play.hero_x = 12480.0;
    goal(1);
    EXPECT_EQ(game.scene, Scene::Run);
    EXPECT_TRUE(fake_platform::calls().empty());
    EXPECT_TRUE(file().empty());

    game.play.hero_x = 12480.01;
    game.play.hp = 0;
    goal(1);
    EXPECT_EQ(game.scene, Scene::StageClear);
}

TEST_F(Goal, AFailedSaveKeepsTheNewRecordInMemoryAndStillHandsOver) {
    // A record file the player made read-only: the save leaves it as it is.
    const std::vector<unsigned char> old_file(48, 0);
    std::ofstream("savedata.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(old_file.data()), 48);
    // The file has the full size of a record file, 48 bytes for twelve ints, so what keeps it
    // unchanged is its read-only mode.
    ASSERT_EQ(chmod("savedata.dat", 0444), 0);
    set_time(0, 30, 0);
    goal(1);
    // 0:30.0 beats the default time, and the failed write must not take that back.
    EXPECT_EQ(game.records.best_seconds[0], 30);
    EXPECT_EQ(game.records.cleared[0], 1);
    EXPECT_EQ(game.scene, Scene::StageClear);
    EXPECT_EQ(file(), old_file);
}

}  // namespace
