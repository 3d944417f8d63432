// Reading stage files into the map, and the two lookups from pixels to cells.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "stage_folder.h"
#include "world/tile_map.h"

namespace {

// Loads stage n from the current folder and returns what it printed on stderr.
std::string load_capturing_stderr(TileMap& tile_map, int n) {
    // Capturing has to begin before the load, and GetCapturedStderr both returns the text and ends
    // the capture, so each call yields the output of its own load and nothing from an earlier one.
    testing::internal::CaptureStderr();
    load_stage(tile_map, n);
    return testing::internal::GetCapturedStderr();
}

// Counts newline characters rather than pieces of text: "a\nb" gives 1 and "a" gives 0. A report
// therefore counts as one line just when it ends its line.
int count_lines(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

// One cell to check, with row and column counted from 0. The value is a plain integer so that
// codes without a TileCode name, such as 9 or -4, can be listed too.
struct Cell {
    int row;
    int column;
    std::int32_t value;
};

// One first line of a stage file and the cells it should produce. Cells that are not listed in
// expected are not checked, so a case lists the positions where its rule shows, often including
// column 399 or the start of row 1.
struct LineCase {
    const char* name;
    std::string first_line;  // the rest of the file is 14 full lines of 0
    std::vector<Cell> expected;
};

// A line whose first cells are `head` (cells, already comma-separated) and which is padded
// with zeros to exactly 400 cells.
std::string padded(int head_cells, const std::string& head) {
    // head_cells is taken on trust and must equal the number of cells the loader makes of head.
    // With 11 cells in head, 389 zeros follow. It must stay below 400, because at 400 row_of
    // returns an empty text and the line would end in a bare comma.
    return head + "," + row_of(MAP_COLUMNS - head_cells, 0);
}

// GoogleTest finds this through the namespace of the argument type, so it has to stay in the same
// namespace as LineCase. Failure messages then show the case name instead of the raw bytes of the
// struct.
void PrintTo(const LineCase& line_case, std::ostream* out) {
    *out << line_case.name;
}

class StageLine : public testing::TestWithParam<LineCase> {};

TEST_P(StageLine, CellsLandWhereTheFileRulesPutThem) {
    const LineCase& line_case = GetParam();
    StageFolder folder;
    std::string file = line_case.first_line + "\r\n";
    // Starts at 1 because the case's own line is row 0. The other 14 rows must be complete, or the
    // loader would report them and the check for an empty stderr would fail.
    for (int r = 1; r < MAP_ROWS; ++r) {
        file += row_of(MAP_COLUMNS, 0) + "\r\n";
    }
    folder.put_text(2, file);
    TileMap tile_map;
    // A starting value of 9 makes an expected 0 meaningful: the load must have written that cell,
    // not merely left it alone.
    fill_map(tile_map, TileCode{9});
    const std::string errors = load_capturing_stderr(tile_map, 2);
    for (const Cell& cell : line_case.expected) {
        EXPECT_EQ(static_cast<std::int32_t>(tile_map.cells[cell.row][cell.column]), cell.value)
            << "cell (" << cell.row << ", " << cell.column << ")";
    }
    EXPECT_EQ(errors, "") << "a complete file reports nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageLine,
    testing::Values(
        // The empty cell vanishes and every later cell moves one column left, so the 401st
        // cell of the text becomes column 399.
        LineCase{"RunOfCommasIsOneSeparator",
                 "0,,1,2," + row_of(396, 0) + ",9",
                 {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 398, 0}, {0, 399, 9}}},
        LineCase{"LeadingAndTrailingCommasMakeNoCells",
                 ",,,5," + row_of(399, 4) + ",,",
                 {{0, 0, 5}, {0, 1, 4}, {0, 399, 4}, {1, 0, 0}}},
        LineCase{
            "CellsPast400AreIgnored", row_of(MAP_COLUMNS, 1) + ",2,2,2", {{0, 399, 1}, {1, 0, 0}}},
        LineCase{"SignsAndTrailingTextAsAtoiReadsThem",
                 padded(11, "+1,-2,3,2x,x,-,+-1,1 2,00012,-0,+"),
                 {{0, 0, 1},
                  {0, 1, -2},
                  {0, 2, 3},
                  {0, 3, 2},
                  {0, 4, 0},
                  {0, 5, 0},
                  {0, 6, 0},
                  {0, 7, 1},
                  {0, 8, 12},
                  {0, 9, 0},
                  {0, 10, 0},
                  {0, 11, 0}}},
        LineCase{"LeadingBlanksAreSkipped",
                 padded(3, " 2,\t3,  \v-4"),
                 {{0, 0, 2}, {0, 1, 3}, {0, 2, -4}, {0, 3, 0}}},
        LineCase{"ValuesBeyond32BitsSaturate",
                 padded(7,
                        "2147483647,2147483648,99999999999999999999,-2147483648,-2147483649,"
                        "-99999999999999999999,+000000000000000000042"),
                 {{0, 0, INT_MAX},
                  {0, 1, INT_MAX},
                  {0, 2, INT_MAX},
                  {0, 3, INT_MIN},
                  {0, 4, INT_MIN},
                  {0, 5, INT_MIN},
                  {0, 6, 42}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// One whole stage file with the code expected in every cell of the grid and the one line that may
// be reported.
struct FileCase {
    const char* name;
    const char* fixture;  // nullptr: no stage file at all
    std::function<std::int32_t(int, int)> expected;
    int reported_line;  // 0: nothing may be printed
};

void PrintTo(const FileCase& file_case, std::ostream* out) {
    *out << file_case.name;
}

class StageFile : public testing::TestWithParam<FileCase> {};

TEST_P(StageFile, FillsEveryCellAndReportsTheFirstShortfall) {
    const FileCase& file_case = GetParam();
    StageFolder folder;
    // Without a fixture the stage folder stays empty, which is the missing-file case. The null
    // pointer must not reach put_fixture, whose parameter is a std::string built from it.
    if (file_case.fixture != nullptr) {
        folder.put_fixture(3, file_case.fixture);
    }
    TileMap tile_map;
    // Stands for codes left by an earlier stage. Where a case expects 0, the loader has to
    // overwrite the 9, even for lines or a whole file that do not exist.
    fill_map(tile_map, TileCode{9});
    const std::string errors = load_capturing_stderr(tile_map, 3);
    EXPECT_EQ(first_difference(tile_map, file_case.expected), "");
    if (file_case.reported_line == 0) {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_EQ(count_lines(errors), 1) << errors;
        EXPECT_NE(errors.find("stage/stage3.csv"), std::string::npos) << errors;
        EXPECT_NE(errors.find("line " + std::to_string(file_case.reported_line) + ":"),
                  std::string::npos)
            << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StageFile,
    testing::Values(
        FileCase{"MissingFileLeavesAllEmpty", nullptr, [](int, int) { return 0; }, 1},
        FileCase{"CrLfWithoutFinalLineEnd", "sample_crlf.csv", sample_layout, 0},
        FileCase{"BareLfLinesLoadTheSame", "sample_lf.csv", sample_layout, 0},
        FileCase{"SixteenthLineIsNeverRead", "sixteen_lines.csv", [](int, int) { return 0; }, 0},
        // 1199 bytes of the 1601-byte first line fill row 0 (the cut falls inside a "100",
        // leaving "1"); the rest of the line is row 1, and the file's last line is never read.
        FileCase{"LongLineIsSplitAfter1199Bytes", "long_line.csv",
                 [](int r, int c) -> std::int32_t {
                     if (r == 0) {
                         // "7," takes 2 bytes and 299 times "100," takes 1196, together 1198. Byte
                         // 1199 is then the "1" of the next cell, so column 300 holds 1 and the
                         // columns after it stay 0.
                         return c == 0 ? 7 : c <= 299 ? 100 : c == 300 ? 1 : 0;
                     }
                     if (r == 1) {
                         // The 402 bytes left over begin with the "00" of the cut cell, which
                         // reads as 0 in column 0. The 100 whole cells behind it fill columns 1 to
                         // 100.
                         return c >= 1 && c <= 100 ? 100 : 0;
                     }
                     // The split line used up two rows, so each later line of the file lands one
                     // row lower than its place in the file: its second line, full of 1, is row 2.
                     return r - 1;
                 },
                 1},
        FileCase{"LineOfExactly1199BytesIsOneRow", "exact_1199.csv",
                 [](int r, int) { return r == 0 ? 10 : r; }, 0},
        FileCase{"ShortAndEmptyLinesLeaveTheirRestEmpty", "short_line.csv",
                 [](int r, int c) {
                     if (r == 3) {
                         return c < 37 ? 13 : 0;
                     }
                     // An empty line still takes up its row. Row 8 is all 0 and the next line
                     // stays in row 9 with the value 19 instead of moving up.
                     return r == 8 ? 0 : 10 + r;
                 },
                 4},
        FileCase{"MissingLinesAreEmpty", "ten_lines.csv",
                 [](int r, int) { return r < 10 ? 10 + r : 0; }, 11}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(StageFileKind, OnlyARegularFileOrALinkToOneIsReadAndTheReportSaysWhatStoodThere) {
    struct Case {
        const char* what;
        // Runs while the scratch folder is the working directory, so relative paths land inside
        // it. Returns 0 on success, as mkdir, mkfifo and symlink do.
        int (*make)(const char* path);  // makes the thing at path
        const char* reported;           // "" when the stage loads
    };
    const Case cases[] = {
        {"missing", [](const char*) { return 0; }, "(missing)"},
        {"a directory", [](const char* path) { return mkdir(path, 0755); }, "(is a directory)"},
        // A named pipe nobody writes used to hold the game in its open for good.
        {"a named pipe", [](const char* path) { return mkfifo(path, 0644); },
         "(is a named pipe, not a regular file)"},
        {"a link to a directory",
         [](const char* path) { return mkdir("elsewhere", 0755) | symlink("../elsewhere", path); },
         "(is a directory)"},
        {"a link to a file",
         [](const char* path) {
             // The temporary stream is destroyed at the end of this statement, which flushes and
             // closes the file before the link to it is made.
             std::ofstream("real.csv", std::ios::binary) << row_of(MAP_COLUMNS, 1) << "\r\n";
             // A relative link target is resolved from the folder that holds the link, here
             // stage/, so "../real.csv" names the file written in the working folder.
             return symlink("../real.csv", path);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that the name stage/stage1.csv is free again and nothing
        // from the previous case remains.
        StageFolder folder;
        // Ends the test if the thing could not be made, because the checks below would then judge
        // the wrong situation.
        ASSERT_EQ(c.make("stage/stage1.csv"), 0);
        TileMap tile_map;
        fill_map(tile_map, TileCode{9});
        const std::string errors = load_capturing_stderr(tile_map, 1);
        if (*c.reported == '\0') {
            EXPECT_EQ(tile_map.cells[0][399], TileCode::Block);
            // The linked file has a single line, so a report about the missing second line is
            // expected. Only the message about opening must be absent.
            EXPECT_EQ(errors.find("cannot open"), std::string::npos) << errors;
        } else {
            EXPECT_EQ(first_difference(tile_map, [](int, int) { return 0; }), "");
            // Compares the complete output, so a second message after this one would fail too.
            EXPECT_EQ(errors, std::string("stage/stage1.csv: line 1: cannot open the file ") +
                                  c.reported + "; the stage is left empty\n");
        }
    }
}

TEST(StageFileName, StageNumberPicksTheFile) {
    StageFolder folder;
    folder.put_text(1, row_of(MAP_COLUMNS, 1) + "\r\n");
    folder.put_text(2, row_of(MAP_COLUMNS, 2) + "\r\n");
    folder.put_text(3, row_of(MAP_COLUMNS, 3) + "\r\n");
    // One map serves all three loads. Each file holds a different number, so cells kept from the
    // stage before would be noticed.
    TileMap tile_map;
    for (int n = 1; n <= 3; ++n) {
        const std::string errors = load_capturing_stderr(tile_map, n);
        EXPECT_EQ(static_cast<int>(tile_map.cells[0][0]), n);
        EXPECT_EQ(static_cast<int>(tile_map.cells[0][399]), n);
        EXPECT_EQ(tile_map.cells[1][0], TileCode::Empty);
        EXPECT_NE(errors.find("stage/stage" + std::to_string(n) + ".csv: line 2:"),
                  std::string::npos)
            << errors;
    }
}

TEST(TileLookup, TileIndexTruncatesTowardZero) {
    // Cells are 32 pixels wide. Truncation gives -31 the index 0 where rounding down would give
    // -1, so pixels -31 to 31 all share index 0. The values 480 and 12800 are the first past the
    // grid and give 15 and 400, which callers must expect as out of range.
    const std::vector<std::pair<int, int>> cases = {
        {0, 0},    {31, 0},   {32, 1},   {-1, 0},   {-31, 0},     {-32, -1},
        {-63, -1}, {-64, -2}, {479, 14}, {480, 15}, {12799, 399}, {12800, 400}};
    for (const auto& [pixel, index] : cases) {
        EXPECT_EQ(tile_index(pixel), index) << "pixel " << pixel;
    }
}

TEST(TileLookup, OnlyBlocksInsideTheGridAreSolid) {
    TileMap tile_map;
    tile_map.cells[0][0] = TileCode::Block;
    tile_map.cells[14][399] = TileCode::Block;
    tile_map.cells[7][7] = TileCode::PenguinSpawn;
    tile_map.cells[7][8] = TileCode{3};
    tile_map.cells[7][9] = TileCode{-1};
    EXPECT_TRUE(is_solid(tile_map, 0, 0));
    EXPECT_TRUE(is_solid(tile_map, 14, 399));
    EXPECT_FALSE(is_solid(tile_map, 7, 7)) << "penguin start cells are open";
    EXPECT_FALSE(is_solid(tile_map, 7, 8));
    EXPECT_FALSE(is_solid(tile_map, 7, 9));
    // This cell was never set, so it holds what a new TileMap starts with, and that must be open.
    EXPECT_FALSE(is_solid(tile_map, 7, 10));

    // Outside the grid is open even next to a grid full of blocks.
    fill_map(tile_map, TileCode::Block);
    // Steps over each edge and corner. With rows stored one after another, an unchecked (5, 400)
    // would read the first cell of row 6 and (5, -1) the last of row 4, both blocks here, so row
    // and column each need their own range check.
    const std::vector<std::pair<int, int>> outside = {{-1, 5},  {15, 5},   {5, 400}, {5, -1},
                                                      {-1, -1}, {15, 400}, {100, 0}, {0, 100000}};
    for (const auto& [row, column] : outside) {
        EXPECT_FALSE(is_solid(tile_map, row, column)) << row << ", " << column;
    }
}

}  // namespace
