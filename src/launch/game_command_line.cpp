#include "launch/game_command_line.h"

#include "launch/locale_language.h"

#include <algorithm>

namespace {

// One option of the game: "--name" alone, or "--name VALUE" / "--name=VALUE" when it has a
// value name.
struct GameOption {
    const char* name;
    const char* value_name;  // null for an option without a value
    const char* help;
    // Records the option in the command line; an error text when its value cannot be used.
    std::string (*take)(GameCommandLine& command, const std::string& value);
};

// The first of --help and --version wins; a later problem still refuses.
void ask_for(GameCommandLine& command, GameCommandLine::Action action) {
    if (command.action == GameCommandLine::Action::Play) {
        command.action = action;
    }
}

const GameOption kOptions[] = {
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
         if (language < 0) {
             return std::string("--lang takes ja or en, not \"") + value + "\"";
         }
         command.language = language;
         return std::string();
     }},
    {"--stats", nullptr, "print how the game ran (rate, CPU, start-up) when it ends",
     [](GameCommandLine& command, const std::string&) {
         command.print_stats = true;
         return std::string();
     }},
};

const GameOption* find_option(const std::string& name) {
    for (const GameOption& option : kOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

GameCommandLine refuse(const std::string& error) {
    GameCommandLine command;
    command.action = GameCommandLine::Action::Refuse;
    command.error = error;
    return command;
}

std::string option_with_value(const GameOption& option) {
    std::string text = option.name;
    if (option.value_name != nullptr) {
        text += std::string(" ") + option.value_name;
    }
    return text;
}

}  // namespace

GameCommandLine parse_game_command_line(const std::vector<std::string>& arguments) {
    GameCommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            return refuse("unexpected argument \"" + argument + "\"");
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const GameOption* option = find_option(name);
        if (option == nullptr) {
            return refuse("unknown option \"" + name + "\"");
        }
        std::string value;
        if (option->value_name == nullptr) {
            if (equals != std::string::npos) {
                return refuse("option " + name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (option->value_name != nullptr && value.empty()) {
            return refuse("option " + name + " needs a value " + option->value_name);
        }
        const std::string error = option->take(command, value);
        if (!error.empty()) {
            return refuse(error);
        }
    }
    return command;
}

std::string game_usage_line() {
    std::string line = "usage: noruporan";
    for (const GameOption& option : kOptions) {
        line += " [" + option_with_value(option) + "]";
    }
    return line;
}

std::string game_help_text() {
    std::size_t width = 0;
    for (const GameOption& option : kOptions) {
        width = std::max(width, option_with_value(option).size());
    }
    std::string text = game_usage_line() + "\n\nノルポラン！ A side-scrolling action game.\n\n";
    for (const GameOption& option : kOptions) {
        const std::string left = option_with_value(option);
        text += "  " + left + std::string(width - left.size() + 2, ' ') + option.help + "\n";
    }
    text +=
        "\nStarted in a folder with picture/, sound/ or stage/ in it, the game reads and writes\n"
        "there. Installed, it keeps savedata.dat and screenshot.png in\n"
        "$XDG_DATA_HOME/noruporan (~/.local/share/noruporan).\n";
    return text;
}
