// Text on real pixels: unsmoothed glyphs, the exact 1-pixel black outline of edged fonts,
// colour and tint, printf formatting, the -1 font, weight, and the glyph cache that lets a
// pass draw characters it has seen before without allocating.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

// Counts every C++ allocation of the test program while counting is switched on. The
// replacement pairs malloc with free on purpose; g++ cannot see that once it inlines them
// into gtest's code further down this file, so the warning stays off for the whole file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace platform_test {
namespace {

const Rgb kGrey{128, 128, 128};
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

class TextTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        write_solid_png(folder + "/grey.png", 200, 100, kGrey, 255);
        grey = LoadImageFile((folder + "/grey.png").c_str());
        ASSERT_GE(grey, 0);
    }
    void TearDown() override {
        SetTint(255, 255, 255);
        HeadlessTest::TearDown();
    }
    int grey = -1;
};

struct Counts {
    int white = 0;
    int black = 0;
    int other = 0;                // neither white, black nor the grey background
    int white_touching_grey = 0;  // white pixels with a grey pixel among their 8 neighbours
    int black_without_white = 0;  // black pixels with no white pixel among their 8 neighbours
};

// Classifies the pixels of the grey area at (0, 0), 200 x 100.
Counts classify(const std::vector<std::uint8_t>& rgb) {
    Counts counts;
    for (int y = 1; y < 99; ++y) {
        for (int x = 1; x < 199; ++x) {
            const Rgb here = pixel_at(rgb, x, y);
            bool grey_near = false;
            bool white_near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const Rgb near = pixel_at(rgb, x + dx, y + dy);
                    grey_near = grey_near || near == kGrey;
                    white_near = white_near || near == kWhite;
                }
            }
            if (here == kWhite) {
                ++counts.white;
                counts.white_touching_grey += grey_near ? 1 : 0;
            } else if (here == kBlack) {
                ++counts.black;
                counts.black_without_white += white_near ? 0 : 1;
            } else if (!(here == kGrey)) {
                ++counts.other;
            }
        }
    }
    return counts;
}

TEST_F(TextTest, EdgedFontGetsAnExactOnePixelBlackOutline) {
    const int edged = MakeFont(20, 6, 1);
    ASSERT_GE(edged, 0);
    DrawImageAt(0, 0, grey);
    PrintTextWithFont(10, 10, MakeColor(255, 255, 255), edged, "%s", "あルA!");
    const Counts counts = classify(back_buffer());
    EXPECT_GT(counts.white, 50);
    EXPECT_GT(counts.black, 50);
    EXPECT_EQ(counts.other, 0) << "smoothed (grey-toned) pixels";
    EXPECT_EQ(counts.white_touching_grey, 0) << "gaps in the outline";
    EXPECT_EQ(counts.black_without_white, 0) << "outline thicker than one pixel";
}

TEST_F(TextTest, PlainDefaultFontHasNoOutlineAndNoSmoothing) {
    DrawImageAt(0, 0, grey);
    PutText(10, 10, "あルA!", MakeColor(255, 255, 255));
    const Counts counts = classify(back_buffer());
    EXPECT_GT(counts.white, 30);
    EXPECT_EQ(counts.black, 0);
    EXPECT_EQ(counts.other, 0);
    EXPECT_GT(counts.white_touching_grey, 0);
}

TEST_F(TextTest, ColourTimesTintIsTheOnlyColourDrawn) {
    SetTint(255, 0, 255);
    PrintText(5, 5, MakeColor(255, 200, 100), "TIME 12");
    const std::vector<std::uint8_t> rgb = back_buffer();
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Rgb here = pixel_at(rgb, x, y);
            if (!(here == kBlack)) {
                ++lit;
                EXPECT_EQ(here, (Rgb{255, 0, 100}));
            }
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(count_lit(rgb), lit);
}

TEST_F(TextTest, PrintfFormattingMatchesTheSameTextPutUnformatted) {
    PrintText(50, 60, MakeColor(255, 255, 255), "%d:%d.%d %.lfkm/h", 1, 5, 3, 12.4);
    const std::vector<std::uint8_t> formatted = back_buffer();
    ClearTarget();
    PutText(50, 60, "1:5.3 12km/h", MakeColor(255, 255, 255));
    EXPECT_EQ(back_buffer(), formatted);
    EXPECT_GT(count_lit(formatted), 30);
}

TEST_F(TextTest, TextHangsBelowItsTopLeftCornerWithinItsSize) {
    const int big = MakeFont(32, 4, 0);
    ASSERT_GE(big, 0);
    PrintTextWithFont(100, 200, MakeColor(255, 255, 255), big, "あ");
    const std::vector<std::uint8_t> rgb = back_buffer();
    int top = 480;
    int bottom = -1;
    int left = 640;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (!(pixel_at(rgb, x, y) == kBlack)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
        }
    }
    EXPECT_GE(top, 200);
    EXPECT_LT(bottom, 232);
    EXPECT_GE(bottom - top + 1, 20) << "a 32-pixel font draws あ about 28 pixels high";
    EXPECT_GE(left, 100);
    EXPECT_LT(left, 106);
}

