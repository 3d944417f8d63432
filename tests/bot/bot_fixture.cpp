/*
 * Writes a full grid of 15 rows by 400 cells as stage 1 in a scratch folder, so the stage loader
 * finds no short row.
 */
#include "bot_fixture.h"

#include <algorithm>
#include <fstream>

#include "scratch_folder.h"

std::filesystem::path make_fixture_folder(const FixtureStage& stage) {
    const std::filesystem::path folder = test_support::make_scratch_folder("noruporan-bot-test");
    std::filesystem::create_directories(folder / "stage");
    std::ofstream file(folder / "stage" / "stage1.csv", std::ios::binary);
    const auto has = [](const std::vector<int>& columns, int column) {
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    };
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 400; ++column) {
            int code = 0;
            // A column listed as both pit and penguin gets 2 on row 11 and 0 on rows 12 to 14.
            if (row >= 12 && !has(stage.pit_columns, column)) {
                code = 1;
            } else if (row == 11 && has(stage.penguin_columns, column)) {
                code = 2;
            }
            file << (column == 0 ? "" : ",") << code;
        }
        file << "\r\n";
    }
    return folder;
}
