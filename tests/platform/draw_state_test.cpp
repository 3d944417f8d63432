// Blend and tint arithmetic on real pixels, their clamps, their persistence across passes,
// and the clear that ignores them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

// Works against the real renderer with three flat 8 x 8 pictures, so one pixel read well inside a
// picture stands for the whole of it. Two are opaque; ghost repeats orange's colour with a file
// alpha of 128, which lets a test tell the picture's own alpha from the blend value.
class DrawStateTest : public HeadlessTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first: the pictures are written into its folder and then
        // loaded.
        HeadlessTest::SetUp();
        write_solid_png(folder + "/orange.png", 8, 8, Rgb{200, 100, 50}, 255);
        write_solid_png(folder + "/blue.png", 8, 8, Rgb{0, 0, 240}, 255);
        write_solid_png(folder + "/ghost.png", 8, 8, Rgb{200, 100, 50}, 128);
        orange = LoadImageFile((folder + "/orange.png").c_str());
        blue = LoadImageFile((folder + "/blue.png").c_str());
        ghost = LoadImageFile((folder + "/ghost.png").c_str());
        ASSERT_GE(orange, 0);
        ASSERT_GE(blue, 0);
        ASSERT_GE(ghost, 0);
    }
    void TearDown() override {
        // Tint and blend stay set until they are changed, so both go back to plain drawing before
        // the base class tears down.
        SetBlend(0, 0);
        SetTint(255, 255, 255);
        HeadlessTest::TearDown();
    }
    int orange = -1;
    int blue = -1;
    int ghost = -1;
};

// Compares channel by channel, since blending rounds to whole steps and may land a step or so from
// the computed value.
void expect_near(const Rgb& seen, const Rgb& expected, int tolerance) {
    EXPECT_LE(std::abs(seen.r - expected.r), tolerance) << seen << " vs " << expected;
    EXPECT_LE(std::abs(seen.g - expected.g), tolerance) << seen << " vs " << expected;
    EXPECT_LE(std::abs(seen.b - expected.b), tolerance) << seen << " vs " << expected;
}

TEST_F(DrawStateTest, AlphaBlendMixesWithWhatIsBelowByTheClampedValue) {
    struct Case {
        int mode, value;
        double opacity;  // of the orange over the blue
    };
    const Case cases[] = {
        {0, 0, 1.0},            // plain drawing ignores the value
        {1, 255, 1.0},          //
        {1, 127, 127 / 255.0},  // about half
        {1, 1455, 1.0},         // far above 255 acts as 255
        {1, 0, 0.0},            //
        {1, -40, 0.0},          // below 0 acts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " value " + std::to_string(c.value));
        ClearTarget();
        // The previous case's blend is still set here. Without this reset, the blue after the {1,
        // 0} case would be drawn at opacity 0 and the next case would find black below.
        SetBlend(0, 0);
        DrawImageAt(20, 20, blue);
        SetBlend(c.mode, c.value);
        DrawImageAt(20, 20, orange);
        // Orange times opacity plus blue times the rest; only the third channel has a blue part.
        // For value 127 this gives 200 * 0.498 = 100, 50, and 24.9 + 120.5 = 145 after rounding.
        const Rgb expected{static_cast<int>(200 * c.opacity + 0.5),
                           static_cast<int>(100 * c.opacity + 0.5),
                           static_cast<int>(50 * c.opacity + 240 * (1 - c.opacity) + 0.5)};
        expect_near(pixel_at(back_buffer(), 23, 23), expected, 2);
    }
}

TEST_F(DrawStateTest, BlendValueMultipliesThePicturesOwnAlpha) {
    SetBlend(1, 127);
    DrawImageAt(0, 0, ghost);  // alpha 128 in the file: about a quarter in all
    // The two alphas multiply: 0.502 * 0.498 = 0.25, so (200, 100, 50) comes out as (50, 25, 12).
    // There is no background term because the screen below is black.
    const double a = 128 / 255.0 * 127 / 255.0;
    expect_near(pixel_at(back_buffer(), 1, 1),
                Rgb{static_cast<int>(200 * a + 0.5), static_cast<int>(100 * a + 0.5),
                    static_cast<int>(50 * a + 0.5)},
                2);
}

