// The player's identity on the board, kept in the save folder as "player.token": the token
// is the player's password, so the file is made readable and writable by its owner alone.
#pragma once

#include "online/board_protocol.h"

// The player kept in the working folder; player 0 when there is none (or it is damaged).
PlayerIdentity load_player_file();

// Writes the file whole, safely, with mode 0600; false when it was not replaced.
bool save_player_file(const PlayerIdentity& identity);
