/*
 * Turns the program's arguments into a CommandLine, whose error text is empty when they are
 * accepted. The option table drives the reading: the function in each row stores a value or
 * returns a message, and an argument that is not an option becomes the script's path. Only when
 * that reading succeeds does parse_command_line check which options may go together, stopping at
 * the first conflict. The usage and help texts are built from the same table.
 */
#include "command_line.h"

#include <iterator>

#include "launch/option_table.h"
#include "script/script.h"

namespace {

// "N=FILE.png" with N a decimal pass number from 1; false when it is not of that form.
bool parse_shot(const std::string& text, ShotRequest& shot) {
    const std::size_t equals = text.find('=');
    // Refuses a missing sign, an empty number and an empty path. The first sign splits the text,
    // so the path may hold others: "5=a=b.png" is pass 5 and file "a=b.png".
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        return false;
    }
    long long pass = 0;
    for (std::size_t i = 0; i < equals; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        pass = pass * 10 + (c - '0');
        // Checked after every digit, so the number is at most ten times the limit plus 9 when it
        // is refused and cannot overflow. The limit itself is accepted.
        if (pass > 1000000000000LL) {
            return false;
        }
    }
    // Catches "0" and "000"; leading zeros are otherwise harmless, "007" being pass 7.
    if (pass < 1) {
        return false;
    }
    // Written only after every check, so a refused text leaves the caller's shot as it was.
    shot.pass = pass;
    shot.path = text.substr(equals + 1);
    return true;
}

// Stores the value unchecked in whichever text field the row names, and cannot fail. An option
// given again replaces the earlier value. parse_command_line tells whether such an option was
// given by its field not being empty.
std::string keep_value(std::string CommandLine::*field, CommandLine& command,
                       const std::string& value) {
    command.*field = value;
    return std::string();
}

// The second column names the value in the help and is null for a switch. An empty string from a
// row's function means the value was taken; any other text becomes the command's error.
const OptionRow<CommandLine> kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](CommandLine& command, const std::string&) {
         command.show_help = true;
         return std::string();
     }},
    {"--version", nullptr, "show the version and quit",
     [](CommandLine& command, const std::string&) {
         command.show_version = true;
         return std::string();
     }},
    {"--dir", "DIR", "run in DIR: the run folder the game reads and writes",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::dir, command, value);
     }},
    {"--data-dir", "DIR", "read the pictures, sounds and stages from DIR",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::data_dir, command, value);
     }},
    {"--save-dir", "DIR", "keep the records, replays and screenshots in DIR",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::save_dir, command, value);
     }},
    {"--ghost", nullptr, "show the ghost of the best run, whatever the saved choice",
     [](CommandLine& command, const std::string&) {
         command.ghost = true;
         return std::string();
     }},
    {"--lang", "ja|en", "the language of the texts (ja unless the settings file says en)",
     [](CommandLine& command, const std::string& value) {
         if (value != "ja" && value != "en") {
             return "--lang takes ja or en, not " + quote_bytes(value, std::string::npos);
         }
         // ja is stored as well as en, so of two --lang options the later one holds.
         command.language = value == "en" ? 1 : 0;
         return std::string();
     }},
    {"--name-entry", nullptr,
     "open the name screen first, as the game does before it goes online; a name confirmed "
     "there is taken and the title follows",
     [](CommandLine& command, const std::string&) {
         command.name_entry = true;
         return std::string();
     }},
    {"--refuse-name", "taken|too-long|unreachable",
     "with --name-entry: answer every name confirmed as a server refusing it would",
     [](CommandLine& command, const std::string& value) {
         const char* const reasons[] = {"taken", "too-long", "unreachable"};
         for (int i = 0; i < 3; ++i) {
             if (value == reasons[i]) {
                 // Numbered from 1 in the order of the list: taken 1, too-long 2, unreachable 3.
                 // Zero is left to mean that no refusal was asked for, which parse_command_line
                 // relies on, so the list's order must not change by itself.
                 command.name_refusal = i + 1;
                 return std::string();
             }
         }
         return "--refuse-name takes taken, too-long or unreachable, not " +
                quote_bytes(value, std::string::npos);
     }},
    {"--trace", "FILE", "write every pass's state as a line of JSON to FILE (- for output)",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::trace_path, command, value);
     }},
    {"--shot", "N=FILE.png", "save the screen after the scene step of pass N (repeatable)",
     [](CommandLine& command, const std::string& value) {
         ShotRequest shot;
         if (!parse_shot(value, shot)) {
             return "--shot wants N=FILE.png with a pass number N from 1, not " +
                    quote_bytes(value, std::string::npos);
         }
         // Added rather than replaced, unlike the single-valued options, so each --shot counts.
         command.shots.push_back(shot);
         return std::string();
     }},
    {"--server", "URL", "play online against the board at URL (not kept in the settings)",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::server, command, value);
     }},
    {"--name", "NAME", "with --server: register as NAME unless a player is kept",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::name, command, value);
     }},
    {"--online-wait", "SECONDS", "with --server: wait at most SECONDS for the outbox at the end",
     [](CommandLine& command, const std::string& value) {
         // One to four digits, so 0 to 9999: std::stoi can then neither throw nor overflow. Signs
         // and spaces are refused, and so is "00060" for its length.
         if (value.empty() || value.size() > 4 ||
             value.find_first_not_of("0123456789") != std::string::npos) {
             return "--online-wait takes a whole number of seconds, not " +
                    quote_bytes(value, std::string::npos);
         }
         command.online_wait_seconds = std::stoi(value);
         return std::string();
     }},
    {"--replay", "FILE", "check the replay FILE instead of playing a script",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::replay_path, command, value);
     }},
    {"--state-hashes", "FILE", "with --replay: write the state's hash after every pass to FILE",
     [](CommandLine& command, const std::string& value) {
         return keep_value(&CommandLine::state_hashes_path, command, value);
     }},
};

