/*
 * Turns the text of an input script into steps, each a number of passes with the keys and joypad
 * bits held during them. The text is cut into lines, each line into words at blanks, and the words
 * into one step: the first is the count, the rest are key names or a PAD= value. For example "3 UP
 * Z" gives count 3 with keys[200] and keys[44] set. Parsing stops at the first bad line and
 * reports its number and reason. Reading the text from a file or standard input is a separate
 * call, made before parsing.
 */
#include "script.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

struct KeyToken {
    const char* token;
    int scan_code;
};

// Names match exactly, capitals included. The codes index ScriptStep's keys, so a new entry must
// stay inside that array. "1" is a key only after the count: "1 1" is one pass with scan code 2
// held.
constexpr KeyToken kKeyTokens[] = {
    {"ESC", 1}, {"1", 2},      {"S", 31},   {"D", 32},     {"Z", 44},      {"X", 45},
    {"G", 34},  {"SPACE", 57}, {"UP", 200}, {"LEFT", 203}, {"RIGHT", 205}, {"DOWN", 208},
};

constexpr long long kLargestValue = 0x7fffffff;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Digits of one base only, no sign, no blank, and small enough for an int.
bool parse_unsigned(const std::string& text, int base, long long& value) {
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        if (digit >= base) {
            return false;
        }
        value = value * base + digit;
        // Testing after each digit keeps value within an int before the next multiplication, so
        // long long cannot overflow however long the text is. "2147483648" fails at its last
        // digit.
        if (value > kLargestValue) {
            return false;
        }
    }
    return true;
}

// The value of a PAD= token: decimal, or hexadecimal after "0x".
bool parse_pad_value(const std::string& text, int& bits) {
    // Starts at 0 because parse_unsigned leaves value alone when the text is empty, as after a
    // bare "0x". bits is written on failure too, so it means something only when the result is
    // true. "0x1F" gives 31; "0X1F" is read as decimal and refused at the X.
    long long value = 0;
    const bool ok = text.compare(0, 2, "0x") == 0 ? parse_unsigned(text.substr(2), 16, value)
                                                  : parse_unsigned(text, 10, value);
    bits = static_cast<int>(value);
    return ok;
}

std::vector<std::string> split_blanks(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) {
            ++i;
        }
        // Blanks at the end of a line leave start at the end too, and no word is added. No word is
        // ever empty, which parse_script relies on when it looks at words[0][0].
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Fills step from the words of one line; an empty result means the line is valid.
std::string parse_step(const std::vector<std::string>& words, ScriptStep& step) {
    // Needs at least one word; parse_script skips lines without any.
    long long count = 0;
    if (!parse_unsigned(words[0], 10, count) || count < 1) {
        return "bad COUNT \"" + words[0] + "\" (a decimal number of passes from 1 to " +
               std::to_string(kLargestValue) + ")";
    }
    step.count = static_cast<int>(count);
    // A flag of its own, since the value cannot tell: PAD=0 also counts as given, and a second
    // PAD= after it is refused.
    bool pad_given = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& token = words[i];
        if (token.compare(0, 4, "PAD=") == 0) {
            if (pad_given) {
                return "PAD= given twice";
            }
            if (!parse_pad_value(token.substr(4), step.pad)) {
                return "bad joypad bits in \"" + token + "\" (decimal or 0x hexadecimal)";
            }
            pad_given = true;
            continue;
        }
        const int scan_code = scan_code_of_token(token);
        if (scan_code < 0) {
            return "unknown token \"" + token + "\"";
        }
        step.keys[scan_code] = true;
    }
    return "";
}

}  // namespace

int scan_code_of_token(const std::string& token) {
    for (const KeyToken& key : kKeyTokens) {
        if (token == key.token) {
            return key.scan_code;
        }
    }
    return -1;
}

ParsedScript parse_script(const std::string& text) {
    ParsedScript script;
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so that error_line is the line's place in the
        // script as written.
        ++line_number;
        // Scripts written on Windows end their lines with CR LF; a UTF-8 editor may start the
        // file with a byte-order mark. Neither is part of a token.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line_number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        const std::vector<std::string> words = split_blanks(line);
        // A # opens a comment only as the first character of the first word. In "5 Z # jump" it is
        // an unknown token and the script is refused.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        // A fresh step per line: keys and joypad bits do not carry over from the line before.
        ScriptStep step;
        step.line = line_number;
        const std::string error = parse_step(words, step);
        if (!error.empty()) {
            // Steps already parsed are dropped, so a script with an error never comes back half
            // usable.
            script.steps.clear();
            script.error_line = line_number;
            script.error = error;
            return script;
        }
        script.steps.push_back(step);
    }
    return script;
}

bool read_script_file(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::error_code error;
    // On some systems a directory can be opened like a file and fails only when read. The
    // error_code form does not throw; a missing path gives false here and is refused by the open
    // below.
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
