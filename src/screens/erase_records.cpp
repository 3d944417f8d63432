// The hidden dialog that erases every best time: a yes/no question, then a message.
#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "records/records.h"
#include "screens/screens.h"

namespace {

enum Answer { Yes = 1, No = 2 };

void draw_dimmed_title(const Assets& assets, Language language) {
    SetTint(200, 200, 200);
    DrawImagePivot(0, 0, 0, 0, 1.0, 0.0, assets.img_title_back);
    DrawImagePivot(80, -50, 0, 0, 1.2, 0.0,
                   language == Language::English ? assets.img_title_en : assets.img_title);
    SetTint(255, 255, 255);
}

void back_to_title(GameState& game) {
    game.scene = Scene::Title;
    game.menu.menu_cursor = 1;
    game.menu.decide_latch = 1;
}

void ask(GameState& game) {
    MenuState& menu = game.menu;
    const Assets& assets = game.assets;

    release_latch(menu.decide_latch, kDecide, game.pad);
    step_press_counter(menu.cursor_step, menu.menu_cursor, kEraseMenu, game.pad);

    // The arrow stands left of the highlighted answer: x = 170 or 370.
    PrintTextWithFont(200 * menu.menu_cursor - 30, 220, assets.white, assets.font_menu, "→");
    const Texts& texts = texts_of(game.language);
    PrintTextWithFont(130, 180, assets.white, assets.font_menu, "%s", texts.erase_question);
    PrintTextWithFont(200, 220, assets.white, assets.font_menu, "%s", texts.yes);
    PrintTextWithFont(400, 220, assets.white, assets.font_menu, "%s", texts.no);

    const bool decided = fresh_press(menu.decide_latch, kDecide, game.pad);
    if (control_held(kCancel, game.pad) || (menu.menu_cursor == No && decided)) {
        back_to_title(game);
    } else if (menu.menu_cursor == Yes && decided) {
        erase_records(game.records);
        menu.erase_phase = 1;
        menu.decide_latch = 1;
    }
}

void show_erased(GameState& game) {
    MenuState& menu = game.menu;

    release_latch(menu.decide_latch, kDecide, game.pad);
    PrintTextWithFont(180, 180, game.assets.white, game.assets.font_menu, "%s",
                      texts_of(game.language).erased);
    if (fresh_press(menu.decide_latch, kDecide, game.pad)) {
        menu.erase_phase = 0;
        back_to_title(game);
    }
}

}  // namespace

void step_erase_records(GameState& game) {
    draw_dimmed_title(game.assets, game.language);
    // The two phases are tested one after the other, so the pass that erases already draws
    // the message over the question; the decide that erased is still latched there.
    if (game.menu.erase_phase == 0) {
        ask(game);
    }
    if (game.menu.erase_phase == 1) {
        show_erased(game);
    }
}
