/*
 * Turns the argument list into a ServerCommandLine by looking each name up in one table, whose
 * entries carry a function that checks the value and stores it. The usage line and the help text
 * are printed from the same table, so a new entry is parsed and documented at once. Errors travel
 * as strings, where empty means success, and the first one replaces the whole result with a
 * refusal.
 */
#include "server/server_options.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>

namespace {

// One row of the table. The value_name decides how the parser treats an option: null forbids a
// value, anything else demands a non-empty one. The take function returns an error text, or an
// empty string once the value is stored.
struct ServerOption {
    const char* name;
    const char* value_name;  // null for an option without a value
    const char* help;
    std::string (*take)(ServerCommandLine& command, const std::string& value);
};

// Settles which action wins when several are asked for. Anything replaces Serve, help or version
// replaces Reverify, and the first of help and version stays: "--reverify --help" and "--help
// --reverify" both show the help.
void ask_for(ServerCommandLine& command, ServerCommandLine::Action action) {
    if (command.action == ServerCommandLine::Action::Serve ||
        (command.action == ServerCommandLine::Action::Reverify &&
         action != ServerCommandLine::Action::Reverify)) {
        command.action = action;
    }
}

// A whole number from `least` to `most`, or an error text naming the option.
std::string whole_number(const char* option, const std::string& value, long least, long most,
                         int& out) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // An empty value needs its own test, since strtol then stops at the terminator just as after a
    // good number. The signs are tested because strtol would accept "+5". A number too large for
    // long comes back as the largest long, which is above every `most` used here.
    if (value.empty() || *end != '\0' || value[0] == '-' || value[0] == '+' || number < least ||
        number > most) {
        return std::string(option) + " needs a whole number from " + std::to_string(least) +
               " to " + std::to_string(most) + ", not \"" + value + "\"";
    }
    // The cast is lossless because the range check has passed and all callers' limits fit an int.
    // On an error `out` keeps its old value.
    out = static_cast<int>(number);
    return std::string();
}

// The order here is the order in the usage line and the help. The defaults in parentheses are
// plain text, so they must be changed together with the initial values in ServerCommandLine.
const ServerOption kOptions[] = {
    {"--help", nullptr, "show this help and quit",
     [](ServerCommandLine& command, const std::string&) {
         ask_for(command, ServerCommandLine::Action::ShowHelp);
         return std::string();
     }},
    {"--version", nullptr, "show the version and quit",
     [](ServerCommandLine& command, const std::string&) {
         ask_for(command, ServerCommandLine::Action::ShowVersion);
         return std::string();
     }},
    {"--listen", "ADDR:PORT", "serve on this address and port (127.0.0.1:8090; port 0: any free)",
     [](ServerCommandLine& command, const std::string& value) {
         return parse_listen_address(value, command.listen_address, command.listen_port);
     }},
    {"--database", "DB",
     "sqlite:PATH (sqlite:board.sqlite) or a postgresql://... connection string",
     [](ServerCommandLine& command, const std::string& value) {
         command.database = value;
         return std::string();
     }},
    {"--data-dir", "DIR", "read the stage files from DIR/stage/",
     [](ServerCommandLine& command, const std::string& value) {
         command.data_dir = value;
         return std::string();
     }},
    {"--reverify", nullptr, "re-run every stored run, take off those that no longer reproduce, quit",
     [](ServerCommandLine& command, const std::string&) {
         ask_for(command, ServerCommandLine::Action::Reverify);
         return std::string();
     }},
    {"--players-per-hour", "N", "new players one address may make in an hour (20)",
     [](ServerCommandLine& command, const std::string& value) {
         // Read through an int because the field is a double. After an error the field becomes 0,
         // but the parser then discards this command.
         int number = 0;
         const std::string error = whole_number("--players-per-hour", value, 1, 1000000, number);
         command.players_per_hour = number;
         return error;
     }},
    {"--runs-per-minute", "N", "runs one player may send in a minute (30)",
     [](ServerCommandLine& command, const std::string& value) {
         int number = 0;
         const std::string error = whole_number("--runs-per-minute", value, 1, 1000000, number);
         command.runs_per_minute = number;
         return error;
     }},
    {"--threads", "N", "threads for reads, and as many for writes (4)",
     [](ServerCommandLine& command, const std::string& value) {
         return whole_number("--threads", value, 1, 64, command.threads);
     }},
    {"--connections-per-address", "N", "open connections one address may hold (32)",
     [](ServerCommandLine& command, const std::string& value) {
         return whole_number("--connections-per-address", value, 1, 100000,
                             command.connections_per_address);
     }},
    {"--max-connections", "N", "open connections in all (512)",
     [](ServerCommandLine& command, const std::string& value) {
         return whole_number("--max-connections", value, 1, 100000, command.connection_limit);
     }},
    {"--behind-proxy", nullptr,
     "take a loopback client's address from its X-Real-IP header (nginx in front)",
     [](ServerCommandLine& command, const std::string&) {
         command.behind_proxy = true;
         return std::string();
     }},
    {"--site", "DIR", "also serve the built browser page from DIR (build-web/site)",
     [](ServerCommandLine& command, const std::string& value) {
         command.site = value;
         return std::string();
     }},
    {"--idle-seconds", "N", "drop a connection idle or stalled this long (15)",
     [](ServerCommandLine& command, const std::string& value) {
         return whole_number("--idle-seconds", value, 1, 3600, command.idle_seconds);
     }},
};

