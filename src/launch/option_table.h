// The command line of every program: one table of options each, from which the arguments
// are read and the usage and help are printed, so an option is added in one place and the
// manual page is checked against the same table.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One option: "--name" alone, or "--name VALUE" / "--name=VALUE" when it has a value name.
template <class Command>
struct OptionRow {
    const char* name;
    const char* value_name;  // null for an option without a value
    const char* help;
    // Records the option in the command; an error text when its value cannot be used.
    std::string (*take)(Command& command, const std::string& value);
};

// A program's options, and what it takes besides them.
template <class Command>
struct OptionTable {
    const char* program;
    const OptionRow<Command>* rows;
    std::size_t row_count;
    // How the usage names the arguments that are not options ("SCRIPT"); null for none.
    const char* operand_name;
    // Records one such argument; an error text when it cannot be used. Null for none.
    std::string (*operand)(Command& command, const std::string& argument);
};

namespace option_text {

// `"text"` with control bytes and bytes that are no UTF-8 escaped, for messages.
std::string quoted(const std::string& text);
// "--name VALUE" or "--name".
std::string with_value(const char* name, const char* value_name);
// "usage: PROGRAM [--a] [--b VALUE]... OPERAND" from the names given.
std::string usage_line(const char* program, const std::vector<std::string>& options,
                       const char* operand_name);
// One line per option: "  --name VALUE   help", the help aligned.
std::string help_lines(const std::vector<std::string>& options,
                       const std::vector<std::string>& helps);

}  // namespace option_text

// Reads the arguments after the program name, left to right; the first problem's text, or
// "" when every argument was taken.
template <class Command>
std::string read_options(const OptionTable<Command>& table,
                         const std::vector<std::string>& arguments, Command& command) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || argument[0] != '-') {
            if (table.operand == nullptr) {
                return "unexpected argument " + option_text::quoted(argument);
            }
            const std::string error = table.operand(command, argument);
            if (!error.empty()) {
                return error;
            }
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRow<Command>* option = nullptr;
        for (std::size_t row = 0; row < table.row_count; ++row) {
            if (name == table.rows[row].name) {
                option = &table.rows[row];
            }
        }
        if (option == nullptr) {
            return "unknown option " + option_text::quoted(name);
        }
        std::string value;
        if (option->value_name == nullptr) {
            if (equals != std::string::npos) {
                return "option " + name + " takes no value";
            }
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (option->value_name != nullptr && value.empty()) {
            return "option " + name + " needs a value " + option->value_name;
        }
        const std::string error = option->take(command, value);
        if (!error.empty()) {
            return error;
        }
    }
    return "";
}

// Every option of the table as the usage and the help write it.
template <class Command>
std::vector<std::string> option_names(const OptionTable<Command>& table) {
    std::vector<std::string> names;
    for (std::size_t row = 0; row < table.row_count; ++row) {
        names.push_back(option_text::with_value(table.rows[row].name, table.rows[row].value_name));
    }
    return names;
}

// "usage: PROGRAM [--option VALUE]... OPERAND" with every option of the table.
template <class Command>
std::string usage_line(const OptionTable<Command>& table) {
    return option_text::usage_line(table.program, option_names(table), table.operand_name);
}

// The usage line, a blank line, the description, a blank line, then a line per option.
template <class Command>
std::string help_text(const OptionTable<Command>& table, const char* description) {
    std::vector<std::string> helps;
    for (std::size_t row = 0; row < table.row_count; ++row) {
        helps.push_back(table.rows[row].help);
    }
    return usage_line(table) + "\n\n" + description + "\n\n" +
           option_text::help_lines(option_names(table), helps);
}

// What a program does once its command line is read: the problem with the usage on standard
// error (status 2), or the help on standard output (status 0); -1 when the program goes on.
template <class Command>
int answer_command_line(const OptionTable<Command>& table, const std::string& error, bool show_help,
                        const char* description) {
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s (%s)\n", table.program, error.c_str(),
                     usage_line(table).c_str());
        return 2;
    }
    if (show_help) {
        std::fputs(help_text(table, description).c_str(), stdout);
        return 0;
    }
    return -1;
}
