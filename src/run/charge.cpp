/*
 * Runs the hero's charge: the button starts and times it, the dash sets his velocity while it
 * lasts, and touching a penguin either beats it or hurts him. The three steps share attacking and
 * attack_timer in PlayState, so the timer that ends a charge also spaces its afterimages.
 */
#include "run/charge.h"

#include <cmath>

#include "run/damage.h"
#include "world/int_range.h"

namespace {

constexpr int kChargeLength = 20;
constexpr double kDashAhead = 5.0;  // dash velocity is scroll_speed + this
constexpr int kAfterimageEvery = 5;
constexpr double kContact = 30.0;
constexpr double kBeatBonus = 1.0;

}  // namespace

void move_charge_dash(PlayState& play, int hero_image) {
    // Runs after the vertical update, so gravity has no hold on a dash.
    play.hero_vx = play.scroll_speed + kDashAhead;
    play.hero_vy = 0.0;
    // True at timer values 1, 6, 11 and 16 of a charge, each time moving the one afterimage to a
    // new place.
    if (play.attack_timer % kAfterimageEvery == 1) {
        // Screen place before this frame's move; it stays there while the world scrolls.
        Effect& trail = play.afterimage;
        trail.x = play.hero_x - play.scroll_x;
        trail.y = play.hero_y;
        trail.vx = 0.0;
        trail.vy = 0.0;
        trail.angle = 0.0;
        trail.image = hero_image;
    }
}

bool update_charge_button(PlayState& play, const RunInput& input) {
    bool heard = false;
    release_run_latch(play.attack_latch, kCharge, input);
    if (fresh_run_press(play.attack_latch, kCharge, input) && !play.attacking &&
        play.attack_ready == 1 && !play.knockback && play.hp >= 1) {
        play.attack_latch = 1;
        play.attacking = true;
        heard = true;
    }
    if (play.attacking) {
        count_up(play.attack_timer);
        // The charge still runs at 20 and ends at 21; the zeroed timer lets the next one start
        // afresh.
        if (play.attack_timer > kChargeLength) {
            play.attacking = false;
            play.attack_timer = 0;
        }
        // One charge per stay in the air: a charge that ends airborne leaves it unarmed.
        play.attack_ready = play.on_ground == 1 ? 1 : 0;
    } else if (play.on_ground == 1) {
        play.attack_ready = 1;
    }
    return heard;
}

PenguinTouch touch_penguin(PlayState& play, PenguinTable& penguins, int slot, Effect& effect,
                           int penguin_image) {
    // Both distances must be under 30, so a penguin exactly 30 away on either axis is not touched.
    const bool touches = penguins.alive[slot] == 1 &&
                         std::fabs(penguins.x[slot] - play.hero_x) < kContact &&
                         std::fabs(penguins.y[slot] - play.hero_y) < kContact;
    if (!touches || play.hp < 1) {
        return PenguinTouch::None;
    }
    if (!play.attacking) {
        if (!play.hurt) {
            take_penguin_hit(play);
            return PenguinTouch::Hit;
        }
        return PenguinTouch::None;
    }
    // The bonus stays in scroll_speed, and the dash builds on it: from 8 to 9, the dash goes from
    // 13 to 14.
    play.scroll_speed += kBeatBonus;
    penguins.alive[slot] = 0;
    // While an earlier effect is active the penguin is still beaten, but that effect plays on
    // unchanged.
    if (effect.active == 0) {
        effect.x = penguins.x[slot] - play.scroll_x;
        effect.y = penguins.y[slot];
        effect.vx = 4.0;
        effect.vy = -2.0;
        effect.active = 1;
        effect.age = 0;
        effect.lifetime = 50;
        effect.image = penguin_image;
        effect.angle = 0.0;
    }
    return PenguinTouch::Beaten;
}
