// Text with the blanks around it taken off, as the rows of the settings file are read.
#pragma once

#include <string>

// The text without its leading and trailing spaces, tabs and carriage returns.
inline std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}