TEST_F(TextTest, HigherThicknessDrawsHeavierStems) {
    const int light = MakeFont(24, 4, 0);
    const int heavy = MakeFont(24, 10, 0);
    ASSERT_GE(light, 0);
    ASSERT_GE(heavy, 0);
    PrintTextWithFont(0, 0, MakeColor(255, 255, 255), light, "あ");
    const int light_pixels = count_lit(back_buffer());
    ClearTarget();
    PrintTextWithFont(0, 0, MakeColor(255, 255, 255), heavy, "あ");
    EXPECT_GT(count_lit(back_buffer()), light_pixels * 5 / 4);
}

// The lit box of one character drawn alone at (100, 100): its width and height.
struct Box {
    int width = 0;
    int height = 0;
};

Box lit_box(int font, const char* text) {
    ClearTarget();
    PrintTextWithFont(100, 100, MakeColor(255, 255, 255), font, "%s", text);
    const std::vector<std::uint8_t> rgb = back_buffer();
    int left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (!(pixel_at(rgb, x, y) == kBlack)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? Box{} : Box{right - left + 1, bottom - top + 1};
}

TEST_F(TextTest, EachStepOfThicknessPastFourThickensStemsByWholePixels) {
    // Past thickness 4 a font is emboldened by size x (thickness - 4) / 80 pixels, rounded:
    // a vertical stem ('|') grows that much sideways, a horizontal one ('-') half of it
    // upwards and downwards together, where a half pixel comes out whole.
    const struct {
        int size;
        int thickness;
        int wider;
        int higher;
    } cases[] = {
        {40, 5, 1, 1}, {40, 6, 1, 1}, {40, 8, 2, 1}, {40, 10, 3, 2},
        {24, 6, 1, 1}, {24, 10, 2, 1}, {16, 10, 1, 1}, {16, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", thickness " << c.thickness);
        const int plain = MakeFont(c.size, 4, 0);
        const int heavy = MakeFont(c.size, c.thickness, 0);
        ASSERT_GE(plain, 0);
        ASSERT_GE(heavy, 0);
        const Box plain_stem = lit_box(plain, "|");
        const Box heavy_stem = lit_box(heavy, "|");
        ASSERT_GT(plain_stem.width, 0);
        EXPECT_EQ(heavy_stem.width - plain_stem.width, c.wider);
        const Box plain_bar = lit_box(plain, "-");
        const Box heavy_bar = lit_box(heavy, "-");
        ASSERT_GT(plain_bar.height, 0);
        EXPECT_EQ(heavy_bar.height - plain_bar.height, c.higher);
    }
}

TEST_F(TextTest, FontHandleMinusOneOrUnknownDrawsNothing) {
    PrintTextWithFont(10, 10, MakeColor(255, 255, 255), -1, "あいう %d", 5);
    PrintTextWithFont(10, 10, MakeColor(255, 255, 255), 57, "abc");
    EXPECT_EQ(count_lit(back_buffer()), 0);
}

TEST_F(TextTest, CharactersSeenBeforeAreDrawnWithoutAllocating) {
    const int menu = MakeFont(20, 6, 1);
    ASSERT_GE(menu, 0);
    // 漢 is not among the characters made with the font: its first use may allocate.
    PrintTextWithFont(0, 0, MakeColor(255, 255, 255), menu, "漢");
    allocations = 0;
    counting = true;
    PrintTextWithFont(0, 0, MakeColor(255, 255, 255), menu, "ノルポラン！ %d:%d 漢", 12, 34);
    PrintText(0, 40, MakeColor(255, 255, 255), "TIME %.lf km/h", 20.0);
    PutText(0, 80, "はじめからやりなおす", MakeColor(255, 255, 255));
    // The menus' cursor arrow, drawn in every pass of the title, erase and pause menus.
    PrintTextWithFont(0, 120, MakeColor(255, 255, 255), menu, "→");
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(count_lit(back_buffer()), 100);
}

// Run by its own CTest entry with a fontconfig set-up that knows no fonts at all.
TEST(NoFontTest, NoJapaneseFaceGivesFontMinusOneAndNoText) {
    if (std::getenv("FONTCONFIG_FILE") == nullptr) {
        GTEST_SKIP() << "needs FONTCONFIG_FILE set to a set-up without fonts";
    }
    PlatformUseHeadless();
    ASSERT_EQ(PlatformStart(), 0);
    EXPECT_EQ(MakeFont(20, 6, 1), -1);
    PrintText(0, 0, MakeColor(255, 255, 255), "abc %d", 1);
    PutText(0, 20, "あいう", MakeColor(255, 255, 255));
    EXPECT_EQ(count_lit(back_buffer()), 0);
    PlatformStop();
}

}  // namespace
}  // namespace platform_test