TEST_F(DrawStateTest, TintMultipliesPicturesAndLinesAndIsReportedClamped) {
    SetTint(255, 128, 0);
    DrawImageAt(0, 0, orange);
    DrawSegment(100, 10, 110, 10, MakeColor(255, 255, 255));
    const std::vector<std::uint8_t> rgb = back_buffer();
    // Each channel is scaled by tint / 255: 100 * 128 / 255 = 50, and 50 * 0 = 0. The white line
    // below therefore shows the tint itself.
    expect_near(pixel_at(rgb, 4, 4), Rgb{200, 50, 0}, 1);
    expect_near(pixel_at(rgb, 105, 10), Rgb{255, 128, 0}, 1);

    SetTint(300, -4, 77);
    const DrawStateReport report = ReadDrawState();
    EXPECT_EQ(report.tint[0], 255);
    EXPECT_EQ(report.tint[1], 0);
    EXPECT_EQ(report.tint[2], 77);
}

// The tinted copy of an opaque picture is made by the backend itself, not by SDL's blitter:
// it must give exactly the pixels SDL's colour modulation gives, wherever the picture lies.
TEST_F(DrawStateTest, TintedOpaquePicturesMatchSdlsOwnModulationExactly) {
    // Every channel value in each channel, in three different orders.
    const int width = 256;
    const int height = 3;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises and green falls across the row. Blue steps by 7, which is odd, so modulo
            // 256 it still takes all 256 values once per row, starting 91 further on in the next.
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                         static_cast<std::uint8_t>((x * 7 + y * 91) & 255), 255});
        }
    }
    write_png_rgba(folder + "/ramp.png", width, height, rgba);
    const int ramp = LoadImageFile((folder + "/ramp.png").c_str());
    ASSERT_GE(ramp, 0);
    struct Case {
        int r, g, b;  // tint
        int x, y;     // where the picture's corner goes; partly off the screen in some
    };
    // The last two corners clip the picture: at (500, 477) only its first 140 columns fit, and at
    // (-100, -1) its first 100 columns and top row are cut off.
    const Case cases[] = {{0, 0, 0, 10, 10},
                          {1, 128, 254, 10, 10},
                          {255, 255, 0, 0, 0},
                          {37, 200, 255, 500, 477},
                          {128, 128, 128, -100, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tint " << c.r << "," << c.g << "," << c.b << " at " << c.x << "," << c.y);
        ClearTarget();
        SetTint(c.r, c.g, c.b);
        DrawImageAt(c.x, c.y, ramp);
        SetTint(255, 255, 255);
        const std::vector<std::uint8_t> drawn = back_buffer();

        // SDL's answer: the same pixels blitted with its colour modulation onto black.
        std::vector<Uint32> argb;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // Repacks the file's R, G, B byte order into one ARGB word, widening before the shift:
            // bytes 1, 254, 7 become 0xFF01FE07.
            argb.push_back(0xFF000000u | Uint32{rgba[i]} << 16 | Uint32{rgba[i + 1]} << 8 |
                           rgba[i + 2]);
        }
        // This surface borrows argb's memory instead of copying it, so the vector must outlive it;
        // freeing the surface leaves the pixels to the vector.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            argb.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        // SDL hands the new surface out zeroed, which gives the black background that ClearTarget
        // gives the other side.
        SDL_Surface* screen =
            SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(screen, nullptr);
        // With blending off, the blit writes the modulated colours straight over the screen
        // surface.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceColorMod(picture, static_cast<Uint8>(c.r), static_cast<Uint8>(c.g),
                               static_cast<Uint8>(c.b));
        // The blit clips to the screen and writes the clipped rectangle back into this variable,
        // so it is built anew for each case.
        SDL_Rect where{c.x, c.y, width, height};
        SDL_BlitSurface(picture, nullptr, screen, &where);
        int differing = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const Uint32 expected =
                    static_cast<const Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
                const Rgb want{static_cast<int>(expected >> 16 & 0xFF),
                               static_cast<int>(expected >> 8 & 0xFF),
                               static_cast<int>(expected & 0xFF)};
                // The count goes up only on a mismatch, because && stops early on equal pixels.
                // The first mismatch is printed and the rest are just counted, which keeps a
                // failure readable.
                if (!(pixel_at(drawn, x, y) == want) && differing++ == 0) {
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": "
                                  << pixel_at(drawn, x, y) << " vs " << want;
                }
            }
        }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(picture);
        SDL_FreeSurface(screen);
    }
}

