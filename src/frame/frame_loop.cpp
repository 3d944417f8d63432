#include "frame/frame_loop.h"

#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "world/geometry.h"

namespace {

// The part of a pass after the scene step and before the present: the title's quit entry,
// the screenshot key and the Escape key.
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

}  // namespace

int start_up(GameState& game) {
    SetWindowed(1);
    SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, kPassesPerSecond);
    SetWindowIconResource(100);
    SetWindowScale(1.0, -1.0);
    SetWindowCaption("ノルポラン！");
    if (PlatformStart() == -1) {
        return -1;
    }
    SetDrawTargetBack();
    ShowMouseCursor(1);
    load_assets(game.assets);
    enter_title(game);
    return 0;
}

void enter_title(GameState& game) {
    game.scene = Scene::Title;
    load_records(game.records);
    load_settings(game.settings);
    StartSound(game.assets.snd_title, kSoundLoop);
}

PassEnd run_pass(GameState& game, PassHooks& hooks, Presenting presenting) {
    hooks.before_pass();
    ClearTarget();
    game.pad = ReadPadBits(1);
    step_scene(game);
    hooks.after_step(game);
    const PassEnd end = finish_pass(game);
    // Escape and the quit entry leave at once: the pass is not presented.
    if (!end.ended && presenting == Presenting::Show) {
        PresentFrame();
    }
    hooks.after_pass(game, end);
    return end;
}

int main_loop(GameState& game) {
    PassHooks game_alone;
    if (PumpMessages() != 0) {
        PlatformStop();
        return 0;
    }
    for (;;) {
        const PassEnd end = run_pass(game, game_alone, Presenting::Show);
        if (end.ended) {
            // Nor is the platform shut down.
            return end.exit_status;
        }
        if (PumpMessages() != 0) {
            PlatformStop();
            return 0;
        }
    }
}
