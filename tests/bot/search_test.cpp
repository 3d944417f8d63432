// The search on small fixture stages: it finds clears that really reach the goal, never
// slower than a known clear, within its budget, and the same ones every time.
#include "search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bot_fixture.h"
#include "fixture_run.h"
#include "stage_run.h"

namespace {

// Right held from the first pass on, long enough to reach the goal on open ground.
std::vector<std::uint8_t> right_held(int passes) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(passes), RunKey::Right);
}

SearchOptions small_search(long long budget) {
    SearchOptions options;
    options.pass_budget = budget;
    options.seed = 7;
    options.first_width = 4;
    return options;
}

TEST(StageSearch, OnOpenGroundIsNoSlowerThanHoldingRightAndItsClearReplays) {
    FixtureRun fixture(FixtureStage{});
    ASSERT_TRUE(fixture.entered());
    const int held_right = fixture.run.play_to_goal(fixture.run.start(), right_held(3000), 0);
    ASSERT_GT(held_right, 0);

    const SearchResult result = search_fastest_clear(fixture.run, small_search(150000));
    ASSERT_TRUE(result.found);
    EXPECT_LE(static_cast<int>(result.best.inputs.size()), held_right);
    EXPECT_LE(result.passes_searched, 150000);
    // The inputs alone, played from the hand-over, reach the goal in their last pass.
    EXPECT_EQ(fixture.run.play_to_goal(fixture.run.start(), result.best.inputs, 0),
              static_cast<int>(result.best.inputs.size()));
    EXPECT_EQ(result.best.hp, 3);
}

TEST(StageSearch, JumpsAPitThatHoldingRightFallsInto) {
    FixtureStage stage;
    stage.pit_columns = {40, 41, 42, 43};
    FixtureRun fixture(stage);
    ASSERT_TRUE(fixture.entered());
    ASSERT_EQ(fixture.run.play_to_goal(fixture.run.start(), right_held(3000), 0), 0);

    const SearchResult result = search_fastest_clear(fixture.run, small_search(150000));
    ASSERT_TRUE(result.found);
    EXPECT_EQ(fixture.run.play_to_goal(fixture.run.start(), result.best.inputs, 0),
              static_cast<int>(result.best.inputs.size()));
}

TEST(StageSearch, StopsAtItsBudgetWithoutAClear) {
    FixtureRun fixture(FixtureStage{});
    ASSERT_TRUE(fixture.entered());
    // Far too little to reach the goal even once.
    const SearchResult result = search_fastest_clear(fixture.run, small_search(20000));
    EXPECT_FALSE(result.found);
    EXPECT_LE(result.passes_searched, 20000);
    EXPECT_GT(result.passes_searched, 20000 - 10);
    EXPECT_EQ(result.rounds, 0);
}

TEST(StageSearch, SameSeedAndBudgetGiveTheSameClear) {
    FixtureStage stage;
    stage.pit_columns = {60, 61, 62};
    stage.penguin_columns = {30, 90};
    FixtureRun fixture(stage);
    ASSERT_TRUE(fixture.entered());
    const SearchResult first = search_fastest_clear(fixture.run, small_search(120000));
    const SearchResult second = search_fastest_clear(fixture.run, small_search(120000));
    ASSERT_TRUE(first.found);
    EXPECT_EQ(first.best.inputs, second.best.inputs);
    EXPECT_EQ(first.passes_searched, second.passes_searched);
    EXPECT_EQ(first.best.hp, second.best.hp);
}

}  // namespace
