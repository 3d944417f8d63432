// The one record of an attempt at a stage: scroll, hero, hit points, charge, damage, death
// and the race clock.
#pragma once

#include <cstddef>

#include "run/field_count.h"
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

// Hands every field of PlayState to visit(name, pointer to member), in declaration order:
// the one list of the fields that the trace and the tests go by.
template <typename Visitor>
constexpr void visit_play_fields(Visitor&& visit) {
    visit("scroll_x", &PlayState::scroll_x);
    visit("scroll_speed", &PlayState::scroll_speed);
    visit("hero_x", &PlayState::hero_x);
    visit("hero_y", &PlayState::hero_y);
    visit("hero_vx", &PlayState::hero_vx);
    visit("hero_vy", &PlayState::hero_vy);
    visit("on_ground", &PlayState::on_ground);
    visit("jump_latch", &PlayState::jump_latch);
    visit("hp", &PlayState::hp);
    visit("attacking", &PlayState::attacking);
    visit("attack_timer", &PlayState::attack_timer);
    visit("attack_ready", &PlayState::attack_ready);
    visit("attack_latch", &PlayState::attack_latch);
    visit("hurt", &PlayState::hurt);
    visit("hurt_timer", &PlayState::hurt_timer);
    visit("knockback", &PlayState::knockback);
    visit("knockback_timer", &PlayState::knockback_timer);
    visit("squeeze_guard", &PlayState::squeeze_guard);
    visit("squeeze_timer", &PlayState::squeeze_timer);
    visit("at_left_edge", &PlayState::at_left_edge);
    visit("blocked_right", &PlayState::blocked_right);
    visit("time_frames", &PlayState::time_frames);
    visit("time_tenths", &PlayState::time_tenths);
    visit("time_seconds", &PlayState::time_seconds);
    visit("time_minutes", &PlayState::time_minutes);
    visit("death_timer", &PlayState::death_timer);
    visit("clear_timer", &PlayState::clear_timer);
    visit("afterimage", &PlayState::afterimage);
}

// The number of fields visit_play_fields names.
constexpr std::size_t listed_play_fields() {
    FieldCounter counter;
    visit_play_fields(counter);
    return counter.count;
}
static_assert(listed_play_fields() == field_count<PlayState>(),
              "every PlayState field must be named in visit_play_fields");

// The hero's x on the screen; derived, never stored.
inline double hero_screen_x(const PlayState& play) {
    return play.hero_x - play.scroll_x;
}

// The countdown counts its frames in the storage of time_frames, so that Run always starts
// with time_frames at 0 once the countdown has set it back.
inline int& countdown_timer(PlayState& play) {
    return play.time_frames;
}
