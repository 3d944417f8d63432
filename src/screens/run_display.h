// What the player sees of the hero and the run's numbers.
#pragma once

#include "game/assets.h"
#include "run/play_state.h"
#include "world/effects.h"

// "GO!" at (250, 120); the caller draws it only while time_seconds < 1.
void draw_go_sign(const Assets& assets);
// The hero in its current look: normal, charging, blinking after a hit, or dead.
void draw_hero(const PlayState& play, double screen_x, const Assets& assets);
// The hero in its normal look, as the countdown and stage clear show it.
void draw_hero_normal(const PlayState& play, double screen_x, const Assets& assets);
// One icon per hit point at the top left; nothing when hp < 1.
void draw_hp_icons(const PlayState& play, const Assets& assets);
// The race clock "%d:%d.%d" at (480, 20).
void draw_race_clock(const PlayState& play, const Assets& assets);
// The speed "%.lfkm/h" of scroll_speed x 5 at (480, 50).
void draw_speed_text(const PlayState& play, const Assets& assets);
// The charge's afterimage, translucent and tinted bluish, at its captured screen place.
void draw_afterimage(const Effect& afterimage);
// One pass of the death sequence: the stage music stops and the fall sounds on its first
// pass, the angel ring is drawn, and from the fade's start the brightness goes down. The
// fade's tint is set after the drawing and left in force on purpose.
void draw_death_frame(const PlayState& play, double screen_x, const Assets& assets);
