// The hero's steering, jumping and falling, and its move through the map each frame.
#pragma once

#include "run/play_state.h"
#include "run/run_input.h"
#include "world/tile_map.h"

// Left, right and friction on hero_vx, relative to the scroll speed.
void steer_hero(PlayState& play, const RunInput& input);

// Jump start, early-release clamp, gravity and fall cap. True when a jump started while
// alive, which is heard.
bool update_vertical(PlayState& play, const RunInput& input);

// Clears the edge flags, moves the hero by its velocity against the blocks, then holds it
// on the screen.
void move_hero(PlayState& play, const TileMap& tile_map);
