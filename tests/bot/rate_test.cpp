// How forgiving a clear is, on a fixture stage where the answer is known: open ground clears
// whatever the timing, so an edge's window is only bounded by its neighbouring edges.
#include "rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixture_run.h"

namespace {

TEST(RateClear, OfEquallyTightEdgesTheTightestWindowNamesTheFirst) {
    FixtureRun fixture(FixtureStage{});
    ASSERT_TRUE(fixture.entered());
    // Right held throughout, and a jump held for three passes from pass 200: its press may
    // move 10 passes earlier or 2 later, its release 2 earlier or 10 later, 13 places each.
    std::vector<std::uint8_t> best(2000, RunKey::Right);
    for (int pass = 200; pass < 203; ++pass) {
        best[pass] |= RunKey::Jump;
    }
    ASSERT_GT(fixture.run.play_to_goal(fixture.run.start(), best, 600), 0);

    const RateResult rate = rate_clear(fixture.run, best, 0, 1);
    EXPECT_EQ(rate.tightest_window, 13);
    EXPECT_EQ(rate.tightest_edge.pass, 200);
    EXPECT_EQ(rate.tightest_edge.key, RunKey::Jump);
    EXPECT_TRUE(rate.tightest_edge.press);
}

}  // namespace
