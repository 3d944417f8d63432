#include "script/script.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/common/portable_file.h"
#include "platform/common/regular_file.h"
#include "run/controls.h"

namespace {

struct KeyToken {
    const char* token;
    int scan_code;
};

constexpr KeyToken kKeyTokens[] = {
    {"ESC", Key::Escape}, {"1", Key::One},     {"S", Key::S},         {"D", Key::D},
    {"Z", Key::Z},        {"X", Key::X},       {"G", Key::G},         {"SPACE", Key::Space},
    {"UP", Key::Up},      {"LEFT", Key::Left}, {"RIGHT", Key::Right}, {"DOWN", Key::Down},
    // The other keys a player may choose on the options screen.
    {"Q", 16}, {"W", 17}, {"E", 18}, {"R", 19}, {"T", 20}, {"Y", 21},
    {"U", 22}, {"I", 23}, {"O", 24}, {"P", 25}, {"A", 30}, {"F", 33},
    {"H", 35}, {"J", 36}, {"K", 37}, {"L", 38}, {"C", 46}, {"V", 47},
    {"B", 48}, {"N", 49}, {"M", 50}, {"2", 3}, {"3", 4}, {"4", 5},
    {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"9", 10}, {"0", 11},
    {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62}, {"F5", 63}, {"F6", 64},
    {"F7", 65}, {"F8", 66}, {"F9", 67}, {"F10", 68}, {"F11", 87}, {"F12", 88},
    {"ENTER", 28}, {"TAB", 15}, {"LSHIFT", 42}, {"RSHIFT", 54}, {"LCTRL", 29}, {"RCTRL", 157},
    {"LALT", 56}, {"BACKSPACE", 14},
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
        if (value > kLargestValue) {
            return false;
        }
    }
    return true;
}

// The value of a PAD= token: decimal, or hexadecimal after "0x".
bool parse_pad_value(const std::string& text, int& bits) {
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
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The text of a TEXT= token: its bytes as they stand, but "%XX" (two hex digits) for any byte,
// so that a blank, a control character or a '%' can be typed too.
bool parse_typed_text(const std::string& token, std::string& text) {
    text.clear();
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            text += token[i];
            continue;
        }
        long long value = 0;
        if (token.size() - i < 3 || !parse_unsigned(token.substr(i + 1, 2), 16, value)) {
            return false;
        }
        text += static_cast<char>(value);
        i += 2;
    }
    return !text.empty();
}

// Fills step from the words of one line; an empty result means the line is valid.
std::string parse_step(const std::vector<std::string>& words, ScriptStep& step) {
    long long count = 0;
    if (!parse_unsigned(words[0], 10, count) || count < 1) {
        return "bad COUNT " + quote_bytes(words[0]) + " (a decimal number of passes from 1 to " +
               std::to_string(kLargestValue) + ")";
    }
    step.count = static_cast<int>(count);
    bool pad_given = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& token = words[i];
        if (token.compare(0, 4, "PAD=") == 0) {
            if (pad_given) {
                return "PAD= given twice";
            }
            if (!parse_pad_value(token.substr(4), step.pad)) {
                return "bad joypad bits in " + quote_bytes(token) + " (decimal or 0x hexadecimal)";
            }
            pad_given = true;
            continue;
        }
        if (token.compare(0, 5, "TEXT=") == 0) {
            if (!step.text.empty()) {
                return "TEXT= given twice";
            }
            if (!parse_typed_text(token.substr(5), step.text)) {
                return "bad text in " + quote_bytes(token) + " (bytes, or %XX for any byte)";
            }
            continue;
        }
        const int scan_code = scan_code_of_token(token);
        if (scan_code < 0) {
            return "unknown token " + quote_bytes(token);
        }
        step.keys[scan_code] = true;
    }
    return "";
}

}  // namespace

const char* token_of_scan_code(int scan_code) {
    for (const KeyToken& key : kKeyTokens) {
        if (key.scan_code == scan_code) {
            return key.token;
        }
    }
    return nullptr;
}

int scan_code_of_token(const std::string& token) {
    for (const KeyToken& key : kKeyTokens) {
        if (token == key.token) {
            return key.scan_code;
        }
    }
    return -1;
}

