// The choices of the options screen: the player's keys and pad buttons and the two sound
// levels, kept in the game's own section of "settings.ini" (the window keeps its rows above
// it) and read at start-up.
//
//     [options]
//     key.jump = 30
//     pad.jump = 3
//     music = 6
#pragma once

#include <cstddef>
#include <string>

class SettingsFileKeeper;

// The actions a key can be chosen for, in the order the options screen lists them.
enum class KeyAction : int { Left, Right, Up, Down, Jump, Charge, Pause, Ghost, Screenshot };
constexpr int kKeyActions = 9;

// The actions a pad button can be chosen for.
enum class PadAction : int { Jump, Charge, Pause, Ghost };
constexpr int kPadActions = 4;

// The pad has buttons 1..24 (button i sets pad bit 3 + i).
constexpr int kPadButtons = 24;

// The sound levels run 0..10; 10 is the sound as recorded.
constexpr int kLoudest = 10;

// The keys as the game has always had them, by DirectInput scan code: the arrows, Z, X,
// Space, G and the main row's 1.
constexpr int kDefaultKeys[kKeyActions] = {203, 205, 200, 208, 44, 45, 57, 34, 2};
// A, B and the right-stick press; the ghost has no button until one is chosen (0).
constexpr int kDefaultPadButtons[kPadActions] = {1, 2, 10, 0};

// The longest server address kept, with its terminating zero.
constexpr std::size_t kServerAddressBytes = 208;

struct Options {
    int keys[kKeyActions] = {203, 205, 200, 208, 44, 45, 57, 34, 2};
    int pad_buttons[kPadActions] = {1, 2, 10, 0};  // 0: no button
    int music = kLoudest;
    int effects = kLoudest;
    // 0 Japanese, 1 English; -1 while nobody chose (the locale decides then).
    int language = -1;
    // The leaderboard server's address ("server = URL", set by --server); empty: offline.
    char server[kServerAddressBytes] = {};
};

bool operator==(const Options& a, const Options& b);

// The name of the file, in the folder the records are kept in.
constexpr const char* kOptionsFile = "settings.ini";

// What reading the game's section came to: every row that is missing or damaged keeps its
// default, and each damaged one is named in problems (one line each).
struct OptionsReading {
    Options options;
    std::string problems;
};

// Reads the rows of the "[options]" section of a settings file's text; what stands outside
// it belongs to the window.
OptionsReading parse_options(const std::string& text);

// The defaults, then the rows of "settings.ini" in the working folder; each damaged row
// gives one line on standard error. A missing file is silent.
void load_options(Options& options);

// The section's text, "[options]" first, into buffer (ended by a zero byte); its length, or
// 0 when the buffer is too small.
std::size_t format_options(const Options& options, char* buffer, std::size_t size);

// Replaces "settings.ini" safely with its window rows as they stand and this section.
// Allocates nothing. False when the file was not replaced.
bool save_options(const Options& options);

// The same through the file's keeper when the game has one, so that a row changed on the
// options screen never waits for the disk; in the caller otherwise (the headless runner and
// the tests, which read the file right after the pass). False when the save in the caller
// failed or the keeper refused the section; a failure on the keeper's thread shows through
// its take_failure.
bool save_options_with(SettingsFileKeeper* keeper, const Options& options);
