// The way back to the stage-select screen after every run: the reset on the first frame,
// then a fade in from black.
#include "game/game_state.h"
#include "platform/platform.h"
#include "run/stage_start.h"
#include "screens/online_screens.h"
#include "screens/screens.h"
#include "screens/select_screen.h"

namespace {

constexpr int kFadeFrames = 20;

}  // namespace

void step_return_to_select(GameState& game) {
    MenuState& menu = game.menu;

    draw_select_screen(game.assets, menu, game.records, AllClearLine::Off,
                       ghost_line(game.settings, game.online.ghost_source), game.language,
                       online_board_line(game));

    menu.fade_timer += 1;
    if (menu.fade_timer == 1) {
        StartSound(game.assets.snd_title, kSoundLoop);
        reset_run(game.play, game.penguins, game.effects);
    }

    // Set after drawing: each frame shows the brightness chosen in the frame before.
    const int level = menu.fade_timer * 255 / kFadeFrames;
    SetTint(level, level, level);

    if (menu.fade_timer == kFadeFrames) {
        SetTint(255, 255, 255);
        menu.fade_timer = 0;
        game.scene = Scene::StageSelect;
    }
}
