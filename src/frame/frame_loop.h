// Start-up and the pass of the frame loop, shared by the game, the page, the headless
// runner, the benchmarks and the tests. The logic-only run passes (replays, the ghost, the
// bot, the server) step the run alone and do not come through here.
#pragma once

struct GameState;

// Window set-up, platform start, every asset, then enter_title.
// 0 when the game is ready to loop, -1 when the platform fails to start.
int start_up(GameState& game);

// The tail of start-up once the assets are in: the title scene, the records read from their
// file and the title music. A test that reuses a started platform comes in here too.
void enter_title(GameState& game);

// Whether the program goes on after a pass, and with which status it ends otherwise.
struct PassEnd {
    bool ended;
    int exit_status;
};

// What a caller adds to the game's own pass. Every hook does nothing unless overridden, so
// the game passes a plain PassHooks; a pass makes no allocation of its own.
class PassHooks {
  public:
    virtual ~PassHooks() = default;
    // First in the pass, before the back buffer is cleared and the pad sampled: where a
    // runner or a replay holds the input this pass reads.
    virtual void before_pass() {}
    // Right after the scene step, the moment at which the screenshot key saves.
    virtual void after_step(const GameState&) {}
    // Last in the pass, also in a pass that ends the program: where the sounds of the pass
    // and its state are collected.
    virtual void after_pass(const GameState&, const PassEnd&) {}
};

// Whether a pass that goes on is shown: the game presents and waits for the display; the
// headless callers have no display to wait for.
enum class Presenting { Show, Skip };

// One pass: clear the back buffer, sample joypad 1 into game.pad, the scene step, the title's
// quit entry, the screenshot key and the Escape key, then the present unless the pass ended
// the program or presenting is skipped. The hooks are called at the points they name.
PassEnd run_pass(GameState& game, PassHooks& hooks, Presenting presenting);

// Runs passes until the program ends and returns its exit status.
int main_loop(GameState& game);
