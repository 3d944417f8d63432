#include "run/run_logic.h"

#include "app/assets.h"
#include "app/scene.h"
#include "run/charge.h"
#include "run/damage.h"
#include "run/hero_movement.h"
#include "run/race_clock.h"
#include "run/scroll.h"

namespace {

// Every handle -1: the steps that play a sound or keep a picture's handle do nothing with it.
constexpr int kSilent = -1;

}  // namespace

// Keep this in step with run_frame: the same steps under the same conditions, minus what
// only shows or sounds. The replay tests play every shipped replay both ways.
RunStepEnd step_run_logic(PlayState& play, PenguinTable& penguins, EffectTable& effects,
                          const TileMap& tile_map, const RunInput& input) {
    const Assets silent{};
    RunStepEnd end;

    tick_race_clock(play);
    advance_scroll(play);
    steer_hero(play, input);
    update_vertical(play, input, kSilent);
    if (play.knockback && play.hp >= 1) {
        apply_knockback(play);
    }
    if (play.attacking && play.hp >= 1) {
        move_charge_dash(play, kSilent);
    }
    if (play.hp < 1) {
        death_motion(play);
    }
    if (play.hp >= 1) {
        move_hero(play, tile_map);
    }
    apply_speed_zones(play, hero_screen_x(play));
    check_fall_out(play);
    check_squeeze(play, tile_map, kSilent);
    update_charge_button(play, input, kSilent);
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        move_penguin(penguins, slot, tile_map, play.scroll_x);
        Effect& effect = effects[slot];
        touch_penguin(play, penguins, slot, effect, silent);
        if (effect.active == 1) {
            update_effect(effect);
        }
    }
    tick_damage_timers(play);
    if (past_goal_line(play)) {
        end.goal = true;
        end.scene = Scene::StageClear;
    }
    if (play.hp < 1) {
        count_death_sequence(play, end.scene);
    }
    if (run_control_held(kPause, input) && play.hp >= 1) {
        end.scene = Scene::Pause;
    }
    return end;
}

RunStepEnd step_recorded_pass(RunWorld& world, const TileMap& tile_map, const RunInput& input) {
    if ((input.keys & RunKey::Resumed) != 0) {
        // As the pause menu leaves the run when it resumes it.
        world.play.jump_latch = 1;
        world.play.attack_latch = 1;
    }
    return step_run_logic(world.play, world.penguins, world.effects, tile_map, input);
}

void start_run_world(RunWorld& world, const PlayState& start, const TileMap& tile_map) {
    world.play = start;
    world.penguins = PenguinTable{};
    spawn_penguins(world.penguins, tile_map);
    for (Effect& effect : world.effects) {
        effect = Effect{};
    }
}
