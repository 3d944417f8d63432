// The hero's charge: the dash with its afterimage, the charge button, and what a touched
// penguin does to the hero or the hero to it.
#pragma once

#include "run/play_state.h"
#include "run/run_input.h"
#include "world/effects.h"
#include "world/penguins.h"

// One dash frame: level flight 5 faster than the screen and the afterimage's capture, which
// keeps hero_image as its picture.
void move_charge_dash(PlayState& play, int hero_image);

// Charge latch, charge start, the 20-frame length and the re-arm. True when a charge
// started, which is heard.
bool update_charge_button(PlayState& play, const RunInput& input);

// What touching a penguin did this pass; a hit and a beaten penguin are each heard.
enum class PenguinTouch { None, Hit, Beaten };

// Penguin `slot` against the hero: beaten (with its flying effect, showing penguin_image)
// while charging, otherwise a hit taken; nothing while the hero is dead.
PenguinTouch touch_penguin(PlayState& play, PenguinTable& penguins, int slot, Effect& effect,
                           int penguin_image);
