/*
 * Turns the program's arguments into a GameCommandLine, and builds the usage and help texts from
 * the same option table. Each row holds a handler that stores its value in the command and returns
 * an error text, empty when the value is accepted. After reading, the parser checks the one rule
 * that spans several options and returns either the filled command or a refusal. The handlers only
 * record what was asked; acting on it is left to the caller.
 */
#include "launch/game_command_line.h"

#include <iterator>

#include "launch/locale_language.h"
#include "launch/option_table.h"

namespace {

// The first of --help and --version wins; a later problem still refuses.
void ask_for(GameCommandLine& command, GameCommandLine::Action action) {
    // Play doubles as "nothing asked yet", so --version --help leaves ShowVersion in place.
    if (command.action == GameCommandLine::Action::Play) {
        command.action = action;
    }
}

// A null second entry marks an option without a value, whose handler ignores the string it is
// passed.
const OptionRow<GameCommandLine> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](GameCommandLine& command, const std::string&) {
         ask_for(command, GameCommandLine::Action::ShowHelp);
         return std::string();
     }},
    {"--version", nullptr, "show the version and quit",
     [](GameCommandLine& command, const std::string&) {
         ask_for(command, GameCommandLine::Action::ShowVersion);
         return std::string();
     }},
    {"--data-dir", "DIR", "read the pictures, sounds and stages from DIR",
     [](GameCommandLine& command, const std::string& value) {
         command.data_dir = value;
         return std::string();
     }},
    {"--save-dir", "DIR", "keep savedata.dat and screenshot.png in DIR",
     [](GameCommandLine& command, const std::string& value) {
         command.save_dir = value;
         return std::string();
     }},
    {"--fullscreen", nullptr, "start in fullscreen",
     [](GameCommandLine& command, const std::string&) {
         command.fullscreen = true;
         return std::string();
     }},
    {"--window-scale", "N", "open the window at N times 640 x 480 (1 to 8)",
     [](GameCommandLine& command, const std::string& value) {
         // Just one digit is accepted: "10" and an empty value fail on size, "0" and "9" on range.
         // A window_scale of 0 can therefore only mean that the option was not given.
         if (value.size() != 1 || value[0] < '1' || value[0] > '8') {
             return std::string("--window-scale needs a whole number from 1 to 8, not \"") + value +
                    "\"";
         }
         command.window_scale = value[0] - '0';
         return std::string();
     }},
    {"--lang", "ja|en", "show every text in Japanese or English (the default follows the locale)",
     [](GameCommandLine& command, const std::string& value) {
         const int language = language_of_option(value);
         // A negative index must not be stored, since -1 in the command means that --lang was not
         // given.
         if (language < 0) {
             return std::string("--lang takes ja or en, not \"") + value + "\"";
         }
         command.language = language;
         return std::string();
     }},
    {"--server", "URL", "play online: post best runs to the board at URL (http or https), kept",
     [](GameCommandLine& command, const std::string& value) {
         command.server = value;
         return std::string();
     }},
    {"--offline", nullptr, "forget the board's address: play offline from now on",
     [](GameCommandLine& command, const std::string&) {
         command.offline = true;
         return std::string();
     }},
    {"--name", "NAME", "register on the board as NAME (once; the token is kept)",
     [](GameCommandLine& command, const std::string& value) {
         command.name = value;
         return std::string();
     }},
    {"--stats", nullptr, "print how the game ran (rate, CPU, start-up) when it ends",
     [](GameCommandLine& command, const std::string&) {
         command.print_stats = true;
         return std::string();
     }},
};

const OptionTable<GameCommandLine> kTable{"noruporan", kOptions, std::size(kOptions), nullptr,
                                          nullptr};

}  // namespace

GameCommandLine parse_game_command_line(const std::vector<std::string>& arguments) {
    GameCommandLine command;
    const std::string error = read_options(kTable, arguments, command);
    std::string problem = error;
    // Checked once everything is read, so the order of --offline and --server does not matter, and
    // only when reading found no problem, so that the earlier error is the one reported. It
    // refuses even beside --help.
    if (problem.empty() && command.offline && (!command.server.empty() || !command.name.empty())) {
        problem = "--offline goes with neither --server nor --name";
    }
    if (!problem.empty()) {
        // A fresh object drops whatever was set before the problem: --fullscreen --window-scale 9
        // comes back with fullscreen false and action Refuse.
        GameCommandLine refused;
        refused.action = GameCommandLine::Action::Refuse;
        refused.error = problem;
        return refused;
    }
    return command;
}

std::string game_usage_line() {
    return usage_line(kTable);
}

// The folder paragraph is written by hand, unlike the option lines, so it has to be kept in step
// with decide_file_locations and per_user_folder.
std::string game_help_text() {
    return help_text(kTable, "ノルポラン！ A side-scrolling action game.") +
           "\nStarted in a folder with picture/, sound/ or stage/ in it, the game reads and "
           "writes\n"
           "there. Installed, it keeps savedata.dat and screenshot.png in\n"
           "$XDG_DATA_HOME/noruporan (~/.local/share/noruporan).\n";
}
