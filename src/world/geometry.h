// The measures of a stage and of the screen that shows it, in pixels, and the lines that
// follow from them.
#pragma once

#include "platform/platform.h"
#include "world/int_range.h"

// Pixel of a floating-point coordinate: truncated toward zero, never floored (and, for a
// coordinate no stage has, held inside int as whole_pixel holds it).
inline int pixel(double coordinate) {
    return whole_pixel(coordinate);
}

// Rows and columns of the stage grid.
constexpr int MAP_ROWS = 15;
constexpr int MAP_COLUMNS = 400;
// Side of one square tile.
constexpr int TILE_SIZE = 32;

// The draw area: it shows world x scroll_x to scroll_x + SCREEN_WIDTH and every row of the grid.
constexpr int SCREEN_WIDTH = kScreenWidth;
constexpr int SCREEN_HEIGHT = kScreenHeight;
static_assert(MAP_ROWS * TILE_SIZE == SCREEN_HEIGHT, "the grid fills the screen's height");

// World x of the right end of the last column.
constexpr int STAGE_WIDTH = MAP_COLUMNS * TILE_SIZE;

// Largest scroll_x: the screen then shows the last SCREEN_WIDTH pixels of the stage.
constexpr double SCROLL_END = static_cast<double>(STAGE_WIDTH - SCREEN_WIDTH);

// The stage is cleared once the hero's centre passes this world x; the goal flag's pole
// stands on it.
constexpr double GOAL_LINE = 12480.0;
