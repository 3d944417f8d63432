// The keys and the pointer as the window, not the game, uses them, apart from SDL so the
// rules can be checked alone: F11 and Alt+Enter switch fullscreen and are kept from the
// game, and the pointer hides itself in fullscreen when it stops moving.
#pragma once

#include <cstdint>

namespace window_keys {

// SDL scancodes (USB keyboard usages) of the window's keys.
constexpr int kF11 = 68;
constexpr int kReturn = 40;
constexpr int kKeypadEnter = 88;

// Which key presses switch fullscreen, and which keys the game must see as up.
class FullscreenKeys {
  public:
    // A key went down (pressed) or up; repeat for a held key's auto-repeat; alt_held when
    // either Alt key is down at that moment. True when this press switches fullscreen.
    bool on_key(int scancode, bool pressed, bool repeat, bool alt_held);
    // Whether the game must see the key as up: F11 always, an Enter key from the press that
    // made an Alt+Enter until it is released (even when Alt is let go first).
    bool keeps_from_game(int scancode) const;
    // Focus loss releases every key, so nothing is held back any more.
    void clear();

  private:
    bool return_held_back_ = false;
    bool keypad_enter_held_back_ = false;
};

// Hides the pointer in fullscreen after it has not moved for kIdleMilliseconds.
class PointerIdle {
  public:
    static constexpr std::uint64_t kIdleMilliseconds = 2000;
    // The pointer moved (or fullscreen began) at this time.
    void moved(std::uint64_t now_ms) { last_move_ms_ = now_ms; }
    // Whether the pointer should show now.
    bool shows(std::uint64_t now_ms, bool fullscreen) const {
        return !fullscreen || now_ms - last_move_ms_ < kIdleMilliseconds;
    }

  private:
    std::uint64_t last_move_ms_ = 0;
};

}  // namespace window_keys
