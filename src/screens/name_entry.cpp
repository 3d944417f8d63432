// The name screen. A name is made from typed text and grid cells alike; every change is
// checked against the board's rules, so that the player learns what is wrong before the
// name is sent, and the server's own refusal is shown when the caller hands it back.
#include "screens/name_entry.h"

#include <cstring>

#include "game/game_state.h"
#include "game/input.h"
#include "platform/platform.h"
#include "screens/menu_page.h"
#include "screens/name_grid.h"

namespace {

// Keys read only here: the keyboard's own way to delete and to confirm.
constexpr int kBackspaceKey = 14;
constexpr int kEnterKey = 28;

enum Command {
    KanaCommand,
    KatakanaCommand,
    LetterCommand,
    SpaceCommand,
    DeleteCommand,
    ConfirmCommand
};
static_assert(ConfirmCommand + 1 == kNameCommands, "one text for every command");

constexpr int kCommandRow = kGridRows;
constexpr PressCounterMenu kRowMenu{kUp, kDown, BothKeysRule::None, 0, kCommandRow};
constexpr PressCounterMenu kCellMenu{kLeft, kRight, BothKeysRule::None, 0, kGridColumns - 1};
constexpr PressCounterMenu kCommandMenu{kLeft, kRight, BothKeysRule::None, 0, kNameCommands - 1};

constexpr int kNameX = 160;
constexpr int kNameY = 60;
constexpr int kGridX = 80;
constexpr int kGridY = 100;
constexpr int kCellWidth = 48;
constexpr int kHalfGap = 24;  // between the two kana columns of a row
constexpr int kCellHeight = 25;
constexpr int kCommandX = 40;
constexpr int kCommandY = kGridY + kCellHeight * kGridRows + 10;
constexpr int kCommandWidth = 100;
constexpr int kArrowWidth = 20;

// Room for the text typed in one pass; an input method commits a word or a phrase at most.
constexpr int kTypedRoom = 256;

void name_changed(NameEntry& entry) {
    entry.problem = NameProblem::None;
    entry.refusal = NameRefusal::None;
}

// Adds one character; false, with the reason shown, when the name has no room for it.
bool add_character(NameEntry& entry, const char* character, int length) {
    if (count_name_characters(entry.name, static_cast<std::size_t>(entry.length)) >=
            kLongestPlayerName ||
        entry.length + length > kNameBytes) {
        entry.problem = NameProblem::TooLong;
        return false;
    }
    std::memcpy(entry.name + entry.length, character, static_cast<std::size_t>(length));
    entry.length += length;
    entry.name[entry.length] = '\0';
    name_changed(entry);
    return true;
}

// Typed text: its characters one by one, leaving out the ones no name may hold.
void add_typed_text(NameEntry& entry, const char* text, int length) {
    const std::size_t size = static_cast<std::size_t>(length);
    for (std::size_t at = 0; at < size;) {
        std::uint32_t code_point = 0;
        const int character = decode_name_character(text, size, at, code_point);
        if (character == 0) {
            ++at;
            continue;
        }
        if (!is_control_character(code_point) && !add_character(entry, text + at, character)) {
            return;
        }
        at += static_cast<std::size_t>(character);
    }
}

void delete_character(NameEntry& entry) {
    if (entry.length == 0) {
        return;
    }
    entry.length = static_cast<int>(
        without_last_character(entry.name, static_cast<std::size_t>(entry.length)));
    entry.name[entry.length] = '\0';
    name_changed(entry);
}

void confirm(NameEntry& entry) {
    entry.problem = check_player_name(entry.name, static_cast<std::size_t>(entry.length));
    if (entry.problem == NameProblem::None) {
        entry.refusal = NameRefusal::None;
        entry.submitted = true;
    }
}

void run_command(NameEntry& entry, int command) {
    switch (command) {
        case KanaCommand:
        case KatakanaCommand:
        case LetterCommand:
            entry.page = command;
            break;
        case SpaceCommand:
            add_character(entry, " ", 1);
            break;
        case DeleteCommand:
            delete_character(entry);
            break;
        case ConfirmCommand:
            confirm(entry);
            break;
        default:
            break;
    }
}

// Up and down between the grid and the command row keep the cursor over about the same
// part of the screen, the commands being fewer and wider than the cells.
void move_between_rows(NameEntry& entry, int from_row) {
    if (entry.row == kCommandRow && from_row != kCommandRow) {
        entry.column = entry.column * kNameCommands / kGridColumns;
    } else if (entry.row != kCommandRow && from_row == kCommandRow) {
        entry.column = (entry.column * kGridColumns + kNameCommands / 2) / kNameCommands;
    }
}

void step_cursor(GameState& game) {
    NameEntry& entry = game.name_entry;
    const int from_row = entry.row;
    bool moved = step_press_counter(entry.row_step, entry.row, kRowMenu, game.pad) != 0;
    move_between_rows(entry, from_row);
    const PressCounterMenu& across = entry.row == kCommandRow ? kCommandMenu : kCellMenu;
    moved = step_press_counter(entry.column_step, entry.column, across, game.pad) != 0 || moved;
    if (moved) {
        StartSound(game.assets.snd_move, kSoundOnce);
    }
}

void decide_cell(NameEntry& entry) {
    if (entry.row == kCommandRow) {
        run_command(entry, entry.column);
        return;
    }
    const char* cell = grid_cell(entry.page, entry.row, entry.column);
    if (cell[0] != '\0') {
        add_character(entry, cell, static_cast<int>(std::strlen(cell)));
    }
}

int cell_x(int column) {
    return kGridX + kCellWidth * column + (column >= kGridColumns / 2 ? kHalfGap : 0);
}

// The line under the grid: the server's refusal, the name's own fault, or that it is sent.
const char* message_line(const NameEntry& entry, const Texts& texts) {
    if (entry.submitted || entry.sending) {
        return texts.name_sending;
    }
    if (entry.refusal != NameRefusal::None) {
        return texts.name_refusals[static_cast<int>(entry.refusal)];
    }
    return texts.name_problems[static_cast<int>(entry.problem)];
}

void draw_name_entry(const GameState& game) {
    const Assets& assets = game.assets;
    const NameEntry& entry = game.name_entry;
    const Texts& texts = texts_of(game.language);
    draw_menu_page(assets, texts.name_title);
    if (entry.length > 0) {
        PrintTextWithFont(kNameX, kNameY, assets.white, assets.font_menu, "%s", entry.name);
    }
    // The line is as long as the widest name the board takes.
    DrawSegment(kNameX, kNameY + 24, kNameX + kLongestPlayerName * 20, kNameY + 24, assets.white);
    PrintText(kNameX + kLongestPlayerName * 20 + 12, kNameY + 4, assets.white, "%d/%d",
              count_name_characters(entry.name, static_cast<std::size_t>(entry.length)),
              kLongestPlayerName);

    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column) {
            const char* cell = grid_cell(entry.page, row, column);
            if (cell[0] != '\0') {
                PrintTextWithFont(cell_x(column), kGridY + kCellHeight * row, assets.white,
                                  assets.font_menu, "%s", cell);
            }
        }
    }
    for (int command = 0; command < kNameCommands; ++command) {
        PrintTextWithFont(kCommandX + kCommandWidth * command, kCommandY, assets.white,
                          assets.font_menu, "%s", texts.name_commands[command]);
    }
    const bool on_commands = entry.row == kCommandRow;
    const int arrow_x = on_commands ? kCommandX + kCommandWidth * entry.column - kArrowWidth
                                    : cell_x(entry.column) - kArrowWidth;
    const int arrow_y = on_commands ? kCommandY : kGridY + kCellHeight * entry.row;
    PrintTextWithFont(arrow_x, arrow_y, assets.white, assets.font_menu, "→");

    const char* message = message_line(entry, texts);
    if (message[0] != '\0') {
        PrintText(60, kCommandY + 40, assets.white, "%s", message);
    }
    PrintText(60, 420, assets.white, "%s", texts.name_keys_hint);
    PrintText(60, 444, assets.white, "%s", texts.name_keyboard_hint);
}

}  // namespace

