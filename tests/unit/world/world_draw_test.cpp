// Where the background, the goal flag and the blocks land on the screen for a scroll
// position, read from the recorded draw calls.
#include "screens/world_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_platform.h"

namespace {

// The five handles all differ, so a draw with the wrong picture shows up in the recorded numbers.
constexpr int kBackground = 11;
constexpr int kGoal = 12;
constexpr int kBlock = 13;
constexpr int kGround = 14;
constexpr int kGroundDeep = 15;

Assets world_assets() {
    Assets assets;
    assets.img_background = kBackground;
    assets.img_goal = kGoal;
    assets.img_block = kBlock;
    assets.img_ground = kGround;
    assets.img_ground_deep = kGroundDeep;
    return assets;
}

// A pivot draw as the world procedures make it: scale 1, angle 0.
std::vector<double> pivot(int x, int y, int px, int py, int image) {
    // The order must match the numbers recorded for DrawImagePivot: position, pivot, scale, angle,
    // image. They are whole numbers small enough for a double to hold exactly, so comparing with
    // == is sound.
    return {double(x), double(y), double(px), double(py), 1.0, 0.0, double(image)};
}

// The numbers of every recorded call of this name, in order.
std::vector<std::vector<double>> recorded(const char* name) {
    std::vector<std::vector<double>> out;
    for (const auto& call : fake_platform::calls_named(name)) {
        out.push_back(call.numbers);
    }
    return out;
}

// One scroll position with the screen positions that follow from it. The same case feeds all four
// tests below, so a new case has to fill every field.
struct ScrollCase {
    const char* name;
    double scroll_x;
    std::vector<int> background_x;  // the ten copies, left to right
    // The flag moves with the full scroll, not the slower one of the background: 12480 - 12160 =
    // 320, and 12480 - 20.5 = 12459.5 is cut to 12459.
    int goal_x;
    std::vector<std::vector<double>> blocks;  // pivot draws of the test map, in order
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.name;
}

// Blocks at (0, 0), (0, 1), (0, 399), (11, 4), (12, 4), (13, 4), (14, 4); a penguin cell
// and two other codes that draw nothing.
TileMap test_map() {
    TileMap tile_map;
    tile_map.cells[0][0] = TileCode::Block;
    tile_map.cells[0][1] = TileCode::Block;
    tile_map.cells[0][399] = TileCode::Block;
    // Column 4 has blocks from row 11 to row 14 to show where the picture changes: row 11 uses the
    // block picture, row 12 the ground and rows 13 and 14 the deep ground.
    tile_map.cells[11][4] = TileCode::Block;
    tile_map.cells[12][4] = TileCode::Block;
    tile_map.cells[13][4] = TileCode::Block;
    tile_map.cells[14][4] = TileCode::Block;
    tile_map.cells[5][5] = TileCode::PenguinSpawn;
    tile_map.cells[6][6] = TileCode{3};
    tile_map.cells[7][7] = TileCode{-1};
    return tile_map;
}

class WorldDraw : public testing::TestWithParam<ScrollCase> {
  protected:
    // The recorded calls are shared by all tests, so they are cleared before each one; otherwise
    // the draws of an earlier test would be compared as well.
    void SetUp() override { fake_platform::reset(); }
};

TEST_P(WorldDraw, BackgroundCopiesAtParallax) {
    // The background moves at 0.8 of the scroll, and copy k starts at 1280 * k minus that. At
    // scroll 20.5 this is 16.4, so copy 1 lies at 1263.6, which is cut to 1263, and copy 0 at
    // -16.4, which becomes -16.
    draw_background(world_assets(), GetParam().scroll_x);
    std::vector<std::vector<double>> expected;
    for (int x : GetParam().background_x) {
        expected.push_back({double(x), 0.0, double(kBackground)});
    }
    // Comparing whole lists checks the number of copies and their order from left to right as well
    // as the positions.
    EXPECT_EQ(recorded("DrawImageAt"), expected);
}

TEST_P(WorldDraw, SingleBackgroundIsTheFirstCopy) {
    // Expects exactly one draw, at the same x as copy 0 of the full background, so both functions
    // must use the same parallax and the same truncation.
    draw_background_single(world_assets(), GetParam().scroll_x);
    EXPECT_EQ(recorded("DrawImageAt"),
              (std::vector<std::vector<double>>{
                  {double(GetParam().background_x[0]), 0.0, double(kBackground)}}));
}

TEST_P(WorldDraw, GoalFlagPoleOnWorldX12480) {
    draw_goal_flag(world_assets(), GetParam().scroll_x);
    EXPECT_EQ(recorded("DrawImagePivot"),
              (std::vector<std::vector<double>>{pivot(GetParam().goal_x, 0, 8, 0, kGoal)}));
}

TEST_P(WorldDraw, BlocksRowByRowWithGroundPictures) {
    // A block is placed by its middle: x = column * 32 + 16 - scroll and y = row * 32 + 16. The
    // cell (11, 4) gives (144, 368) at scroll 0 and x = -12016 at scroll 12160. Blocks far outside
    // the screen are expected in the list too, as nothing is culled.
    draw_blocks(world_assets(), test_map(), GetParam().scroll_x);
    EXPECT_EQ(recorded("DrawImagePivot"), GetParam().blocks);
    // Counts calls of every name, so a draw made through some other function fails here although
    // the list above would not contain it.
    EXPECT_EQ(fake_platform::calls().size(), GetParam().blocks.size()) << "nothing else drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Scrolls, WorldDraw,
    testing::Values(
        ScrollCase{"Start",
                   0.0,
                   {0, 1280, 2560, 3840, 5120, 6400, 7680, 8960, 10240, 11520},
                   12480,
                   {pivot(16, 16, 16, 16, kBlock), pivot(48, 16, 16, 16, kBlock),
                    pivot(12784, 16, 16, 16, kBlock), pivot(144, 368, 16, 16, kBlock),
                    pivot(144, 400, 16, 16, kGround), pivot(144, 432, 16, 16, kGroundDeep),
                    pivot(144, 464, 16, 16, kGroundDeep)}},
        // p = 9728: copy 7 starts at -768 and copy 8 at 512.
        ScrollCase{"End",
                   12160.0,
                   {-9728, -8448, -7168, -5888, -4608, -3328, -2048, -768, 512, 1792},
                   320,
                   {pivot(-12144, 16, 16, 16, kBlock), pivot(-12112, 16, 16, 16, kBlock),
                    pivot(624, 16, 16, 16, kBlock), pivot(-12016, 368, 16, 16, kBlock),
                    pivot(-12016, 400, 16, 16, kGround), pivot(-12016, 432, 16, 16, kGroundDeep),
                    pivot(-12016, 464, 16, 16, kGroundDeep)}},
        // p = 16.4; -4.5 truncates to -4 and 27.5 to 27, toward zero on both sides.
        ScrollCase{"Fraction",
                   20.5,
                   {-16, 1263, 2543, 3823, 5103, 6383, 7663, 8943, 10223, 11503},
                   12459,
                   {pivot(-4, 16, 16, 16, kBlock), pivot(27, 16, 16, 16, kBlock),
                    pivot(12763, 16, 16, 16, kBlock), pivot(123, 368, 16, 16, kBlock),
                    pivot(123, 400, 16, 16, kGround), pivot(123, 432, 16, 16, kGroundDeep),
                    pivot(123, 464, 16, 16, kGroundDeep)}}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

}  // namespace
