// Penguins: placed from the start cells of a fresh map, then walked, dropped and collided
// only while they are near the screen.
#include "world/penguins.h"

#include "app/platform.h"
#include "world/collision.h"

namespace {

constexpr double kWalkVelocity = -2.0;
constexpr double kGravity = 0.8;
constexpr double kFallCap = 15.0;
// How far beyond each side of the 640-pixel screen a penguin is still simulated.
constexpr double kWindowMargin = 20.0;
constexpr double kScreenWidth = 640.0;

}  // namespace

void spawn_penguins(PenguinTable& penguins, const TileMap& tile_map) {
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            if (tile_map.cells[r][c] != PenguinSpawn) {
                continue;
            }
            for (int i = 0; i < PENGUIN_SLOTS; ++i) {
                if (penguins.alive[i] == 0) {
                    // One pixel up and left of the cell centre: the box reaches one pixel
                    // into the column to the left and the row above.
                    penguins.alive[i] = 1;
                    penguins.x[i] = 32.0 * c + 15.0;
                    penguins.y[i] = 32.0 * r + 15.0;
                    penguins.vx[i] = kWalkVelocity;
                    break;
                }
            }
        }
    }
}

void step_penguin(PenguinTable& penguins, int i, const TileMap& tile_map, double scroll_x,
                  int img_penguin) {
    // Far penguins stay frozen: no gravity, no move, no drawing.
    if (!(scroll_x - kWindowMargin < penguins.x[i] &&
          penguins.x[i] < scroll_x + kScreenWidth + kWindowMargin)) {
        return;
    }
    if (penguins.grounded[i] == 1) {
        penguins.vy[i] = 0.0;
    } else if (penguins.grounded[i] == 0) {
        penguins.vy[i] += kGravity;
    }
    if (penguins.vy[i] > kFallCap) {
        penguins.vy[i] = kFallCap;
    }
    // A beaten penguin is still moved, only no longer drawn.
    resolve_tile_collision(tile_map, penguins.x[i], penguins.vx[i], penguins.y[i], penguins.vy[i],
                           penguins.grounded[i]);
    if (penguins.alive[i] == 1) {
        DrawImagePivot(static_cast<int>(penguins.x[i] - scroll_x), static_cast<int>(penguins.y[i]),
                       16, 16, 1.0, 0.0, img_penguin);
    }
}
