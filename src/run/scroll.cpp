#include "run/scroll.h"

#include "world/geometry.h"

namespace {

constexpr double kLeftMargin = 16.0;
constexpr double kRightMargin = 624.0;
constexpr double kFastZone = 320.0;
constexpr double kSlowZone = 150.0;
constexpr double kTopOfRise = 7.9;
constexpr double kBottomOfFall = 4.1;
constexpr double kZoneStep = 0.1;

}  // namespace

void advance_scroll(PlayState& play) {
    play.scroll_x = play.scroll_x + play.scroll_speed;
    if (play.scroll_x > SCROLL_END) {
        play.scroll_x = SCROLL_END;
        play.scroll_speed = 0.0;
    }
}

void clamp_to_screen(PlayState& play) {
    // The map is not consulted: the left margin may push the hero into a block, which is
    // exactly what the squeeze test looks for.
    if (play.hero_x < play.scroll_x + kLeftMargin) {
        play.hero_x = play.scroll_x + kLeftMargin;
        play.at_left_edge = true;
    }
    if (play.hero_x > play.scroll_x + kRightMargin) {
        play.hero_x = play.scroll_x + kRightMargin;
        play.blocked_right = true;
    }
}

void apply_speed_zones(PlayState& play, double screen_x) {
    // Repeated steps of 0.1 are not exact: from 4.0 the rise takes 40 steps and stops just
    // under 8.0. That is the game's pace; keep the plain additions.
    if (screen_x > kFastZone && play.scroll_speed < kTopOfRise) {
        play.scroll_speed += kZoneStep;
    }
    if (screen_x < kSlowZone && play.scroll_speed > kBottomOfFall) {
        play.scroll_speed -= kZoneStep;
    }
}
