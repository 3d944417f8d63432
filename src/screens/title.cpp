// Not built yet: replaced by the issue that builds this part.
#include "app/game_state.h"
#include "screens/screens.h"
void step_title(GameState&) {}
