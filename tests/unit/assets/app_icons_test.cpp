// The desktop icons: every hicolor size a crisp whole-number scale of a hand-drawn icon,
// the 32 x 32 one the window icon itself.
#include "app_icons.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "window_icon.h"

namespace {

using assetgen::Image;
using assetgen::Rgba;

// Alpha counts as much as colour here, so two fully transparent pixels that hold different red,
// green or blue values are not the same.
bool same(const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Image read_rgba_png(const std::string& path) {
    png_image png;
    // The simplified libpng interface needs a zeroed struct with its version set before reading
    // begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw std::runtime_error("cannot read " + path);
    }
    // This must stand between the two read calls: libpng converts to the format named here, and
    // the buffer size on the next line depends on it. A 16 x 16 picture takes 16 * 16 * 4 = 1024
    // bytes.
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed without padding, which the 4 * i indexing below relies
    // on.
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot decode " + path);
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = Rgba{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    }
    return image;
}

// The picture a whole-number scale came from, or an empty image when some factor x factor
// square of `scaled` is not of one colour.
Image shrink_exactly(const Image& scaled, int factor) {
    // The factor must divide both sides. With width 8 and factor 3 the source would be 2 wide,
    // while x = 7 would map to column 2, past its edge.
    Image source(scaled.width / factor, scaled.height / factor);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            // The top left pixel of the square speaks for all of it: with factor 3, x = 5 gives
            // corner 3 and source column 1.
            const Rgba& corner = scaled.at(x - x % factor, y - y % factor);
            if (!same(scaled.at(x, y), corner)) {
                return Image();
            }
            source.at(x / factor, y / factor) = corner;
        }
    }
    return source;
}

bool same_picture(const Image& a, const Image& b) {
    // The sizes are compared first, so one index is valid in both pixel lists below. It also makes
    // the empty image from shrink_exactly differ from a real source.
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (!same(a.pixels[i], b.pixels[i])) {
            return false;
        }
    }
    return true;
}

TEST(AppIcons, EachSizeComesFromTheLargestSourceThatDividesIt) {
    // One marked pixel off the diagonal in each source makes the two tell apart and would show a
    // flipped or transposed result. The blue one is half transparent, so alpha has to survive
    // scaling too.
    Image small(2, 2), large(4, 4);
    small.at(1, 0) = Rgba{255, 0, 0, 255};
    large.at(0, 3) = Rgba{0, 0, 255, 128};
    const std::vector<const Image*> sources = {&small, &large};

    const Image eight = assetgen::app_icon(8, sources);
    ASSERT_EQ(eight.width, 8);
    EXPECT_TRUE(same_picture(shrink_exactly(eight, 2), large)) << "4 divides 8, so x2 of 4x4";
    const Image six = assetgen::app_icon(6, sources);
    EXPECT_TRUE(same_picture(shrink_exactly(six, 3), small)) << "only 2 divides 6";
    EXPECT_THROW(assetgen::app_icon(5, sources), std::runtime_error);
    // Its width of 4 divides 8, so the refusal has to come from the picture not being square.
    Image wide(4, 2);
    EXPECT_THROW(assetgen::app_icon(8, {&wide}), std::runtime_error);
}

TEST(AppIcons, EveryInstalledSizeIsACrispScaleOfAHandDrawnIcon) {
    const std::string folder = APP_ICON_FOLDER;
    Image window_icon(32, 32);
    for (int i = 0; i < 32 * 32; ++i) {
        window_icon.pixels[i] = Rgba{kWindowIconRgba[4 * i], kWindowIconRgba[4 * i + 1],
                                     kWindowIconRgba[4 * i + 2], kWindowIconRgba[4 * i + 3]};
    }
    const Image small = read_rgba_png(folder + "/16x16.png");
    ASSERT_EQ(small.width, 16);
    ASSERT_EQ(small.height, 16);

    struct Size {
        int size;
        int factor;
        // 48 is the one size taken from the 16 x 16 icon, as 32 does not divide it: 3 * 16 = 48.
        const Image* source;
    } sizes[] = {{32, 1, &window_icon},
                 {48, 3, &small},
                 {64, 2, &window_icon},
                 {128, 4, &window_icon},
                 {256, 8, &window_icon}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.size);
        const std::string name = std::to_string(s.size) + "x" + std::to_string(s.size) + ".png";
        const Image icon = read_rgba_png(folder + "/" + name);
        // Checking the size first guarantees that the factor divides it, as shrink_exactly
        // requires.
        ASSERT_EQ(icon.width, s.size);
        ASSERT_EQ(icon.height, s.size);
        EXPECT_TRUE(same_picture(shrink_exactly(icon, s.factor), *s.source));
    }
}

}  // namespace
