// The charge: its timeline through real run frames, the button's latch and re-arm, and
// what a touched penguin does.
#include "run/charge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run/stage_start.h"
#include "screens/run_scene.h"
#include "run_test_support.h"

namespace {

using run_test::hold_keys;

// Runs whole run frames on flat ground, so each expectation covers the button, movement, scrolling
// and drawing together. Each frame is kept as a snapshot because later checks compare frames with
// one another.
class ChargeTimeline : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        run_test::flat_ground(game.tile_map);
    }
    struct Seen {
        double hero_x, scroll_x;
        bool attacking;
        int attack_timer;
        std::vector<fake_platform::Call> hero_draws;  // afterimage first, when there is one
        fake_platform::DrawState state_after;
        std::vector<std::string> sounds;
    };
    // Plays one frame with X as the only key set here. The call log is emptied before the frame,
    // so the draws and sounds in the snapshot belong to this frame alone.
    Seen frame(bool charge_held) {
        hold_keys({});
        fake_platform::set_key(Key::X, charge_held);
        fake_platform::clear_calls();
        run_frame(game);
        return Seen{game.play.hero_x,
                    game.play.scroll_x,
                    game.play.attacking,
                    game.play.attack_timer,
                    run_test::draws_of(game.assets.img_hero),
                    fake_platform::draw_state(),
                    run_test::sounds()};
    }
};

TEST_F(ChargeTimeline, DashesFromTheNextFrameForTwentyFramesWithFourAfterimages) {
    frame(false);  // the first frame arms the charge: the hero stands on a block
    std::vector<Seen> seen;
    seen.push_back(frame(false));  // F - 1
    seen.push_back(frame(true));   // F: the press
    for (int n = 1; n <= 22; ++n) {
        // X is up only in F+2 and F+3 and down from F+4 to F+22. That release is what lets a
        // second charge follow in F+21; a button held throughout does not repeat.
        seen.push_back(frame(n == 1 || n > 3));  // held on, then released and held again
    }
    // Offset 0 is the press, stored at index 1, so valid offsets run from -1 to 22. The arming
    // frame is not stored.
    auto at = [&](int offset) -> const Seen& { return seen[1 + offset]; };

    // F: the timer starts, the hero still stands (nothing was steering it).
    EXPECT_TRUE(at(0).attacking);
    EXPECT_EQ(at(0).attack_timer, 1);
    EXPECT_EQ(at(0).hero_x, at(-1).hero_x);
    EXPECT_EQ(at(0).sounds, std::vector<std::string>{"sound/atack.wav"});

    for (int offset = 1; offset <= 20; ++offset) {
        SCOPED_TRACE("frame F+" + std::to_string(offset));
        const Seen& now = at(offset);
        const Seen& before = at(offset - 1);
        // Five pixels per frame faster than the screen.
        EXPECT_NEAR((now.hero_x - now.scroll_x) - (before.hero_x - before.scroll_x), 5.0, 1e-9);
        ASSERT_EQ(now.hero_draws.size(), 2u);  // afterimage, then the hero
        // An afterimage place is taken every fifth frame and kept for five: offsets 1 to 5 give 1,
        // 6 to 10 give 6, 11 to 15 give 11 and 16 to 20 give 16.
        const int captured_at = offset - (offset - 1) % 5;
        const Seen& capture = at(captured_at);
        // The place is taken after the screen has scrolled but before the hero has moved. For F+8
        // the capture is F+6, so this is the hero's x from F+5 minus the scroll of F+6.
        const double screen_before_move = at(captured_at - 1).hero_x - capture.scroll_x;
        EXPECT_EQ(now.hero_draws[0].numbers[0], std::trunc(screen_before_move));
        EXPECT_EQ(now.hero_draws[0].numbers[1], 368.0);
    }
    EXPECT_TRUE(at(19).attacking);
    EXPECT_FALSE(at(20).attacking);
    // The timer goes from 1 at F to 0 at F+20. The flag is already off in F+20, yet that frame
    // still makes the twentieth move, giving 20 * 5 = 100 pixels.
    EXPECT_EQ(at(20).attack_timer, 0);
    // A new charge has begun in F+21, but its afterimage comes a frame later, as with the first
    // one, so only the hero is drawn.
    EXPECT_EQ(at(21).hero_draws.size(), 1u);
    EXPECT_NEAR((at(20).hero_x - at(20).scroll_x) - (at(0).hero_x - at(0).scroll_x), 100.0, 1e-9);
    // Released during the charge and held at its end: the next one starts at once.
    EXPECT_TRUE(at(21).attacking);
    EXPECT_EQ(at(21).attack_timer, 1);
    EXPECT_EQ(at(21).sounds, std::vector<std::string>{"sound/atack.wav"});
    EXPECT_TRUE(at(1).sounds.empty());

    // Four distinct afterimage places, changing only at F+6, F+11 and F+16.
    std::vector<int> changes;
    // Starts at 2 because the frame before F+1 has no afterimage: its first hero draw is the hero
    // itself.
    for (int offset = 2; offset <= 20; ++offset) {
        if (at(offset).hero_draws[0].numbers[0] != at(offset - 1).hero_draws[0].numbers[0]) {
            changes.push_back(offset);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{6, 11, 16}));
    // Blend and tint belong to the platform and outlast a draw, so a value left behind would
    // colour whatever is drawn next. Frames with and without an afterimage are both checked.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.state_after.blend_mode, 0);
        EXPECT_EQ(s.state_after.tint[0], 255);
        EXPECT_EQ(s.state_after.tint[2], 255);
    }
}

