#include "stage_run.h"

#include <array>

#include "app/frame_loop.h"
#include "app/platform_headless.h"

namespace {

// The countdown's length in passes; its last pass hands over to Run.
constexpr int kCountdownPasses = 181;

// Scan codes held for a set of run keys.
std::array<bool, 256> keys_down(std::uint8_t keys) {
    std::array<bool, 256> down{};
    down[Key::Left] = (keys & RunKeys::Left) != 0;
    down[Key::Right] = (keys & RunKeys::Right) != 0;
    down[Key::Z] = (keys & RunKeys::Jump) != 0;
    down[Key::X] = (keys & RunKeys::Charge) != 0;
    return down;
}

// Copies the records a Run pass changes out of the game, and back in.
void save(const GameState& game, RunSnapshot& state) {
    state.play = game.play;
    state.penguins = game.penguins;
    state.effects = game.effects;
    state.scene = game.scene;
}

void restore(const RunSnapshot& state, GameState& game) {
    game.play = state.play;
    game.penguins = state.penguins;
    game.effects = state.effects;
    game.scene = state.scene;
}

}  // namespace

std::vector<std::string> menu_script_lines(int stage) {
    std::vector<std::string> lines = {"1 Z", "1"};
    for (int step = 1; step < stage; ++step) {
        lines.push_back("1 RIGHT");
        lines.push_back("1");
    }
    lines.push_back("1 Z");
    lines.push_back(std::to_string(kCountdownPasses));
    return lines;
}

std::string script_line(int count, std::uint8_t keys) {
    std::string line = std::to_string(count);
    if ((keys & RunKeys::Left) != 0) {
        line += " LEFT";
    }
    if ((keys & RunKeys::Right) != 0) {
        line += " RIGHT";
    }
    if ((keys & RunKeys::Jump) != 0) {
        line += " Z";
    }
    if ((keys & RunKeys::Charge) != 0) {
        line += " X";
    }
    return line;
}

void StageRun::hold(std::uint8_t keys) {
    const std::array<bool, 256> down = keys_down(keys);
    SetScriptedInput(down.data(), 0);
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
    if (game_->scene != Scene::Run || game_->menu.selected_stage != stage) {
        return false;
    }
    save(*game_, start_);
    return true;
}

RunEnd StageRun::play(RunSnapshot& state, std::uint8_t keys, int passes, int& played) {
    restore(state, *game_);
    hold(keys);
    PassHooks none;
    RunEnd end = RunEnd::Running;
    played = 0;
    while (played < passes) {
        run_pass(*game_, none, Presenting::Skip);
        ++played;
        // The goal line is crossed exactly when the run hands over to the stage clear (or,
        // with pause held, to the pause menu), and hero_x stays past it.
        if (game_->play.hero_x > 12480.0) {
            end = RunEnd::Goal;
            break;
        }
        if (game_->play.hp < 1 || game_->scene != Scene::Run) {
            end = RunEnd::Lost;
            break;
        }
    }
    passes_run_ += played;
    save(*game_, state);
    return end;
}

int StageRun::play_to_goal(RunSnapshot state, const std::vector<std::uint8_t>& inputs, int tail) {
    int pass = 0;
    int played = 0;
    std::size_t i = 0;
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
    if (tail > 0 && play(state, RunKeys::Right, tail, played) == RunEnd::Goal) {
        return pass + played;
    }
    return 0;
}

std::string clock_text(const PlayState& play) {
    return std::to_string(play.time_minutes) + ":" + std::to_string(play.time_seconds) + "." +
           std::to_string(play.time_tenths);
}
