// The flight of a beaten penguin's sprite: its 51 drawn frames, its early end off the area,
// and the plain blend state it leaves.
#include "world/effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"
#include "world_builders.h"

namespace {

constexpr int kPenguinImage = 21;

// An effect as the charge starts it for a penguin at world (penguin_x, penguin_y).
Effect started_for(double penguin_x, double penguin_y, double scroll_x) {
    // Effects live in screen coordinates, so the scroll is taken off x once, at the start. The
    // flight begins at age 0 with a limit of 50.
    return test_support::flying_effect(penguin_x - scroll_x, penguin_y, 4.0, -2.0, 0, 50,
                                       kPenguinImage);
}

class Effects : public testing::Test {
  protected:
    // The tests count recorded draws, so none may carry over from an earlier test.
    void SetUp() override { fake_platform::reset(); }
};

TEST_F(Effects, FlightIsDrawnOn51Frames) {
    Effect effect = started_for(1000.0, 368.0, 700.0);
    int frames = 0;
    // The cap of 100 keeps a flight that never ends from hanging the test.
    while (effect.active == 1 && frames < 100) {
        // Moving comes before drawing, so the first draw is already one step on: x 300 + 4 = 304,
        // y 368 - 2 = 366, angle 0.2.
        update_effect(effect);
        draw_effect(effect);
        ++frames;
    }
    EXPECT_EQ(frames, 51);
    const auto draws = fake_platform::calls_named("DrawImagePivot");
    ASSERT_EQ(draws.size(), 51u);
    const std::vector<double>& first = draws.front().numbers;
    EXPECT_EQ(first[0], 304);
    EXPECT_EQ(first[1], 366);
    EXPECT_EQ(first[2], 16);
    EXPECT_EQ(first[3], 16);
    EXPECT_EQ(first[4], 1.0);
    EXPECT_DOUBLE_EQ(first[5], 0.2);
    EXPECT_EQ(first[6], kPenguinImage);
    const std::vector<double>& last = draws.back().numbers;
    // After 51 steps x is 300 + 51 * 4 = 504, y is 368 - 51 * 2 = 266 and the angle is 51 * 0.2 =
    // 10.2.
    EXPECT_EQ(last[0], 504);
    EXPECT_EQ(last[1], 266);
    EXPECT_NEAR(last[5], 10.2, 1e-12);
    EXPECT_EQ(effect.age, 51);
}

TEST_F(Effects, LeavingTheAreaEndsTheFlightAfterOneMoreDraw) {
    struct Case {
        const char* name;
        double x, y, vx, vy;
        bool still_active;
    };
    // The limits apply to the position after the move and are inclusive: y 2 - 2 = 0 stays but 1 -
    // 2 = -1 ends, and x 1256 + 4 = 1260 stays but 1260.5 ends. The bottom limit is 958 + 2 = 960.
    const std::vector<Case> cases = {
        {"above the top", 300, 1, 4, -2, false},
        {"on the top row", 300, 2, 4, -2, true},
        {"left of the screen", 2, 300, -2.5, 0, false},
        {"on the left column", 2, 300, -2, 0, true},
        {"on the right limit", 1256, 300, 4, 0, true},
        {"past the right limit", 1256.5, 300, 4, 0, false},
        {"on the bottom limit", 300, 958, 0, 2, true},
        {"past the bottom limit", 300, 958.5, 0, 2, false},
    };
    for (const Case& c : cases) {
        fake_platform::clear_calls();
        Effect effect = started_for(0, 0, 0);
        effect.x = c.x;
        effect.y = c.y;
        effect.vx = c.vx;
        effect.vy = c.vy;
        update_effect(effect);
        EXPECT_EQ(effect.active, c.still_active ? 1 : 0) << c.name;
        draw_effect(effect);
        // The draw does not depend on the active flag, so an effect that has just ended still
        // appears once.
        EXPECT_EQ(fake_platform::calls_named("DrawImagePivot").size(), 1u)
            << c.name << ": drawn on the frame it ends";
    }
}

TEST_F(Effects, PositionsTruncateTowardZero) {
    Effect effect = started_for(0, 0, 0);
    // Truncation gives 0 here, where rounding down would give -1. There is no update, so the
    // position is drawn as set.
    effect.x = -0.75;
    effect.y = 10.9;
    draw_effect(effect);
    const auto draws = fake_platform::calls_named("DrawImagePivot");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].numbers[0], 0);
    EXPECT_EQ(draws[0].numbers[1], 10);
}

TEST_F(Effects, DrawLeavesPlainBlending) {
    // Starts from a blend other than the plain one, so a draw that never touched the blend would
    // fail.
    SetBlend(1, 128);
    draw_effect(started_for(1000.0, 368.0, 700.0));
    EXPECT_EQ(fake_platform::draw_state().blend_mode, 0);
    EXPECT_EQ(fake_platform::draw_state().blend_value, 255);
    const auto& calls = fake_platform::calls();
    ASSERT_FALSE(calls.empty());
    // The state alone could have been set before the draw; the last call in the log shows it was
    // set afterwards.
    EXPECT_EQ(calls.back().name, "SetBlend") << "the blend is put back after the draw";
}

}  // namespace
