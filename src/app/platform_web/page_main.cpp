// The game's entry point in the browser. Playing, the page's frame callback runs exactly 60
// passes a second through the frame clock; with a script in the address, the page runs the
// script's passes on request instead, as the headless runner does, for the tests.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/platform_web/frame_clock.h"
#include "app/platform_web/web_backend.h"
#include "script.h"

// clang-format off
EM_JS(void, js_store_record, (const std::uint8_t* bytes, int size), {
    Module.nrp.storeRecord(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, js_game_over, (), {
    Module.nrp.silence();
    Module.gameOver();
});
// clang-format on

namespace {

// Where the pictures, sounds and stages are put before start-up; the record is kept there.
constexpr const char kGameFolder[] = "/game";
constexpr const char kRecordFile[] = "savedata.dat";

// The record file as last stored, so each save reaches IndexedDB once.
struct RecordStamp {
    ino_t inode = 0;
    time_t modified = 0;
    long modified_nanos = 0;
    off_t size = -1;
};

struct Page {
    std::unique_ptr<GameState> game = std::make_unique<GameState>();
    FrameClock clock;
    RecordStamp record;
    bool ended = false;
    long long passes = 0;
    ParsedScript script;
    size_t script_step = 0;
    int step_repeat = 0;
};

Page* page = nullptr;

RecordStamp stamp_of_record() {
    RecordStamp stamp;
    struct stat info;
    if (stat(kRecordFile, &info) == 0) {
        stamp.inode = info.st_ino;
        stamp.modified = info.st_mtim.tv_sec;
        stamp.modified_nanos = info.st_mtim.tv_nsec;
        stamp.size = info.st_size;
    }
    return stamp;
}

// The game writes its record through a new file and a rename, so a save shows as a new
// file; its bytes then go to IndexedDB.
void store_record_if_saved() {
    const RecordStamp now = stamp_of_record();
    const RecordStamp& before = page->record;
    if (now.size < 0 || (now.inode == before.inode && now.modified == before.modified &&
                         now.modified_nanos == before.modified_nanos && now.size == before.size)) {
        return;
    }
    page->record = now;
    std::FILE* file = std::fopen(kRecordFile, "rb");
    if (file == nullptr) {
        return;
    }
    std::uint8_t bytes[256];
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    js_store_record(bytes, static_cast<int>(size));
}

// Runs one pass and keeps the record; false once the game has ended.
bool one_pass(PassHooks& hooks) {
    const PassEnd end = run_pass(*page->game, hooks, Presenting::Show);
    ++page->passes;
    store_record_if_saved();
    if (end.ended) {
        page->ended = true;
        js_game_over();
    }
    return !end.ended;
}

EM_BOOL on_frame(double now_millis, void*) {
    PassHooks game_alone;
    const int due = page->clock.passes_due(static_cast<std::int64_t>(now_millis * 1000.0));
    for (int i = 0; i < due; ++i) {
        if (!one_pass(game_alone)) {
            return EM_FALSE;
        }
    }
    return EM_TRUE;
}

// The script's input held for the pass about to run.
class ScriptInput : public PassHooks {
  public:
    explicit ScriptInput(const ScriptStep& step) : step_(step) {}
    void before_pass() override { web_backend::use_scripted_input(step_.keys.data(), step_.pad); }

  private:
    const ScriptStep& step_;
};

}  // namespace

// Parses the script the page found in its address: 0 when it is valid, else the number of
// the first bad line. The game then waits for web_run_passes.
extern "C" EMSCRIPTEN_KEEPALIVE int web_load_script(const char* text) {
    page->script = parse_script(text == nullptr ? "" : text);
    page->script_step = 0;
    page->step_repeat = 0;
    return page->script.error_line;
}

// Runs up to `count` more passes of the script; the passes actually run (fewer once the
// script runs out or the game ends).
extern "C" EMSCRIPTEN_KEEPALIVE int web_run_passes(int count) {
    int run = 0;
    while (run < count && !page->ended && page->script_step < page->script.steps.size()) {
        const ScriptStep& step = page->script.steps[page->script_step];
        ScriptInput hooks(step);
        one_pass(hooks);
        ++run;
        if (++page->step_repeat == step.count) {
            page->step_repeat = 0;
            ++page->script_step;
        }
    }
    return run;
}

// The passes run since start-up.
extern "C" EMSCRIPTEN_KEEPALIVE double web_pass_count() {
    return static_cast<double>(page->passes);
}

// 1 once the game has ended (Escape or the title's quit entry).
extern "C" EMSCRIPTEN_KEEPALIVE int web_game_ended() {
    return page->ended ? 1 : 0;
}

// Starts playing at 60 passes a second from the page's frame callback.
extern "C" EMSCRIPTEN_KEEPALIVE void web_play() {
    emscripten_request_animation_frame_loop(on_frame, nullptr);
}

int main() {
    page = new Page;
    if (chdir(kGameFolder) != 0 || start_up(*page->game) == -1) {
        std::fprintf(stderr, "noruporan: the page could not start the game\n");
        return 1;
    }
    page->record = stamp_of_record();
    // The page decides between playing and a script once the game is ready.
    EM_ASM({ Module.gameReady(); });
    return 0;
}
