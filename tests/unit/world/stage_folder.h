// A throw-away working folder with a stage/ subfolder, for tests of the stage loader, which
// reads "stage/stageN.csv" relative to the working directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "scratch_folder.h"
#include "world/tile_map.h"

class StageFolder {
  public:
    // Makes the folder and moves the process into it until the object goes away.
    StageFolder() { std::filesystem::create_directory(root() / "stage"); }

    // Places a fixture file of tests/fixtures/world as stage/stage<n>.csv.
    void put_fixture(int n, const std::string& fixture) const {
        std::filesystem::copy_file(std::string(FIXTURE_DIR) + "/world/" + fixture, stage_path(n));
    }
    // Writes these exact bytes as stage/stage<n>.csv.
    void put_text(int n, const std::string& bytes) const {
        std::ofstream(stage_path(n), std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path stage_path(int n) const {
        return root() / "stage" / ("stage" + std::to_string(n) + ".csv");
    }
    std::filesystem::path root() const { return scratch_.path(); }

    test_support::ScratchFolder scratch_{"world", test_support::Enter::Yes};
};

// Every cell of the map set to one value, so a test can see which cells a load wrote.
inline void fill_map(TileMap& tile_map, TileCode value) {
    for (auto& row : tile_map.cells) {
        for (auto& cell : row) {
            cell = value;
        }
    }
}

// A row of n cells all holding value, separated by single commas.
inline std::string row_of(int n, int value) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        text += (i ? "," : "") + std::to_string(value);
    }
    return text;
}

// The small stage of the fixtures sample_crlf.csv and sample_lf.csv (make_fixtures.py writes
// them from the same rules): penguin cells at (0, 0), (5, 22), (11, 10), (11, 50) and
// (14, 399), the odd codes 3 and -1 at (3, 3) and (3, 4), blocks at row 8 columns 20 to 24
// and at (11, 30), and ground on rows 12 to 14 except a pit at columns 40 to 43.
inline std::int32_t sample_layout(int r, int c) {
    if ((r == 0 && c == 0) || (r == 5 && c == 22) || (r == 11 && c == 10) || (r == 11 && c == 50) ||
        (r == 14 && c == 399)) {
        return 2;
    }
    if (r == 3 && (c == 3 || c == 4)) {
        return c == 3 ? 3 : -1;
    }
    if ((r == 8 && c >= 20 && c <= 24) || (r == 11 && c == 30)) {
        return 1;
    }
    return r >= 12 && !(c >= 40 && c <= 43) ? 1 : 0;
}

// "" when every cell equals expected(r, c), else the first cell that does not.
inline std::string first_difference(const TileMap& tile_map,
                                    const std::function<std::int32_t(int, int)>& expected) {
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            const std::int32_t held = static_cast<std::int32_t>(tile_map.cells[r][c]);
            if (held != expected(r, c)) {
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") holds " +
                       std::to_string(held) + ", expected " + std::to_string(expected(r, c));
            }
        }
    }
    return "";
}
