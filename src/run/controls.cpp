/*
 * Reads each control from keyboard and pad together, so a latch clears only once neither of them
 * holds the control.
 */
#include "run/controls.h"

#include "platform/platform.h"

bool control_held(Control control, int pad) {
    return IsKeyDown(control.key) != 0 || (pad & control.pad_bit) != 0;
}

void release_latch(int& latch, Control control, int pad) {
    if (!control_held(control, pad)) {
        latch = 0;
    }
}

bool fresh_press(int latch, Control control, int pad) {
    return control_held(control, pad) && latch == 0;
}
