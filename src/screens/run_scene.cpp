#include "screens/run_scene.h"

#include "game/game_state.h"
#include "platform/platform.h"
#include "run/run_step.h"
#include "screens/run_display.h"
#include "screens/run_replays.h"
#include "screens/world_draw.h"

namespace {

// The Run scene's view of a pass: it draws and sounds what the step shows, steps the ghost
// beside the run, and keeps the record at the goal.
class DrawnRunView {
  public:
    explicit DrawnRunView(GameState& game) : game_(game), assets_(game.assets) {}

    bool new_best() const { return new_best_; }

    int hero_image() const { return assets_.img_hero; }
    int penguin_image() const { return assets_.img_penguin; }

    void background(const PlayState& play) { draw_background(assets_, play.scroll_x); }

    void sound(RunSound sound) { StartSound(sound_handle(sound), kSoundOnce); }

    void afterimage(const Effect& afterimage) { draw_afterimage(afterimage); }

    void penguin(const PenguinTable& penguins, int slot, double scroll_x) {
        draw_penguin(penguins, slot, scroll_x, assets_.img_penguin);
    }

    void effect(const Effect& effect) { draw_effect(effect); }

    void scenery(const PlayState& play, double screen_x) {
        draw_goal_flag(assets_, play.scroll_x);
        draw_blocks(assets_, game_.tile_map, play.scroll_x);
        // The ghost has its own run: stepping it here changes nothing of the real one.
        step_ghost(game_.ghost, game_.tile_map);
        draw_ghost(game_.ghost, play.scroll_x, assets_.img_hero);
        if (play.time_seconds < 1) {
            draw_go_sign(assets_);
        }
        draw_hero(play, screen_x, assets_);
    }

    void goal(const PlayState&) { new_best_ = reach_goal(game_); }

    void death_frame(const PlayState& play, double screen_x) {
        draw_death_frame(play, screen_x, assets_);
    }

    void hud(const PlayState& play) {
        if (play.hp >= 1) {
            draw_hp_icons(play, assets_);
        }
        draw_race_clock(play, assets_);
        draw_speed_text(play, assets_);
    }

  private:
    int sound_handle(RunSound sound) const {
        switch (sound) {
            case RunSound::Jump:
                return assets_.snd_jump;
            case RunSound::Charge:
                return assets_.snd_attack;
            case RunSound::Damage:
                return assets_.snd_damage;
            case RunSound::Beat:
                return assets_.snd_beat;
        }
        return -1;
    }

    GameState& game_;
    const Assets& assets_;
    bool new_best_ = false;
};

}  // namespace

Scene scene_after_run(RunExit exit) {
    switch (exit) {
        case RunExit::StageClear:
            return Scene::StageClear;
        case RunExit::ReturnToSelect:
            return Scene::ReturnToSelect;
        case RunExit::Pause:
            return Scene::Pause;
        case RunExit::Stay:
            break;
    }
    return Scene::Run;
}

bool reach_goal(GameState& game) {
    HaltSound(game.assets.snd_stage);
    StartSound(game.assets.snd_clear, kSoundOnce);
    // A failure of an earlier goal's save has had its line; this goal's notice is its own.
    if (game.record_writer != nullptr) {
        game.record_writer->take_failure();
    }
    bool kept = true;
    const bool new_best = keep_goal_time(game.play, game.menu.selected_stage, game.records,
                                         game.record_writer, &kept);
    game.record_not_kept = !kept;
    return new_best;
}

void run_frame(GameState& game) {
    // The run reads its keys once, from the record that is kept for the replay.
    const RunInput input = sample_run_input(game.pad);
    record_run_pass(game.recording, input);
    DrawnRunView view(game);
    const RunStepEnd end =
        step_run(game.play, game.penguins, game.effects, game.tile_map, input, view);
    game.scene = scene_after_run(end.exit);
    if (view.new_best()) {
        // After the whole pass, so the replay ends on the state the pass left.
        if (!save_run_replay(game)) {
            game.record_not_kept = true;
        }
    }
}