void enter_name_entry(GameState& game, Scene return_to) {
    NameEntry& entry = game.name_entry;
    entry = NameEntry{};
    entry.return_to = return_to;
    // The keys that opened the screen are let go before it takes them.
    entry.delete_latch = 1;
    entry.confirm_latch = 1;
    game.menu.decide_latch = 1;
    game.scene = Scene::NameEntry;
    SetTextInput(1);
}

void leave_name_entry(GameState& game) {
    SetTextInput(0);
    game.scene = game.name_entry.return_to;
    game.name_entry.submitted = false;
    game.name_entry.sending = false;
    // A decide still held does nothing on the screen gone back to until let go.
    game.menu.decide_latch = 1;
}

void step_name_entry(GameState& game) {
    NameEntry& entry = game.name_entry;
    MenuState& menu = game.menu;
    char typed[kTypedRoom];
    const int typed_length = TakeTypedText(typed, sizeof typed);

    const bool delete_held = control_held(kCancel, game.pad) || IsKeyDown(kBackspaceKey) != 0;
    const bool confirm_held = IsKeyDown(kEnterKey) != 0;
    release_latch(menu.decide_latch, kDecide, game.pad);
    if (!delete_held) {
        entry.delete_latch = 0;
    }
    if (!confirm_held) {
        entry.confirm_latch = 0;
    }

    // While the caller has the name, the screen only says so; what is typed meanwhile goes.
    if (entry.submitted || entry.sending) {
        draw_name_entry(game);
        return;
    }
    const bool composing = IsComposingText() != 0;
    if (composing) {
        // An input method's keys are its own, the arrows and Enter included.
        menu.decide_latch = control_held(kDecide, game.pad) ? 1 : menu.decide_latch;
        entry.delete_latch = delete_held ? 1 : entry.delete_latch;
        entry.confirm_latch = confirm_held ? 1 : entry.confirm_latch;
        draw_name_entry(game);
        return;
    }
    // The arrows and the pad mean the grid: from then on Z and X pick and delete, and the
    // letter they also type is dropped, until the player types anything else.
    if (control_held(kUp, game.pad) || control_held(kDown, game.pad) ||
        control_held(kLeft, game.pad) || control_held(kRight, game.pad) ||
        (game.pad & (PadBit::Button1 | PadBit::Button2)) != 0) {
        entry.on_grid = true;
    }
    const bool grid_key_pressed = fresh_press(menu.decide_latch, kDecide, game.pad) ||
                                  (delete_held && entry.delete_latch == 0);
    if (typed_length > 0 && !(entry.on_grid && grid_key_pressed)) {
        entry.on_grid = false;
        add_typed_text(entry, typed, typed_length);
        // The keys that typed the text are the text's: a Z, an X or the Enter that committed
        // an input method's word does nothing more until let go.
        menu.decide_latch = control_held(kDecide, game.pad) ? 1 : menu.decide_latch;
        entry.delete_latch = delete_held ? 1 : entry.delete_latch;
        entry.confirm_latch = confirm_held ? 1 : entry.confirm_latch;
    }

    step_cursor(game);
    if (fresh_press(menu.decide_latch, kDecide, game.pad)) {
        menu.decide_latch = 1;
        StartSound(game.assets.snd_move, kSoundOnce);
        decide_cell(entry);
    }
    if (delete_held && entry.delete_latch == 0) {
        entry.delete_latch = 1;
        StartSound(game.assets.snd_move, kSoundOnce);
        if (entry.length == 0) {
            // Nothing left to delete: the player goes on without a name (and so without
            // posting), as a board that cannot be reached must never keep anyone from playing.
            draw_name_entry(game);
            leave_name_entry(game);
            return;
        }
        delete_character(entry);
    }
    if (confirm_held && entry.confirm_latch == 0) {
        entry.confirm_latch = 1;
        StartSound(game.assets.snd_move, kSoundOnce);
        confirm(entry);
    }
    draw_name_entry(game);
}
