/*
 * Plays parsed script steps on a game, one pass at a time. The loop takes the cursor's step, runs
 * a pass with that step's input held, then moves the cursor on, so a caller that stops at a limit
 * can continue with the same cursor. Input enters through a wrapper around the caller's hooks.
 * Script files are parsed whole before any step is handed back.
 */
#include "script/scripted_passes.h"

#include <cstdio>

#include "platform/platform_headless.h"

namespace {

// Holds the step's input for the pass, before anything of the pass reads it, then hands on
// to the caller's hooks.
class HeldInput : public PassHooks {
  public:
    // Keeps references, so the step and the hooks must outlive the pass.
    HeldInput(const ScriptStep& step, PassHooks& next) : step_(step), next_(next) {}
    void before_pass() override {
        SetScriptedInput(step_.keys.data(), step_.pad);
        next_.before_pass();
    }
    void after_step(const GameState& game) override { next_.after_step(game); }
    void after_pass(const GameState& game, const PassEnd& end) override {
        next_.after_pass(game, end);
    }

  private:
    const ScriptStep& step_;
    PassHooks& next_;
};

}  // namespace

PassEnd run_scripted_pass(GameState& game, const ScriptStep& step, PassHooks& hooks,
                          Presenting presenting, bool first_of_step) {
    // A step with count 3 types its text once, before the first of its three passes.
    if (first_of_step && !step.text.empty()) {
        SetScriptedText(step.text.c_str());
    }
    HeldInput held(step, hooks);
    return run_pass(game, held, presenting);
}

long long run_script_passes(GameState& game, ScriptCursor& cursor, PassHooks& hooks,
                            Presenting presenting, PassEnd& end, long long limit) {
    long long run = 0;
    // Covers the case where no pass runs: a finished cursor or a limit of 0.
    end = PassEnd{false, 0};
    while (!cursor.done() && !end.ended && (limit < 0 || run < limit)) {
        // first_pass() must be read before advance(), which changes the answer.
        end = run_scripted_pass(game, cursor.step(), hooks, presenting, cursor.first_pass());
        cursor.advance();
        ++run;
    }
    return run;
}

bool read_script_file(const std::string& path, ParsedScript& script, std::string& why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        why = "cannot read " + path;
        return false;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    std::fclose(file);
    script = parse_script(text);
    if (script.error_line != 0) {
        why = path + " line " + std::to_string(script.error_line) + ": " + script.error;
        return false;
    }
    return true;
}
