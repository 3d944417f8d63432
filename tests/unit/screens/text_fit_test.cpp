// Every text of both languages drawn as the screens draw it, on the recording platform, and
// measured as the game's monospaced face sets it (a half-width character is half the font's
// size wide, any other a whole size): none may leave the screen (outline included), run
// into another text of its font in the same picture, or leave the panel or column it
// stands in. Outlines may touch, as the menus' arrows touch their rows; texts of different
// fonts are not compared, as the countdown's big numbers stand over its guides by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/scene.h"
#include "screen_fixture.h"
#include "screens/name_grid.h"

namespace screens_test {
namespace {

struct Box {
    int x1, y1, x2, y2;
    bool inside(const Box& outer) const {
        return x1 >= outer.x1 && y1 >= outer.y1 && x2 <= outer.x2 && y2 <= outer.y2;
    }
    bool overlaps(const Box& other) const {
        return x1 < other.x2 && other.x1 < x2 && y1 < other.y2 && other.y1 < y2;
    }
};

struct Placed {
    std::string text;
    Box box;      // the glyphs
    Box outline;  // with the outline of an edged font
    int size;
};

// Characters of the UTF-8 text by width: ASCII and half-width katakana take one cell,
// everything else two.
int cells(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        unsigned code = lead;
        if (length == 3 && i + 2 < text.size()) {
            code = ((lead & 0x0fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3fu) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3fu);
        }
        const bool half = length == 1 || (code >= 0xff61 && code <= 0xff9f);
        count += half ? 1 : 2;
        i += static_cast<std::size_t>(length);
    }
    return count;
}

// A link that never answers: the texts are set by hand.
class OfflineLink : public OnlineLink {
  public:
    bool send(const OnlineRequest&) override { return true; }
    bool receive(OnlineAnswer&) override { return false; }
};

class TextFit : public ScreenTest {
  protected:
    // The texts of the last pass with the box each covers; an edged font's outline adds a
    // pixel on every side.
    std::vector<Placed> placed() const {
        std::vector<Placed> out;
        for (const fake_platform::Call& call : fake_platform::calls()) {
            int size = 16;
            int outline = 0;
            if (call.name == "PrintTextWithFont") {
                const int font = static_cast<int>(call.numbers[3]);
                const Assets& a = game.assets;
                size = font == a.font_menu    ? 20
                       : font == a.font_label ? 32
                       : font == a.font_count ? 120
                       : font == a.font_hud   ? 24
                       : font == a.font_result ? 50
                                               : 0;
                outline = font == a.font_label ? 0 : 1;
                EXPECT_NE(size, 0) << "a font the game does not make: " << call.text;
            } else if (call.name != "PrintText" && call.name != "PutText") {
                continue;
            }
            const int x = static_cast<int>(call.numbers[0]);
            const int y = static_cast<int>(call.numbers[1]);
            const Box box{x, y, x + cells(call.text) * size / 2, y + size};
            out.push_back({call.text, box,
                           {box.x1 - outline, box.y1 - outline, box.x2 + outline, box.y2 + outline},
                           size});
        }
        return out;
    }