TEST_F(ChargeTimeline, AfterimageIsDrawnTranslucentAndTintedThenPutBack) {
    frame(false);
    frame(true);
    // The second held frame is F+1, the first with an afterimage, and the log read below holds
    // this frame only.
    frame(true);
    const auto& log = fake_platform::calls();
    std::vector<std::string> names;
    for (const auto& c : log) {
        if (c.name == "SetBlend" || c.name == "SetTint" ||
            (c.name == "DrawImagePivot" && c.numbers.back() == game.assets.img_hero)) {
            names.push_back(c.name + " " + std::to_string(int(c.numbers[0])) + "," +
                            std::to_string(int(c.numbers[1])));
        }
    }
    // Stops the test here if calls are lacking, since the lines below index the list directly.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(names[0], "SetBlend 1,150");
    EXPECT_EQ(names[1], "SetTint 210,210");
    EXPECT_EQ(names[2].substr(0, 14), "DrawImagePivot");
    EXPECT_EQ(names[3], "SetTint 255,255");
    EXPECT_EQ(names[4], "SetBlend 0,255");
}

TEST_F(ChargeTimeline, AChargeInTheAirFliesLevelThenFalls) {
    frame(false);
    hold_keys({Key::Z});
    run_frame(game);  // the jump
    for (int n = 0; n < 3; ++n) {
        hold_keys({Key::Z});
        run_frame(game);
    }
    ASSERT_LT(game.play.hero_vy, 0.0);
    // This frame also lets go of Z. The height is read after it because the hero still moves in F;
    // the level flight starts in F+1.
    frame(true);  // F: still rising this frame
    const double height = game.play.hero_y;
    for (int n = 1; n <= 20; ++n) {
        // X is up for the whole flight: once started, a charge runs its twenty frames without the
        // button.
        frame(false);
        EXPECT_EQ(game.play.hero_y, height) << "F+" << n;
        EXPECT_EQ(game.play.hero_vy, 0.0) << "F+" << n;
    }
    EXPECT_EQ(game.play.attack_ready, 0);  // ended in the air
    frame(false);
    EXPECT_EQ(game.play.hero_vy, 0.8);  // gravity again from rest
    // Gravity is added to the speed before the speed moves the hero, so the first falling frame
    // already drops 0.8.
    EXPECT_EQ(game.play.hero_y, height + 0.8);
}

// One frame of the charge button with these inputs; returns (attacking, timer, ready).
class ChargeButton : public run_test::RunTest {
  protected:
    // Steps the button logic alone, with the ground state chosen by the test. The call log is not
    // cleared between presses, so sounds add up over a whole test.
    void press(bool held, int on_ground = 1) {
        hold_keys({});
        fake_platform::set_key(Key::X, held);
        game.play.on_ground = on_ground;
        run_test::hear(update_charge_button(game.play, sample_run_input(0)), game.assets.snd_attack);
    }
    // Twenty frames take the timer from 1 back to 0. The ground state of the last press is kept,
    // so an air charge also ends in the air.
    void run_out() {
        for (int n = 0; n < 20; ++n) {
            press(false, game.play.on_ground);
        }
    }
    PlayState& play() { return game.play; }
};

TEST_F(ChargeButton, FirstFrameOfARunCannotChargeTheSecondCan) {
    press(true);
    EXPECT_FALSE(play().attacking);
    EXPECT_EQ(play().attack_ready, 1);
    // X is still down from the refused frame, and the charge starts without a release: a refused
    // press does not use the button up.
    press(true);
    EXPECT_TRUE(play().attacking);
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/atack.wav"});
}

