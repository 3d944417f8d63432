// One frame of a 32 x 32 body against the solid cells: a single candidate position, one
// resolution chosen from its four corner cells, and a final test that drops an overlapping
// move. Nothing is swept or iterated; the order of the tests decides every contact.
#include "world/collision.h"

namespace {

// Centre x that puts the box's left edge on the first pixel right of column.
double flush_right_of(int column) {
    return 32.0 * column + 48.0;
}
// Centre x that puts the box's right edge on the last pixel left of column.
double flush_left_of(int column) {
    return 32.0 * column - 16.0;
}
// Centre y that puts the box's top edge on the first pixel below row.
double flush_below(int row) {
    return 32.0 * row + 48.0;
}
// Centre y that puts the box's bottom edge on the last pixel above row.
double flush_above(int row) {
    return 32.0 * row - 16.0;
}

}  // namespace

void resolve_tile_collision(const TileMap& tile_map, double& x, double vx, double& y, double& vy,
                            int& grounded) {
    // The candidate and everything derived from it stay fixed for the whole call.
    const double next_x = x + vx;
    const double next_y = y + vy;
    const int left = pixel(next_x - 16.0);
    const int right = pixel(next_x + 15.0);
    const int top = pixel(next_y - 16.0);
    const int bottom = pixel(next_y + 15.0);
    const int old_left = pixel(x - 16.0);
    const int old_right = pixel(x + 15.0);
    const int left_column = tile_index(left);
    const int right_column = tile_index(right);
    const int top_row = tile_index(top);
    const int bottom_row = tile_index(bottom);
    const bool top_left = is_solid(tile_map, top_row, left_column);
    const bool top_right = is_solid(tile_map, top_row, right_column);
    const bool bottom_left = is_solid(tile_map, bottom_row, left_column);
    const bool bottom_right = is_solid(tile_map, bottom_row, right_column);
    double result_x = next_x;
    double result_y = next_y;

    // Leaving the ground: only a body that is not moving vertically can walk off a ledge.
    if (vy == 0.0) {
        const int row_below = tile_index(bottom + 1);
        if (!is_solid(tile_map, row_below, left_column) &&
            !is_solid(tile_map, row_below, right_column)) {
            grounded = 0;
        }
    }

    // One resolution, the first case that holds.
    const bool left_hit = top_left || bottom_left;
    const bool right_hit = top_right || bottom_right;
    const bool top_hit = top_left || top_right;
    const bool bottom_hit = bottom_left || bottom_right;
    const bool open_ahead =
        (vx > 0.0 && !(top_right && bottom_right)) || (vx < 0.0 && !(top_left && bottom_left));

    if (vx < 0.0 && left_hit && ((vy < 0.0 && !top_right) || (vy > 0.0 && !bottom_right))) {
        result_x = flush_right_of(left_column);  // wall on the left
    } else if (vx > 0.0 && right_hit && ((vy < 0.0 && !top_left) || (vy > 0.0 && !bottom_left))) {
        result_x = flush_left_of(right_column);  // wall on the right
    } else if (open_ahead && top_hit && vy < 0.0) {
        result_y = flush_below(top_row);  // ceiling
        vy = 0.0;
    } else if (open_ahead && bottom_hit && vy > 0.0) {
        result_y = flush_above(bottom_row);  // floor
        vy = 0.0;
        grounded = 1;
    } else {
        if (bottom_hit && vy > 0.0) {
            result_y = flush_above(bottom_row);
            vy = 0.0;
            grounded = 1;
        }
        if (top_hit && vy < 0.0) {
            result_y = flush_below(top_row);
            vy = 0.0;
        }
        if (right_hit && vx > 0.0) {
            result_x = flush_left_of(right_column);
        }
        if (left_hit && vx < 0.0) {
            result_x = flush_right_of(left_column);
        }
    }

    // A corner whose column the same side of the box already occupied was met through its
    // top or bottom face, not its side: undo the sideways push and stop vertically instead.
    if (top_left && tile_index(old_left) == left_column && vx < 0.0 && vy < 0.0) {
        result_x = next_x;
        result_y = flush_below(top_row);
        vy = 0.0;
    }
    if (top_right && tile_index(old_right) == right_column && vx > 0.0 && vy < 0.0) {
        result_x = next_x;
        result_y = flush_below(top_row);
        vy = 0.0;
    }
    if (bottom_left && tile_index(old_left) == left_column && vx < 0.0 && vy > 0.0) {
        result_x = next_x;
        result_y = flush_above(bottom_row);
        vy = 0.0;
        grounded = 1;
    }
    if (bottom_right && tile_index(old_right) == right_column && vx > 0.0 && vy > 0.0) {
        result_x = next_x;
        result_y = flush_above(bottom_row);
        vy = 0.0;
        grounded = 1;
    }

    // A result that still overlaps a block is dropped; the velocity changes stand.
    const int final_left = tile_index(pixel(result_x - 16.0));
    const int final_right = tile_index(pixel(result_x + 15.0));
    const int final_top = tile_index(pixel(result_y - 16.0));
    const int final_bottom = tile_index(pixel(result_y + 15.0));
    if (is_solid(tile_map, final_top, final_left) || is_solid(tile_map, final_top, final_right) ||
        is_solid(tile_map, final_bottom, final_left) ||
        is_solid(tile_map, final_bottom, final_right)) {
        return;
    }
    x = result_x;
    y = result_y;
}
