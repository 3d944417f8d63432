// The enemies: up to 30 penguins that walk left, fall and collide near the screen.
#pragma once

#include <cstdint>

#include "world/tile_map.h"

constexpr int PENGUIN_SLOTS = 30;

// Six parallel columns indexed by slot; all zero at start-up and after every reset.
struct PenguinTable {
    double x[PENGUIN_SLOTS] = {};               // centre x in world pixels
    double y[PENGUIN_SLOTS] = {};               // centre y in pixels
    double vx[PENGUIN_SLOTS] = {};              // -2.0 from the spawn on
    double vy[PENGUIN_SLOTS] = {};              // downward positive
    std::int32_t grounded[PENGUIN_SLOTS] = {};  // written by the tile collision
    std::int32_t alive[PENGUIN_SLOTS] = {};     // 1 from the spawn until beaten
};

// Places a live penguin in the first free slot for every PenguinSpawn cell, in scan order.
void spawn_penguins(PenguinTable& penguins, const TileMap& tile_map);

// One frame of slot i inside the active window: gravity and collision; true when slot i is
// inside the window (and so drawn while alive).
bool move_penguin(PenguinTable& penguins, int i, const TileMap& tile_map, double scroll_x);
