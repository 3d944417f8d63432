// Not built yet: replaced by the issue that builds this part.
#include "app/game_state.h"
#include "run/run_frame.h"
void run_frame(GameState&) {}
