// Where the 640 x 480 picture lands on screens and windows of every common size, and how
// big the window opens the first time.
#include "platform/common/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using picture_fit::first_window_scale;
using picture_fit::Frame;
using picture_fit::place_picture;
using picture_fit::window_length_for_scale;

TEST(PictureFit, WholeNumberScaleCentredWithBars) {
    struct Case {
        int output_width, output_height;
        int x, y, width, height, scale;
    };
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480, 1},          // exactly the picture: no bars
        {1280, 960, 0, 0, 1280, 960, 2},        // exactly twice
        {1366, 768, 363, 144, 640, 480, 1},     // 768 rows leave no room for 2x
        {1920, 1080, 320, 60, 1280, 960, 2},    // bars on all four sides
        {2560, 1440, 320, 0, 1920, 1440, 3},    // height exactly 3x: side bars only
        {3840, 2160, 640, 120, 2560, 1920, 4},  // 4K: 4x, not 4.5x
        {800, 600, 80, 60, 640, 480, 1},        // 4:3 but not a whole multiple
        {1920, 1200, 320, 120, 1280, 960, 2},   // 16:10
        {1281, 961, 0, 0, 1280, 960, 2},        // odd remainder: right and bottom bar get it
        {1283, 963, 1, 1, 1280, 960, 2},        // left bar is the smaller half
        {480, 1280, 0, 460, 480, 360, 0},       // narrower than the picture: shrinks, 4:3
        {639, 480, 0, 0, 639, 479, 0},          // one pixel short shrinks, rounding down
        {640, 479, 1, 0, 638, 479, 0},          // one row short: the height decides
        {400, 300, 0, 0, 400, 300, 0},          // small window, exactly 4:3
        {500, 200, 117, 0, 266, 200, 0},        // small and wide: side bars
        {0, 0, 0, 0, 0, 0, 0},                  // minimised: nothing to draw into
        {-4, 300, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output_width << " x " << c.output_height);
        const picture_fit::Placement placed = place_picture(c.output_width, c.output_height);
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.width, c.width);
        EXPECT_EQ(placed.height, c.height);
        EXPECT_EQ(placed.scale, c.scale);
        if (c.width > 0) {
            // Bars on opposite sides differ by at most one pixel, and none is negative.
            const int right = c.output_width - placed.x - placed.width;
            const int bottom = c.output_height - placed.y - placed.height;
            EXPECT_GE(right, placed.x);
            EXPECT_LE(right - placed.x, 1);
            EXPECT_GE(bottom, placed.y);
            EXPECT_LE(bottom - placed.y, 1);
        }
    }
}

TEST(PictureFit, FirstWindowIsTheLargestWholeScaleThatFitsFrameIncluded) {
    struct Case {
        const char* desktop;
        int usable_width, usable_height;
        Frame frame;
        double pixels_per_point;
        int scale;
    };
    const Case cases[] = {
        {"1920x1080, no window manager", 1920, 1080, {}, 1.0, 2},
        {"1920x1080 with a panel and a title bar", 1920, 1040, {30, 1, 1, 1}, 1.0, 2},
        {"1280x960 exactly, no frame", 1280, 960, {}, 1.0, 2},
        {"1280x960 with a one-pixel side frame", 1280, 960, {0, 1, 0, 1}, 1.0, 1},
        {"1366x768 laptop", 1366, 728, {28, 0, 0, 0}, 1.0, 1},
        {"2560x1440 with a title bar", 2560, 1400, {30, 0, 0, 0}, 1.0, 2},
        {"2560x1440 bare", 2560, 1440, {}, 1.0, 3},
        {"3840x2160 with a title bar", 3840, 2110, {30, 0, 0, 0}, 1.0, 4},
        {"800x600", 800, 600, {}, 1.0, 1},
        {"smaller than the picture", 600, 400, {}, 1.0, 1},
        {"nothing usable reported", 0, 0, {}, 1.0, 1},
        // A doubled display counts 1440x900 points; 3x is 960x720 points.
        {"high-DPI, 2 pixels per point", 1440, 875, {28, 0, 0, 0}, 2.0, 3},
        {"high-DPI, 1.5 pixels per point", 2560, 1400, {}, 1.5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        EXPECT_EQ(first_window_scale(c.usable_width, c.usable_height, c.frame, c.pixels_per_point),
                  c.scale);
    }
}

TEST(PictureFit, WindowLengthRoundsUpSoTheScaleIsNeverAPixelShort) {
    EXPECT_EQ(window_length_for_scale(640, 2, 1.0), 1280);
    EXPECT_EQ(window_length_for_scale(480, 3, 2.0), 720);
    EXPECT_EQ(window_length_for_scale(640, 4, 1.5), 1707);  // 1706.67 points
    EXPECT_EQ(place_picture(static_cast<int>(1707 * 1.5), 1280 * 3 / 2).scale, 4);
    EXPECT_EQ(window_length_for_scale(640, 1, 0.0), 640);  // no ratio known: one to one
}

}  // namespace
