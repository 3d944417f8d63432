/*
 * Runs passes without picture or sound by handing step_run a silent view, on a world that
 * start_run_world has set up.
 */
#include "run/run_logic.h"

RunStepEnd step_run_logic(PlayState& play, PenguinTable& penguins, EffectTable& effects,
                          const TileMap& tile_map, const RunInput& input) {
    SilentRunView silent;
    return step_run(play, penguins, effects, tile_map, input, silent);
}

RunStepEnd step_recorded_pass(RunWorld& world, const TileMap& tile_map, const RunInput& input) {
    if ((input.keys & RunKey::Resumed) != 0) {
        // As the pause menu leaves the run when it resumes it.
        world.play.jump_latch = 1;
        // With both latches at 1, a jump or charge still held from the menu is no fresh press
        // until it has been released.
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
