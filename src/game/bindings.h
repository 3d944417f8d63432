// The player's keys and pad buttons as the game reads them. The game keeps asking for its
// own keys (Z, X, the arrows, ...) and pad bits; a key map turns each such question into
// one about the key the player chose, and the pad's bits are turned the same way once per
// pass. So every scene, the run and its replays see the same actions whatever the keys.
#pragma once

#include "records/options.h"

// The bit the ghost's pad button sets among the pad bits the game reads: above the 24
// buttons, so no pad sets it by itself.
constexpr int kPadGhostBit = 1 << 28;
// The pad's Back button (button 7), which opens the options screen and cannot be chosen.
constexpr int kPadBackButton = 7;
constexpr int kPadBackBit = 1 << (3 + kPadBackButton);
// The key that opens the options screen, F2, in the same place on every layout.
constexpr int kOptionsKey = 60;

// The key map SetKeyMap takes: each action's own key stands for the key chosen for it;
// every other key stands for itself.
void build_key_map(const Options& options, unsigned char (&map)[256]);

// The pad bits the game reads from the pad's own: the jump, charge and pause bits come
// from the buttons chosen for them, the ghost's from its button; the stick and every other
// button pass as they are.
int map_pad_bits(int pad_bits, const Options& options);

// Whether a key may be chosen for an action: Escape quits, F2 opens the options and F11
// belongs to the window; so does a code without a name.
bool key_can_be_bound(int scan_code);

// Chooses the key for the action; an action that had it takes the action's old key.
// False, changing nothing, for a key that cannot be chosen.
bool bind_key(Options& options, KeyAction action, int scan_code);

// Chooses the button (1..24) for the pad action, swapping as bind_key does; false for the
// Back button or a number out of range.
bool bind_pad_button(Options& options, PadAction action, int button);

// Every key and button back to the game's own.
void restore_default_controls(Options& options);
