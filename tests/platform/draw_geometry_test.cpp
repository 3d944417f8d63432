// Where DrawImageAt, DrawImagePivot and DrawImagePivotXY put each pixel of a picture, read
// back from the software renderer. The picture is 4 x 2 with a different colour in every
// pixel, so a wrong pivot, scale, turn direction or mirror shows as a wrong colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 2;

Rgb colour_of_pixel(int i, int j) {
    return Rgb{50 * (i + 1), 100 * (j + 1), 30};
}

class DrawGeometryTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::vector<std::uint8_t> rgba;
        for (int j = 0; j < kHeight; ++j) {
            for (int i = 0; i < kWidth; ++i) {
                const Rgb c = colour_of_pixel(i, j);
                rgba.insert(rgba.end(),
                            {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                             static_cast<std::uint8_t>(c.b), 255});
            }
        }
        const std::string path = folder + "/grid.png";
        write_png_rgba(path, kWidth, kHeight, rgba);
        image = LoadImageFile(path.c_str());
        ASSERT_GE(image, 0);
    }
    int image = -1;
};

// Screen block that image pixel (i, j) must cover: top-left (x, y), size w x h.
struct Block {
    int i, j;
    int x, y, w, h;
};

struct PlacementCase {
    const char* name;
    int x, y, px, py;
    double scale_x, scale_y, angle;
    std::vector<Block> blocks;  // every image pixel listed; nothing else may be lit
};

// Pixel (i, j) of the picture at (x0 + i * w, y0 + j * h) in blocks of w x h.
std::vector<Block> upright(int x0, int y0, int w, int h) {
    std::vector<Block> blocks;
    for (int j = 0; j < kHeight; ++j) {
        for (int i = 0; i < kWidth; ++i) {
            blocks.push_back({i, j, x0 + i * w, y0 + j * h, w, h});
        }
    }
    return blocks;
}

// Pixel (i, j) at the block given by a function of (i, j).
template <typename Place>
std::vector<Block> each_pixel(Place place) {
    std::vector<Block> blocks;
    for (int j = 0; j < kHeight; ++j) {
        for (int i = 0; i < kWidth; ++i) {
            blocks.push_back(place(i, j));
        }
    }
    return blocks;
}

TEST_F(DrawGeometryTest, EveryPixelLandsWherePivotScaleAndClockwiseAngleSendIt) {
    const double quarter = M_PI / 2;
    const std::vector<PlacementCase> cases = {
        {"identity at the pivot (0,0)", 100, 50, 0, 0, 1, 1, 0, upright(100, 50, 1, 1)},
        {"pivot pixel (2,1) lands on (x,y)", 100, 50, 2, 1, 1, 1, 0, upright(98, 49, 1, 1)},
        {"scale 2 about pivot (1,1)", 100, 50, 1, 1, 2, 2, 0, upright(98, 48, 2, 2)},
        // A quarter turn clockwise: right in the picture becomes down on the screen.
        {"quarter turn clockwise about (0,0)", 100, 50, 0, 0, 1, 1, quarter,
         each_pixel([](int i, int j) { return Block{i, j, 99 - j, 50 + i, 1, 1}; })},
        {"quarter turn counter-clockwise about (0,0)", 100, 50, 0, 0, 1, 1, -quarter,
         each_pixel([](int i, int j) { return Block{i, j, 100 + j, 49 - i, 1, 1}; })},
        {"half turn about (2,1)", 100, 50, 2, 1, 1, 1, M_PI,
         each_pixel([](int i, int j) { return Block{i, j, 101 - i, 50 - j, 1, 1}; })},
        {"separate scales 2 x 3 about (1,0)", 100, 50, 1, 0, 2, 3, 0, upright(98, 50, 2, 3)},
        // The scales apply in the picture's own axes, before the turn: the picture's width
        // (scaled by 2) ends up vertical.
        {"scale x 2 then a quarter turn", 100, 50, 0, 0, 2, 1, quarter,
         each_pixel([](int i, int j) { return Block{i, j, 99 - j, 50 + 2 * i, 1, 2}; })},
        // A negative scale mirrors the picture about its pivot: each pixel lands where the
        // upright picture's would, reflected through the pivot's line.
        {"mirrored across about (1,0)", 100, 50, 1, 0, -1, 1, 0,
         each_pixel([](int i, int j) { return Block{i, j, 100 - i, 50 + j, 1, 1}; })},
        {"mirrored down about (0,1)", 100, 50, 0, 1, 1, -1, 0,
         each_pixel([](int i, int j) { return Block{i, j, 100 + i, 50 - j, 1, 1}; })},
        {"mirrored across at scale 2 about (1,0)", 100, 50, 1, 0, -2, 2, 0,
         each_pixel([](int i, int j) { return Block{i, j, 100 - 2 * i, 50 + 2 * j, 2, 2}; })},
        // Mirrored first, then turned: the quarter turn's picture mirrored along its own
        // (now vertical) width.
        {"mirrored across then a quarter turn about (1,0)", 100, 50, 1, 0, -1, 1, quarter,
         each_pixel([](int i, int j) { return Block{i, j, 99 - j, 50 - i, 1, 1}; })},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTarget();
        DrawImagePivotXY(c.x, c.y, c.px, c.py, c.scale_x, c.scale_y, c.angle, image);
        const std::vector<std::uint8_t> rgb = back_buffer();
        int covered = 0;
        for (const Block& block : c.blocks) {
            for (int dy = 0; dy < block.h; ++dy) {
                for (int dx = 0; dx < block.w; ++dx) {
                    EXPECT_EQ(pixel_at(rgb, block.x + dx, block.y + dy),
                              colour_of_pixel(block.i, block.j))
                        << "image pixel (" << block.i << ", " << block.j << ") at screen ("
                        << block.x + dx << ", " << block.y + dy << ")";
                    ++covered;
                }
            }
        }
        EXPECT_EQ(count_lit(rgb), covered) << "pixels drawn outside the expected places";
    }
}

