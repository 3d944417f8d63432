/*
 * Runs one step of the scene named by game.scene, passing the whole game state to that scene's
 * function. The scene is read once per call, so a step that changes it takes effect on the next
 * call, and two scenes never run in the same one.
 */
#include "app/scene.h"

#include "app/game_state.h"
#include "run/run_frame.h"
#include "screens/screens.h"

void step_scene(GameState& game) {
    switch (game.scene) {
        case Title:
            step_title(game);
            break;
        case StageSelect:
            step_stage_select(game);
            break;
        case Run:
            run_frame(game);
            break;
        case Countdown:
            step_countdown(game);
            break;
        case ReturnToSelect:
            step_return_to_select(game);
            break;
        case StageClear:
            step_stage_clear(game);
            break;
        case EraseRecords:
            step_erase_records(game);
            break;
        case HowToPlay:
            step_how_to_play(game);
            break;
        case Pause:
            step_pause(game);
            break;
        default:
            // No transition produces another value; the pass simply shows black.
            break;
    }
}
