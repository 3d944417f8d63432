// Fonts and pictures prepared on a second thread while the window opens: a font's text and
// whatever a picture file holds (a picture, a translucent one, garbage, nothing, a folder)
// come out as they do without the head start, in whatever order they are asked for, and
// what was prepared but never asked for costs nothing at the stop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform/platform_window.h"
#include "platform/sdl/asset_prefetch.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

class AssetPrefetchTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::vector<std::uint8_t> gradient;
        for (int i = 0; i < 6 * 5; ++i) {
            gradient.insert(gradient.end(), {static_cast<std::uint8_t>(i * 8),
                                             static_cast<std::uint8_t>(255 - i * 3), 77, 255});
        }
        write_png_rgba(folder + "/opaque.png", 6, 5, gradient);
        write_solid_png(folder + "/translucent.png", 4, 4, Rgb{10, 200, 30}, 90);
        write_text_file(folder + "/broken.png", "\x89PNG\r\n\x1a\nnot really a picture");
        ASSERT_EQ(mkdir((folder + "/folder.png").c_str(), 0755), 0);
        for (const char* name :
             {"opaque.png", "translucent.png", "broken.png", "missing.png", "folder.png"}) {
            names.push_back(folder + "/" + name);
        }
    }

    // Whether the picture loads, and the screen with it drawn at (3, 2) over white.
    struct Loaded {
        bool ok;
        std::vector<std::uint8_t> screen;
    };
    static Loaded load_and_draw(const std::string& name) {
        const int handle = LoadImageFile(name.c_str());
        ClearTarget();
        DrawSegment(0, 0, 20, 0, MakeColor(255, 255, 255));
        if (handle >= 0) {
            DrawImageAt(3, 2, handle);
        }
        return Loaded{handle >= 0, back_buffer()};
    }

    std::vector<std::string> names;
};

// Text of the characters every font starts with and of one made later (漢), on black.
std::vector<std::uint8_t> text_drawn_with(int font) {
    ClearTarget();
    PrintTextWithFont(2, 2, MakeColor(255, 255, 255), font, "%s", "あルA!漢z→");
    return back_buffer();
}

TEST_F(AssetPrefetchTest, FontsDrawTheSameTextWithAndWithoutPreparingAhead) {
    // Edged, plain and emboldened, small and large.
    const std::vector<FontRequest> fonts = {{20, 6, 1}, {32, 4, 0}, {50, 6, 1}};
    std::vector<std::vector<std::uint8_t>> without;
    for (const FontRequest& font : fonts) {
        const int handle = MakeFont(font.size, font.thickness, font.edged);
        ASSERT_GE(handle, 0);
        without.push_back(text_drawn_with(handle));
        ASSERT_GT(count_lit(without.back()), 100);
    }

    std::vector<FontRequest> asked = fonts;
    asked.push_back(FontRequest{24, 10, 1});  // prepared, never made
    PrefetchAssets(asked.data(), static_cast<int>(asked.size()), nullptr, 0);
    // Made in another order than prepared, the first one twice: the second making renders
    // its characters itself.
    for (int index : {2, 0, 1, 0}) {
        SCOPED_TRACE(index);
        const FontRequest& font = fonts[static_cast<size_t>(index)];
        const int handle = MakeFont(font.size, font.thickness, font.edged);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(text_drawn_with(handle) == without[static_cast<size_t>(index)]);
    }
}

TEST_F(AssetPrefetchTest, WhatLoadsIsTheSameWithAndWithoutReadingAhead) {
    std::vector<Loaded> without;
    for (const std::string& name : names) {
        without.push_back(load_and_draw(name));
    }
    ASSERT_TRUE(without[0].ok);
    ASSERT_TRUE(without[1].ok);
    ASSERT_FALSE(without[2].ok);

    std::vector<const char*> list;
    for (const std::string& name : names) {
        list.push_back(name.c_str());
    }
    list.push_back(nullptr);  // a hole in the list is skipped
    PrefetchAssets(nullptr, 0, list.data(), static_cast<int>(list.size()));
    // Loaded in another order than read ahead: each waits for its own.
    for (int index : {4, 1, 3, 0, 2}) {
        SCOPED_TRACE(names[static_cast<size_t>(index)]);
        const Loaded with = load_and_draw(names[static_cast<size_t>(index)]);
        EXPECT_EQ(with.ok, without[static_cast<size_t>(index)].ok);
        EXPECT_TRUE(with.screen == without[static_cast<size_t>(index)].screen);
    }
    // Read ahead once, loaded twice: the second load reads the file itself.
    const Loaded again = load_and_draw(names[0]);
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.screen == without[0].screen);
}

// The head start is real: each picture named is decoded on the second thread, not left for
// the load to read as if nothing had been asked.
TEST_F(AssetPrefetchTest, EveryPictureNamedIsReadAhead) {
    const char* list[] = {names[0].c_str(), nullptr, names[1].c_str()};
    PrefetchAssets(nullptr, 0, list, 3);
    const struct {
        const std::string& name;
        int width;
        bool opaque;
    } expected[] = {{names[1], 4, false}, {names[0], 6, true}};
    for (const auto& picture : expected) {
        SCOPED_TRACE(picture.name);
        asset_prefetch::Picture taken;
        ASSERT_TRUE(asset_prefetch::take_picture(picture.name.c_str(), taken));
        EXPECT_TRUE(taken.decoded);
        EXPECT_EQ(taken.width, picture.width);
        EXPECT_EQ(taken.opaque.empty(), !picture.opaque);
    }
    asset_prefetch::Picture again;
    EXPECT_FALSE(asset_prefetch::take_picture(names[0].c_str(), again));
}

TEST_F(AssetPrefetchTest, WhatWasPreparedButNeverAskedForIsDroppedAtTheStop) {
    std::vector<const char*> list;
    for (const std::string& name : names) {
        list.push_back(name.c_str());
    }
    const FontRequest font{20, 6, 1};
    PrefetchAssets(&font, 1, list.data(), static_cast<int>(list.size()));
    PlatformStop();
    // A fresh start reads the files anew: nothing of the dropped read-ahead is left over.
    PlatformUseHeadless();
    ASSERT_EQ(PlatformStart(), 0);
    SetDrawTargetBack();
    write_solid_png(names[0], 6, 5, Rgb{1, 2, 3}, 255);
    const Loaded after = load_and_draw(names[0]);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(pixel_at(after.screen, 4, 3), (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace platform_test