// Called for each argument that is not an option. The first is kept; a second is an error naming
// both, rather than silently replacing it.
std::string take_script(CommandLine& command, const std::string& argument) {
    if (!command.script_path.empty()) {
        return "more than one script: " + quote_bytes(command.script_path, std::string::npos) +
               " and " + quote_bytes(argument, std::string::npos);
    }
    command.script_path = argument;
    return std::string();
}

const OptionTable<CommandLine> kTable{"noruporan-sim", kOptions, std::size(kOptions), "SCRIPT",
                                      take_script};

}  // namespace

std::string usage_text() {
    return usage_line(kTable);
}

std::string help_text() {
    // The arguments choose the option table's two-argument overload; this function takes none, so
    // it does not call itself.
    return ::help_text(
        kTable,
        "Plays the game headless from an input script (lines of \"COUNT [KEY ...]\"),\n"
        "or checks a replay on the game's own logic.");
}

// The caller must look at error before using the other fields, which may be partly filled when it
// is set. At most one error is reported, the first one found.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine command;
    command.error = read_options(kTable, arguments, command);
    // Help and version return before the pairing checks, so "--help" alone is not answered with a
    // missing script.
    if (!command.error.empty() || command.show_help || command.show_version) {
        return command;
    }
    const bool script_given = !command.script_path.empty();
    // This branch returns with or without an error, so a replay check never reaches the demand for
    // a script below.
    if (!command.replay_path.empty()) {
        // A replay is checked on the run's logic alone: nothing to trace, draw or script.
        if (script_given) {
            command.error = "--replay takes no script";
        } else if (!command.trace_path.empty() || !command.shots.empty() || command.ghost ||
                   !command.server.empty() || !command.name.empty() || command.name_entry) {
            command.error = "--replay goes with --dir and --state-hashes only";
        }
        return command;
    }
    // Only reached without --replay, so any path here has no replay to take hashes from.
    if (!command.state_hashes_path.empty()) {
        command.error = "--state-hashes goes with --replay";
        return command;
    }
    // Zero means --refuse-name was not given. Without the name screen there would be no confirmed
    // name to refuse.
    if (command.name_refusal != 0 && !command.name_entry) {
        command.error = "--refuse-name goes with --name-entry";
        return command;
    }
    // The name is for registering with a board, so it needs one to be given.
    if (!command.name.empty() && command.server.empty()) {
        command.error = "--name goes with --server";
        return command;
    }
    // The name screen's own answers stand in for a board's: with a board, the board answers.
    if (command.name_entry && !command.server.empty()) {
        command.error = "--name-entry plays without --server";
        return command;
    }
    // Checked last, so a wrong pairing is reported first: "--name X" alone says that --name goes
    // with --server, not that the script is missing.
    if (!script_given) {
        command.error = "no script given";
    }
    return command;
}
