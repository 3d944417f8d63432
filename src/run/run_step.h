// The step of a run pass, written once. The game's drawn pass and every logic-only pass (the
// replay check, the ghost, the bot, the benchmarks and the leaderboard server) are instances
// of it: what a pass shows, sounds and keeps is a view handed in, and the order of the
// steps, their conditions and every value they change stay here, in one place.
#pragma once

#include "run/charge.h"
#include "run/damage.h"
#include "run/hero_movement.h"
#include "run/race_clock.h"
#include "run/run_input.h"
#include "run/scroll.h"
#include "world/effects.h"
#include "world/penguins.h"
#include "world/tile_map.h"

// Where a pass leaves the run: on in it, or handed over to another scene of the game.
enum class RunExit { Stay, StageClear, ReturnToSelect, Pause };

// How a pass ended: whether the hero was past the goal line, and where the run goes next.
struct RunStepEnd {
    bool goal = false;
    RunExit exit = RunExit::Stay;
};

// The sounds a run pass may start.
enum class RunSound { Jump, Charge, Damage, Beat };

// A view that shows, sounds and keeps nothing: the logic-only pass. Its picture handles are
// -1, which is also what the afterimage and the beaten penguins keep as their picture.
struct SilentRunView {
    int hero_image() const { return -1; }
    int penguin_image() const { return -1; }
    void background(const PlayState&) {}
    void sound(RunSound) {}
    void afterimage(const Effect&) {}
    void penguin(const PenguinTable&, int, double) {}
    void effect(const Effect&) {}
    void scenery(const PlayState&, double) {}
    void goal(const PlayState&) {}
    void death_frame(const PlayState&, double) {}
    void hud(const PlayState&) {}
};

// One Run pass on the world with this input; the map is only read. The order of the steps
// decides what each one sees and what is drawn over what: keep it. hp is tested when each
// step runs, since a fall, a squeeze or a penguin can take the last point in the middle of
// the pass.
template <class View>
RunStepEnd step_run(PlayState& play, PenguinTable& penguins, EffectTable& effects,
                    const TileMap& tile_map, const RunInput& input, View& view) {
    RunStepEnd end;
    tick_race_clock(play);
    view.background(play);  // still the previous pass's scroll
    advance_scroll(play);
    steer_hero(play, input);
    if (update_vertical(play, input)) {
        view.sound(RunSound::Jump);
    }
    if (play.knockback && play.hp >= 1) {
        apply_knockback(play);
    }
    if (play.attacking && play.hp >= 1) {
        move_charge_dash(play, view.hero_image());
        view.afterimage(play.afterimage);
    }
    if (play.hp < 1) {
        death_motion(play);
    }
    if (play.hp >= 1) {
        move_hero(play, tile_map);
    }
    // Neither hero_x nor scroll_x changes from here on in this pass.
    const double screen_x = hero_screen_x(play);
    apply_speed_zones(play, screen_x);
    check_fall_out(play);
    if (check_squeeze(play, tile_map)) {
        view.sound(RunSound::Damage);
    }
    if (update_charge_button(play, input)) {
        view.sound(RunSound::Charge);
    }
    // Every penguin slot in order, each followed by its contact test and its flying effect,
    // so the drawing interleaves penguin 0, effect 0, penguin 1, effect 1, ...
    for (int slot = 0; slot < PENGUIN_SLOTS; ++slot) {
        // A beaten penguin is still moved, only no longer drawn.
        if (move_penguin(penguins, slot, tile_map, play.scroll_x) && penguins.alive[slot] == 1) {
            view.penguin(penguins, slot, play.scroll_x);
        }
        Effect& effect = effects[slot];
        const PenguinTouch touch =
            touch_penguin(play, penguins, slot, effect, view.penguin_image());
        if (touch == PenguinTouch::Hit) {
            view.sound(RunSound::Damage);
        } else if (touch == PenguinTouch::Beaten) {
            view.sound(RunSound::Beat);
        }
        if (effect.active == 1) {
            update_effect(effect);
            view.effect(effect);
        }
    }
    tick_damage_timers(play);
    view.scenery(play, screen_x);
    if (past_goal_line(play)) {
        end.goal = true;
        end.exit = RunExit::StageClear;
        view.goal(play);
    }
    if (play.hp < 1) {
        start_death_frame(play);
        view.death_frame(play, screen_x);
        if (end_death_frame(play)) {
            end.exit = RunExit::ReturnToSelect;
        }
    }
    // No latch: held in the goal pass, it replaces the hand-over to StageClear.
    if (run_control_held(kPause, input) && play.hp >= 1) {
        end.exit = RunExit::Pause;
    }
    view.hud(play);
    return end;
}
