// Playing a script on the game: the runner, the benchmarks, the pass-cost meter and the page
// each step a game through a script's passes with this one driver.
#pragma once

#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "script/script.h"

// Where a script stands: its step, and how many of that step's passes have run.
class ScriptCursor {
  public:
    explicit ScriptCursor(const std::vector<ScriptStep>& steps) : steps_(&steps) {}
    bool done() const { return step_ >= steps_->size(); }
    const ScriptStep& step() const { return (*steps_)[step_]; }
    // The next pass is the first of its step: the one its text is typed before.
    bool first_pass() const { return repeat_ == 0; }
    // One more pass of the current step has run.
    void advance() {
        if (++repeat_ == step().count) {
            repeat_ = 0;
            ++step_;
        }
    }

  private:
    const std::vector<ScriptStep>* steps_;
    std::size_t step_ = 0;
    int repeat_ = 0;
};

// One pass of the game with the step's keys and pad bits held, as the platform's scripted
// input, and the step's text typed before it when first_of_step; the hooks are called as
// run_pass calls them.
PassEnd run_scripted_pass(GameState& game, const ScriptStep& step, PassHooks& hooks,
                          Presenting presenting, bool first_of_step = false);

// Runs passes of the script from the cursor until it runs out or the game ends; at most
// `limit` passes when limit is not negative. The passes run.
long long run_script_passes(GameState& game, ScriptCursor& cursor, PassHooks& hooks,
                            Presenting presenting, PassEnd& end, long long limit = -1);

// Reads a script file whole and parses it; false, with why, when it cannot be read or a
// line is wrong.
bool read_script_file(const std::string& path, ParsedScript& script, std::string& why);
