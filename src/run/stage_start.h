// Preparing an attempt: putting the play state back and loading a stage.
#pragma once

#include "run/play_state.h"
#include "world/effects.h"
#include "world/penguins.h"
#include "world/tile_map.h"

// Start values for the play state (except the squeeze guard and its timer, clear_timer and
// the afterimage), every penguin slot cleared, every effect freed.
void reset_run(PlayState& play, PenguinTable& penguins, EffectTable& effects);

// Loads stage stage_number into tile_map, then places its penguins.
void begin_stage(int stage_number, TileMap& tile_map, PenguinTable& penguins);
