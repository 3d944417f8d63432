// The settings file's one grammar, for its two readers: the window's rows come first and the
// game's own follow under a "[section]" line, so that each side can rewrite its part and
// carry the other's over as it stands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/common/regular_file.h"

// One row that is neither blank nor a '#' comment.
struct SettingsRow {
    int line_number = 0;
    std::string section;   // the "[...]" line above the row; empty before the first
    bool is_pair = false;  // "name = value"; otherwise value holds the row as it stands
    std::string name;
    std::string value;
};

// Every row of text, in order; a section line starts a section and is no row itself.
std::vector<SettingsRow> settings_rows(const std::string& text);

// Where the line of the first section starts (its first byte after any blanks is '['), as
// settings_rows sees it; size when there is none.
std::size_t settings_section_start(const char* text, std::size_t size);

// A whole decimal number of at most `digits` digits, within first..last, and nothing else.
bool read_whole_number(const std::string& text, std::size_t digits, int first, int last,
                       int& value);

// Reads the file at path (a regular file only, never waiting) into buffer, up to size - 1
// bytes, and ends them with a zero: the length read, or -1 when it cannot be opened (why
// says how, and may be null) and -2 when reading failed. A length of size - 1 may mean the
// file is longer; give one byte more than the largest file to tell.
long read_small_file(const char* path, char* buffer, std::size_t size, OpenFailure* why);