bool ScriptReader::read_line(bool& too_long) {
    line_.clear();
    too_long = false;
    int c = std::getc(file_);
    if (c == EOF) {
        read_failed_ = std::ferror(file_) != 0;
        return false;
    }
    while (c != EOF && c != '\n') {
        if (line_.size() < kMaxScriptLineBytes) {
            line_ += static_cast<char>(c);
        } else {
            too_long = true;
        }
        c = std::getc(file_);
    }
    read_failed_ = std::ferror(file_) != 0;
    return !read_failed_;
}

bool ScriptReader::next(ScriptStep& step) {
    bool too_long = false;
    while (error_line_ == 0 && read_line(too_long)) {
        if (line_number_ == INT_MAX - 1) {
            error_line_ = line_number_;
            error_ = "more lines than the runner counts";
            return false;
        }
        ++line_number_;
        // Scripts written on Windows end their lines with CR LF; a UTF-8 editor may start the
        // file with a byte-order mark. Neither is part of a token.
        if (!too_long && !line_.empty() && line_.back() == '\r') {
            line_.pop_back();
        }
        if (line_number_ == 1 && line_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line_.erase(0, 3);
        }
        const std::vector<std::string> words = split_blanks(line_);
        if (words.empty() && !too_long) {
            continue;
        }
        if (!words.empty() && words[0][0] == '#') {
            // A comment may be as long as it likes; only its start was kept.
            continue;
        }
        if (too_long) {
            error_line_ = line_number_;
            error_ = "line longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
            return false;
        }
        step = ScriptStep{};
        step.line = line_number_;
        error_ = parse_step(words, step);
        if (!error_.empty()) {
            error_line_ = line_number_;
            return false;
        }
        return true;
    }
    return false;
}

ParsedScript parse_script(const std::string& text) {
    ParsedScript script;
    // The same reader as the runner's, over the text in memory.
    std::FILE* file = portable::memory_stream(text.data(), text.size());
    if (file == nullptr) {
        script.error_line = 1;
        script.error = "cannot read the text";
        return script;
    }
    ScriptReader reader(file);
    ScriptStep step;
    while (reader.next(step)) {
        script.steps.push_back(step);
    }
    std::fclose(file);
    if (reader.error_line() != 0) {
        script.steps.clear();
        script.error_line = reader.error_line();
        script.error = reader.error();
    }
    return script;
}

namespace {

// Copies a stream that can be read only once into a temporary file, rewound.
std::FILE* spool(int descriptor, std::string& why) {
    std::FILE* copy = portable::temporary_stream();
    if (copy == nullptr) {
        why = std::strerror(errno);
        return nullptr;
    }
    char buffer[65536];
    for (;;) {
        const long got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            why = std::strerror(errno);
            std::fclose(copy);
            return nullptr;
        }
        if (got == 0) {
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(got), copy) !=
            static_cast<std::size_t>(got)) {
            why = "no room for a copy of it";
            std::fclose(copy);
            return nullptr;
        }
    }
    std::rewind(copy);
    return copy;
}

}  // namespace

std::FILE* open_script(const std::string& path, std::string& why) {
    if (path == "-") {
        return spool(STDIN_FILENO, why);
    }
    // Never wait in the open: a named pipe nobody writes reads as an empty script.
    // A pipe is welcome here (a shell's process substitution), unlike anywhere else, so the
    // script has its own open; the words for what else stands there are the shared ones.
    const int descriptor = portable::open_file(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        const OpenFailure kind = why_not_readable(path.c_str());
        why = kind == OpenFailure::BrokenLink ? describe_open_failure(kind) : std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (portable::descriptor_status(descriptor, &info) != 0) {
        info.st_mode = 0;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        why = describe_open_failure(failure_of_file_mode(info.st_mode));
        ::close(descriptor);
        return nullptr;
    }
    portable::make_blocking(descriptor);
    if (S_ISFIFO(info.st_mode)) {
        std::FILE* copy = spool(descriptor, why);
        ::close(descriptor);
        return copy;
    }
    std::FILE* file = portable::stream_of(descriptor, "rb");
    if (file == nullptr) {
        why = std::strerror(errno);
        ::close(descriptor);
    }
    return file;
}
