// The screens as the real backend draws them: the pixels that show where a menu arrow is, what
// the countdown shows on its key frames, and the brightness of the fades.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/input.h"
#include "harness.h"

namespace {

using harness::Game;
using harness::Rgb;
using test_support::HeldInput;

// A rectangle of the screen, x1 <= x < x2, y1 <= y < y2.
struct Box {
    int x1, y1, x2, y2;
};

int count_colour(const std::vector<std::uint8_t>& rgb, const Box& box, Rgb colour) {
    int count = 0;
    for (int y = box.y1; y < box.y2; ++y) {
        for (int x = box.x1; x < box.x2; ++x) {
            const std::uint8_t* p = &rgb[(y * 640 + x) * 3];
            count += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b ? 1 : 0;
        }
    }
    return count;
}

long long brightness(const std::vector<std::uint8_t>& rgb) {
    long long sum = 0;
    for (std::uint8_t value : rgb) {
        sum += value;
    }
    return sum;
}

const Rgb kWhite{255, 255, 255};

// Where the white arrow is drawn among the given arrow places, one 24-pixel box per place.
std::vector<int> arrow_pixels(const Game& game, const std::vector<Box>& places) {
    const auto rgb = game.screen();
    std::vector<int> counts;
    for (const Box& box : places) {
        counts.push_back(count_colour(rgb, box, kWhite));
    }
    return counts;
}

TEST(ScreenPictures, TitleArrowStandsBesideTheHighlightedRow) {
    Game game(harness::run_folder());
    const std::vector<Box> rows = {
        {238, 330, 264, 354}, {238, 360, 264, 384}, {238, 390, 264, 414}};
    game.run(1);
    auto counts = arrow_pixels(game, rows);
    EXPECT_GT(counts[0], 10);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 0);

    game.run(2, HeldInput{{Key::Up}});
    game.run(1);
    counts = arrow_pixels(game, rows);
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[2], 10) << "up from the first row wraps to the last";
}

TEST(ScreenPictures, EraseDialogArrowStartsOnNo) {
    Game game(harness::run_folder());
    const std::vector<Box> answers = {{168, 220, 194, 244}, {368, 220, 394, 244}};
    game.run(1, HeldInput{{Key::D, Key::S}});
    game.run(1);
    ASSERT_EQ(game.state().scene, Scene::EraseRecords);
    auto counts = arrow_pixels(game, answers);
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 10);
    game.run(2, HeldInput{{Key::Left}});
    counts = arrow_pixels(game, answers);
    EXPECT_GT(counts[0], 10);
    EXPECT_EQ(counts[1], 0);
    game.run(1, HeldInput{{Key::X}});
    EXPECT_EQ(game.state().scene, Scene::Title);
}

// Quitting from the pause menu leaves the tint plain, so the first frame of the way back is
// at full brightness, the second at 12/255 of it; the stage-select screen then shows the very
// same picture at full brightness.
TEST(ScreenPictures, WayBackFadesInFromThePauseMenu) {
    Game game(harness::run_folder());
    game.state().scene = Scene::Pause;
    game.state().menu.menu_cursor = 3;
    game.run(1, HeldInput{{Key::Z}});
    ASSERT_EQ(game.state().scene, Scene::ReturnToSelect);
    game.run(1);
    const auto full = game.screen();
    game.run(1);
    const auto dark = game.screen();
    ASSERT_GT(brightness(full), 0);
    const double ratio = double(brightness(dark)) / double(brightness(full));
    EXPECT_NEAR(ratio, 12.0 / 255.0, 0.01);
    game.run(17);
    EXPECT_EQ(game.state().scene, Scene::ReturnToSelect);
    game.run(1);
    EXPECT_EQ(game.state().scene, Scene::StageSelect);
    game.run(1);
    EXPECT_EQ(game.screen(), full);
}

TEST(ScreenPictures, CountdownNumbersAndGuides) {
    Game game(harness::run_folder());
    game.state().scene = Scene::Countdown;
    const Box number{270, 140, 420, 300};
    const Rgb red{255, 10, 0};
    const Rgb yellow{200, 200, 0};
    const Rgb blue{0, 0, 255};

    game.run(1);
    auto rgb = game.screen();
    EXPECT_GT(count_colour(rgb, number, red), 100) << "\"3\" in frame 1";
    EXPECT_EQ(count_colour(rgb, {24, 0, 25, 480}, blue), 480) << "left guide line at x 24";

    game.run(29);  // frame 30: the guides rest
    rgb = game.screen();
    EXPECT_EQ(count_colour(rgb, {150, 0, 151, 480}, blue), 480);
    EXPECT_EQ(count_colour(rgb, {350, 0, 351, 480}, blue), 0) << "the right line left x 350";
    EXPECT_EQ(count_colour(rgb, {320, 300, 321, 480}, blue), 180) << "below the number";

    game.run(30);  // frame 60
    rgb = game.screen();
    EXPECT_GT(count_colour(rgb, number, yellow), 100) << "\"2\" from frame 60";
    EXPECT_EQ(count_colour(rgb, number, red), 0);

    game.run(86);  // frame 146: the guides are gone
    rgb = game.screen();
    EXPECT_EQ(count_colour(rgb, {150, 0, 151, 480}, blue), 0);
    EXPECT_EQ(game.state().scene, Scene::Countdown);
}

// The fade of the stage clear: frame 282 is drawn at 230/255, frames 291 to 301 are black.
TEST(ScreenPictures, StageClearFadesToBlack) {
    Game game(harness::run_folder());
    game.state().scene = Scene::StageClear;
    game.state().play.scroll_x = 12160.0;
    game.state().play.scroll_speed = 0.0;
    game.state().play.hero_x = 12500.0;
    game.run(281);
    const auto plain = game.screen();
    game.run(1);
    const double ratio = double(brightness(game.screen())) / double(brightness(plain));
    EXPECT_NEAR(ratio, 230.0 / 255.0, 0.01);
    game.run(9);  // frame 291
    EXPECT_EQ(brightness(game.screen()), 0);
    game.run(10);
    EXPECT_EQ(game.state().scene, Scene::ReturnToSelect);
    EXPECT_EQ(brightness(game.screen()), 0);
}

}  // namespace
