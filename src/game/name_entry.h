// The name screen's record: the name being made, and the two fields it shares with whoever
// entered it, which sends the name and answers. The screen itself is in screens/.
#pragma once

#include "game/scene.h"
#include "online/online_messages.h"
#include "records/player_name.h"

// Room for the longest name in the widest characters UTF-8 has.
constexpr int kNameBytes = kLongestPlayerName * 4;

// The pages of the character grid.
enum NamePage { KanaPage = 0, KatakanaPage = 1, LetterPage = 2, NamePageCount = 3 };

struct NameEntry {
    char name[kNameBytes + 1] = {};  // UTF-8, ended with a zero byte
    int length = 0;                  // bytes of name
    // Set by the screen when the player confirms a name that keeps the rules. The caller
    // reads it, clears it and sends the name; the screen takes no input while it is set.
    bool submitted = false;
    // Set by the caller while it waits for the server's answer: the screen says it is
    // sending and takes no input.
    bool sending = false;
    // Set by the caller when the server refused the name; the screen shows why until the
    // name changes.
    NameRefusal refusal = NameRefusal::None;
    // The rule the name broke when the player tried to add to it or confirm it, shown until
    // the name changes.
    NameProblem problem = NameProblem::None;
    // The player last used the arrows or the pad: Z and X work the grid even on a keyboard
    // that also types them. Typing anything else turns it off.
    bool on_grid = false;
    int page = KanaPage;
    int row = 0;            // the grid's row; the last row holds the commands
    int column = 0;         // the cell in the row; on the command row, the command
    int row_step = 0;       // press counter of up and down
    int column_step = 0;    // press counter of left and right
    int delete_latch = 0;   // cancel and Backspace
    int confirm_latch = 0;  // Enter
    Scene return_to = Scene::Title;
};
