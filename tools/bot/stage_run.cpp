/*
 * Brings the game, running headless, through its menus to a stage's first Run pass, and then steps
 * copies of the run's records with chosen inputs. enter has to succeed first: it fills the start
 * records and leaves the stage's tile map in the game state, which play reads at each pass. play
 * is the one place that steps the logic and counts passes; the whole-list methods are built on it
 * and differ in what they return.
 */
#include "stage_run.h"

#include <array>

#include "frame/frame_loop.h"
#include "platform/platform_headless.h"
#include "run/run_logic.h"
#include "screens/screens.h"

std::vector<std::string> menu_script_lines(int stage) {
    std::vector<std::string> lines = {"1 Z", "1"};
    // The cursor begins at stage 1, so stage 3 takes two RIGHT presses. The empty pass after each
    // one releases the key, so that the next counts as a new press.
    for (int step = 1; step < stage; ++step) {
        lines.push_back("1 RIGHT");
        lines.push_back("1");
    }
    lines.push_back("1 Z");
    lines.push_back(std::to_string(kCountdownPasses));
    return lines;
}

// Three passes of Right and Jump give "3 RIGHT Z"; no keys at all give the bare count.
std::string script_line(int count, std::uint8_t keys) {
    std::string line = std::to_string(count);
    if ((keys & RunKey::Left) != 0) {
        line += " LEFT";
    }
    if ((keys & RunKey::Right) != 0) {
        line += " RIGHT";
    }
    if ((keys & RunKey::Jump) != 0) {
        line += " Z";
    }
    if ((keys & RunKey::Charge) != 0) {
        line += " X";
    }
    return line;
}

bool StageRun::enter(int stage) {
    PlatformUseHeadless();
    if (start_up(*game_) == -1) {
        return false;
    }
    // The same menu passes as the script's first lines.
    std::vector<std::array<bool, 256>> menu;
    const auto press = [&](int key) {
        std::array<bool, 256> down{};
        // A key of -1 stands for a pass with nothing held.
        if (key >= 0) {
            down[key] = true;
        }
        menu.push_back(down);
    };
    press(Key::Z);
    press(-1);
    for (int step = 1; step < stage; ++step) {
        press(Key::Right);
        press(-1);
    }
    press(Key::Z);
    for (int pass = 0; pass < kCountdownPasses; ++pass) {
        press(-1);
    }
    PassHooks none;
    for (const std::array<bool, 256>& down : menu) {
        SetScriptedInput(down.data(), 0);
        if (run_pass(*game_, none, Presenting::Skip).ended) {
            return false;
        }
    }
    // Playing the presses doesn't prove that they worked, so the scene and the chosen stage are
    // both checked before the start records are taken.
    if (game_->scene != Scene::Run || game_->menu.selected_stage != stage) {
        return false;
    }
    start_run_world(start_, game_->play, game_->tile_map);
    return true;
}

RunEnd StageRun::play(RunWorld& state, std::uint8_t keys, int passes, int& played) {
    const RunInput input{keys, 0};
    RunEnd end = RunEnd::Running;
    played = 0;
    while (played < passes) {
        const RunStepEnd step = step_recorded_pass(state, game_->tile_map, input);
        ++played;
        // The goal is tested before the hit points, so a pass that reaches it with none left still
        // counts as a clear.
        if (step.goal) {
            end = RunEnd::Goal;
            break;
        }
        if (state.play.hp < 1 || step.exit != RunExit::Stay) {
            end = RunEnd::Lost;
            break;
        }
    }
    passes_run_ += played;
    return end;
}

int StageRun::play_to_goal(RunWorld state, const std::vector<std::uint8_t>& inputs, int tail) {
    int pass = 0;
    int played = 0;
    std::size_t i = 0;
    // Equal neighbours are played as one stretch: Right, Right, Jump becomes a call of 2 passes
    // and a call of 1. The state is this method's own copy, so the caller can branch from the same
    // one again.
    while (i < inputs.size()) {
        std::size_t j = i;
        while (j < inputs.size() && inputs[j] == inputs[i]) {
            ++j;
        }
        const RunEnd end = play(state, inputs[i], static_cast<int>(j - i), played);
        pass += played;
        if (end == RunEnd::Goal) {
            return pass;
        }
        if (end == RunEnd::Lost) {
            return 0;
        }
        i = j;
    }
    // With 120 inputs and the goal on the 5th tail pass, the result is 125.
    if (tail > 0 && play(state, RunKey::Right, tail, played) == RunEnd::Goal) {
        return pass + played;
    }
    return 0;
}

RunWorld StageRun::state_after(const std::vector<std::uint8_t>& inputs) {
    RunWorld state = start_;
    int played = 0;
    for (std::uint8_t keys : inputs) {
        // The pass that ends the run is already in the state when the loop stops; later inputs are
        // ignored.
        if (play(state, keys, 1, played) != RunEnd::Running) {
            break;
        }
    }
    return state;
}

// Nothing is padded: 1 minute, 5 seconds and 3 tenths read "1:5.3".
std::string clock_text(const PlayState& play) {
    return std::to_string(play.time_minutes) + ":" + std::to_string(play.time_seconds) + "." +
           std::to_string(play.time_tenths);
}
