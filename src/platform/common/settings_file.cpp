/*
 * Splits settings text into rows, finds where the first section begins and reads small files and
 * numbers. Rows are found line by line with the current section carried down to them, while the
 * section search works on raw bytes, so a caller can cut the text in two and leave both halves
 * unchanged. Nothing is kept between calls, and bad input shows in the return values.
 */
#include "platform/common/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/common/portable_file.h"
#include "platform/common/trimmed.h"

std::vector<SettingsRow> settings_rows(const std::string& text) {
    std::vector<SettingsRow> rows;
    std::istringstream lines(text);
    std::string line;
    std::string section;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        if (content[0] == '[') {
            section = content;
            continue;
        }
        SettingsRow row;
        row.line_number = line_number;
        row.section = section;
        // The first '=' splits the row, so "a = b = c" gives the name "a" and the value "b = c".
        const std::size_t equals = content.find('=');
        row.is_pair = equals != std::string::npos;
        if (row.is_pair) {
            row.name = trimmed(content.substr(0, equals));
            row.value = trimmed(content.substr(equals + 1));
        } else {
            row.value = content;
        }
        rows.push_back(row);
    }
    return rows;
}

std::size_t settings_section_start(const char* text, std::size_t size) {
    for (std::size_t line = 0; line < size;) {
        std::size_t at = line;
        while (at < size && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        if (at < size && text[at] == '[') {
            return line;
        }
        while (at < size && text[at] != '\n') {
            ++at;
        }
        // After a last line without a newline this is size + 1, which also ends the loop.
        line = at + 1;
    }
    return size;
}

bool read_whole_number(const std::string& text, std::size_t digits, int first, int last,
                       int& value) {
    // The digit limit is checked before atoi, so it must keep the number within an int. value is
    // set even when the range check then fails.
    if (text.empty() || text.size() > digits ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::atoi(text.c_str());
    return value >= first && value <= last;
}

long read_small_file(const char* path, char* buffer, std::size_t size, OpenFailure* why) {
    if (size == 0) {
        return -2;
    }
    const int file = open_regular_file(path, why);
    if (file < 0) {
        return -1;
    }
    std::size_t got = 0;
    bool failed = false;
    // One byte stays free for the zero: a size of 5 reads at most 4 bytes. A short read goes round
    // again until the file ends.
    while (got + 1 < size) {
        const ssize_t part = ::read(file, buffer + got, size - 1 - got);
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part <= 0) {
            failed = part < 0;
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    ::close(file);
    buffer[got] = '\0';
    return failed ? -2 : static_cast<long>(got);
}
