// What the menus and the stage-select picture put where: the arrow of each menu row, the
// title's running hero, the dimmed pictures, the cannon's aim and the records shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"
#include "screens/select_screen.h"

namespace screens_test {
namespace {

using fake_platform::calls;
using fake_platform::calls_named;

class ScreenDrawing : public ScreenTest {};

// The arrow is drawn after the input of its pass, so a move shows at once.
TEST_F(ScreenDrawing, ArrowOfEveryMenuRow) {
    struct Case {
        Scene scene;
        int cursor_before;
        int key;  // moves the cursor to the row under test
        int x, y;
    };
    const Case cases[] = {
        {Scene::Title, 2, Key::Up, 240, 330},
        {Scene::Title, 1, Key::Down, 240, 360},
        {Scene::Title, 2, Key::Down, 240, 390},
        {Scene::Title, 1, Key::Up, 240, 390},
        {Scene::EraseRecords, 2, Key::Right, 170, 220},
        {Scene::EraseRecords, 1, Key::Right, 370, 220},
        {Scene::Pause, 2, Key::Up, 110, 180},
        {Scene::Pause, 1, Key::Down, 110, 210},
        {Scene::Pause, 1, Key::Up, 110, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "scene " << static_cast<int>(c.scene) << " from " << c.cursor_before);
        start_over();
        game.scene = c.scene;
        game.menu.menu_cursor = c.cursor_before;
        pass({{c.key}});
        EXPECT_EQ(arrow(), (Text{c.x, c.y, "→"}));
    }
}

TEST_F(ScreenDrawing, MenuRowTexts) {
    game.scene = Scene::Title;
    pass();
    EXPECT_EQ(texts_with_font(), (std::vector<Text>{{240, 330, "→"},
                                                    {290, 330, "あそぶ"},
                                                    {275, 360, "あそびかた"},
                                                    {290, 390, "やめる"}}));
    game.scene = Scene::Pause;
    pass();
    EXPECT_EQ(texts_with_font(), (std::vector<Text>{{110, 180, "→"},
                                                    {130, 180, "つづける"},
                                                    {130, 210, "はじめからやりなおす"},
                                                    {130, 240, "やめる"}}));
    game.scene = Scene::EraseRecords;
    pass();
    EXPECT_EQ(texts_with_font(),
              (std::vector<Text>{{170, 220, "→"},
                                 {130, 180, "データを消去してもよろしいですか？"},
                                 {200, 220, "はい"},
                                 {400, 220, "いいえ"}}));
}

// -36, -32, ..., 680, then back to -40: a cycle of 181 frames.
TEST_F(ScreenDrawing, TitleHeroRunsAcrossAndStartsOver) {
    game.scene = Scene::Title;
    std::vector<int> xs;
    for (int i = 0; i < 182; ++i) {
        pass();
        const auto hero = draws_of(game.assets.img_hero);
        ASSERT_EQ(hero.size(), 1u);
        EXPECT_EQ(hero[0].numbers[1], 270);
        xs.push_back(int(hero[0].numbers[0]));
    }
    EXPECT_EQ(xs[0], -36);
    EXPECT_EQ(xs[179], 680);
    EXPECT_EQ(xs[180], -40);
    EXPECT_EQ(xs[181], -36);
    for (int i = 1; i < 180; ++i) {
        ASSERT_EQ(xs[i] - xs[i - 1], 4) << i;
    }
}

// The dialog dims the title picture without its penguin and hero; the pass of the erase
// draws the question and then the message, later passes the message alone.
TEST_F(ScreenDrawing, EraseDialogDimsTheTitleAndShowsTheMessageFromTheErasingPass) {
    game.scene = Scene::EraseRecords;
    game.menu.menu_cursor = 1;
    pass({{Key::Z}});
    const auto& log = calls();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0].name, "SetTint");
    EXPECT_EQ(log[0].numbers, (std::vector<double>{200, 200, 200}));
    EXPECT_EQ(log[1].numbers.back(), game.assets.img_title_back);
    EXPECT_EQ(log[2].numbers.back(), game.assets.img_title);
    EXPECT_EQ(log[2].numbers[4], 1.2);
    EXPECT_EQ(log[3].numbers, (std::vector<double>{255, 255, 255}));
    EXPECT_TRUE(draws_of(game.assets.img_penguin).empty());
    EXPECT_TRUE(draws_of(game.assets.img_hero).empty());
    const auto erasing_pass_texts = texts_with_font();
    ASSERT_EQ(erasing_pass_texts.size(), 5u) << "the question, then the message";
    EXPECT_EQ(erasing_pass_texts.back(), (Text{180, 180, "データが消去されました"}));

    pass({{Key::Z}});
    EXPECT_EQ(texts_with_font(), (std::vector<Text>{{180, 180, "データが消去されました"}}));
}

TEST_F(ScreenDrawing, PauseDimsBlocksUnderTheBackground) {
    game.tile_map.cells[5][0] = TileCode::Block;
    game.scene = Scene::Pause;
    pass();
    const auto& log = calls();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().name, "SetTint");
    EXPECT_EQ(log.front().numbers[0], 200);
    int last_block = -1;
    int first_background = -1;
    int undim = -1;
    for (size_t i = 0; i < log.size(); ++i) {
        const int image = log[i].numbers.empty() ? -2 : int(log[i].numbers.back());
        if (log[i].name == "SetTint" && log[i].numbers[0] == 255 && undim < 0) {
            undim = int(i);
        } else if (log[i].name.rfind("DrawImage", 0) == 0) {
            if (image == game.assets.img_background && first_background < 0) {
                first_background = int(i);
            }
            if (image == game.assets.img_block) {
                last_block = int(i);
            }
        }
    }
    ASSERT_GE(last_block, 0);
    ASSERT_GE(first_background, 0);
    EXPECT_LT(last_block, first_background);
    EXPECT_LT(first_background, undim);
    EXPECT_TRUE(draws_of(game.assets.img_hero).empty());
    EXPECT_EQ(fake_platform::draw_state().tint[0], 255);
}