TEST_F(ChargeButton, GroundChargeStaysArmedAndAHeldButtonDoesNotRepeat) {
    press(false);
    press(true);
    // Twenty-five frames outlast the twenty of the charge, so a held button has five frames in
    // which it could wrongly start another.
    for (int n = 0; n < 25; ++n) {
        press(true);
    }
    EXPECT_FALSE(play().attacking);
    EXPECT_EQ(play().attack_ready, 1);
    EXPECT_EQ(run_test::sounds().size(), 1u);
    press(false);
    press(true);
    EXPECT_TRUE(play().attacking);
}

TEST_F(ChargeButton, AirChargeLeavesItUnarmedUntilLanding) {
    press(false);
    press(true, 0);
    EXPECT_EQ(play().attack_ready, 0);
    run_out();
    EXPECT_FALSE(play().attacking);
    // The button was up during the run-out, so this is a fresh press and only the missing arming
    // refuses it.
    press(true, 0);
    EXPECT_FALSE(play().attacking);
    press(true, 1);  // landing arms it; the press in this frame is tested before
    EXPECT_FALSE(play().attacking);
    EXPECT_EQ(play().attack_ready, 1);
    press(false, 1);
    press(true, 1);
    EXPECT_TRUE(play().attacking);
}

TEST_F(ChargeButton, NoChargeDuringKnockbackOrWhileDead) {
    // Arms the charge first, so the refusals below come from the knockback and from the lack of
    // hit points.
    press(false);
    play().knockback = true;
    press(true);
    EXPECT_FALSE(play().attacking);
    play().knockback = false;
    play().hp = 0;
    // Releases X so that the next press is a new one.
    press(false);
    press(true);
    EXPECT_FALSE(play().attacking);
    EXPECT_TRUE(run_test::sounds().empty());
}

// Calls the touch rule directly, with no run frame around it. The scroll of 1000 puts the hero at
// screen x 300, which keeps world and screen places apart in the checks.
class TouchPenguin : public run_test::RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        play().scroll_x = 1000.0;
        play().hero_x = 1300.0;
        play().hero_y = 368.0;
    }
    void place(int slot, double dx, double dy) {
        game.penguins.alive[slot] = 1;
        game.penguins.x[slot] = play().hero_x + dx;
        game.penguins.y[slot] = play().hero_y + dy;
    }
    // The penguin and its effect share one slot number. The result becomes at most one sound:
    // damage for a hit, beat for a beaten penguin, none otherwise.
    void touch(int slot) {
        const PenguinTouch touch = touch_penguin(play(), game.penguins, slot, game.effects[slot],
                                                 game.assets.img_penguin);
        run_test::hear(touch == PenguinTouch::Hit, game.assets.snd_damage);
        run_test::hear(touch == PenguinTouch::Beaten, game.assets.snd_beat);
    }
    PlayState& play() { return game.play; }
};

TEST_F(TouchPenguin, ContactBoxIsStrictlyUnderThirtyOnBothAxes) {
    struct Case {
        double dx, dy;
        bool touches;
    };
    const Case cases[] = {{0, 0, true},       {29.9, -29.9, true}, {-29.99, 29.99, true},
                          {30.0, 0, false},   {0, -30.0, false},   {-30.0, 10, false},
                          {29.0, 31.0, false}};
    for (const Case& c : cases) {
        game.penguins = PenguinTable{};
        // While charging, contact shows as a cleared alive flag. The slot's effect stays active
        // after the first case, which does not matter: a penguin is beaten even when its effect is
        // busy.
        play().attacking = true;
        place(3, c.dx, c.dy);
        touch(3);
        EXPECT_EQ(game.penguins.alive[3] == 0, c.touches) << c.dx << ", " << c.dy;
    }
}

TEST_F(TouchPenguin, ChargingBeatsItAndLaunchesItsEffectFromItsScreenPlace) {
    play().attacking = true;
    place(5, 12.5, -20.0);
    touch(5);
    EXPECT_EQ(game.penguins.alive[5], 0);
    // One beaten penguin adds 1 to the starting speed of 4.
    EXPECT_EQ(play().scroll_speed, 5.0);
    EXPECT_EQ(play().hp, 3);
    const Effect& e = game.effects[5];
    EXPECT_EQ(e.active, 1);
    // World x 1312.5 minus the scroll of 1000. The y, 368 - 20 = 348, needs no such shift.
    EXPECT_EQ(e.x, 312.5);
    EXPECT_EQ(e.y, 348.0);
    EXPECT_EQ(e.vx, 4.0);
    EXPECT_EQ(e.vy, -2.0);
    EXPECT_EQ(e.age, 0);
    EXPECT_EQ(e.lifetime, 50);
    EXPECT_EQ(e.image, game.assets.img_penguin);
    EXPECT_EQ(e.angle, 0.0);
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/beat.wav"});

    // One charge beats several, each worth speed; a slot whose effect still flies keeps it.
    game.effects[6].active = 1;
    // A marker value: a relaunch from this penguin's place would set x to 300.
    game.effects[6].x = 77.0;
    place(6, 0, 0);
    touch(6);
    EXPECT_EQ(game.penguins.alive[6], 0);
    EXPECT_EQ(play().scroll_speed, 6.0);
    EXPECT_EQ(game.effects[6].x, 77.0);
}

