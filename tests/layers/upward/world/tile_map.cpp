// A world file that reaches up into the game: the check must name it.
#include "game/game_state.h"
