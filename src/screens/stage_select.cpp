// Choosing a stage: left and right move the pointer, decide starts the countdown, cancel
// goes back to the title.
#include "game/game_state.h"
#include "game/bindings.h"
#include "game/input.h"
#include "platform/platform.h"
#include "screens/run_replays.h"
#include "run/stage_start.h"
#include "screens/online_screens.h"
#include "screens/screens.h"
#include "screens/select_screen.h"

namespace {

// G turns the ghost on and off (online: through the other players' runs), once per press;
// the choice is kept at once, and a failed write only means it is not kept.
void toggle_ghost_on_key(GameState& game) {
    if (IsKeyDown(Key::G) == 0 && (game.pad & kPadGhostBit) == 0) {
        game.ghost_latch = 0;
        return;
    }
    if (game.ghost_latch != 0) {
        return;
    }
    game.ghost_latch = 1;
    StartSound(game.assets.snd_move, kSoundOnce);
    if (game.online.link == nullptr) {
        game.settings.ghost = !game.settings.ghost;
        save_settings_with(game.record_writer, game.settings);
        return;
    }
    // Online the key goes round: off, one's own best, the world's best, the run just above
    // one's own. Only on and off are kept, as offline.
    GhostSource& source = game.online.ghost_source;
    const bool was_on = game.settings.ghost;
    if (!was_on) {
        game.settings.ghost = true;
        source = GhostSource::Own;
    } else if (source == GhostSource::Own) {
        source = GhostSource::World;
    } else if (source == GhostSource::World) {
        source = GhostSource::AboveMe;
    } else {
        game.settings.ghost = false;
        source = GhostSource::Own;
    }
    if (game.settings.ghost != was_on) {
        save_settings_with(game.record_writer, game.settings);
    }
}

}  // namespace

void step_stage_select(GameState& game) {
    MenuState& menu = game.menu;
    const Assets& assets = game.assets;

    release_latch(menu.decide_latch, kDecide, game.pad);

    if (step_press_counter(menu.stage_step, menu.selected_stage, kStageMenu, game.pad) != 0) {
        StartSound(assets.snd_move, kSoundOnce);
    }

    toggle_ghost_on_key(game);

    if (fresh_press(menu.decide_latch, kDecide, game.pad)) {
        StartSound(assets.snd_move, kSoundOnce);
        menu.decide_latch = 1;
        game.scene = Scene::Countdown;
        // No reset here: the play state already holds its start values, from start-up or
        // from the way back to this screen.
        begin_stage(menu.selected_stage, game.tile_map, game.penguins);
        prepare_run_replays(game);
        HaltSound(assets.snd_title);
        StartSound(assets.snd_stage, kSoundLoop);
    }

    // Checked even after a decide in the same pass: then the title wins, with the stage
    // already loaded and its music playing.
    if (control_held(kCancel, game.pad)) {
        StartSound(assets.snd_move, kSoundOnce);
        game.scene = Scene::Title;
        menu.selected_stage = 1;
        menu.stage_step = 0;
    }

    if (game.scene == Scene::StageSelect) {
        open_options_on_press(game);
    }

    draw_select_screen(assets, menu, game.records, AllClearLine::On,
                       ghost_line(game.settings, game.online.ghost_source), game.language,
                       online_board_line(game));
}