// The barrel turns toward the selected icon and the pointer sits on it.
TEST_F(ScreenDrawing, CannonAimAndPointerPerStage) {
    // The angles to the last bit: a single-precision or rearranged aim shows up here.
    struct Case {
        int stage;
        double angle;
        int pointer_x;
    };
    const Case cases[] = {{1, -1.3076328401056647, 120},
                          {2, -0.6050790945862528, 320},
                          {3, -0.3643147210141783, 520}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        fake_platform::clear_calls();
        game.menu.selected_stage = c.stage;
        draw_select_screen(game.assets, game.menu, game.records, AllClearLine::On);
        const auto barrel = draws_of(game.assets.img_barrel);
        ASSERT_EQ(barrel.size(), 1u);
        EXPECT_EQ(barrel[0].numbers[0], 75);
        EXPECT_EQ(barrel[0].numbers[1], 410);
        EXPECT_EQ(barrel[0].numbers[5], c.angle);
        const auto pointer = draws_of(game.assets.img_pointer);
        ASSERT_EQ(pointer.size(), 1u);
        EXPECT_EQ(pointer[0].numbers[0], c.pointer_x);
        EXPECT_EQ(pointer[0].numbers[1], 200);
        // The body is drawn over the barrel's base.
        const auto& log = calls();
        int barrel_at = -1, body_at = -1;
        for (size_t i = 0; i < log.size(); ++i) {
            if (!log[i].numbers.empty() && log[i].name.rfind("DrawImage", 0) == 0) {
                const int image = int(log[i].numbers.back());
                barrel_at = image == game.assets.img_barrel ? int(i) : barrel_at;
                body_at = image == game.assets.img_cannon ? int(i) : body_at;
            }
        }
        EXPECT_LT(barrel_at, body_at);
    }
}

// The best time of the selected stage, a mark per cleared stage, and the all-clear line only
// when every stage is cleared and the caller asks for it.
TEST_F(ScreenDrawing, RecordsOnTheSelectPicture) {
    game.records.best_minutes[1] = 1;
    game.records.best_seconds[1] = 5;
    game.records.best_tenths[1] = 3;
    game.records.cleared[0] = 1;
    game.records.cleared[2] = 1;
    game.menu.selected_stage = 2;
    draw_select_screen(game.assets, game.menu, game.records, AllClearLine::On);
    EXPECT_EQ(plain_texts(),
              (std::vector<Text>{
                  {230, 80, "クリアタイム 1:5.3"}, {90, 250, "クリア!"}, {490, 250, "クリア!"}}));
    EXPECT_EQ(calls_named("PrintText").at(0).numbers[2], game.assets.gray);

    const Text all_clear{150, 280, "全ステージクリア!　Thank you for playing!"};
    game.records.cleared[1] = 2;  // only exactly 1 counts as cleared
    fake_platform::clear_calls();
    draw_select_screen(game.assets, game.menu, game.records, AllClearLine::On);
    EXPECT_EQ(plain_texts().size(), 3u);

    game.records.cleared[1] = 1;
    fake_platform::clear_calls();
    draw_select_screen(game.assets, game.menu, game.records, AllClearLine::On);
    EXPECT_EQ(plain_texts().back(), all_clear);

    // The fade back never shows it; the stage-select screen shows it from its first pass.
    game.scene = Scene::ReturnToSelect;
    for (int i = 0; i < 20; ++i) {
        pass();
        EXPECT_EQ(plain_texts().size(), 4u) << "frame " << i + 1;
    }
    pass();
    EXPECT_EQ(plain_texts().back(), all_clear);

    // Each stage shows its own best, the last one included; a number outside 1..3 none.
    for (int i = 0; i < 3; ++i) {
        game.records.best_minutes[i] = 0;
        game.records.best_seconds[i] = 20 + i;
        game.records.best_tenths[i] = i;
    }
    const struct {
        int stage;
        const char* best;
    } stages[] = {{0, nullptr}, {1, "クリアタイム 0:20.0"}, {2, "クリアタイム 0:21.1"},
                  {3, "クリアタイム 0:22.2"}, {4, nullptr}};
    for (const auto& shown : stages) {
        SCOPED_TRACE(shown.stage);
        game.menu.selected_stage = shown.stage;
        fake_platform::clear_calls();
        draw_select_screen(game.assets, game.menu, game.records, AllClearLine::Off);
        const std::vector<Text> texts = plain_texts();
        if (shown.best == nullptr) {
            EXPECT_EQ(texts.size(), 3u);
        } else {
            ASSERT_EQ(texts.size(), 4u);
            EXPECT_EQ(texts[0], (Text{230, 80, shown.best}));
        }
    }
}

TEST_F(ScreenDrawing, SelectPictureIconsAndLabels) {
    draw_select_screen(game.assets, game.menu, game.records, AllClearLine::On);
    const auto icons = draws_of(game.assets.img_stage_icon);
    ASSERT_EQ(icons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(icons[i].numbers, (std::vector<double>{120.0 + 200 * i, 200, 50, 40, 0.8, 0.8, 0,
                                                         double(game.assets.img_stage_icon)}));
    }
    EXPECT_EQ(texts_with_font(),
              (std::vector<Text>{{90, 180, "1-1"}, {290, 180, "1-2"}, {490, 180, "1-3"}}));
}

}  // namespace
}  // namespace screens_test