TEST_F(DrawGeometryTest, AnyAngleTurnsThePictureAboutItsPivot) {
    // At angles between the quarter turns the pixels are resampled, so the check is on the
    // centre of what is drawn: the picture's centre (2, 1) must land at
    // (x, y) + R(angle) * scale * ((2, 1) - pivot), and the area must stay scale^2 * 8.
    const double scale = 4.0;
    const int px = 0;
    const int py = 2;
    for (double angle : {0.3, 1.0, 2.5, -0.8, 4.0}) {
        SCOPED_TRACE(angle);
        ClearTarget();
        DrawImagePivot(300, 200, px, py, scale, angle, image);
        const std::vector<std::uint8_t> rgb = back_buffer();
        double sum_x = 0;
        double sum_y = 0;
        int lit = 0;
        for (int y = 150; y < 250; ++y) {
            for (int x = 250; x < 350; ++x) {
                if (!(pixel_at(rgb, x, y) == Rgb{0, 0, 0})) {
                    sum_x += x + 0.5;
                    sum_y += y + 0.5;
                    ++lit;
                }
            }
        }
        ASSERT_GT(lit, 0);
        EXPECT_EQ(count_lit(rgb), lit);
        const double u = scale * (2 - px);
        const double v = scale * (1 - py);
        EXPECT_NEAR(sum_x / lit, 300 + u * std::cos(angle) - v * std::sin(angle), 1.0);
        EXPECT_NEAR(sum_y / lit, 200 + u * std::sin(angle) + v * std::cos(angle), 1.0);
        EXPECT_NEAR(lit, scale * scale * 8, scale * scale * 8 * 0.15);
    }
}

TEST_F(DrawGeometryTest, PivotWithUniformScaleMatchesTheSeparateScalesCall) {
    ClearTarget();
    DrawImagePivot(200, 100, 3, 1, 3.0, 0.7, image);
    const std::vector<std::uint8_t> uniform = back_buffer();
    ClearTarget();
    DrawImagePivotXY(200, 100, 3, 1, 3.0, 3.0, 0.7, image);
    EXPECT_EQ(back_buffer(), uniform);
    EXPECT_GT(count_lit(uniform), 60);
}

TEST_F(DrawGeometryTest, DrawImageAtPutsTheTopLeftCornerAtThePoint) {
    DrawImageAt(-1, 478, image);  // partly off the screen at the left and the bottom
    const std::vector<std::uint8_t> rgb = back_buffer();
    EXPECT_EQ(pixel_at(rgb, 0, 478), colour_of_pixel(1, 0));
    EXPECT_EQ(pixel_at(rgb, 2, 479), colour_of_pixel(3, 1));
    EXPECT_EQ(count_lit(rgb), 6);
}

TEST_F(DrawGeometryTest, TransparentPixelsOfThePictureLeaveTheScreenAsItWas) {
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 0};  // red, clear green
    const std::string path = folder + "/half.png";
    write_png_rgba(path, 2, 1, rgba);
    const int half = LoadImageFile(path.c_str());
    ASSERT_GE(half, 0);
    DrawImageAt(10, 10, half);
    const std::vector<std::uint8_t> rgb = back_buffer();
    EXPECT_EQ(pixel_at(rgb, 10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel_at(rgb, 11, 10), (Rgb{0, 0, 0}));
}

TEST_F(DrawGeometryTest, MissingBrokenOrUnknownPicturesDrawNothing) {
    write_text_file(folder + "/not_a_picture.png", "plain text, not a PNG");
    EXPECT_EQ(LoadImageFile((folder + "/missing.png").c_str()), -1);
    EXPECT_EQ(LoadImageFile((folder + "/not_a_picture.png").c_str()), -1);
    for (int handle : {-1, image + 1, 1000}) {
        DrawImageAt(5, 5, handle);
        DrawImagePivot(50, 50, 0, 0, 2.0, 0.5, handle);
        DrawImagePivotXY(50, 50, 0, 0, 2.0, 1.0, 0.5, handle);
    }
    EXPECT_EQ(count_lit(back_buffer()), 0);
}

}  // namespace
}  // namespace platform_test
