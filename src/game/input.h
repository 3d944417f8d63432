// The menu state and the press counter that turns held arrows into single moves; the
// controls and the latch rule are the run's (run/controls.h), which the menus share.
#pragma once

#include <cstddef>

#include "records/records.h"
#include "run/controls.h"
#include "run/field_count.h"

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
constexpr PressCounterMenu kStageMenu{kLeft, kRight, BothKeysRule::ZeroInsteadOfMove, 1,
                                      STAGE_COUNT};

// Press-counter rule for one pass, in the menu's own order: count, move, release, the
// both-keys test, wrap. Returns the move made before the wrap: -1, 0 or +1 (the caller
// plays its menu's sound on a move).
int step_press_counter(int& counter, int& cursor, const PressCounterMenu& menu, int pad);
