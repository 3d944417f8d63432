// Putting an attempt back to its start and loading a stage into the map.
#include "run/stage_start.h"

void reset_run(PlayState& play, PenguinTable& penguins, EffectTable& effects) {
    // The squeeze guard runs out on its own timer even across attempts, the stage-clear
    // counter is reset by its own scene, and the afterimage is fully set before each use.
    const bool squeeze_guard = play.squeeze_guard;
    const int squeeze_timer = play.squeeze_timer;
    const int clear_timer = play.clear_timer;
    const Effect afterimage = play.afterimage;
    play = PlayState{};
    play.squeeze_guard = squeeze_guard;
    play.squeeze_timer = squeeze_timer;
    play.clear_timer = clear_timer;
    play.afterimage = afterimage;
    // death_timer goes back to 0 with the rest: a hero that crossed the goal while dead
    // must not carry its death count into the next attempt.

    penguins = PenguinTable{};
    for (Effect& effect : effects) {
        effect.active = 0;
    }
}

void begin_stage(int stage_number, TileMap& tile_map, PenguinTable& penguins) {
    load_stage(tile_map, stage_number);
    spawn_penguins(penguins, tile_map);
}
