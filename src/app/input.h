// The controls, the menu state, and the two rules that turn held buttons into single
// actions: the latch and the press counter.
#pragma once

#include <cstddef>

#include "run/field_count.h"

// DirectInput scan codes of the keys the game reads.
namespace Key {
constexpr int Escape = 1;
constexpr int One = 2;
constexpr int S = 31;
constexpr int D = 32;
constexpr int G = 34;
constexpr int Z = 44;
constexpr int X = 45;
constexpr int Space = 57;
constexpr int Up = 200;
constexpr int Left = 203;
constexpr int Right = 205;
constexpr int Down = 208;
}  // namespace Key

// Joypad-1 bits: the stick directions, then button i + 1 at bit 4 + i.
namespace PadBit {
constexpr int Down = 1 << 0;
constexpr int Left = 1 << 1;
constexpr int Right = 1 << 2;
constexpr int Up = 1 << 3;
constexpr int Button1 = 1 << 4;    // A: decide and jump
constexpr int Button2 = 1 << 5;    // B: cancel and charge
constexpr int Button10 = 1 << 13;  // right-stick press: pause
}  // namespace PadBit

// A control is held when its key is down or its pad bit is set; the two are tested apart.
struct Control {
    int key;
    int pad_bit;
};

constexpr Control kDecide{Key::Z, PadBit::Button1};
constexpr Control kJump{Key::Z, PadBit::Button1};
constexpr Control kCancel{Key::X, PadBit::Button2};
constexpr Control kCharge{Key::X, PadBit::Button2};
constexpr Control kUp{Key::Up, PadBit::Up};
constexpr Control kDown{Key::Down, PadBit::Down};
constexpr Control kLeft{Key::Left, PadBit::Left};
constexpr Control kRight{Key::Right, PadBit::Right};
constexpr Control kPause{Key::Space, PadBit::Button10};

// Cursor, latch and page fields of the menu scenes; one instance owned by the main loop.
struct MenuState {
    int menu_cursor = 1;     // row of the title menu, the erase dialog or the pause menu
    int cursor_step = 0;     // press counter of those three menus
    int decide_latch = 0;    // latch of decide, shared by all menu scenes
    int back_latch = 0;      // latch of cancel in the how-to-play pages
    int help_page = 1;       // how-to-play page, 1 or 2
    int erase_phase = 0;     // 0 while the erase dialog asks, 1 while it shows its result
    int title_run_x = -40;   // screen x of the hero running across the title
    int selected_stage = 1;  // chosen stage, 1..3
    int stage_step = 0;      // press counter of the stage-select screen
    int fade_timer = 0;      // frame counter of the return to stage select
};

// Hands every field of MenuState to visit(name, pointer to member), in declaration order:
// the one list of the fields that the trace and the tests go by.
template <typename Visitor>
constexpr void visit_menu_fields(Visitor&& visit) {
    visit("menu_cursor", &MenuState::menu_cursor);
    visit("cursor_step", &MenuState::cursor_step);
    visit("decide_latch", &MenuState::decide_latch);
    visit("back_latch", &MenuState::back_latch);
    visit("help_page", &MenuState::help_page);
    visit("erase_phase", &MenuState::erase_phase);
    visit("title_run_x", &MenuState::title_run_x);
    visit("selected_stage", &MenuState::selected_stage);
    visit("stage_step", &MenuState::stage_step);
    visit("fade_timer", &MenuState::fade_timer);
}

// The number of fields visit_menu_fields names.
constexpr std::size_t listed_menu_fields() {
    FieldCounter counter;
    visit_menu_fields(counter);
    return counter.count;
}
static_assert(listed_menu_fields() == field_count<MenuState>(),
              "every MenuState field must be named in visit_menu_fields");

// True when the control's key is down or its bit is set in pad.
bool control_held(Control control, int pad);

// Latch rule, release test: the latch becomes 0 when the control is not held.
void release_latch(int& latch, Control control, int pad);

// Latch rule, action test: the control is held and its latch is clear. The caller sets the
// latch when it acts, since some menus add conditions of their own.
bool fresh_press(int latch, Control control, int pad);

// How a press-counter menu treats its two arrow keys held together.
enum class BothKeysRule {
    None,               // erase dialog and pause: the counts simply cancel
    ZeroAfterRelease,   // title: after the release test the counter becomes 0
    ZeroInsteadOfMove,  // stage select: tested before the move, which it replaces
};

// One press-counter menu: its minus and plus controls, rule and cursor range.
struct PressCounterMenu {
    Control minus;
    Control plus;
    BothKeysRule both_keys;
    int first;
    int last;
};

constexpr PressCounterMenu kTitleMenu{kUp, kDown, BothKeysRule::ZeroAfterRelease, 1, 3};
constexpr PressCounterMenu kEraseMenu{kLeft, kRight, BothKeysRule::None, 1, 2};
constexpr PressCounterMenu kPauseMenu{kUp, kDown, BothKeysRule::None, 1, 3};
constexpr PressCounterMenu kStageMenu{kLeft, kRight, BothKeysRule::ZeroInsteadOfMove, 1, 3};

// Press-counter rule for one pass, in the menu's own order: count, move, release, the
// both-keys test, wrap. Returns the move made before the wrap: -1, 0 or +1 (the caller
// plays its menu's sound on a move).
int step_press_counter(int& counter, int& cursor, const PressCounterMenu& menu, int pad);
