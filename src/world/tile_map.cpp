// The stage grid: pixel-to-cell lookups and the reader of the stage text files.
#include "world/tile_map.h"

#include <cstdint>
#include <cstdio>

#include "platform/common/regular_file.h"
#include "platform/platform.h"

namespace {

// One stage line fits in 1199 bytes plus the closing zero byte; a longer line is split by
// the platform's reader and its rest becomes the next row.
constexpr int kLineBuffer = 1200;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a cell the way atoi does (leading blanks, one sign, digits up to the first other
// character), except that values past the 32-bit range stick at its ends instead of
// wrapping, so a typo of many digits still gives a well-defined code.
std::int32_t cell_value(const char* text, const char* end) {
    while (text < end && is_blank(*text)) {
        ++text;
    }
    bool negative = false;
    if (text < end && (*text == '+' || *text == '-')) {
        negative = *text == '-';
        ++text;
    }
    // Accumulate as a negative number: its range reaches INT32_MIN, which has no positive twin.
    std::int64_t value = 0;
    const std::int64_t floor = INT32_MIN;
    while (text < end && *text >= '0' && *text <= '9') {
        value = value * 10 - (*text - '0');
        if (value < floor) {
            value = floor;
        }
        ++text;
    }
    if (!negative) {
        value = value == floor ? INT32_MAX : -value;
    }
    return static_cast<std::int32_t>(value);
}

// Stores the cells of one line into row, left to right. Runs of commas count as one
// separator and leading commas are skipped, so there are no empty cells. Returns how many
// cells were stored (at most MAP_COLUMNS; the rest of the line is ignored).
int parse_row(const char* line, TileCode (&row)[MAP_COLUMNS]) {
    int column = 0;
    const char* p = line;
    while (column < MAP_COLUMNS) {
        while (*p == ',') {
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        const char* start = p;
        while (*p != ',' && *p != '\0') {
            ++p;
        }
        // The code keeps the file's value exactly, also one that names no tile.
        row[column++] = static_cast<TileCode>(cell_value(start, p));
    }
    return column;
}

}  // namespace

int tile_index(int pixel) {
    return pixel / TILE_SIZE;
}

bool is_solid(const TileMap& tile_map, int row, int column) {
    if (row < 0 || row >= MAP_ROWS || column < 0 || column >= MAP_COLUMNS) {
        return false;
    }
    return tile_map.cells[row][column] == TileCode::Block;
}

void stage_file_name(int stage_number, char* out, std::size_t size) {
    std::snprintf(out, size, "stage/stage%d.csv", stage_number);
}

void load_stage(TileMap& tile_map, int stage_number) {
    char name[32];
    stage_file_name(stage_number, name, sizeof name);
    const int file = OpenReadFile(name, 0);

    // A stage designer gets one line on stderr for the first place where the file falls
    // short; every cell the file does not reach is left empty so the stage still plays.
    bool reported = false;
    if (file == 0) {
        std::fprintf(stderr, "%s: line 1: cannot open the file (%s); the stage is left empty\n",
                     name, describe_open_failure(why_not_readable(name)));
        reported = true;
    }

    char buffer[kLineBuffer] = {};
    for (int r = 0; r < MAP_ROWS; ++r) {
        TileCode(&row)[MAP_COLUMNS] = tile_map.cells[r];
        int filled = 0;
        if (file != 0) {
            if (ReadLine(buffer, kLineBuffer, file) == -1) {
                if (!reported) {
                    std::fprintf(stderr, "%s: line %d: missing; lines %d to 15 are left empty\n",
                                 name, r + 1, r + 1);
                    reported = true;
                }
            } else {
                filled = parse_row(buffer, row);
                if (filled < MAP_COLUMNS && !reported) {
                    std::fprintf(stderr,
                                 "%s: line %d: only %d of 400 cells; the rest of the row is "
                                 "left empty\n",
                                 name, r + 1, filled);
                    reported = true;
                }
            }
        }
        for (int c = filled; c < MAP_COLUMNS; ++c) {
            row[c] = TileCode::Empty;
        }
    }
    CloseReadFile(file);
}
