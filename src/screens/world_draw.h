// The still parts of a stage at a scroll position: background band, goal flag, blocks.
#pragma once

#include "game/assets.h"
#include "world/penguins.h"
#include "world/tile_map.h"

// The spacing of the background's copies in screen pixels: one picture's width.
constexpr double kBackgroundSpacing = 1280.0;

// Ten copies of the background band, 1280 world pixels apart, at 0.8 parallax.
void draw_background(const Assets& assets, double scroll_x);
// The first of those ten copies only.
void draw_background_single(const Assets& assets, double scroll_x);
// The goal flag at world x 12480.
void draw_goal_flag(const Assets& assets, double scroll_x);
// Every cell of tile_map holding Block, with the ground pictures on rows 12 to 14.
void draw_blocks(const Assets& assets, const TileMap& tile_map, double scroll_x);
// Penguin `slot` at its place on the screen.
void draw_penguin(const PenguinTable& penguins, int slot, double scroll_x, int image);
