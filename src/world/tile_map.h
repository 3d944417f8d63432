// The stage grid, its text files and the two lookups from pixels to cells.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/geometry.h"

// A cell as the stage file writes it. The three named codes have a meaning; a file may hold
// any other 32-bit value, which is kept as read and behaves as Empty.
enum class TileCode : std::int32_t { Empty = 0, Block = 1, PenguinSpawn = 2 };

// 15 rows of 400 cells, row by row. All Empty until the first stage loads.
struct TileMap {
    TileCode cells[MAP_ROWS][MAP_COLUMNS] = {};
};

// Row or column index of an integer pixel coordinate: p / 32 truncated toward zero.
int tile_index(int pixel);

// True exactly when (row, column) lies inside the grid and holds Block.
bool is_solid(const TileMap& tile_map, int row, int column);

// The stage file's name in the data folder, "stage/stage<n>.csv", into out (always ended).
void stage_file_name(int stage_number, char* out, std::size_t size);

// Fills all 6000 cells of tile_map from "stage/stage<n>.csv", n = 1..3.
void load_stage(TileMap& tile_map, int stage_number);
