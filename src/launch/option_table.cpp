/*
 * Lays out the usage and help text from labels and help strings handed over ready made, so the
 * templates that know a program's command type only have to collect them.
 */
#include "launch/option_table.h"

#include <algorithm>

#include "script/script.h"

std::string option_text::quoted(const std::string& text) {
    return quote_bytes(text, std::string::npos);
}

std::string option_text::with_value(const char* name, const char* value_name) {
    std::string text = name;
    if (value_name != nullptr) {
        text += std::string(" ") + value_name;
    }
    return text;
}

std::string option_text::usage_line(const char* program, const std::vector<std::string>& options,
                                    const char* operand_name) {
    std::string line = std::string("usage: ") + program;
    for (const std::string& option : options) {
        line += " [" + option + "]";
    }
    if (operand_name != nullptr) {
        line += std::string(" ") + operand_name;
    }
    return line;
}

std::string option_text::help_lines(const std::vector<std::string>& options,
                                    const std::vector<std::string>& helps) {
    std::size_t width = 0;
    for (const std::string& option : options) {
        width = std::max(width, option.size());
    }
    std::string text;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // width is the longest label, so the subtraction cannot go below zero: labels of 6 and 14
        // bytes get 10 and 2 spaces. helps is read by the same index and needs an entry for each
        // option.
        text +=
            "  " + options[i] + std::string(width - options[i].size() + 2, ' ') + helps[i] + "\n";
    }
    return text;
}
