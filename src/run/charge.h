// The hero's charge: the dash with its afterimage, the charge button, and what a touched
// penguin does to the hero or the hero to it.
#pragma once

#include "app/assets.h"
#include "run/play_state.h"
#include "run/run_input.h"
#include "world/effects.h"
#include "world/penguins.h"

// One dash frame: level flight 5 faster than the screen, afterimage capture and drawing.
void update_charge_dash(PlayState& play, int hero_image);

// The dash frame without its drawing: velocity and afterimage capture.
void move_charge_dash(PlayState& play, int hero_image);

// The afterimage, translucent and tinted bluish, at its captured screen place.
void draw_afterimage(const Effect& afterimage);

// Charge latch, charge start (with its sound), the 20-frame length and the re-arm.
void update_charge_button(PlayState& play, const RunInput& input, int charge_sound);

// Penguin `slot` against the hero: beaten (with its flying effect) while charging,
// otherwise a hit taken; nothing while the hero is dead.
void touch_penguin(PlayState& play, PenguinTable& penguins, int slot, Effect& effect,
                   const Assets& assets);
