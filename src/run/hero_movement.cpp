#include "run/hero_movement.h"

#include "platform/platform.h"
#include "run/scroll.h"
#include "world/collision.h"
#include "world/falling.h"

namespace {

constexpr double kStep = 1.0;
constexpr double kRunAhead = 3.0;  // right limit is scroll_speed + this
constexpr double kLeftLimit = -3.0;
constexpr double kDeadBand = 1.0;
constexpr double kJumpVelocity = -15.0;
constexpr double kEarlyRelease = -7.0;

}  // namespace

void steer_hero(PlayState& play, const RunInput& input) {
    const double s = play.scroll_speed;
    if (run_control_held(kRight, input)) {
        // The snap makes a turn from running left take effect at once.
        if (play.hero_vx < -s) {
            play.hero_vx = -s;
        } else if (play.hero_vx < s + kRunAhead) {
            play.hero_vx += kStep;
        } else {
            play.hero_vx = s + kRunAhead;
        }
    }
    if (run_control_held(kLeft, input)) {
        if (play.hero_vx > s) {
            play.hero_vx = s;
        } else if (play.hero_vx > kLeftLimit) {
            play.hero_vx -= kStep;
        } else {
            play.hero_vx = kLeftLimit;
        }
    }
    // Friction looks at the keys and the pad apart: both arrow keys down still count as
    // "no direction", both pad bits do not.
    const bool pad_direction = (input.pad & (PadBit::Left | PadBit::Right)) != 0;
    const bool left_key = run_key_down(input, Key::Left);
    const bool right_key = run_key_down(input, Key::Right);
    if (!pad_direction && left_key == right_key) {
        if (play.hero_vx > kDeadBand) {
            play.hero_vx -= kStep;
        } else if (play.hero_vx < -kDeadBand) {
            play.hero_vx += kStep;
        } else {
            play.hero_vx = 0.0;
        }
    }
}

bool update_vertical(PlayState& play, const RunInput& input) {
    bool heard = false;
    release_run_latch(play.jump_latch, kJump, input);
    if (play.on_ground == 1 && fresh_run_press(play.jump_latch, kJump, input)) {
        heard = play.hp >= 1;
        play.hero_vy = kJumpVelocity;
        play.on_ground = 0;
        play.jump_latch = 1;
    }
    if (play.on_ground == 1) {
        play.hero_vy = 0.0;
        return heard;
    }
    // Gravity acts already in the frame of the jump, so the first rise is 14.2 pixels.
    if (!run_control_held(kJump, input) && play.hero_vy < kEarlyRelease) {
        play.hero_vy = kEarlyRelease;
    }
    fall_one_frame(play.hero_vy);
    return heard;
}

void move_hero(PlayState& play, const TileMap& tile_map) {
    play.at_left_edge = false;
    play.blocked_right = false;
    // The collision never touches hero_vx: a charge or a run keeps pressing into a wall.
    resolve_tile_collision(tile_map, play.hero_x, play.hero_vx, play.hero_y, play.hero_vy,
                           play.on_ground);
    clamp_to_screen(play);
}
