// The screen's own movement to the right, the margins that keep the hero on it, and the
// speed zones that make the pace follow the hero.
#pragma once

#include "run/play_state.h"

// Moves the screen on by scroll_speed; at the end of the map it stays there with speed 0.
void advance_scroll(PlayState& play);

// Holds the hero between the left and right margins, setting at_left_edge / blocked_right.
void clamp_to_screen(PlayState& play);

// Speeds the scroll up while the hero runs ahead and slows it while the hero lags.
void apply_speed_zones(PlayState& play, double screen_x);
