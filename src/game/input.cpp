/*
 * Turns held menu controls into single cursor moves. step_press_counter counts passes in a counter
 * the caller keeps between calls, and move_by_counter moves the cursor only at 1 or -1, so a
 * control held alone moves it once. The menu's BothKeysRule decides whether both keys together
 * reset the count.
 */
#include "game/input.h"

#include "platform/platform.h"

namespace {

int move_by_counter(int counter, int& cursor) {
    if (counter == 1) {
        cursor += 1;
        return 1;
    }
    if (counter == -1) {
        cursor -= 1;
        return -1;
    }
    return 0;
}

bool both_keys_down(const PressCounterMenu& menu) {
    return IsKeyDown(menu.minus.key) != 0 && IsKeyDown(menu.plus.key) != 0;
}

}  // namespace

int step_press_counter(int& counter, int& cursor, const PressCounterMenu& menu, int pad) {
    if (control_held(menu.minus, pad)) {
        counter -= 1;
    }
    if (control_held(menu.plus, pad)) {
        counter += 1;
    }

    int moved = 0;
    // The stage-select screen releases before it moves, and its both-keys test replaces the
    // move; the other menus move straight after counting.
    if (menu.both_keys != BothKeysRule::ZeroInsteadOfMove) {
        moved = move_by_counter(counter, cursor);
    }

    const bool any_held = IsKeyDown(menu.minus.key) != 0 || IsKeyDown(menu.plus.key) != 0 ||
                          (pad & menu.minus.pad_bit) != 0 || (pad & menu.plus.pad_bit) != 0;
    // Only letting go of both controls, on keys and pad alike, readies the counter for another
    // move.
    if (!any_held) {
        counter = 0;
    }

    if (menu.both_keys == BothKeysRule::ZeroAfterRelease && both_keys_down(menu)) {
        counter = 0;
    }
    if (menu.both_keys == BothKeysRule::ZeroInsteadOfMove) {
        if (both_keys_down(menu)) {
            counter = 0;
        } else {
            moved = move_by_counter(counter, cursor);
        }
    }

    // In the title menu, down on row 3 gives 4, which becomes 1; the returned move is still 1.
    if (cursor > menu.last) {
        cursor = menu.first;
    } else if (cursor < menu.first) {
        cursor = menu.last;
    }
    return moved;
}