TEST_F(DrawStateTest, LinesAreBlendedLikePictures) {
    DrawImageAt(0, 0, blue);
    SetBlend(1, 127);
    DrawSegment(0, 3, 7, 3, MakeColor(200, 100, 50));
    const double a = 127 / 255.0;
    // Row 3 lies inside the blue square, so the line mixes with blue as a picture would: about
    // (100, 50, 145).
    expect_near(pixel_at(back_buffer(), 5, 3),
                Rgb{static_cast<int>(200 * a + 0.5), static_cast<int>(100 * a + 0.5),
                    static_cast<int>(50 * a + 240 * (1 - a) + 0.5)},
                2);
}

TEST_F(DrawStateTest, ReportedBlendIs255InPlainModeAndTheClampedValueInAlphaMode) {
    SetBlend(1, 1455);
    EXPECT_EQ(ReadDrawState().blend_mode, 1);
    EXPECT_EQ(ReadDrawState().blend_value, 255);
    SetBlend(1, -3);
    EXPECT_EQ(ReadDrawState().blend_value, 0);
    // The 90 passed in plain mode must not show up in the report, as plain drawing is fully
    // opaque.
    SetBlend(0, 90);
    EXPECT_EQ(ReadDrawState().blend_mode, 0);
    EXPECT_EQ(ReadDrawState().blend_value, 255);
}

TEST_F(DrawStateTest, ClearTargetBlackensEverythingWhateverTheTintAndBlend) {
    DrawImageAt(0, 0, orange);
    SetTint(90, 90, 90);
    // If the clear obeyed this blend, black at 40 / 255 would leave about 169 of orange's red 200
    // on the screen.
    SetBlend(1, 40);
    ClearTarget();
    EXPECT_EQ(count_lit(back_buffer()), 0);
    // The clear left the state alone.
    EXPECT_EQ(ReadDrawState().tint[0], 90);
    EXPECT_EQ(ReadDrawState().blend_value, 40);
}

TEST_F(DrawStateTest, TintAndBlendLastIntoTheNextPass) {
    SetTint(255, 0, 0);
    SetBlend(1, 1455);
    // Presenting and pumping messages ends one pass; the drawing after it sets no tint or blend of
    // its own, so the red comes from the earlier calls.
    PresentFrame();
    EXPECT_EQ(PumpMessages(), 0);
    ClearTarget();
    DrawImageAt(0, 0, orange);
    EXPECT_EQ(pixel_at(back_buffer(), 2, 2), (Rgb{200, 0, 0}));
    EXPECT_EQ(ReadDrawState().blend_mode, 1);
}

TEST_F(DrawStateTest, MakeColorPacksClampedChannels) {
    EXPECT_EQ(MakeColor(255, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(MakeColor(64, 64, 64), 0x404040u);
    // Clamping comes before packing: 300 becomes FF, -1 becomes 00 and 18 is 12 in hex, with red
    // in the highest byte. Unclamped, the bits of one channel would spill into another.
    EXPECT_EQ(MakeColor(300, -1, 18), 0xFF0012u);
}

}  // namespace
}  // namespace platform_test
