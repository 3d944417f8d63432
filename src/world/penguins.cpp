// Penguins: placed from the start cells of a fresh map, then walked, dropped and collided
// only while they are near the screen.
#include "world/penguins.h"

#include "platform/platform.h"
#include "world/collision.h"
#include "world/falling.h"
#include "world/geometry.h"

namespace {

constexpr double kWalkVelocity = -2.0;
// How far beyond each side of the screen a penguin is still simulated.
constexpr double kWindowMargin = 20.0;

}  // namespace

void spawn_penguins(PenguinTable& penguins, const TileMap& tile_map) {
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            if (tile_map.cells[r][c] != TileCode::PenguinSpawn) {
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

bool move_penguin(PenguinTable& penguins, int i, const TileMap& tile_map, double scroll_x) {
    // Far penguins stay frozen: no gravity, no move, no drawing.
    if (!(scroll_x - kWindowMargin < penguins.x[i] &&
          penguins.x[i] < scroll_x + SCREEN_WIDTH + kWindowMargin)) {
        return false;
    }
    // The collision only ever writes 0 or 1, and a standing penguin's 0 is under the cap.
    if (penguins.grounded[i] == 1) {
        penguins.vy[i] = 0.0;
    } else if (penguins.grounded[i] == 0) {
        fall_one_frame(penguins.vy[i]);
    }
    resolve_tile_collision(tile_map, penguins.x[i], penguins.vx[i], penguins.y[i], penguins.vy[i],
                           penguins.grounded[i]);
    return true;
}
