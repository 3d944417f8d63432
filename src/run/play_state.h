// The one record of an attempt at a stage: scroll, hero, hit points, charge, damage, death
// and the race clock.
#pragma once

#include "world/effects.h"

struct PlayState {
    double scroll_x = 0.0;       // world x of the left screen edge
    double scroll_speed = 4.0;   // pixels the screen scrolls per frame
    double hero_x = 300.0;       // world x of the hero's centre
    double hero_y = 368.0;       // y of the hero's centre
    double hero_vx = 0.0;        // world pixels per frame
    double hero_vy = 0.0;        // down positive
    int on_ground = 1;           // 1 while standing on a block
    int jump_latch = 1;          // 1 from a jump (or a reset) until jump is released
    int hp = 3;                  // hit points; the run is lost below 1
    bool attacking = false;      // a charge is in progress
    int attack_timer = 0;        // frames of the current charge
    int attack_ready = 0;        // a charge may start; re-armed on the ground
    int attack_latch = 0;        // 1 from a charge start until charge is released
    bool hurt = false;           // blinking and penguin-proof after a hit
    int hurt_timer = 0;          // frames of hurt
    bool knockback = false;      // pushed back after a penguin hit
    int knockback_timer = 0;     // frames of knockback
    bool squeeze_guard = false;  // no further squeeze damage while set
    int squeeze_timer = 0;       // frames of squeeze_guard
    bool at_left_edge = false;   // pushed by the left screen margin this frame
    bool blocked_right = false;  // stopped by the right margin or a block at the right side
    int time_frames = 0;         // frames within the current tenth (0..5)
    int time_tenths = 0;         // 0..9
    int time_seconds = 0;        // 0..59
    int time_minutes = 0;        // no limit
    int death_timer = 0;         // frames since the death sequence began
    int clear_timer = 0;         // frame counter of the stage-clear sequence
    Effect afterimage;           // the charge trail
};

// The hero's x on the screen; derived, never stored.
inline double hero_screen_x(const PlayState& play) {
    return play.hero_x - play.scroll_x;
}

// The countdown counts its frames in the storage of time_frames, so that Run always starts
// with time_frames at 0 once the countdown has set it back.
inline int& countdown_timer(PlayState& play) {
    return play.time_frames;
}
