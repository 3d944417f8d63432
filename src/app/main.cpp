// The game's entry point: the command line, where its files live, the window, the assets,
// then one pass per displayed frame.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/frame_loop.h"
#include "game/assets.h"
#include "game/game_state.h"
#include "launch/file_locations.h"
#include "launch/game_command_line.h"
#include "launch/locale_language.h"
#include "platform/common/settings_file_keeper.h"
#include "platform/platform_window.h"
#include "platform/sdl/pass_stats.h"
#include "platform/sdl/window_settings.h"
#include "records/record_writer.h"
#include "run/replay.h"
#ifdef NORUPORAN_ONLINE
#include "online/curl/curl_link.h"
#include "online/player_file.h"
#include "records/options.h"
#endif

#ifndef NORUPORAN_VERSION
#define NORUPORAN_VERSION "unknown"
#endif

namespace {

constexpr int kUsageError = 2;

void warn(const std::string& message) {
    if (!message.empty()) {
        std::fprintf(stderr, "noruporan: %s\n", message.c_str());
    }
}

#ifdef NORUPORAN_ONLINE
// --server and --offline change the kept address; --name registers. False, with the
// reason said, when the command line cannot be followed.
bool follow_online_options(const GameCommandLine& command) {
    if (command.server.empty() && !command.offline && command.name.empty()) {
        return true;
    }
    Options options;
    load_options(options);
    if (command.offline || !command.server.empty()) {
        const std::string server =
            command.offline ? std::string() : normalized_server_url(command.server);
        if (!command.offline && server.empty()) {
            warn("--server wants an http:// or https:// address, not \"" + command.server + "\"");
            return false;
        }
        std::snprintf(options.server, sizeof options.server, "%s", server.c_str());
        if (!save_options(options)) {
            return false;
        }
    }
    if (command.name.empty()) {
        return true;
    }
    const std::string server = normalized_server_url(options.server);
    if (server.empty()) {
        warn("--name needs a server: give --server URL");
        return false;
    }
    // The kept token is the player's only key to their runs on the board: never replaced.
    const PlayerIdentity kept = load_player_file(server);
    if (kept.player != 0) {
        warn("already registered on this board as \"" + kept.name + "\"; " + kPlayerFile +
             " is kept");
        return true;
    }
    const Registration registration = register_player(server, command.name);
    if (registration.refusal != NameRefusal::None) {
        warn("cannot register \"" + command.name + "\": " +
             (registration.refusal == NameRefusal::Unreachable ? "the server cannot be reached"
                                                               : registration.message));
        return false;
    }
    std::fprintf(stderr, "noruporan: registered as %s (player %lld)\n", registration.name.c_str(),
                 registration.player);
    return true;
}

// The link to the kept server, with the kept player; null when none is set.
std::unique_ptr<CurlLink> open_online_link(const Options& options) {
    const std::string server = normalized_server_url(options.server);
    if (server.empty()) {
        return nullptr;
    }
    CurlLinkSetup setup;
    setup.server = server;
    setup.player = load_player_file(server);
    setup.largest_replay = max_replay_bytes();
    return std::make_unique<CurlLink>(setup);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const GameCommandLine command =
        parse_game_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
        case GameCommandLine::Action::ShowHelp:
            std::fputs(game_help_text().c_str(), stdout);
            return 0;
        case GameCommandLine::Action::ShowVersion:
            std::printf("noruporan %s\n", NORUPORAN_VERSION);
            return 0;
        case GameCommandLine::Action::Refuse:
            std::fprintf(stderr, "noruporan: %s\n%s\n", command.error.c_str(),
                         game_usage_line().c_str());
            return kUsageError;
        case GameCommandLine::Action::Play:
            break;
    }

    LocationRequest request;
    request.data_dir = command.data_dir;
    request.save_dir = command.save_dir;
    const FileLocations locations =
        decide_file_locations(request, read_start_environment(argc > 0 ? argv[0] : nullptr));
    const EnteredLocations entered = enter_file_locations(locations);
    if (!entered.entered) {
        warn("cannot enter the folder " + locations.run_folder);
        return -1;
    }
    warn(entered.data_warning);
    warn(entered.save_warning);

#ifdef NORUPORAN_ONLINE
    if (!follow_online_options(command)) {
        return kUsageError;
    }
#else
    if (!command.server.empty() || !command.name.empty()) {
        warn("this build plays offline only");
        return kUsageError;
    }
#endif

    if (command.print_stats) {
        pass_stats::enable();
    }
    // Made before the game state, so it is ended after it: however the game ends, a record
    // still being written reaches the disk before the process exits.
    RecordWriter record_writer;
    if (command.fullscreen) {
        SetStartFullscreen(true);
    }
    if (command.window_scale != 0) {
        SetStartWindowScale(command.window_scale);
    }
    // The window's settings live beside the records, in the save folder entered above. The
    // window's rows and the options share the file, so one thread writes it for both.
    SettingsFileKeeper settings_keeper;
    const bool keeper_started = settings_keeper.start(window_settings::kFileName);
    SetWindowSettingsFile(window_settings::kFileName, keeper_started ? &settings_keeper : nullptr);
    // The fonts' characters and the pictures are prepared on a second thread while the
    // window and its renderer come up.
    std::vector<FontRequest> fonts;
    for (int index = 0; index < font_asset_count(); ++index) {
        const FontAsset font = font_asset(index);
        fonts.push_back(FontRequest{font.size, font.thickness, font.edged});
    }
    std::vector<const char*> pictures;
    for (int index = 0; index < image_asset_count(); ++index) {
        pictures.push_back(image_asset_path(index));
    }
    PrefetchAssets(fonts.data(), static_cast<int>(fonts.size()), pictures.data(),
                   static_cast<int>(pictures.size()));
    // The state is large (the tile map alone is 24 KB), so it lives on the heap, made once.
    auto game = std::make_unique<GameState>();
    game->language_asked = command.language;
    game->language_default = language_from_index(
        language_of_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    if (start_up(*game) == -1) {
        return -1;
    }
    record_writer.start(max_replay_bytes());
    game->record_writer = &record_writer;
    game->settings_keeper = keeper_started ? &settings_keeper : nullptr;
#ifdef NORUPORAN_ONLINE
    // Ended before the game state: its threads stop at once, whatever they were sending.
    const std::unique_ptr<CurlLink> online = open_online_link(game->options);
    if (online != nullptr) {
        game->online.link = online.get();
        game->online.player = load_player_file(normalized_server_url(game->options.server)).player;
    }
#endif
    return main_loop(*game);
}
