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
#include <vector>

#include "frame/frame_loop.h"
#include "game/game_state.h"
#include "online/board_protocol.h"
#include "online/player_file.h"
#include "online/web/fetch_link.h"
#include "platform/web/frame_clock.h"
#include "platform/web/web_backend.h"
#include "records/records.h"
#include "records/settings.h"
#include "game/bindings.h"
#include "run/replay.h"
#include "run/replay_file.h"
#include "run/stage_start.h"
#include "screens/run_replays.h"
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

// Another player's run from the board, played from the countdown on the usual screens with
// its own inputs and none of the player's (index.html?watch=RUN).
struct Watch {
    std::vector<unsigned char> bytes;  // the replay as fetched
    Replay replay;
    int run_passes = 0;  // Run passes played so far
    ScriptStep input;    // what the coming pass holds
};

struct Page {
    std::unique_ptr<GameState> game = std::make_unique<GameState>();
    FrameClock clock;
    SaveFile save_files[kSaveFileCount];
    bool ended = false;
    long long passes = 0;
    ParsedScript script;
    ScriptCursor cursor{script.steps};
    std::string save_file_names;  // one a line, for the page's tests
    std::unique_ptr<Watch> watch;
    // The board that served the page, or the one in its address; null while it is not
    // known to be a board, and then the page is the offline one.
    std::unique_ptr<FetchLink> online;
    bool online_attached = false;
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

// The watched run's input for the coming pass: nothing through the countdown, then the
// recorded keys and pad bits of each Run pass, then nothing again.
const ScriptStep& watched_input(Watch& watch, const GameState& game) {
    ScriptStep& input = watch.input;
    input.keys.fill(false);
    input.pad = 0;
    if (game.scene == Scene::Run && watch.run_passes < watch.replay.header.passes) {
        const RunInput& recorded = watch.replay.inputs[watch.run_passes++];
        for (std::uint8_t bit : {RunKey::Left, RunKey::Right, RunKey::Jump, RunKey::Charge,
                                 RunKey::Pause}) {
            if ((recorded.keys & bit) != 0) {
                input.keys[scan_code_of_run_key(bit)] = true;
            }
        }
        input.pad = static_cast<int>(recorded.pad);
    }
    return input;
}

// Runs one pass, with the script step's input held when there is one (and its text typed
// before its first pass), and keeps what it saved; false once the game has ended.
bool one_pass(const ScriptStep* step, bool first_of_step = false) {
    PassHooks game_alone;
    GameState& game = *page->game;
    const bool counting_down = game.scene == Scene::Countdown;
    if (page->watch) {
        step = &watched_input(*page->watch, game);
    }
    const PassEnd end = step != nullptr
                            ? run_scripted_pass(game, *step, game_alone, Presenting::Show,
                                                first_of_step)
                            : run_pass(game, game_alone, Presenting::Show);
    ++page->passes;
    if (page->watch) {
        // The run starts exactly where its player's did, whatever the countdown left.
        if (counting_down && game.scene == Scene::Run) {
            game.play = page->watch->replay.header.start;
        }
        // Someone else's run is never kept as the player's own.
    } else {
        store_saved_files();
    }
    if (end.ended) {
        page->ended = true;
        js_game_over();
    }
    return !end.ended;
}

// Between passes the board's calls start and its answers are read; never inside one.
void pump_online() {
    if (page->online_attached) {
        page->online->pump();
    }
}

bool online_settled() {
    return !page->online_attached || page->online->settled();
}

EM_BOOL on_frame(double now_millis, void*) {
    const int due = page->clock.passes_due(static_cast<std::int64_t>(now_millis * 1000.0));
    for (int i = 0; i < due; ++i) {
        if (!one_pass(nullptr)) {
            return EM_FALSE;
        }
    }
    pump_online();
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

// Room for a watched run's replay of `size` bytes, which the page copies in before
// web_watch; null for a size no replay has.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* web_watch_buffer(int size) {
    if (size <= 0 || static_cast<std::size_t>(size) > max_replay_bytes()) {
        return nullptr;
    }
    page->watch = std::make_unique<Watch>();
    page->watch->bytes.resize(static_cast<std::size_t>(size));
    return page->watch->bytes.data();
}

// Starts the countdown of the replay in the watch buffer: 0, or 1 when it is not a replay
// this game plays, 2 when it was played on another stage file than this page's.
extern "C" EMSCRIPTEN_KEEPALIVE int web_watch() {
    if (!page->watch) {
        return 1;
    }
    Watch& watch = *page->watch;
    const ReplayCheck check = decode_replay(watch.bytes.data(), watch.bytes.size(), watch.replay);
    std::uint64_t stage_hash = 0;
    const int stage = watch.replay.header.stage;
    if (check.error != ReplayError::None) {
        page->watch.reset();
        return 1;
    }
    if (!hash_stage_file(stage, stage_hash) || stage_hash != watch.replay.header.stage_hash) {
        page->watch.reset();
        return 2;
    }
    GameState& game = *page->game;
    // The run's keys as it recorded them, whatever this player chose; kept only in memory.
    restore_default_controls(game.options);
    build_key_map(game.options, game.key_map);
    SetKeyMap(game.key_map);
    game.menu.selected_stage = stage;
    begin_stage(stage, game.tile_map, game.penguins);
    prepare_run_replays(game);
    HaltSound(game.assets.snd_title);
    StartSound(game.assets.snd_stage, kSoundLoop);
    game.scene = Scene::Countdown;
    return 0;
}

// Runs up to `count` more passes of the script, or of the watched run; the passes actually
// run (fewer once the script runs out or the game ends).
extern "C" EMSCRIPTEN_KEEPALIVE int web_run_passes(int count) {
    int run = 0;
    while (run < count && !page->ended && page->watch) {
        one_pass(nullptr);
        ++run;
    }
    // As the runner does, the script waits between passes until the board has answered
    // what the game asked, so that its answers reach the same pass on every run.
    while (run < count && !page->ended && !page->cursor.done()) {
        pump_online();
        if (!online_settled()) {
            break;
        }
        one_pass(&page->cursor.step(), page->cursor.first_pass());
        page->cursor.advance();
        ++run;
    }
    pump_online();
    return run;
}

// Asks whether the address is a board: 1 when the question went out (web_online_state
// then tells), 0 when it is no address the game speaks to.
extern "C" EMSCRIPTEN_KEEPALIVE int web_online_probe(const char* address) {
    const std::string server = normalized_server_url(address == nullptr ? "" : address);
    if (server.empty()) {
        return 0;
    }
    FetchLinkSetup setup;
    setup.server = server;
    setup.player = load_player_file(server);
    setup.largest_replay = max_replay_bytes();
    page->online = std::make_unique<FetchLink>(setup);
    page->online->probe();
    return 1;
}

// 0 while the probe waits, 1 once the page plays online (the game then has the link), 2
// when the address is no board and the page plays offline.
extern "C" EMSCRIPTEN_KEEPALIVE int web_online_state() {
    if (!page->online) {
        return 2;
    }
    switch (page->online->probe_state()) {
        case FetchLink::ProbeState::Waiting:
            return 0;
        case FetchLink::ProbeState::NoBoard:
            page->online.reset();
            return 2;
        case FetchLink::ProbeState::Board:
            break;
    }
    if (!page->online_attached) {
        page->online_attached = true;
        GameState& game = *page->game;
        game.online.link = page->online.get();
        game.online.player = page->online->player();
    }
    return 1;
}

// For the page's timer: posts wait out their pauses even while no pass runs.
extern "C" EMSCRIPTEN_KEEPALIVE void web_online_pump() {
    pump_online();
}

// 1 when every request is answered and the outbox looked at (or the page is offline).
extern "C" EMSCRIPTEN_KEEPALIVE int web_online_settled() {
    return online_settled() ? 1 : 0;
}

// Room for the body of the browser's answer to a call, then the answer itself.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* web_fetch_room(int call, int size) {
    return page->online ? page->online->answer_room(call, size) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_fetch_answered(int call, int status) {
    if (page->online) {
        page->online->answered(call, status);
    }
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
