// Steering relative to the scroll, the variable-height jump, gravity and the move.
#include "run/hero_movement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_test_support.h"

namespace {

using run_test::hold_keys;

// One frame of input: arrow keys and pad bits.
struct Input {
    // The keys go through the fake platform's key table and pad is handed straight to
    // sample_run_input, so a case can mix both sources, as kLeftPadRightKey does.
    bool left_key = false;
    bool right_key = false;
    int pad = 0;
};

const Input kNone{};
const Input kRightKey{false, true, 0};
const Input kLeftKey{true, false, 0};
const Input kBothKeys{true, true, 0};
const Input kBothPad{false, false, PadBit::Left | PadBit::Right};
const Input kRightPad{false, false, PadBit::Right};
const Input kLeftPadRightKey{false, true, PadBit::Left};

// Each case starts from a fresh PlayState and only sets hero_vx and the scroll speed, then applies
// the same held input once per entry of want. Friction applies only when no pad direction is held,
// and two opposite arrow keys do not switch it off.
TEST(SteerHero, SequencesOfHeldDirections) {
    struct Case {
        std::string name;
        double start_vx;
        double speed;
        Input input;
        std::vector<double> want;  // hero_vx after each frame
    };
    // Steering moves hero_vx by 1 a frame. With speed 4 the right limit is 4 + 3 = 7 and the left
    // limit is -3. Both arrow keys from 5: the left rule brings the velocity down to the speed, 4,
    // and friction takes one more, so 3; after that the +1 and -1 cancel and friction alone gives
    // 2, 1, 0. Both pad bits skip that friction, so the velocity stays at 4.
    const std::vector<Case> cases = {
        {"right from rest rises to speed + 3", 0.0, 4.0, kRightKey, {1, 2, 3, 4, 5, 6, 7, 7, 7}},
        {"right limit follows the speed", 0.0, 2.0, kRightKey, {1, 2, 3, 4, 5, 5}},
        {"right snaps a leftward run to -speed", -5.0, 4.0, kRightKey, {-4, -3}},
        {"left snaps to the speed, then to -3",
         7.0,
         4.0,
         kLeftKey,
         {4, 3, 2, 1, 0, -1, -2, -3, -3}},
        {"release slows to a standstill", 7.0, 4.0, kNone, {6, 5, 4, 3, 2, 1, 0, 0}},
        {"release inside the dead band stops at once", 0.5, 4.0, kNone, {0}},
        {"release from the left", -3.0, 4.0, kNone, {-2, -1, 0}},
        {"release from -1.5 lands on -0.5, then stops", -1.5, 4.0, kNone, {-0.5, 0}},
        {"both arrow keys: both rules and friction", 5.0, 4.0, kBothKeys, {3, 2, 1, 0, 0}},
        {"both pad bits: no friction", 5.0, 4.0, kBothPad, {4, 4, 4}},
        {"pad right: no friction either", 0.0, 4.0, kRightPad, {1, 2, 3}},
        {"pad left with right key: no friction", 0.0, 4.0, kLeftPadRightKey, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_platform::reset();
        PlayState play;
        play.hero_vx = c.start_vx;
        play.scroll_speed = c.speed;
        // Both arrows are then set outright, true or false, so no key can carry over from an
        // earlier case.
        hold_keys({});
        fake_platform::set_key(Key::Left, c.input.left_key);
        fake_platform::set_key(Key::Right, c.input.right_key);
        std::vector<double> got;
        for (std::size_t frame = 0; frame < c.want.size(); ++frame) {
            steer_hero(play, sample_run_input(c.input.pad));
            got.push_back(play.hero_vx);
        }
        // Exact comparison works because every velocity here is a whole number or a half, which a
        // double holds without rounding.
        EXPECT_EQ(got, c.want);
    }
}

// Drives update_vertical alone, without the move or the collision, so nothing but the test puts
// the hero back on the ground. The height adds up over the whole test and is not cleared by
// stand().
class Jump : public run_test::RunTest {
  protected:
    // Ready to jump from the ground: latch released.
    void stand() {
        // A fresh PlayState has the latch set, so without clearing it the first press would be
        // ignored.
        play().on_ground = 1;
        play().jump_latch = 0;
        play().hero_vy = 0.0;
    }
    // One frame of the vertical rule with the jump key held or not; no collision, so the
    // hero stays airborne and y follows the velocity.
    double frame(bool jump_held) {
        // The key is set anew for each frame, so the latch sees exactly the presses and releases
        // the test asks for.
        hold_keys({});
        fake_platform::set_key(Key::Z, jump_held);
        run_test::hear(update_vertical(play(), sample_run_input(0)), game.assets.snd_jump);
        // y grows downwards, so a negative velocity adds to the height.
        height -= play().hero_vy;
        return play().hero_vy;
    }
    // Frames with a rising velocity, the height gained over them.
    int rise(std::vector<bool> held_per_frame, bool then_held) {
        // The listed frames come first and then_held fills the rest. The limit of 60 frames ends
        // the loop even if the velocity never turns, and the count then shows the failure.
        int rising = 0;
        for (int n = 0; n < 60; ++n) {
            const bool held =
                n < static_cast<int>(held_per_frame.size()) ? held_per_frame[n] : then_held;
            // A frame that ends at exactly 0 counts as no longer rising. frame() has already taken
            // its velocity off the height, so it is added back before leaving.
            if (frame(held) >= 0.0) {
                height += play().hero_vy;  // only the rising part counts
                break;
            }
            ++rising;
        }
        return rising;
    }
    PlayState& play() { return game.play; }
    double height = 0.0;
};

TEST_F(Jump, FullJumpRisesTheWholeWayInEighteenFrames) {
    stand();
    // The velocity runs from -14.2 in steps of 0.8 to -0.6 in the 18th frame and is 0.2 in the
    // 19th. The sum is 18 * (14.2 + 0.6) / 2 = 133.2.
    EXPECT_EQ(rise({}, true), 18);
    EXPECT_NEAR(height, 133.2, 1e-9);
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/jump.wav"});
    EXPECT_EQ(play().jump_latch, 1);
}

TEST_F(Jump, FirstFramesOfAJumpAlreadyFeelGravity) {
    stand();
    EXPECT_DOUBLE_EQ(frame(true), -14.2);
    EXPECT_EQ(play().on_ground, 0);
    EXPECT_DOUBLE_EQ(frame(true), -13.4);
}

TEST_F(Jump, EarlyReleaseCutsTheRiseToFortyOnePointFour) {
    stand();
    // One held frame gives 14.2. The release then cuts the velocity to -6.2 in the second frame,
    // and 6.2, 5.4 and so on down to 0.6 add 27.2 over eight frames, 41.4 in all.
    EXPECT_EQ(rise({true, false}, false), 9);
    EXPECT_NEAR(height, 41.4, 1e-9);
}

TEST_F(Jump, ReleaseOnceSlowerThanTheClampChangesNothing) {
    stand();
    std::vector<double> held, released;
    for (int n = 0; n < 12; ++n) {
        held.push_back(frame(true));
    }
    // The first jump leaves the latch set and the velocity changed, so the hero has to be made
    // ready again for an equal start.
    stand();
    for (int n = 0; n < 12; ++n) {
        // Ten held frames bring the velocity to about -7.0, nine steps of 0.8 from -14.2. The
        // first released frame then gives about -6.2, the same as with the key still held.
        released.push_back(frame(n < 10));  // vy is -6.2 after the ninth frame
    }
    EXPECT_EQ(held, released);
}

TEST_F(Jump, FallFromRestReachesTheCapInItsNineteenthFrame) {
    play().on_ground = 0;
    play().hero_vy = 0.0;
    std::vector<double> v;
    for (int n = 0; n < 22; ++n) {
        v.push_back(frame(false));
    }
    // Eighteen steps of 0.8 make 14.4, still below the cap; the nineteenth would make 15.2 and is
    // held at 15.
    EXPECT_LT(v[17], 15.0);
    EXPECT_EQ(v[18], 15.0);
    EXPECT_EQ(v[21], 15.0);
}

TEST_F(Jump, HeldJumpNeedsAFreshPress) {
    stand();
    frame(true);
    // Only the ground flag is set by hand. The latch still stands from the first press, so the
    // held key must not start a second jump, and standing sets the leftover upward velocity to 0.
    // One released frame clears the latch, and the next press jumps.
    play().on_ground = 1;  // landed
    frame(true);
    EXPECT_EQ(play().hero_vy, 0.0);
    EXPECT_EQ(play().on_ground, 1);
    frame(false);
    EXPECT_EQ(play().jump_latch, 0);
    frame(true);
    EXPECT_EQ(play().on_ground, 0);
    EXPECT_EQ(run_test::sounds().size(), 2u);
}

TEST_F(Jump, StartValuesHoldTheLatchSoAHeldButtonDoesNotJump) {
    // stand() is left out on purpose: the start values themselves are under test.
    frame(true);
    EXPECT_EQ(play().on_ground, 1);
    EXPECT_EQ(play().hero_vy, 0.0);
}

TEST_F(Jump, PadButtonJumpsAndADeadHeroJumpsSilently) {
    stand();
    // frame() passes no pad bits, so the pad button needs a direct call.
    run_test::hear(update_vertical(play(), sample_run_input(PadBit::Button1)), game.assets.snd_jump);
    EXPECT_DOUBLE_EQ(play().hero_vy, -14.2);
    stand();
    // With no hit points the jump has the same velocity, but the sound count stays at the one from
    // the first jump.
    play().hp = 0;
    run_test::hear(update_vertical(play(), sample_run_input(PadBit::Button1)), game.assets.snd_jump);
    EXPECT_DOUBLE_EQ(play().hero_vy, -14.2);
    EXPECT_EQ(run_test::sounds().size(), 1u);
}

// Takes over play() and the game from Jump; the tests here call move_hero, not the vertical rule.
class MoveHero : public Jump {};

TEST_F(MoveHero, ClearsLastFrameFlagsThenHoldsTheHeroOnScreen) {
    play().scroll_x = 100.0;
    play().hero_x = 110.0;
    play().hero_y = 200.0;
    play().hero_vx = -2.0;
    play().hero_vy = 0.0;
    play().on_ground = 0;
    play().blocked_right = true;
    move_hero(play(), game.tile_map);
    // The move alone would give 110 - 2 = 108. The hero is held 16 pixels right of the scroll
    // position, at 116, and keeps his velocity.
    EXPECT_EQ(play().hero_x, 116.0);
    EXPECT_TRUE(play().at_left_edge);
    EXPECT_FALSE(play().blocked_right);
    EXPECT_EQ(play().hero_vx, -2.0);

    // Well away from the edge the same velocity moves him freely, and the edge flag from the call
    // before must be gone.
    play().hero_x = 300.0;
    move_hero(play(), game.tile_map);
    EXPECT_EQ(play().hero_x, 298.0);
    EXPECT_FALSE(play().at_left_edge);
}

TEST_F(MoveHero, LandsOnBlocksThroughTheCollisionKeepingVx) {
    run_test::flat_ground(game.tile_map);
    play().hero_x = 300.0;
    play().hero_y = 360.0;
    play().hero_vx = 4.0;
    play().hero_vy = 9.0;
    play().on_ground = 0;
    move_hero(play(), game.tile_map);
    // x moves by the full 4. y would reach 369, one pixel too deep, and the landing puts it back
    // to 368 without touching hero_vx.
    EXPECT_EQ(play().hero_x, 304.0);
    EXPECT_EQ(play().hero_y, 368.0);
    EXPECT_EQ(play().on_ground, 1);
    EXPECT_EQ(play().hero_vx, 4.0);
}

}  // namespace
