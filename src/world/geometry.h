// The measures of a stage and of the screen that shows it, in pixels, and the lines that
// follow from them.
#pragma once

// Rows and columns of the stage grid.
constexpr int MAP_ROWS = 15;
constexpr int MAP_COLUMNS = 400;
// Side of one square tile.
constexpr int TILE_SIZE = 32;

// The draw area: it shows world x scroll_x to scroll_x + SCREEN_WIDTH and every row of the grid.
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
static_assert(MAP_ROWS * TILE_SIZE == SCREEN_HEIGHT, "the grid fills the screen's height");

// World x of the right end of the last column.
constexpr int STAGE_WIDTH = MAP_COLUMNS * TILE_SIZE;

// Largest scroll_x: the screen then shows the last SCREEN_WIDTH pixels of the stage.
constexpr double SCROLL_END = static_cast<double>(STAGE_WIDTH - SCREEN_WIDTH);

// The stage is cleared once the hero's centre passes this world x; the goal flag's pole
// stands on it.
constexpr double GOAL_LINE = 12480.0;
