// One frame of a body against the blocks: every worked example, plus the mirrored corner
// cases, as rows of one table.
#include "world/collision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Blocks in one row from column first to column last.
struct BlockRun {
    int row;
    int first;
    int last;
};

struct Body {
    double x;
    double y;
    double vy;
    int grounded;
};

struct CollisionCase {
    const char* name;
    std::vector<BlockRun> blocks;
    double x, y, vx, vy;
    int grounded;
    Body expected;
};

void PrintTo(const CollisionCase& c, std::ostream* out) {
    *out << c.name;
}

class Collision : public testing::TestWithParam<CollisionCase> {};

TEST_P(Collision, SettlesTheBodyAsTheStepsSay) {
    const CollisionCase& c = GetParam();
    TileMap tile_map;
    for (const BlockRun& run : c.blocks) {
        for (int column = run.first; column <= run.last; ++column) {
            tile_map.cells[run.row][column] = TileCode::Block;
        }
    }
    double x = c.x;
    double y = c.y;
    double vy = c.vy;
    int grounded = c.grounded;
    resolve_tile_collision(tile_map, x, c.vx, y, vy, grounded);
    EXPECT_DOUBLE_EQ(x, c.expected.x);
    EXPECT_DOUBLE_EQ(y, c.expected.y);
    EXPECT_DOUBLE_EQ(vy, c.expected.vy);
    EXPECT_EQ(grounded, c.expected.grounded);
}

// Row 12 from column 0 to 19: the floor most examples stand on.
const BlockRun kFloor{12, 0, 19};

INSTANTIATE_TEST_SUITE_P(
    Examples, Collision,
    testing::Values(
        CollisionCase{"LandingOnAFloor", {kFloor}, 300, 360, 4, 9, 0, {304, 368, 0, 1}},
        // The right edge ends on pixel 319; the wall begins at 320.
        CollisionCase{
            "WalkingIntoAWall", {kFloor, {11, 10, 10}}, 310, 368, 4, 0, 1, {304, 368, 0, 1}},
        CollisionCase{"WalkingOffALedge", {{12, 0, 8}}, 300, 368, 4, 0, 1, {304, 368, 0, 0}},
        // Case A pushes to 112, then the bottom-left corner test undoes it and lands.
        CollisionCase{
            "LandingOnALedgeCornerMovingLeft", {{12, 2, 2}}, 100, 360, -2, 9, 0, {98, 368, 0, 1}},
        CollisionCase{
            "LandingOnALedgeCornerMovingRight", {{12, 9, 9}}, 284, 360, 2, 9, 0, {286, 368, 0, 1}},
        CollisionCase{
            "BumpingAHeadOnACornerMovingLeft", {{9, 2, 2}}, 100, 340, -2, -15, 0, {98, 336, 0, 0}},
        CollisionCase{
            "SlidingDownAWall", {{10, 1, 1}, {11, 1, 1}}, 82, 340, -4, 3, 1, {80, 343, 3, 1}},
        CollisionCase{
            "HittingACeilingMovingRight", {{9, 0, 19}}, 300, 340, 4, -15, 0, {304, 336, 0, 0}},
        // Not rising, so the block met at head height is a wall, never a ceiling to be put
        // under.
        CollisionCase{"WalkingIntoABlockAtHeadHeight", {{10, 10, 10}}, 302, 340, 4, 0, 0,
                      {304, 340, 0, 0}},
        CollisionCase{
            "HittingACeilingStraightUp", {{9, 0, 19}}, 300, 340, 0, -15, 0, {300, 336, 0, 0}},
        // Lands at (306, 368) in case D, but that box overlaps (11, 10): only vy and
        // grounded change.
        CollisionCase{"RejectedMoveKeepsVelocityChanges",
                      {{11, 10, 10}, {12, 9, 9}},
                      300,
                      364,
                      6,
                      6,
                      0,
                      {300, 364, 0, 1}},
        // A body that is not falling leaves the ground as soon as a pixel of air is under
        // it: only the row right under its bottom edge holds it up.
        CollisionCase{"HoveringOnePixelAboveAFloorIsNotGrounded",
                      {kFloor}, 300, 367, 0, 0, 1, {300, 367, 0, 0}},
        CollisionCase{"HoveringTwoPixelsAboveAFloorIsNotGrounded",
                      {kFloor}, 300, 366, 0, 0, 1, {300, 366, 0, 0}},
        CollisionCase{"RestingFlushOnAFloorStaysGrounded",
                      {kFloor}, 300, 368, 0, 0, 1, {300, 368, 0, 1}},
        CollisionCase{"StandingOnTheBottomRowOverAPit", {}, 300, 464, 0, 0, 1, {300, 464, 0, 0}},
        CollisionCase{"FallingBelowTheGrid", {{14, 0, 19}}, 300, 500, 0, 15, 0, {300, 515, 15, 0}},
        // Top edge at -6 tests row 0, so the block there is a ceiling.
        CollisionCase{"TopEdgeJustAboveTheScreenTestsRowZero",
                      {{0, 5, 5}},
                      176,
                      20,
                      0,
                      -10,
                      0,
                      {176, 48, 0, 0}},
        // Top edge at -40 tests row -1, which is open; the bottom corners in row 0 overlap
        // the block, so the move is dropped with vy untouched.
        CollisionCase{"TopEdgeFarAboveTheScreenTestsOpenRow",
                      {{0, 5, 5}},
                      176,
                      -14,
                      0,
                      -10,
                      0,
                      {176, -14, -10, 0}},
        CollisionCase{"StandingStillBesideAWall",
                      {kFloor, {11, 10, 10}},
                      304,
                      368,
                      0,
                      0,
                      1,
                      {304, 368, 0, 1}},
        // Already overlapping a wall with vx 0: no sideways snap, and the move is dropped.
        CollisionCase{
            "NoSidewaysSnapWithoutVx", {kFloor, {11, 10, 10}}, 310, 368, 0, 0, 1, {310, 368, 0, 1}},
        // The left edge -31.5 truncates to pixel -31, which is in column 0 (a floor would
        // give -32, column -1, and miss the block).
        CollisionCase{"EdgesTruncateTowardZeroLeftOfTheMap",
                      {{11, 0, 0}},
                      -13.5,
                      368,
                      -2,
                      0,
                      0,
                      {48, 368, 0, 0}},
        CollisionCase{"NothingAround", {}, 300.5, 200.25, -3.5, 2.5, 0, {297, 202.75, 2.5, 0}}),
    [](const testing::TestParamInfo<CollisionCase>& info) { return info.param.name; });

}  // namespace
