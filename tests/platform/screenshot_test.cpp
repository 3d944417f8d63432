// The screenshot file: a standard 8-bit RGB, non-interlaced PNG of what the back buffer
// holds at the moment of the call, replacing any earlier file.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"
#include "png_reader.h"

namespace platform_test {
namespace {

// Saves the back buffer, or a part of it, as a PNG and reads the file back to compare pixels. The
// fixture loads a red and a green square after the headless platform has started, and the tests
// draw them at known places. Expected bytes come either from a fresh copy of the back buffer or
// from the squares' colours at computed offsets.
class ScreenshotTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        write_solid_png(folder + "/red.png", 16, 16, Rgb{220, 10, 10}, 255);
        write_solid_png(folder + "/green.png", 16, 16, Rgb{10, 220, 10}, 255);
        red = LoadImageFile((folder + "/red.png").c_str());
        green = LoadImageFile((folder + "/green.png").c_str());
        ASSERT_GE(red, 0);
        ASSERT_GE(green, 0);
    }
    // Stays -1 until the load succeeds; SetUp asserts a handle of 0 or more before a test body
    // runs.
    int red = -1;
    int green = -1;
};

TEST_F(ScreenshotTest, FullScreenIs640x480RgbEightBitNotInterlacedAndHoldsTheBackBuffer) {
    DrawImageAt(600, 440, red);
    PrintText(5, 5, MakeColor(255, 255, 255), "shot %d", 1);
    const std::string path = folder + "/screenshot.png";
    SaveScreenPng(0, 0, 640, 480, path.c_str());
    PngFile file;
    std::string error;
    ASSERT_TRUE(read_png(path, file, error)) << error;
    EXPECT_EQ(file.width, 640);
    EXPECT_EQ(file.height, 480);
    EXPECT_EQ(file.bit_depth, 8);
    EXPECT_EQ(file.color_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(file.interlace, PNG_INTERLACE_NONE);
    // Compares every byte, so a shifted row, swapped channels or a pixel changed by the saving
    // would all show.
    EXPECT_EQ(file.rgb, back_buffer());
}

TEST_F(ScreenshotTest, TheLastOfSeveralHeldFramesWins) {
    const std::string path = folder + "/screenshot.png";
    // Both rounds save to the same path, red first and green second, so a file still holding the
    // first shot can be told by its colour.
    for (int handle : {red, green}) {
        ClearTarget();
        DrawImageAt(100, 100, handle);
        SaveScreenPng(0, 0, 640, 480, path.c_str());
        PresentFrame();
    }
    PngFile file;
    std::string error;
    ASSERT_TRUE(read_png(path, file, error)) << error;
    ASSERT_EQ(file.rgb.size(), 640u * 480u * 3u);
    // Pixel (105, 105) lies inside the 16 x 16 square drawn at (100, 100). Red would give 220 and
    // 10 here, green gives 10 and 220.
    const size_t at = (105u * 640u + 105u) * 3u;
    EXPECT_EQ(file.rgb[at], 10);
    EXPECT_EQ(file.rgb[at + 1], 220);
}

TEST_F(ScreenshotTest, ARectangleSavesOnlyItsPixels) {
    DrawImageAt(20, 30, red);  // covers x 20..35, y 30..45
    const std::string path = folder + "/part.png";
    // The right and bottom edges are exclusive: 50 - 30 gives 20 columns and 45 - 40 gives 5 rows.
    SaveScreenPng(30, 40, 50, 45, path.c_str());
    PngFile file;
    std::string error;
    ASSERT_TRUE(read_png(path, file, error)) << error;
    ASSERT_EQ(file.width, 20);
    ASSERT_EQ(file.height, 5);
    // Columns 30..35 are red, 36..49 black, in every row.
    EXPECT_EQ(file.rgb[5 * 3], 220);
    EXPECT_EQ(file.rgb[6 * 3], 0);
    // Row 4, column 5 is screen pixel (35, 44), the last red column in the last saved row. A wrong
    // row length in the file would move it.
    EXPECT_EQ(file.rgb[(4 * 20 + 5) * 3], 220);
}

TEST_F(ScreenshotTest, AnUnwritablePathIsIgnored) {
    // The parent folders do not exist, so the file cannot be opened; the call must simply return.
    SaveScreenPng(0, 0, 640, 480, (folder + "/no/such/folder/shot.png").c_str());
    PngFile file;
    std::string error;
    EXPECT_FALSE(read_png(folder + "/no/such/folder/shot.png", file, error));
}

// Started with its standard input closed, the game opens its screenshot as descriptor 0,
// which is a file like any other.
TEST_F(ScreenshotTest, AShotIsSavedThroughDescriptorZero) {
    DrawImageAt(0, 0, green);
    const std::string path = folder + "/zero.png";
    // Keeps a second descriptor for the standard input, so that it can be put back for the rest of
    // the test program.
    const int kept_input = ::dup(0);
    ASSERT_GE(kept_input, 0);
    ::close(0);
    // An open takes the lowest free descriptor, which is now 0. A check that treats 0 as a failed
    // open would lose the shot.
    SaveScreenPng(0, 0, 640, 480, path.c_str());
    ::dup2(kept_input, 0);
    ::close(kept_input);
    PngFile file;
    std::string error;
    ASSERT_TRUE(read_png(path, file, error)) << error;
    EXPECT_EQ(file.rgb, back_buffer());
}

}  // namespace
}  // namespace platform_test
