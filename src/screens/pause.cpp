// The pause menu over the dimmed stage: go on, restart the stage, or give up.
#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "screens/run_replays.h"
#include "run/stage_start.h"
#include "screens/screens.h"
#include "screens/world_draw.h"

namespace {

enum PauseRow { ResumeRow = 1, RestartRow = 2, QuitRow = 3 };

void draw_pause(const GameState& game) {
    const Assets& assets = game.assets;
    SetTint(200, 200, 200);
    // The background goes over the blocks, which show only through its transparent parts.
    draw_blocks(assets, game.tile_map, game.play.scroll_x);
    draw_background(assets, game.play.scroll_x);
    SetTint(255, 255, 255);
}

void draw_rows(const GameState& game) {
    const Assets& assets = game.assets;
    // Rows are 30 pixels apart from y = 180; the arrow follows the cursor.
    PrintTextWithFont(110, 30 * (game.menu.menu_cursor + 5), assets.white, assets.font_menu, "→");
    const Texts& texts = texts_of(game.language);
    PrintTextWithFont(130, 180, assets.white, assets.font_menu, "%s", texts.resume);
    PrintTextWithFont(130, 210, assets.white, assets.font_menu, "%s", texts.restart);
    PrintTextWithFont(130, 240, assets.white, assets.font_menu, "%s", texts.pause_quit);
}

// Every way out leaves the run's buttons latched, so a button still held from the menu
// neither jumps nor charges.
void latch_run_buttons(PlayState& play) {
    play.jump_latch = 1;
    play.attack_latch = 1;
}

}  // namespace

void step_pause(GameState& game) {
    MenuState& menu = game.menu;
    const Assets& assets = game.assets;

    draw_pause(game);

    release_latch(menu.decide_latch, kDecide, game.pad);
    step_press_counter(menu.cursor_step, menu.menu_cursor, kPauseMenu, game.pad);
    draw_rows(game);

    const bool decided = fresh_press(menu.decide_latch, kDecide, game.pad);
    if (control_held(kCancel, game.pad) || (menu.menu_cursor == ResumeRow && decided)) {
        // The decide latch stays as it is: a decide that resumed is already let go of when
        // the menu next opens, unless it is still held.
        game.scene = Scene::Run;
        latch_run_buttons(game.play);
        note_run_resumed(game.recording);
        menu.menu_cursor = 1;
    } else if (menu.menu_cursor == RestartRow && decided) {
        HaltSound(assets.snd_stage);
        StartSound(assets.snd_stage, kSoundLoop);
        reset_run(game.play, game.penguins, game.effects);
        game.scene = Scene::Countdown;
        begin_stage(menu.selected_stage, game.tile_map, game.penguins);
        prepare_run_replays(game);
        menu.menu_cursor = 1;
        latch_run_buttons(game.play);
        menu.decide_latch = 1;
    } else if (menu.menu_cursor == QuitRow && decided) {
        HaltSound(assets.snd_stage);
        game.scene = Scene::ReturnToSelect;
        menu.menu_cursor = 1;
        menu.decide_latch = 1;
        latch_run_buttons(game.play);
    }
}
