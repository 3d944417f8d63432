#include "app/frame_loop.h"

#include "app/game_state.h"
#include "app/input.h"
#include "app/platform.h"
#include "world/geometry.h"

int start_up(GameState& game) {
    SetWindowed(1);
    SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60);
    SetWindowIconResource(100);
    SetWindowScale(1.0, -1.0);
    SetWindowCaption("ノルポラン！");
    if (PlatformStart() == -1) {
        return -1;
    }
    SetDrawTargetBack();
    ShowMouseCursor(1);
    game.scene = Scene::Title;
    load_assets(game.assets);
    load_records(game.records);
    StartSound(game.assets.snd_title, kSoundLoop);
    return 0;
}

void begin_pass(GameState& game) {
    ClearTarget();
    game.pad = ReadPadBits(1);
}

PassEnd finish_pass(GameState& game) {
    if (game.quit_requested) {
        // The title's quit entry ends the program from inside its step: no screenshot.
        return {true, -1};
    }
    if (IsKeyDown(Key::One) != 0) {
        // No latch: every pass with the key held writes the file again.
        SaveScreenPng(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, "screenshot.png");
    }
    if (IsKeyDown(Key::Escape) != 0) {
        return {true, -1};
    }
    return {false, 0};
}

int main_loop(GameState& game) {
    if (PumpMessages() != 0) {
        PlatformStop();
        return 0;
    }
    for (;;) {
        begin_pass(game);
        step_scene(game);
        const PassEnd end = finish_pass(game);
        if (end.ended) {
            // Escape and the quit entry leave at once: the pass is not presented and the
            // platform is not shut down.
            return end.exit_status;
        }
        PresentFrame();
        if (PumpMessages() != 0) {
            PlatformStop();
            return 0;
        }
    }
}
