// Every record of the game, owned by the main loop and handed to the scene steps.
#pragma once

#include "app/assets.h"
#include "app/input.h"
#include "app/scene.h"
#include "records/record_writer.h"
#include "records/records.h"
#include "run/play_state.h"
#include "world/effects.h"
#include "world/penguins.h"
#include "world/tile_map.h"

struct GameState {
    Assets assets;
    MenuState menu;
    int pad = 0;  // joypad-1 bits of this pass, sampled once before the scene step
    PlayState play;
    RecordTable records;
    // The game's writer thread for the record file, owned by main; null saves in the pass.
    RecordWriter* record_writer = nullptr;
    TileMap tile_map;
    PenguinTable penguins;
    EffectTable effects{};
    Scene scene = Scene::Title;
    // Set by the title menu's quit entry: the program ends with -1 right after the step.
    bool quit_requested = false;
};
