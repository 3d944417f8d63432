// Every record of the game, owned by the main loop and handed to the scene steps.
#pragma once

#include "game/assets.h"
#include "game/input.h"
#include "game/name_entry.h"
#include "game/scene.h"
#include "game/texts.h"
#include "online/online_state.h"
#include "records/options.h"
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

// The options screen's own fields, apart from MenuState so that the trace, which lists
// the menu's fields, stays as it was.
struct OptionsMenu {
    int row = 0;          // highlighted row, from 0
    int row_step = 0;     // press counter of up and down
    int value_step = 0;   // press counter of left and right, on the rows with a value
    int back_latch = 0;   // cancel: the screen is left when it is let go
    int open_latch = 0;   // F2 and the pad's Back on the title and the stage select
    int waiting = 0;      // an OptionsWait: what the screen waits for instead of a menu press
    int waiting_row = 0;  // the row whose key or button is awaited
    int refused = 0;      // passes left to show that the key pressed cannot be chosen
    Scene return_to = Scene::Title;
};

// What the options screen waits for.
enum OptionsWait {
    WaitNothing = 0,        // the menu reads its presses
    WaitRelease = 1,        // a row was chosen: every key and button let go, then its wait
    WaitKey = 2,            // the next key pressed is the row's
    WaitPadButton = 3,      // the next pad button pressed is the row's
    WaitSettle = 4,         // everything let go, then the menu again
    WaitRefusedKey = 5,     // a key that cannot be chosen: let go, then wait for a key again
    WaitRefusedButton = 6,  // the same for a button
};

struct GameState {
    Assets assets;
    MenuState menu;
    int pad = 0;  // joypad-1 bits of this pass as the game reads them, sampled before the step
    PlayState play;
    RecordTable records;
    // The game's writer thread for the record file, owned by main; null saves in the pass.
    RecordWriter* record_writer = nullptr;
    // The settings file's one writer, owned by main; null saves the options in the pass.
    SettingsFileKeeper* settings_keeper = nullptr;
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
    // The options screen's choices, and the key map built from them for SetKeyMap.
    Options options;
    unsigned char key_map[256] = {};
    OptionsMenu options_menu;
    // The name screen, for the board's player name.
    NameEntry name_entry;
    // The joypad's own bits of this pass, before its buttons are turned into the player's.
    int physical_pad = 0;
    // The language every text is drawn in: the options' choice, else language_asked (the
    // command line's), else the locale's (language_default).
    Language language = Language::Japanese;
    int language_asked = -1;  // 0 Japanese, 1 English; -1 when the command line named none
    Language language_default = Language::Japanese;
    // A save of the last goal (its record or its replay) failed: the stage clear says so.
    bool record_not_kept = false;
    // The board: its link (null when playing offline), its lines and the ghost's source.
    OnlineState online;
    // Set by the title menu's quit entry: the program ends with -1 right after the step.
    bool quit_requested = false;
};
