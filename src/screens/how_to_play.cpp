// The two instruction pages: decide turns forward, cancel turns back and leaves from page 1.
#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "screens/screens.h"

namespace {

constexpr int kLastPage = 2;

}  // namespace

void step_how_to_play(GameState& game) {
    MenuState& menu = game.menu;

    // The page is drawn before the input is read, so a turn shows from the next pass.
    const bool english = game.language == Language::English;
    if (menu.help_page == 1) {
        DrawImageAt(0, 0, english ? game.assets.img_howto1_en : game.assets.img_howto1);
    } else if (menu.help_page == 2) {
        DrawImageAt(0, 0, english ? game.assets.img_howto2_en : game.assets.img_howto2);
    }

    release_latch(menu.decide_latch, kDecide, game.pad);
    release_latch(menu.back_latch, kCancel, game.pad);

    if (fresh_press(menu.decide_latch, kDecide, game.pad) && menu.help_page < kLastPage) {
        StartSound(game.assets.snd_move, kSoundOnce);
        menu.help_page += 1;
        menu.decide_latch = 1;
    }

    if (fresh_press(menu.back_latch, kCancel, game.pad)) {
        StartSound(game.assets.snd_move, kSoundOnce);
        menu.help_page -= 1;
        // Swallow a decide still held, so the title does not act on it at once.
        menu.decide_latch = 1;
        menu.back_latch = 1;
    }

    if (menu.help_page == 0) {
        game.scene = Scene::Title;
    }
}
