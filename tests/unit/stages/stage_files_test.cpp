// The shipped stage files: their shape, their codes, a safe start, the penguin limit, and
// agreement with the text maps they are made from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends in a slash because callers append the bare file name.
const std::string kStageDir = std::string(FIXTURE_DIR) + "/../../assets/stages/";
constexpr int kRows = 15;
constexpr int kColumns = 400;
constexpr int kMaxPenguins = 30;

// Binary mode keeps each CR LF pair as stored, which the line check depends on; text mode may turn
// it into a lone LF on Windows. A file that cannot be opened gives an empty string, not an error.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A stage file read strictly: lines must end in CR LF and cells must be bare digits.
struct StageCheck {
    // One row per line found, with -1 for a bad cell. Rows of a faulty file can differ in length.
    std::vector<std::vector<int>> cells;
    std::vector<std::string> problems;
};

// Collects problems instead of stopping at the first. Only a wrong line count ends the check
// early.
StageCheck check_stage(const std::string& text) {
    StageCheck check;
    size_t pos = 0;
    while (pos < text.size()) {
        // A bare LF is not a line end here: the search runs on to the next CR LF, so two lines
        // merge into one long row, with a bad cell where they meet.
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            check.problems.push_back("line " + std::to_string(check.cells.size()) +
                                     " does not end in CR LF");
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        std::vector<int> row;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) {
            if (cell.size() != 1 || cell[0] < '0' || cell[0] > '2') {
                check.problems.push_back("bad cell '" + cell + "' on line " +
                                         std::to_string(check.cells.size()));
                // The placeholder keeps later cells in their columns, so one bad cell is not also
                // reported as a short line.
                row.push_back(-1);
            } else {
                row.push_back(cell[0] - '0');
            }
        }
        if (row.size() != kColumns) {
            check.problems.push_back("line " + std::to_string(check.cells.size()) + " has " +
                                     std::to_string(row.size()) + " cells");
        }
        check.cells.push_back(row);
        // Steps over the CR LF. With no line end found, this lands past the end of the text and
        // stops the loop.
        pos = end + 2;
    }
    if (check.cells.size() != kRows) {
        check.problems.push_back(std::to_string(check.cells.size()) + " lines");
        // The checks below index rows up to 14, so they need all 15 lines.
        return check;
    }
    int penguins = 0;
    for (const auto& row : check.cells) {
        for (int code : row) {
            penguins += code == 2;
        }
    }
    if (penguins > kMaxPenguins) {
        check.problems.push_back(std::to_string(penguins) + " penguin cells");
    }
    // The hero starts centred on (300, 368): its body covers columns 8 and 9 of rows 11 and
    // 12, so those stay open and the three ground rows beneath are solid.
    for (int column : {8, 9}) {
        if (check.cells[11].size() <= 9 || check.cells[11][column] != 0 ||
            check.cells[10][column] != 0) {
            check.problems.push_back("the start is not open");
        }
        for (int row = 12; row < kRows; ++row) {
            // The length is tested first, so a short row is reported instead of being read past
            // its end.
            if (check.cells[row].size() <= 9 || check.cells[row][column] != 1) {
                check.problems.push_back("no ground under the start");
            }
        }
    }
    return check;
}

std::string stage_text(int stage) {
    return read_bytes(kStageDir + "stage" + std::to_string(stage) + ".csv");
}

TEST(ShippedStages, EveryStageFilePassesTheCheck) {
    for (int stage = 1; stage <= 3; ++stage) {
        std::string text = stage_text(stage);
        // A missing file also reads as empty, so it is caught here. The assert ends the whole
        // test, leaving later stages unchecked.
        ASSERT_FALSE(text.empty()) << "stage" << stage << ".csv is missing";
        StageCheck check = check_stage(text);
        // The message is evaluated only on failure, so front() is never called on an empty list.
        EXPECT_TRUE(check.problems.empty()) << "stage " << stage << ": " << check.problems.front();
    }
}

