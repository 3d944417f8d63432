// The test picture and the scaled-picture check.
#include "scaled_picture.h"

#include <sstream>
#include <vector>

#include "platform/platform_headless.h"

namespace platform_test {

// Makes a picture whose colours encode their own coordinates, and checks an output against it. The
// writer and the check both take their colours from the same function, so the expected pixels need
// no stored image. The check walks the whole output, maps each position back to a picture pixel,
// and expects black outside the scaled area.
Rgb test_picture_colour(int x, int y) {
    // Coordinates above 255 do not fit one channel, so blue carries their high bits: (600, 300)
    // gives (88, 44, 152). The constant 8 keeps (0, 0) from being black, which would look like a
    // bar.
    return Rgb{x & 0xFF, y & 0xFF, 8 + (x >> 8) * 64 + (y >> 8) * 16};
}

std::string write_test_picture(const std::string& folder) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb colour = test_picture_colour(x, y);
            rgba.push_back(static_cast<std::uint8_t>(colour.r));
            rgba.push_back(static_cast<std::uint8_t>(colour.g));
            rgba.push_back(static_cast<std::uint8_t>(colour.b));
            rgba.push_back(255);
        }
    }
    const std::string path = folder + "/test_picture.png";
    write_png_rgba(path, kScreenWidth, kScreenHeight, rgba);
    return path;
}

std::string differences_from_scaled_picture(const PixelReader& pixel, int width, int height,
                                            int left, int top, int scale) {
    long differing = 0;
    std::ostringstream first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int picture_x = x - left;
            const int picture_y = y - top;
            // This is tested before the division, because integer division rounds towards zero: at
            // scale 2, picture_x -1 would become column 0 and pass for part of the picture.
            const bool inside = picture_x >= 0 && picture_y >= 0 &&
                                picture_x < kScreenWidth * scale &&
                                picture_y < kScreenHeight * scale;
            const Rgb expected =
                inside ? test_picture_colour(picture_x / scale, picture_y / scale) : Rgb{0, 0, 0};
            const Rgb seen = pixel(x, y);
            if (!(seen == expected)) {
                if (differing == 0) {
                    first << "first at (" << x << ", " << y << "): " << seen << " instead of "
                          << expected;
                }
                ++differing;
            }
        }
    }
    if (differing == 0) {
        return std::string();
    }
    std::ostringstream report;
    report << differing << " pixels differ; " << first.str();
    return report.str();
}

}  // namespace platform_test
