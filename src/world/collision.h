// Moves a 32 x 32 body by its velocity for one frame and settles it against solid cells.
#pragma once

#include "world/tile_map.h"

// Never writes vx; may write x, y, vy and grounded.
void resolve_tile_collision(const TileMap& tile_map, double& x, double vx, double& y, double& vy,
                            int& grounded);