TEST(ShippedStages, TheGoalAreaAndTheRunUpAreFlatGround) {
    // The clear needs the hero to pass x 12480 (column 390) on foot, and the first columns
    // give the player a calm start.
    for (int stage = 1; stage <= 3; ++stage) {
        StageCheck check = check_stage(stage_text(stage));
        ASSERT_EQ(check.cells.size(), static_cast<size_t>(kRows));
        // Sample columns at both ends of the stage, not the whole stretches.
        for (int column : {0, 10, 19, 385, 390, 399}) {
            for (int row = 0; row < kRows; ++row) {
                EXPECT_EQ(check.cells[row][column], row >= 12 ? 1 : 0)
                    << "stage " << stage << " row " << row << " column " << column;
            }
        }
    }
}

TEST(ShippedStages, EachFileMatchesItsTextMap) {
    for (int stage = 1; stage <= 3; ++stage) {
        // Lines are split at LF only, so a map saved with CR LF would keep the CR and fail the
        // width check below with 401 characters.
        std::istringstream map(read_bytes(kStageDir + "stage" + std::to_string(stage) + ".txt"));
        std::vector<std::string> rows;
        for (std::string line; std::getline(map, line);) {
            if (!line.empty() && line.rfind("//", 0) != 0) {
                rows.push_back(line);
            }
        }
        StageCheck check = check_stage(stage_text(stage));
        ASSERT_EQ(rows.size(), static_cast<size_t>(kRows)) << "stage " << stage;
        ASSERT_EQ(check.cells.size(), static_cast<size_t>(kRows));
        for (int row = 0; row < kRows; ++row) {
            ASSERT_EQ(rows[row].size(), static_cast<size_t>(kColumns));
            for (int column = 0; column < kColumns; ++column) {
                char drawn = rows[row][column];
                // Any character other than '#' and 'p' counts as open.
                int code = drawn == '#' ? 1 : drawn == 'p' ? 2 : 0;
                ASSERT_EQ(check.cells[row][column], code)
                    << "stage " << stage << " row " << row << " column " << column
                    << ": remake the .csv from the .txt map";
            }
        }
    }
}

// The check itself must notice each kind of broken file; each case spoils a good stage.
TEST(StageCheck, FindsEachKindOfFault) {
    const std::string good = stage_text(1);
    // The stage must pass first, so that a problem found later comes from the edit. The byte
    // offsets below also rely on its strict layout.
    ASSERT_TRUE(check_stage(good).problems.empty());
    // A row takes 400 digits, 399 commas and CR LF, 801 bytes in all, and each cell is 2 bytes on
    // from the last. Cell (3, 50) is at 3 * 801 + 100 = 2503.
    auto cell_offset = [](int row, int column) {
        return static_cast<size_t>(row) * (kColumns * 2 + 1) + column * 2;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    std::vector<Case> cases;
    std::string code_three = good;
    code_three[cell_offset(3, 50)] = '3';
    cases.push_back({"a code other than 0, 1 and 2", code_three});
    std::string bare_lf = good;
    // Two bytes before row 5 is the CR that ends row 4; removing it leaves the LF alone.
    bare_lf.erase(cell_offset(5, 0) - 2, 1);
    cases.push_back({"a line ending in a bare LF", bare_lf});
    std::string short_line = good;
    // Removes the first digit together with its comma, so the remaining cells stay well formed.
    short_line.erase(cell_offset(7, 0), 2);
    cases.push_back({"a line of 399 cells", short_line});
    // Cuts just before row 14, so the last line kept still has its CR LF and only the count is
    // wrong.
    cases.push_back({"14 lines", good.substr(0, cell_offset(14, 0))});
    std::string hole = good;
    hole[cell_offset(13, 9)] = '0';
    cases.push_back({"a hole under the start", hole});
    std::string blocked = good;
    blocked[cell_offset(11, 8)] = '1';
    cases.push_back({"a block in the hero's start", blocked});
    std::string crowded = good;
    // Columns 100 to 130 are 31 cells, one over the limit even without the stage's own penguins.
    for (int column = 100; column < 131; ++column) {
        crowded[cell_offset(2, column)] = '2';
    }
    cases.push_back({"31 penguin cells", crowded});
    for (const Case& bad : cases) {
        // Asks only that some problem is reported, not which one, since one edit can cause
        // several.
        EXPECT_FALSE(check_stage(bad.text).problems.empty()) << bad.name;
    }
}

}  // namespace