TEST_F(TouchPenguin, BlinkingAfterAHitDoesNotStopACharge) {
    play().hurt = true;
    play().hurt_timer = 30;
    play().attacking = true;
    place(8, -10.0, 10.0);
    touch(8);
    EXPECT_EQ(game.penguins.alive[8], 0);
    EXPECT_EQ(play().scroll_speed, 5.0);
    EXPECT_EQ(game.effects[8].active, 1);
}

TEST_F(TouchPenguin, WithoutChargingItIsAHitAndTwoPenguinsInOneFrameCostOnePoint) {
    place(0, 5, 0);
    place(1, -5, 0);
    touch(0);
    // The hero is already hurt from the first touch, so the second changes nothing: 3 - 1 = 2
    // points, speed 4 - 1 = 3, one sound.
    touch(1);
    EXPECT_EQ(play().hp, 2);
    EXPECT_EQ(play().scroll_speed, 3.0);
    EXPECT_TRUE(play().hurt);
    EXPECT_TRUE(play().knockback);
    EXPECT_EQ(game.penguins.alive[0], 1);  // the penguin stays
    EXPECT_EQ(run_test::sounds(), std::vector<std::string>{"sound/damage.wav"});
}

TEST_F(TouchPenguin, ADeadHeroNeitherBeatsNorIsHit) {
    play().hp = 0;
    place(0, 0, 0);
    touch(0);
    play().attacking = true;
    touch(0);
    EXPECT_EQ(game.penguins.alive[0], 1);
    EXPECT_EQ(play().hp, 0);
    EXPECT_EQ(play().scroll_speed, 4.0);
    EXPECT_TRUE(fake_platform::calls().empty());
}

TEST_F(TouchPenguin, ABeatenPenguinTouchesNothing) {
    place(2, 0, 0);
    // Placing a penguin marks it alive, so the flag is cleared afterwards. At this distance a live
    // one would cost a point.
    game.penguins.alive[2] = 0;
    touch(2);
    EXPECT_EQ(play().hp, 3);
}

TEST_F(TouchPenguin, AnEffectThatRanOutFliesItsWholeCourseAgainInTheNextAttempt) {
    // The slot's effect flies its whole course in the first attempt and is left spent.
    const auto beat_and_fly = [this](int slot) {
        play().attacking = true;
        place(slot, 0, 0);
        touch(slot);
        fake_platform::clear_calls();
        int frames = 0;
        // The limit of 100 ends the loop even if the effect never runs out.
        while (game.effects[slot].active == 1 && frames < 100) {
            update_effect(game.effects[slot]);
            draw_effect(game.effects[slot]);
            ++frames;
        }
        return run_test::draws_of(game.assets.img_penguin);
    };
    // Both attempts use the same slot, since only a used slot can carry leftovers from the first
    // flight into the second.
    const int slot = 4;
    const auto first = beat_and_fly(slot);
    // One draw more than the lifetime of 50. Fixing the number keeps the comparison below from
    // passing on two empty or cut-short flights.
    ASSERT_EQ(first.size(), 51u);

    // The pause menu's restart and the return to the stage select after a lost run both
    // put the attempt back this way; the penguin is beaten again in the same slot.
    reset_run(game.play, game.penguins, game.effects);
    // Puts the hero back where SetUp had it, so both flights start at screen place 300, 368 and
    // their draws can be compared number by number.
    play().scroll_x = 1000.0;
    play().hero_x = 1300.0;
    play().hero_y = 368.0;
    const auto again = beat_and_fly(slot);
    ASSERT_EQ(again.size(), first.size()) << "every frame of its flight is drawn";
    for (std::size_t frame = 0; frame < again.size(); ++frame) {
        EXPECT_EQ(again[frame].numbers, first[frame].numbers) << "frame " << frame + 1;
    }
}

}  // namespace
