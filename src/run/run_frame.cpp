#include "run/run_frame.h"

#include "app/game_state.h"
#include "app/input.h"
#include "run/charge.h"
#include "run/damage.h"
#include "run/hero_movement.h"
#include "run/race_clock.h"
#include "run/run_display.h"
#include "run/run_input.h"
#include "run/run_replays.h"
#include "run/scroll.h"
#include "world/world_draw.h"

namespace {

// Every penguin slot in order, each followed by its contact test and its flying effect, so
// the drawing interleaves penguin 0, effect 0, penguin 1, effect 1, ...
void run_penguin_pass(GameState& game) {
    PlayState& play = game.play;
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        step_penguin(game.penguins, slot, game.tile_map, play.scroll_x, game.assets.img_penguin);
        Effect& effect = game.effects[slot];
        touch_penguin(play, game.penguins, slot, effect, game.assets);
        if (effect.active == 1) {
            update_effect(effect);
            draw_effect(effect);
        }
    }
}

}  // namespace

// The order of the steps decides what each one sees and what is drawn over what: keep it.
// hp is tested when each step runs, since a fall, a squeeze or a penguin can take the last
// point in the middle of the frame.
void run_frame(GameState& game) {
    PlayState& play = game.play;
    const Assets& assets = game.assets;
    // The run reads its keys once, from the record that is kept for the replay.
    const RunInput input = sample_run_input(game.pad);
    record_run_pass(game.recording, input);

    tick_race_clock(play);
    draw_background(assets, play.scroll_x);  // still the previous frame's scroll
    advance_scroll(play);
    steer_hero(play, input);
    update_vertical(play, input, assets.snd_jump);
    if (play.knockback && play.hp >= 1) {
        apply_knockback(play);
    }
    if (play.attacking && play.hp >= 1) {
        update_charge_dash(play, assets.img_hero);
    }
    if (play.hp < 1) {
        death_motion(play);
    }
    if (play.hp >= 1) {
        move_hero(play, game.tile_map);
    }
    // Neither hero_x nor scroll_x changes from here on in this frame.
    const double screen_x = hero_screen_x(play);
    apply_speed_zones(play, screen_x);
    check_fall_out(play);
    check_squeeze(play, game.tile_map, assets.snd_damage);
    update_charge_button(play, input, assets.snd_attack);
    run_penguin_pass(game);
    tick_damage_timers(play);
    draw_goal_flag(assets, play.scroll_x);
    draw_blocks(assets, game.tile_map, play.scroll_x);
    // The ghost has its own run: stepping it here changes nothing of the real one.
    step_ghost(game.ghost, game.tile_map);
    draw_ghost(game.ghost, play.scroll_x, assets.img_hero);
    if (play.time_seconds < 1) {
        draw_go_sign(assets);
    }
    draw_hero(play, screen_x, assets);
    const bool new_best = check_goal(play, game.menu.selected_stage, game.records, game.scene,
                                     assets, game.record_writer);
    if (play.hp < 1) {
        step_death_sequence(play, screen_x, game.scene, assets);
    }
    // No latch: held in the goal frame, it replaces the hand-over to StageClear.
    if (run_control_held(kPause, input) && play.hp >= 1) {
        game.scene = Scene::Pause;
    }
    if (play.hp >= 1) {
        draw_hp_icons(play, assets);
    }
    draw_race_clock(play, assets);
    draw_speed_text(play, assets);
    if (new_best) {
        // After the whole pass, so the replay ends on the state the pass left.
        save_run_replay(game);
    }
}
