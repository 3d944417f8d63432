// Hits, knockback, the squeeze against walls, falling out, and the death sequence.
#pragma once

#include "app/assets.h"
#include "app/scene.h"
#include "run/play_state.h"
#include "world/tile_map.h"

// Pushes the hero back while a knockback lasts.
void apply_knockback(PlayState& play);

// A penguin touched without charging: sound, one hit point, one of speed, hurt, knockback.
void take_penguin_hit(PlayState& play, int damage_sound);

// Below the screen the run is lost at once.
void check_fall_out(PlayState& play);

// A block at the hero's right while the left margin pushes it: a hit and a drop-in from
// the top; then the squeeze guard counts down.
void check_squeeze(PlayState& play, const TileMap& tile_map, int damage_sound);

// Counts down the hurt (blinking) and knockback periods.
void tick_damage_timers(PlayState& play);

// The dead hero sways and rises; the scroll stops.
void death_motion(PlayState& play);

// One frame of the death sequence: music, angel ring, fade and the hand-over to
// ReturnToSelect. The fade's tint is left in force on purpose.
void step_death_sequence(PlayState& play, double screen_x, Scene& scene, const Assets& assets);

// The death sequence's frame without sound or drawing: its timer, the stopped scroll and
// the hand-over to ReturnToSelect.
void count_death_sequence(PlayState& play, Scene& scene);