    // Checks the last pass: on screen, apart from each other, and inside its panel when a
    // panel is named for its place.
    void check(const char* where, const std::vector<std::pair<std::string, Box>>& panels = {}) {
        SCOPED_TRACE(where);
        const std::vector<Placed> texts = placed();
        EXPECT_FALSE(texts.empty());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Placed& text = texts[i];
            EXPECT_TRUE(text.outline.inside(Box{0, 0, 640, 480}))
                << "\"" << text.text << "\" leaves the screen at " << text.outline.x2 << ", "
                << text.outline.y2;
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(text.size == texts[j].size && text.box.overlaps(texts[j].box))
                    << "\"" << text.text << "\" runs into \"" << texts[j].text << "\"";
            }
            for (const auto& panel : panels) {
                if (text.text.rfind(panel.first, 0) == 0) {
                    EXPECT_TRUE(text.box.inside(panel.second))
                        << "\"" << text.text << "\" leaves its panel, reaching " << text.box.x2;
                }
            }
        }
    }

    void every_screen(Language language) {
        start_over();
        game.language = language;
        const Texts& texts = texts_of(language);

        game.scene = Scene::Title;
        pass();
        check("title");

        game.scene = Scene::EraseRecords;
        game.menu.menu_cursor = 2;
        pass();
        check("erase question");
        game.menu.erase_phase = 1;
        pass();
        // The erasing pass draws the message over the question; the next shows it alone.
        game.menu.erase_phase = 1;
        game.scene = Scene::EraseRecords;
        fake_platform::clear_calls();
        step_scene(game);
        check("erase message");
        game.menu.erase_phase = 0;

        for (int stage = 0; stage < STAGE_COUNT; ++stage) {
            game.records.cleared[stage] = 1;
            game.records.best_minutes[stage] = 99;
        }
        game.settings.ghost = true;
        game.scene = Scene::StageSelect;
        game.menu.selected_stage = 2;
        pass();
        // The best time stands on its board in the backdrop; each cleared mark under its icon.
        check("stage select", {{texts.clear_time, Box{214, 72, 426, 104}},
                               {texts.cleared, Box{80, 240, 600, 276}}});

        // Online: the board's lines under the best time at their longest (a name of 16
        // full-width characters, a rank of seven digits), and the longer ghost lines.
        OfflineLink link;
        game.online.link = &link;
        BoardLine& board = game.online.boards[1];
        board.known = true;
        board.world_tenths = 35999;
        std::snprintf(board.world_name, sizeof board.world_name, "%s",
                      "ノルポランノルポランノルポランノル");
        board.own_rank = 1234567;
        for (GhostSource source : {GhostSource::World, GhostSource::AboveMe}) {
            game.online.ghost_source = source;
            game.scene = Scene::StageSelect;
            pass();
            check("stage select online", {{texts.clear_time, Box{214, 72, 426, 104}},
                                          {texts.cleared, Box{80, 240, 600, 276}}});
        }
        game.scene = Scene::StageClear;
        game.record_not_kept = true;
        game.online.posted_stage = game.menu.selected_stage;
        game.online.posted_rank = 1234567;
        pass();
        check("stage clear online");
        game.record_not_kept = false;
        game.online = OnlineState{};

        game.scene = Scene::Pause;
        pass();
        check("pause");

        game.scene = Scene::Countdown;
        for (int i = 0; i < 60; ++i) {
            pass();  // the guides slide in and then stand
        }
        check("countdown");

        game.scene = Scene::Options;
        game.options_menu = OptionsMenu{};
        pass();
        // The labels end before the value column.
        std::vector<std::pair<std::string, Box>> labels;
        for (const char* label : texts.option_rows) {
            labels.push_back({label, Box{0, 0, 372, 480}});
        }
        check("options", labels);
        game.options_menu.waiting = WaitKey;
        game.options_menu.waiting_row = 5;
        game.options_menu.refused = 10;
        pass();
        check("options, a key refused", labels);
        game.options_menu.waiting = WaitPadButton;
        game.options_menu.waiting_row = 10;
        pass();
        check("options, waiting for a button", labels);

        // The name screen with the longest name in the widest characters, on every page,
        // with each line it can show under the grid.
        game.scene = Scene::NameEntry;
        game.name_entry = NameEntry{};
        const std::string widest = "ああああああああああああああああ";
        std::copy(widest.begin(), widest.end(), game.name_entry.name);
        game.name_entry.length = static_cast<int>(widest.size());
        for (int page = 0; page < NamePageCount; ++page) {
            game.name_entry.page = page;
            game.name_entry.row = kGridRows;  // the commands
            game.name_entry.column = page;
            pass();
            check("name screen");
        }
        for (int refusal = 1; refusal <= 3; ++refusal) {
            game.name_entry.refusal = static_cast<NameRefusal>(refusal);
            pass();
            check("name screen, a name refused");
        }
        game.name_entry.refusal = NameRefusal::None;
        for (int problem = 1; problem <= 5; ++problem) {
            game.name_entry.problem = static_cast<NameProblem>(problem);
            pass();
            check("name screen, a name that breaks a rule");
        }
        game.name_entry.submitted = true;
        pass();
        check("name screen, sending");
    }
};

TEST_F(TextFit, EveryTextOfEveryScreenFitsInJapanese) {
    every_screen(Language::Japanese);
}

TEST_F(TextFit, EveryTextOfEveryScreenFitsInEnglish) {
    every_screen(Language::English);
}

TEST_F(TextFit, TheMeasureCatchesATextThatRunsPastItsPanel) {
    // The measure itself: a label as long as the value column is wide fails the check.
    EXPECT_EQ(cells("ため攻撃・キャンセル"), 20);
    EXPECT_EQ(cells("Best time 99:59.9"), 17);
    EXPECT_EQ(cells("ｶﾀｶﾅ"), 4);
    game.scene = Scene::Title;
    fake_platform::clear_calls();
    PrintTextWithFont(60, 100, game.assets.white, game.assets.font_menu, "%s",
                      "An options label far too long to stand");
    PrintTextWithFont(380, 100, game.assets.white, game.assets.font_menu, "%s", "ON");
    const std::vector<Placed> texts = placed();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].box.overlaps(texts[1].box));
    EXPECT_FALSE(texts[0].box.inside(Box{0, 0, 372, 480}));
}

}  // namespace
}  // namespace screens_test