// Matches the full name only, with no abbreviations; null when the table has no such option.
const ServerOption* find_option(const std::string& name) {
    for (const ServerOption& option : kOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Starts from a fresh command, so nothing set by earlier arguments survives in a refused one.
ServerCommandLine refuse(const std::string& error) {
    ServerCommandLine command;
    command.action = ServerCommandLine::Action::Refuse;
    command.error = error;
    return command;
}

std::string option_with_value(const ServerOption& option) {
    std::string text = option.name;
    if (option.value_name != nullptr) {
        text += std::string(" ") + option.value_name;
    }
    return text;
}

}  // namespace

// Writes address and port only after both parts have passed, so a failed call leaves them
// untouched.
std::string parse_listen_address(const std::string& text, std::string& address, int& port) {
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:8090"
    // splits into "[::1]" and "8090".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        return "--listen needs ADDRESS:PORT, not \"" + text + "\"";
    }
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        // inet_pton takes the address without its brackets, and the caller receives it that way
        // too. Only numeric addresses pass, so a host name such as "localhost" is refused.
        host = host.substr(1, host.size() - 2);
        in6_addr parsed{};
        if (inet_pton(AF_INET6, host.c_str(), &parsed) != 1) {
            return "--listen: \"" + host + "\" is not an IPv6 address";
        }
    } else {
        in_addr parsed{};
        if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) {
            return "--listen: \"" + host + "\" is not an IPv4 address (write IPv6 in [ ])";
        }
    }
    int number = 0;
    const std::string error = whole_number("--listen", text.substr(colon + 1), 0, 65535, number);
    if (!error.empty()) {
        // Replaces the text from whole_number, which would not say that the port is the wrong
        // part.
        return "--listen needs a port from 0 to 65535 after the colon, not \"" +
               text.substr(colon + 1) + "\"";
    }
    address = host;
    port = number;
    return std::string();
}

ServerCommandLine parse_server_command_line(const std::vector<std::string>& arguments) {
    ServerCommandLine command;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Refuses plain words, an empty argument and a lone "-".
        if (argument.size() < 2 || argument[0] != '-') {
            return refuse("unexpected argument \"" + argument + "\"");
        }
        const std::size_t equals = argument.find('=');
        // Without an equals sign `equals` is npos, and substr then takes the whole argument.
        const std::string name = argument.substr(0, equals);
        const ServerOption* option = find_option(name);
        if (option == nullptr) {
            return refuse("unknown option \"" + name + "\"");
        }
        std::string value;
        if (option->value_name == nullptr) {
            if (equals != std::string::npos) {
                return refuse("option " + name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            // Only the first equals sign splits, so a database string may contain more of them.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Advancing i here keeps the loop from reading the value as an option of its own.
            value = arguments[++i];
        }
        // Catches both "--site=" and a "--site" that ends the command line.
        if (option->value_name != nullptr && value.empty()) {
            return refuse("option " + name + " needs a value " + option->value_name);
        }
        // Options apply from left to right, so a repeated one overwrites the earlier value.
        const std::string error = option->take(command, value);
        if (!error.empty()) {
            return refuse(error);
        }
    }
    return command;
}

std::string server_usage_line() {
    std::string line = "usage: noruporan-server";
    for (const ServerOption& option : kOptions) {
        line += " [" + option_with_value(option) + "]";
    }
    return line;
}

std::string server_help_text() {
    // The widest left column sets where all help texts begin, so it must be known before the first
    // row is written.
    std::size_t width = 0;
    for (const ServerOption& option : kOptions) {
        width = std::max(width, option_with_value(option).size());
    }
    std::string text = server_usage_line() +
                       "\n\nThe Noruporan board: plays every submitted replay again before it "
                       "ranks it.\n\n";
    for (const ServerOption& option : kOptions) {
        const std::string left = option_with_value(option);
        // Pads to the widest entry plus two spaces. With "--connections-per-address N" at 27
        // characters, "--help" gets 27 - 6 + 2 = 23 spaces. The subtraction cannot wrap, as width
        // is the maximum over the same rows.
        text += "  " + left + std::string(width - left.size() + 2, ' ') + option.help + "\n";
    }
    text +=
        "\nWith no options it serves http://127.0.0.1:8090/ from board.sqlite in the current\n"
        "folder (made on first start). The API is in docs/server-api.md.\n";
    return text;
}
