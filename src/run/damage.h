// Hits, knockback, the squeeze against walls, falling out, and the death sequence.
#pragma once

#include "run/play_state.h"
#include "world/tile_map.h"

// Pushes the hero back while a knockback lasts.
void apply_knockback(PlayState& play);

// A penguin touched without charging: one hit point, one of speed, hurt, knockback.
void take_penguin_hit(PlayState& play);

// Below the screen the run is lost at once.
void check_fall_out(PlayState& play);

// A block at the hero's right while the left margin pushes it: a hit and a drop-in from
// the top; then the squeeze guard counts down. True when the hit is heard (the hero was
// alive before it).
bool check_squeeze(PlayState& play, const TileMap& tile_map);

// Counts down the hurt (blinking) and knockback periods.
void tick_damage_timers(PlayState& play);

// The dead hero sways and rises; the scroll stops.
void death_motion(PlayState& play);

// The start of a death-sequence pass: its timer counts and the scroll stays stopped.
void start_death_frame(PlayState& play);

// The end of a death-sequence pass: true when the sequence is over and the run hands over
// to the stage select (the timer is then back at 0).
bool end_death_frame(PlayState& play);

// The pass of the death sequence that fades the screen out first (brightness 255 before
// it), and the brightness of each later pass: the tint a pass sets after its drawing.
constexpr int kDeathFadeStart = 180;
int death_fade_brightness(int death_timer);
