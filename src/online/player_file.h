// The player's identity on the board, kept in the save folder as "player.token": the token
// is the player's password, so the file is made readable and writable by its owner alone.
#pragma once

#include "online/board_protocol.h"

// The player kept in the working folder for the board at server; player 0 when there is
// none, it is damaged, or its token is another board's (after a --server to a new one).
PlayerIdentity load_player_file(const std::string& server);

// Writes the file whole, safely, with mode 0600; false when it was not replaced.
bool save_player_file(const PlayerIdentity& identity);
