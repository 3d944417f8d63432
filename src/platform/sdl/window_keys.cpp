// The fullscreen keys.
#include "platform/sdl/window_keys.h"

namespace window_keys {

bool FullscreenKeys::on_key(int scancode, bool pressed, bool repeat, bool alt_held) {
    if (scancode == kF11) {
        return pressed && !repeat;
    }
    if (scancode != kReturn && scancode != kKeypadEnter) {
        return false;
    }
    bool& held_back = scancode == kReturn ? return_held_back_ : keypad_enter_held_back_;
    if (!pressed) {
        held_back = false;
        return false;
    }
    if (repeat || !alt_held) {
        // A repeat keeps whatever its first press decided; a plain Enter belongs to the game.
        return false;
    }
    held_back = true;
    return true;
}

bool FullscreenKeys::keeps_from_game(int scancode) const {
    return scancode == kF11 || (scancode == kReturn && return_held_back_) ||
           (scancode == kKeypadEnter && keypad_enter_held_back_);
}

void FullscreenKeys::clear() {
    return_held_back_ = false;
    keypad_enter_held_back_ = false;
}

}  // namespace window_keys
