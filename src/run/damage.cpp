#include "run/damage.h"

#include <climits>

#include "run/death_sway.h"
#include "world/int_range.h"

namespace {

constexpr double kHitSpeedLoss = 1.0;
constexpr double kKnockbackVelocity = -5.0;
constexpr int kKnockbackLength = 5;
constexpr int kHurtLength = 100;
constexpr int kSqueezeGuardLength = 100;
constexpr double kDropInHeight = 100.0;
constexpr double kFallOutLine = 500.0;
constexpr int kHandOver = 200;

// A flag that stays set for `length` frames: its timer counts while it is set, and the
// frame in which the timer passes the length clears both.
void count_down_flag(bool& flag, int& timer, int length) {
    if (flag) {
        count_up(timer);
        if (timer > length) {
            flag = false;
            timer = 0;
        }
    }
}

}  // namespace

void apply_knockback(PlayState& play) {
    play.hero_vx = kKnockbackVelocity;
}

void take_penguin_hit(PlayState& play) {
    play.scroll_speed -= kHitSpeedLoss;
    count_down(play.hp);
    play.hurt = true;
    play.knockback = true;
}

void check_fall_out(PlayState& play) {
    if (play.hero_y > kFallOutLine) {
        play.hp = 0;
    }
}

bool check_squeeze(PlayState& play, const TileMap& tile_map) {
    bool heard = false;
    // The cells just right of the body, at its top row and its bottom row.
    const int column = tile_index(whole_pixel(play.hero_x + 16.0));
    const int top_row = tile_index(whole_pixel(play.hero_y - 16.0));
    const int bottom_row = tile_index(whole_pixel(play.hero_y + 15.0));
    if (is_solid(tile_map, top_row, column) || is_solid(tile_map, bottom_row, column)) {
        play.blocked_right = true;
    }

    if (play.blocked_right && play.at_left_edge && !play.squeeze_guard) {
        heard = play.hp >= 1;
        play.scroll_speed -= kHitSpeedLoss;
        count_down(play.hp);
        play.hurt = true;
        play.hero_vy = 0.0;
        play.attacking = false;
        play.attack_timer = 0;
        play.attack_ready = 1;
        play.squeeze_guard = true;
        // A hero squeezed to death stays where it was.
        if (play.hp >= 1) {
            play.hero_y = kDropInHeight;
        }
    }

    count_down_flag(play.squeeze_guard, play.squeeze_timer, kSqueezeGuardLength);
    return heard;
}

void tick_damage_timers(PlayState& play) {
    count_down_flag(play.hurt, play.hurt_timer, kHurtLength);
    count_down_flag(play.knockback, play.knockback_timer, kKnockbackLength);
}

void death_motion(PlayState& play) {
    play.hero_x += death_sway(play.death_timer);
    play.scroll_speed = 0.0;
    play.hero_y -= 1.0;
}

void start_death_frame(PlayState& play) {
    count_up(play.death_timer);
    play.scroll_speed = 0.0;
}

bool end_death_frame(PlayState& play) {
    if (play.death_timer > kHandOver) {
        play.death_timer = 0;
        return true;
    }
    return false;
}

int death_fade_brightness(int death_timer) {
    // Wide enough for any timer a replay could start from; the game's own stay below 202.
    const long long fade =
        255 + ((kDeathFadeStart - static_cast<long long>(death_timer)) * 255) / 10;
    return fade < INT_MIN ? INT_MIN : fade > INT_MAX ? INT_MAX : static_cast<int>(fade);
}
