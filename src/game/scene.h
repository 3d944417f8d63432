// The screens of the game and the dispatch to the step of the current one.
#pragma once

// The screens by number. The numbers are fixed: the runner's trace writes them.
enum class Scene : int {
    Title = 1,
    StageSelect = 2,
    Run = 3,
    Countdown = 4,
    ReturnToSelect = 5,
    StageClear = 6,
    EraseRecords = 7,
    HowToPlay = 8,
    Pause = 9,
    Options = 10,  // the player's keys, pad, sound levels and window
    NameEntry = 11,  // the player's name for the board
};

struct GameState;

// Runs the step of the scene named by game.scene, and nothing else; a value outside 1..11
// runs no step.
void step_scene(GameState& game);
