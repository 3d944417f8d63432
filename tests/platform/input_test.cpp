// The keyboard table, the stick dead zone and the scripted input of headless runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/common/input_map.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

// Extended keys carry 0x80 on top of their base code, so a lookup that dropped that bit would
// confuse pairs: 0x4B is keypad 4 and 203 (0x4B + 0x80) is the left arrow, 28 is Return and 0x9C
// is keypad Enter.
TEST(ScanCodeTable, TheGamesKeysMapToTheirSdlScancodes) {
    const struct {
        int direct_input;
        SDL_Scancode sdl;
    } cases[] = {
        {1, SDL_SCANCODE_ESCAPE},  {2, SDL_SCANCODE_1},           {31, SDL_SCANCODE_S},
        {32, SDL_SCANCODE_D},      {44, SDL_SCANCODE_Z},          {45, SDL_SCANCODE_X},
        {57, SDL_SCANCODE_SPACE},  {200, SDL_SCANCODE_UP},        {203, SDL_SCANCODE_LEFT},
        {205, SDL_SCANCODE_RIGHT}, {208, SDL_SCANCODE_DOWN},      {11, SDL_SCANCODE_0},
        {28, SDL_SCANCODE_RETURN}, {0x9C, SDL_SCANCODE_KP_ENTER}, {0x4B, SDL_SCANCODE_KP_4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input_map::sdl_scancode_of(c.direct_input), static_cast<int>(c.sdl))
            << "scan code " << c.direct_input;
    }
}

TEST(ScanCodeTable, CodesWithoutAKeyGiveZeroAndNoTwoCodesShareAKey) {
    // 0 doubles as SDL_SCANCODE_UNKNOWN, the answer for no key; -1 and 256 sit just outside the 0
    // to 255 range and must give it too.
    for (int code : {0, 0x54, 0xFF, -1, 256}) {
        EXPECT_EQ(input_map::sdl_scancode_of(code), 0) << code;
    }
    // insert reports false for a value already in the set, which exposes two codes sharing a key.
    // Zeros are skipped because many codes may have no key.
    std::set<int> seen;
    for (int code = 0; code < 256; ++code) {
        const int sdl = input_map::sdl_scancode_of(code);
        if (sdl != 0) {
            EXPECT_TRUE(seen.insert(sdl).second) << "scan code " << code << " repeats " << sdl;
        }
    }
    // Without this floor a nearly empty table would pass the loop above.
    EXPECT_GE(seen.size(), 100u);
}

// Raw axes are scaled to thousandths first, then compared: 11469 * 1000 / 32767 gives 350 and sets
// no bit, 11600 gives 354 and does. Diagonals combine one bit per axis.
TEST(StickDeadZone, DirectionBitsOnlyOutside35PercentOnTheirSide) {
    const struct {
        int raw_x, raw_y;
        int bits;
    } cases[] = {
        {0, 0, 0},
        {32767 / 3, 0, 0},       // a third of the way right
        {-32768 / 3, 0, 0},      // a third of the way left
        {0, 32767 / 3, 0},       //
        {11469, 0, 0},           // 350 after scaling: still inside
        {11600, 0, 4},           // 354: past 35 %
        {13107, 0, 4},           // 40 % right
        {-13107, 0, 2},          // 40 % left
        {0, -13107, 8},          // up is negative y
        {0, 13107, 1},           // down is positive y
        {32767, -32768, 4 | 8},  // full right and up
        {-32768, 32767, 2 | 1},  // full left and down
    };
    for (const auto& c : cases) {
        const int x = input_map::scale_axis(c.raw_x);
        const int y = input_map::scale_axis(c.raw_y);
        EXPECT_EQ(input_map::stick_bits(x, y), c.bits) << c.raw_x << ", " << c.raw_y;
    }
    // The raw range reaches one step further on the negative side, yet both ends must land on the
    // same magnitude.
    EXPECT_EQ(input_map::scale_axis(32767), 1000);
    EXPECT_EQ(input_map::scale_axis(-32768), -1000);
}

// Feeds scaled values straight to stick_bits, so rounding in scale_axis cannot hide an edge that
// is off by one: 350 gives nothing, 351 gives the bit.
TEST(StickDeadZone, TheEdgeIsTheSameDistanceInAllFourDirections) {
    // 35 % of the scaled axis.
    constexpr int kEdge = 350;
    const struct {
        const char* direction;
        int x, y;  // one step along the direction, on the scaled axes
        int bit;
    } directions[] = {
        {"down", 0, 1, 1},
        {"left", -1, 0, 2},
        {"right", 1, 0, 4},
        {"up", 0, -1, 8},
    };
    for (const auto& d : directions) {
        SCOPED_TRACE(d.direction);
        EXPECT_EQ(input_map::stick_bits(d.x * kEdge, d.y * kEdge), 0) << "on the edge";
        EXPECT_EQ(input_map::stick_bits(d.x * (kEdge + 1), d.y * (kEdge + 1)), d.bit)
            << "one step past it";
        EXPECT_EQ(input_map::stick_bits(d.x * 1000, d.y * 1000), d.bit) << "fully over";
    }
}

// Adds nothing to HeadlessTest but a suite name.
class ScriptedInputTest : public HeadlessTest {};

TEST_F(ScriptedInputTest, KeysAndPadBitsAreExactlyWhatTheScriptHolds) {
    bool keys[256] = {};
    keys[44] = true;
    keys[200] = true;
    SetScriptedInput(keys, 0x2010);
    EXPECT_EQ(IsKeyDown(44), 1);
    EXPECT_EQ(IsKeyDown(200), 1);
    EXPECT_EQ(IsKeyDown(45), 0);
    // Codes just outside the 256 entries must read as up.
    EXPECT_EQ(IsKeyDown(-1), 0);
    EXPECT_EQ(IsKeyDown(256), 0);
    EXPECT_EQ(ReadPadBits(1), 0x2010);
    // The scripted bits belong to pad 1 alone.
    EXPECT_EQ(ReadPadBits(2), 0);
    keys[44] = false;  // the backend keeps its own copy
    EXPECT_EQ(IsKeyDown(44), 1);

    // A null key array releases every key, so nothing from the earlier script stays held.
    SetScriptedInput(nullptr, 0);
    EXPECT_EQ(IsKeyDown(44), 0);
    EXPECT_EQ(IsKeyDown(200), 0);
    EXPECT_EQ(ReadPadBits(1), 0);
}

}  // namespace
}  // namespace platform_test
