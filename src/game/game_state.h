// Every record of the game, owned by the main loop and handed to the scene steps.
#pragma once

#include "game/assets.h"
#include "game/input.h"
#include "game/scene.h"
#include "records/record_writer.h"
#include "records/records.h"
#include "records/settings.h"
#include "run/ghost.h"
#include "run/play_state.h"
#include "run/replay_file.h"
#include "run/run_recording.h"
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
    Settings settings;
    // Latch of the ghost key G on the stage-select screen; not a menu field, so the trace,
    // which lists the menu's fields, stays as it was.
    int ghost_latch = 0;
    // The inputs of the run being played, for its replay.
    RunRecording recording;
    // The best run of the stage, running beside the real one while the ghost is on.
    Ghost ghost;
    // Room to write or read one replay file without allocating in a pass.
    ReplayBytes replay_bytes;
    // A save of the last goal (its record or its replay) failed: the stage clear says so.
    bool record_not_kept = false;
    // Set by the title menu's quit entry: the program ends with -1 right after the step.
    bool quit_requested = false;
};
