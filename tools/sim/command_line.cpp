#include "command_line.h"

#include "script/script.h"

namespace {

// "N=FILE.png" with N a decimal pass number from 1; false when it is not of that form.
bool parse_shot(const std::string& text, ShotRequest& shot) {
    const std::size_t equals = text.find('=');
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
        if (pass > 1000000000000LL) {
            return false;
        }
    }
    if (pass < 1) {
        return false;
    }
    shot.pass = pass;
    shot.path = text.substr(equals + 1);
    return true;
}

}  // namespace

const char* usage_text() {
    return "usage: noruporan-sim [--dir DIR] [--data-dir DIR] [--save-dir DIR] [--ghost] "
           "[--lang ja|en] [--trace FILE] [--shot N=FILE.png]... SCRIPT, or noruporan-sim [--dir DIR] "
           "[--state-hashes FILE] --replay FILE";
}

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine command;
    bool script_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--ghost") {
            command.ghost = true;
            continue;
        }
        const bool takes_value = argument == "--dir" || argument == "--data-dir" ||
                                 argument == "--save-dir" || argument == "--trace" ||
                                 argument == "--shot" || argument == "--replay" ||
                                 argument == "--state-hashes" || argument == "--lang";
        if (takes_value) {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                command.error = argument + " needs a value";
                return command;
            }
            const std::string& value = arguments[++i];
            if (argument == "--dir") {
                command.dir = value;
            } else if (argument == "--data-dir") {
                command.data_dir = value;
            } else if (argument == "--save-dir") {
                command.save_dir = value;
            } else if (argument == "--trace") {
                command.trace_path = value;
            } else if (argument == "--replay") {
                command.replay_path = value;
            } else if (argument == "--state-hashes") {
                command.state_hashes_path = value;
            } else if (argument == "--lang") {
                if (value != "ja" && value != "en") {
                    command.error = "--lang takes ja or en, not " + quote_bytes(value, std::string::npos);
                    return command;
                }
                command.language = value == "en" ? 1 : 0;
            } else {
                ShotRequest shot;
                if (!parse_shot(value, shot)) {
                    command.error = "--shot wants N=FILE.png with a pass number N from 1, not " +
                                    quote_bytes(value, std::string::npos);
                    return command;
                }
                command.shots.push_back(shot);
            }
            continue;
        }
        if (argument.size() > 1 && argument[0] == '-') {
            command.error = "unknown option " + quote_bytes(argument, std::string::npos);
            return command;
        }
        if (script_given) {
            command.error =
                "more than one script: " + quote_bytes(command.script_path, std::string::npos) +
                " and " + quote_bytes(argument, std::string::npos);
            return command;
        }
        command.script_path = argument;
        script_given = true;
    }
    if (!command.replay_path.empty()) {
        // A replay is checked on the run's logic alone: nothing to trace, draw or script.
        if (script_given) {
            command.error = "--replay takes no script";
        } else if (!command.trace_path.empty() || !command.shots.empty() || command.ghost) {
            command.error = "--replay goes with --dir and --state-hashes only";
        }
        return command;
    }
    if (!command.state_hashes_path.empty()) {
        command.error = "--state-hashes goes with --replay";
        return command;
    }
    if (!script_given) {
        command.error = "no script given";
    }
    return command;
}
