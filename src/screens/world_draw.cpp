// The still parts of a stage. Every position is computed in floating point and truncated
// toward zero at the end; nothing is culled, the platform clips what falls off screen.
#include "screens/world_draw.h"

#include "platform/platform.h"
#include "world/geometry.h"

namespace {

// The background band moves at this share of the scroll speed.
constexpr double kParallax = 0.8;
// Background copies.
constexpr int kBackgroundCopies = 10;
// The pole's column in the flag picture.
constexpr int kGoalPoleColumn = 8;
// First map row drawn as the ground surface, and the rows below it.
constexpr int kGroundRow = 12;

}  // namespace

void draw_background(const Assets& assets, double scroll_x) {
    const double offset = scroll_x * kParallax;
    for (int i = 0; i < kBackgroundCopies; ++i) {
        DrawImageAt(pixel(kBackgroundSpacing * i - offset), 0, assets.img_background);
    }
}

void draw_background_single(const Assets& assets, double scroll_x) {
    const double offset = scroll_x * kParallax;
    DrawImageAt(pixel(0.0 - offset), 0, assets.img_background);
}

void draw_goal_flag(const Assets& assets, double scroll_x) {
    DrawImagePivot(pixel(GOAL_LINE - scroll_x), 0, kGoalPoleColumn, 0, 1.0, 0.0, assets.img_goal);
}

void draw_blocks(const Assets& assets, const TileMap& tile_map, double scroll_x) {
    for (int r = 0; r < MAP_ROWS; ++r) {
        const int image = r < kGroundRow    ? assets.img_block
                          : r == kGroundRow ? assets.img_ground
                                            : assets.img_ground_deep;
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            if (tile_map.cells[r][c] != TileCode::Block) {
                continue;
            }
            const double centre_x = TILE_SIZE * c + 16.0;
            DrawImagePivot(pixel(centre_x - scroll_x), TILE_SIZE * r + 16, 16, 16, 1.0, 0.0, image);
        }
    }
}

void draw_penguin(const PenguinTable& penguins, int slot, double scroll_x, int image) {
    DrawImagePivot(static_cast<int>(penguins.x[slot] - scroll_x),
                   static_cast<int>(penguins.y[slot]), 16, 16, 1.0, 0.0, image);
}
