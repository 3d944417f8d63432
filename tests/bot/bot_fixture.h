// Small stage folders for the bot's tests: flat ground with chosen pits and penguins, written
// as a stage file the game reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What is in a fixture stage besides the ground of rows 12 to 14.
struct FixtureStage {
    std::vector<int> pit_columns;      // columns with no ground at all
    std::vector<int> penguin_columns;  // a penguin start cell on row 11
};

// A fresh folder holding stage/stage1.csv for this stage; removed by the caller.
std::filesystem::path make_fixture_folder(const FixtureStage& stage);
