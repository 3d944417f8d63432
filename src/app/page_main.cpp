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
#include <string>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "platform/web/frame_clock.h"
#include "platform/web/web_backend.h"
#include "records/records.h"
#include "records/settings.h"
#include "run/replay_file.h"
#include "script/scripted_passes.h"

// clang-format off
EM_JS(void, js_store_save_file, (const char* name), {
    Module.nrp.storeSaveFile(UTF8ToString(name));
});
// 1 when the browser's language is not Japanese: the page then speaks English.
EM_JS(int, js_browser_prefers_english, (), {
    var language = (navigator.language || "").toLowerCase();
    return language === "" || language.indexOf("ja") === 0 ? 0 : 1;
});
EM_JS(void, js_game_over, (), {
    Module.nrp.silence();
    Module.gameOver();
});
// clang-format on

namespace {

// Where the pictures, sounds and stages are put before start-up; the player's files are
// kept there too, as in a run folder.
constexpr const char kGameFolder[] = "/game";

// A file of the player's as last stored: every save writes a new file and renames it over
// the old one, so a save shows as a new inode or time.
struct FileStamp {
    ino_t inode = 0;
    time_t modified = 0;
    long modified_nanos = 0;
    off_t size = -1;  // -1: no such file

    bool operator==(const FileStamp& other) const {
        return inode == other.inode && modified == other.modified &&
               modified_nanos == other.modified_nanos && size == other.size;
    }
};

// The files the game keeps between plays, each copied to IndexedDB after the pass that
// saved it, so that a reload or a closed tab loses none of them.
struct SaveFile {
    char name[64] = {};
    FileStamp stamp;
};
constexpr int kSaveFileCount = 3 + STAGE_COUNT;

struct Page {
    std::unique_ptr<GameState> game = std::make_unique<GameState>();
    FrameClock clock;
    SaveFile save_files[kSaveFileCount];
    bool ended = false;
    long long passes = 0;
    ParsedScript script;
    ScriptCursor cursor{script.steps};
    std::string save_file_names;  // one a line, for the page's tests
};

Page* page = nullptr;

FileStamp stamp_of(const char* name) {
    FileStamp stamp;
    struct stat info;
    if (stat(name, &info) == 0) {
        stamp.inode = info.st_ino;
        stamp.modified = info.st_mtim.tv_sec;
        stamp.modified_nanos = info.st_mtim.tv_nsec;
        stamp.size = info.st_size;
    }
    return stamp;
}

void name_save_files() {
    std::snprintf(page->save_files[0].name, sizeof page->save_files[0].name, "%s", kRecordFile);
    std::snprintf(page->save_files[1].name, sizeof page->save_files[1].name, "%s",
                  kGhostChoiceFile);
    std::snprintf(page->save_files[2].name, sizeof page->save_files[2].name, "%s", "settings.ini");
    for (int stage = 1; stage <= STAGE_COUNT; ++stage) {
        SaveFile& file = page->save_files[2 + stage];
        replay_path(stage, file.name, sizeof file.name);
    }
    for (SaveFile& file : page->save_files) {
        file.stamp = stamp_of(file.name);
        page->save_file_names += (page->save_file_names.empty() ? "" : "\n");
        page->save_file_names += file.name;
    }
}

// The game saves in its pass (the page has no writer thread), so right after the pass each
// changed file is complete and goes to IndexedDB.
void store_saved_files() {
    for (SaveFile& file : page->save_files) {
        const FileStamp now = stamp_of(file.name);
        if (!(now == file.stamp)) {
            file.stamp = now;
            js_store_save_file(file.name);
        }
    }
}

// Runs one pass, with the script step's input held when there is one, and keeps what it
// saved; false once the game has ended.
bool one_pass(const ScriptStep* step) {
    PassHooks game_alone;
    const PassEnd end = step != nullptr
                            ? run_scripted_pass(*page->game, *step, game_alone, Presenting::Show)
                            : run_pass(*page->game, game_alone, Presenting::Show);
    ++page->passes;
    store_saved_files();
    if (end.ended) {
        page->ended = true;
        js_game_over();
    }
    return !end.ended;
}

EM_BOOL on_frame(double now_millis, void*) {
    const int due = page->clock.passes_due(static_cast<std::int64_t>(now_millis * 1000.0));
    for (int i = 0; i < due; ++i) {
        if (!one_pass(nullptr)) {
            return EM_FALSE;
        }
    }
    return EM_TRUE;
}

}  // namespace

// Parses the script the page found in its address: 0 when it is valid, else the number of
// the first bad line. The game then waits for web_run_passes.
extern "C" EMSCRIPTEN_KEEPALIVE int web_load_script(const char* text) {
    page->script = parse_script(text == nullptr ? "" : text);
    page->cursor = ScriptCursor(page->script.steps);
    return page->script.error_line;
}

// Runs up to `count` more passes of the script; the passes actually run (fewer once the
// script runs out or the game ends).
extern "C" EMSCRIPTEN_KEEPALIVE int web_run_passes(int count) {
    int run = 0;
    while (run < count && !page->ended && !page->cursor.done()) {
        one_pass(&page->cursor.step());
        page->cursor.advance();
        ++run;
    }
    return run;
}

// The names of the files the game saves, one a line, relative to its folder.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_save_file_names() {
    return page->save_file_names.c_str();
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
    // A player's page follows the browser's language until the options choose one; a
    // scripted page stays in Japanese, as the runner it is compared with.
    if (page->game->options.language < 0) {
        page->game->language =
            js_browser_prefers_english() != 0 ? Language::English : Language::Japanese;
    }
    emscripten_request_animation_frame_loop(on_frame, nullptr);
}

int main() {
    page = new Page;
    if (chdir(kGameFolder) != 0 || start_up(*page->game) == -1) {
        std::fprintf(stderr, "noruporan: the page could not start the game\n");
        return 1;
    }
    name_save_files();
    // The page decides between playing and a script once the game is ready.
    EM_ASM({ Module.gameReady(); });
    return 0;
}
