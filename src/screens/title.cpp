// The title menu: the hub of the menus, with the hero running across and the hidden chord
// that opens the erase dialog.
#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "screens/screens.h"

namespace {

constexpr int kRunStep = 4;
constexpr int kRunRestartAfter = 680;
constexpr int kRunRestartX = -40;

enum TitleRow { PlayRow = 1, HelpRow = 2, QuitRow = 3 };

void draw_title(const GameState& game) {
    const Assets& assets = game.assets;
    const Texts& texts = texts_of(game.language);
    DrawImagePivot(0, 0, 0, 0, 1.0, 0.0, assets.img_title_back);
    DrawImagePivot(80, -50, 0, 0, 1.2, 0.0,
                   game.language == Language::English ? assets.img_title_en : assets.img_title);
    DrawImagePivot(500, 290, 0, 0, 1.0, 0.0, assets.img_penguin);
    DrawImagePivot(game.menu.title_run_x, 270, 16, 16, 1.0, 0.0, assets.img_hero);

    // Rows are 30 pixels apart from y = 330; the arrow follows the cursor.
    PrintTextWithFont(240, 30 * (game.menu.menu_cursor + 10), assets.white, assets.font_menu, "→");
    if (game.language == Language::Japanese) {
        PrintTextWithFont(290, 330, assets.white, assets.font_menu, "%s", texts.play);
        PrintTextWithFont(275, 360, assets.white, assets.font_menu, "%s", texts.how_to_play);
        PrintTextWithFont(290, 390, assets.white, assets.font_menu, "%s", texts.quit);
    } else {
        // The Japanese rows are centred by hand; the English ones line up after the arrow.
        PrintTextWithFont(270, 330, assets.white, assets.font_menu, "%s", texts.play);
        PrintTextWithFont(270, 360, assets.white, assets.font_menu, "%s", texts.how_to_play);
        PrintTextWithFont(270, 390, assets.white, assets.font_menu, "%s", texts.quit);
    }
    // The options are not a row of the menu: their key stands apart in a free corner.
    PrintText(492, 456, assets.white, "%s", texts.options_hint);
}

}  // namespace

void step_title(GameState& game) {
    MenuState& menu = game.menu;

    menu.title_run_x += kRunStep;
    if (menu.title_run_x > kRunRestartAfter) {
        menu.title_run_x = kRunRestartX;
    }

    release_latch(menu.decide_latch, kDecide, game.pad);

    if (step_press_counter(menu.cursor_step, menu.menu_cursor, kTitleMenu, game.pad) != 0) {
        StartSound(game.assets.snd_move, kSoundOnce);
    }

    if (fresh_press(menu.decide_latch, kDecide, game.pad)) {
        StartSound(game.assets.snd_move, kSoundOnce);
        menu.decide_latch = 1;
        if (menu.menu_cursor == PlayRow) {
            game.scene = Scene::StageSelect;
        } else if (menu.menu_cursor == HelpRow) {
            game.scene = Scene::HowToPlay;
            menu.help_page = 1;
        } else if (menu.menu_cursor == QuitRow) {
            // The program ends at once: the frame loop leaves right after this step, so
            // neither the chord below nor the drawing has any effect.
            game.quit_requested = true;
            return;
        }
    }

    // Tested after decide, so the chord wins when both fire in one pass.
    if (IsKeyDown(Key::D) != 0 && IsKeyDown(Key::S) != 0) {
        menu.menu_cursor = 2;  // the dialog opens on "いいえ"
        game.scene = Scene::EraseRecords;
    }

    if (game.scene == Scene::Title) {
        open_options_on_press(game);
    }

    draw_title(game);
}
