// The name screen: the player's name for the board, typed on the keyboard (an input method
// included) or picked from a character grid with the arrows or a pad alone. Whoever enters
// it sends the name and answers through the NameEntry record in GameState.
#pragma once

#include "game/scene.h"

struct GameState;

// Shows the screen with an empty name; it goes back to return_to when the caller takes the
// name (leave_name_entry). Keys held while it opens do nothing until they are let go.
void enter_name_entry(GameState& game, Scene return_to);

// For the caller, once the server took the name: back to the screen the name screen came
// from, with keys only keys again.
void leave_name_entry(GameState& game);

// One pass of the screen.
void step_name_entry(GameState& game);
