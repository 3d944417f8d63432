// Where the board meets the game's scenes. Every function here returns at once when no
// server is set (no link), so that the offline game passes exactly as it always has.
#pragma once

#include "online/online_messages.h"

struct GameState;

// Before the scene step: the answers the link has for the game are taken into its state.
void take_online_answers(GameState& game);

// After the scene step: the stage select asks for its stage's board when it is entered and
// when the pointer moves, and for the chosen ghost's run once the board names it.
void ask_online(GameState& game);

// The name screen's submit: registers the name in the background; false when a
// registration is still waiting for its answer (or there is no server). The answer sets the
// player, or the refusal that name_refusal_text words.
bool ask_registration(GameState& game, const char* name);

// The line saying why the last name was refused, in the game's language; null when there
// is none.
const char* name_refusal_text(const GameState& game);

// The selected stage's board for the stage select to draw; null when offline.
const BoardLine* online_board_line(const GameState& game);

// The file of the other player's run the ghost is to race on this stage, when it is chosen
// and has arrived; false otherwise (no ghost is shown then).
bool online_ghost_file(const GameState& game, int stage, char* path, int size);

// At a new best's save: the outbox copy's folder and path when the run is to be posted;
// false when it is not (offline, or no player yet).
bool online_outbox_copy(GameState& game, int stage, unsigned long long goal_hash, char* path,
                        int size);
// Right after the save request: the sender looks at the outbox again.
void online_outbox_written(GameState& game);
