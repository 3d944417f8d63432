// The screenshot file: a standard 8-bit RGB, non-interlaced PNG of what the back buffer
// holds at the moment of the call, replacing any earlier file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

struct PngFile {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    int interlace = 0;
    std::vector<std::uint8_t> rows;  // as stored, 3 bytes per pixel for RGB
};

// Reads the header and the rows with libpng's low-level interface, without conversions.
bool read_png_file(const std::string& path, PngFile& file) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(in);
        return false;
    }
    png_init_io(png, in);
    png_read_info(png, info);
    png_get_IHDR(png, info, &file.width, &file.height, &file.bit_depth, &file.colour_type,
                 &file.interlace, nullptr, nullptr);
    const size_t row_bytes = png_get_rowbytes(png, info);
    file.rows.assign(row_bytes * file.height, 0);
    for (png_uint_32 y = 0; y < file.height; ++y) {
        png_read_row(png, file.rows.data() + row_bytes * y, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return true;
}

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
    int red = -1;
    int green = -1;
};

TEST_F(ScreenshotTest, FullScreenIs640x480RgbEightBitNotInterlacedAndHoldsTheBackBuffer) {
    DrawImageAt(600, 440, red);
    PrintText(5, 5, MakeColor(255, 255, 255), "shot %d", 1);
    const std::string path = folder + "/screenshot.png";
    SaveScreenPng(0, 0, 640, 480, path.c_str());
    PngFile file;
    ASSERT_TRUE(read_png_file(path, file));
    EXPECT_EQ(file.width, 640u);
    EXPECT_EQ(file.height, 480u);
    EXPECT_EQ(file.bit_depth, 8);
    EXPECT_EQ(file.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(file.interlace, PNG_INTERLACE_NONE);
    EXPECT_EQ(file.rows, back_buffer());
}

TEST_F(ScreenshotTest, TheLastOfSeveralHeldFramesWins) {
    const std::string path = folder + "/screenshot.png";
    for (int handle : {red, green}) {
        ClearTarget();
        DrawImageAt(100, 100, handle);
        SaveScreenPng(0, 0, 640, 480, path.c_str());
        PresentFrame();
    }
    PngFile file;
    ASSERT_TRUE(read_png_file(path, file));
    ASSERT_EQ(file.rows.size(), 640u * 480u * 3u);
    const size_t at = (105u * 640u + 105u) * 3u;
    EXPECT_EQ(file.rows[at], 10);
    EXPECT_EQ(file.rows[at + 1], 220);
}

TEST_F(ScreenshotTest, ARectangleSavesOnlyItsPixels) {
    DrawImageAt(20, 30, red);  // covers x 20..35, y 30..45
    const std::string path = folder + "/part.png";
    SaveScreenPng(30, 40, 50, 45, path.c_str());
    PngFile file;
    ASSERT_TRUE(read_png_file(path, file));
    ASSERT_EQ(file.width, 20u);
    ASSERT_EQ(file.height, 5u);
    // Columns 30..35 are red, 36..49 black, in every row.
    EXPECT_EQ(file.rows[5 * 3], 220);
    EXPECT_EQ(file.rows[6 * 3], 0);
    EXPECT_EQ(file.rows[(4 * 20 + 5) * 3], 220);
}

TEST_F(ScreenshotTest, AnUnwritablePathIsIgnored) {
    SaveScreenPng(0, 0, 640, 480, (folder + "/no/such/folder/shot.png").c_str());
    PngFile file;
    EXPECT_FALSE(read_png_file(folder + "/no/such/folder/shot.png", file));
}

}  // namespace
}  // namespace platform_test
