// Every word the game draws, one table per language: Japanese, the game's own, and English.
// Numbers and times keep one format in both; the window caption is the game's name in both.
#pragma once

#include "online/online_messages.h"

enum class Language : int { Japanese = 0, English = 1 };

// The rows of the options screen, in the order they stand.
constexpr int kOptionRows = 21;

// The commands under the name screen's grid: the three pages, a space, delete, confirm.
constexpr int kNameCommands = 6;

struct Texts {
    // Title menu, and the options key's hint in its corner.
    const char* play;
    const char* how_to_play;
    const char* quit;
    const char* options_hint;
    // The erase dialog.
    const char* erase_question;
    const char* yes;
    const char* no;
    const char* erased;
    // The stage select: the best time ("%d:%d.%d" follows), the cleared mark, the line when
    // every stage is cleared, and the ghost's line.
    const char* clear_time;
    const char* cleared;
    const char* all_cleared;
    const char* ghost_on;
    // The pause menu.
    const char* resume;
    const char* restart;
    const char* pause_quit;
    // The countdown's speed-zone guides: one character a line, down the screen.
    const char* const* slow_column;
    int slow_length;
    const char* const* fast_column;
    int fast_length;
    // The options screen: heading, one label per row, what a waiting row says, the refusal,
    // and the words of its values.
    const char* options_title;
    const char* option_rows[kOptionRows];
    const char* press_a_key;
    const char* press_a_button;
    const char* key_refused;
    const char* on;
    const char* off;
    const char* language_name;  // the language's own name, on the language row
    // The pictures with words: how-to-play pages and the stage-select backdrop, by the
    // suffix their files carry ("" or "_en").
    const char* picture_suffix;
    // The board on the stage select, under the best time: the world's best ("%d:%d.%d %s",
    // the holder's name last) and the player's place ("%d"); the place the run just posted
    // reached, on the stage clear ("%d"); the ghost line for another player's run.
    const char* board_world;
    const char* board_rank;
    const char* clear_rank;
    const char* ghost_world;
    const char* ghost_above;
    // The name screen: heading, the command cells under the grid, the two hint lines, the
    // line while the name is sent, the board's refusals by NameRefusal (the first unused)
    // and the name's own faults by NameProblem (the first unused).
    const char* name_title;
    const char* name_commands[kNameCommands];
    const char* name_keys_hint;
    const char* name_keyboard_hint;
    const char* name_sending;
    const char* name_refusals[kNameRefusals];
    const char* name_problems[6];
};

// The table of a language.
const Texts& texts_of(Language language);

// The language a settings value or --lang names: 0 or "ja" Japanese, 1 or "en" English.
inline Language language_from_index(int index) {
    return index == 1 ? Language::English : Language::Japanese;
}
