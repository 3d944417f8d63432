// The command line of `noruporan`. Every option is one row of a table, which gives its
// name, its value, its line of help and what it sets, so an option is added in one place.
#pragma once

#include <string>
#include <vector>

// What the player asked the game to do.
struct GameCommandLine {
    enum class Action {
        Play,         // open the window and play
        ShowHelp,     // print the help and end with status 0
        ShowVersion,  // print "noruporan VERSION" and end with status 0
        Refuse,       // print `error` and the usage and end with status 2
    };
    Action action = Action::Play;
    std::string data_dir;      // --data-dir; empty when not given
    std::string save_dir;      // --save-dir; empty when not given
    bool fullscreen = false;   // --fullscreen: start in borderless fullscreen
    int window_scale = 0;      // --window-scale N (1 to 8); 0 when not given
    bool print_stats = false;  // --stats: the run's pacing figures on standard error at exit
    int language = -1;         // --lang: 0 ja, 1 en; -1 when not given (settings, then locale)
    std::string server;        // --server: the board's address to keep; empty when not given
    bool offline = false;      // --offline: forget the kept address
    std::string name;          // --name: register as this player before playing
    std::string error;         // for Refuse: one line naming the option or argument
};

// Reads the arguments after the program name, left to right; the first problem refuses.
GameCommandLine parse_game_command_line(const std::vector<std::string>& arguments);

// "usage: noruporan [--help] ..." with every option of the table, on one line.
std::string game_usage_line();

// The usage line, then one line per option with its help.
std::string game_help_text();
