// The game's entry point: the window, the assets, then one pass per displayed frame.
#include <memory>

#include "app/frame_loop.h"
#include "app/game_state.h"

int main() {
    // The state is large (the tile map alone is 24 KB), so it lives on the heap, made once.
    auto game = std::make_unique<GameState>();
    if (start_up(*game) == -1) {
        return -1;
    }
    return main_loop(*game);
}
