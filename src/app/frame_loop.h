// Start-up and the pass of the frame loop, shared by the game and the headless runner.
#pragma once

struct GameState;

// Window set-up, platform start, every asset, the records and the title music.
// 0 when the game is ready to loop, -1 when the platform fails to start.
int start_up(GameState& game);

// The first part of a pass: clear the back buffer and sample joypad 1 into game.pad.
void begin_pass(GameState& game);

// Whether the program goes on after a pass, and with which status it ends otherwise.
struct PassEnd {
    bool ended;
    int exit_status;
};

// The part of a pass after the scene step and before the present: the title's quit entry,
// the screenshot key and the Escape key.
PassEnd finish_pass(GameState& game);

// Runs passes until the program ends and returns its exit status.
int main_loop(GameState& game);
