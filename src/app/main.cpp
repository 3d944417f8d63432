// The game's entry point: the window, the assets, then one pass per displayed frame.
#include <cstring>
#include <memory>

#include "app/frame_loop.h"
#include "app/game_state.h"
#include "app/platform_sdl/pass_stats.h"
#include "records/record_writer.h"

int main(int argc, char** argv) {
    // --stats: print the run's pacing, CPU and start-up figures on exit, for a player to
    // report how the game runs on their machine.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stats") == 0) {
            pass_stats::enable();
        }
    }
    // Made before the game state, so it is ended after it: however the game ends, a record
    // still being written reaches the disk before the process exits.
    RecordWriter record_writer;
    // The state is large (the tile map alone is 24 KB), so it lives on the heap, made once.
    auto game = std::make_unique<GameState>();
    if (start_up(*game) == -1) {
        return -1;
    }
    record_writer.start();
    game->record_writer = &record_writer;
    return main_loop(*game);
}
