/*
 * Runs one pass of the program by handing the game state to the step of the current scene, between
 * taking online answers and asking online.
 */
#include "game/scene.h"

#include "game/game_state.h"
#include "screens/name_entry.h"
#include "screens/online_screens.h"
#include "screens/run_scene.h"
#include "screens/screens.h"

// The scene is read once, so a step that assigns game.scene hands over from the next pass: decide
// on stage select still draws that screen, and step_countdown first runs one pass later.
void step_scene(GameState& game) {
    take_online_answers(game);
    switch (game.scene) {
        case Scene::Title:
            step_title(game);
            break;
        case Scene::StageSelect:
            step_stage_select(game);
            break;
        case Scene::Run:
            run_frame(game);
            break;
        case Scene::Countdown:
            step_countdown(game);
            break;
        case Scene::ReturnToSelect:
            step_return_to_select(game);
            break;
        case Scene::StageClear:
            step_stage_clear(game);
            break;
        case Scene::EraseRecords:
            step_erase_records(game);
            break;
        case Scene::HowToPlay:
            step_how_to_play(game);
            break;
        case Scene::Pause:
            step_pause(game);
            break;
        case Scene::Options:
            step_options(game);
            break;
        case Scene::NameEntry:
            step_name_entry(game);
            break;
        default:
            // No transition produces another value; the pass simply shows black.
            break;
    }
    // Comes after the switch, so it sees the scene and selected stage as this pass's step left
    // them.
    ask_online(game);
}
