// Reading, writing and checking the window settings file.
#include "platform/sdl/window_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/common/portable_file.h"
#include "platform/common/quoted_text.h"
#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"
#include "platform/common/trimmed.h"

namespace window_settings {

namespace {

// Larger than any screen; a bigger number is a damaged file.
constexpr int kLargestLength = 16384;
constexpr int kLargestDisplay = 63;
// A settings file is a few lines; anything much longer is not one.
constexpr std::size_t kLargestFile = 4096;

// Reads whole decimal numbers separated by blanks into values; false unless there are
// exactly `count` of them, each within first..last.
bool read_numbers(const std::string& text, int* values, int count, int first, int last) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word) || word.size() > 6 ||
            word.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        values[i] = std::atoi(word.c_str());
        if (values[i] < first || values[i] > last) {
            return false;
        }
    }
    std::string extra;
    return !(in >> extra);
}

Reading bad(int line_number, const std::string& what) {
    Reading reading;
    reading.found = true;
    reading.problem = "line " + std::to_string(line_number) + ": " + what;
    return reading;
}

}  // namespace

bool operator==(const WindowSettings& a, const WindowSettings& b) {
    return a.fullscreen == b.fullscreen && a.window_width == b.window_width &&
           a.window_height == b.window_height && a.display == b.display;
}

Reading parse_settings(const std::string& text) {
    Reading reading;
    reading.found = true;
    std::istringstream lines(text);
    std::string line;
    int line_number = 0;
    while (std::getline(lines, line)) {
        ++line_number;
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#') {
            continue;
        }
        if (content[0] == '[') {
            // The game's own section follows; its rows are the game's to read.
            break;
        }
        const std::size_t equals = content.find('=');
        if (equals == std::string::npos) {
            return bad(line_number, quote_bytes(content) + " is not \"key = value\"");
        }
        const std::string key = trimmed(content.substr(0, equals));
        const std::string value = trimmed(content.substr(equals + 1));
        int numbers[2] = {0, 0};
        if (key == "fullscreen") {
            if (!read_numbers(value, numbers, 1, 0, 1)) {
                return bad(line_number, "fullscreen must be 0 or 1");
            }
            reading.settings.fullscreen = numbers[0] == 1;
        } else if (key == "window") {
            if (!read_numbers(value, numbers, 2, 1, kLargestLength)) {
                return bad(line_number, "window must be a width and a height, 1 to 16384");
            }
            reading.settings.window_width = numbers[0];
            reading.settings.window_height = numbers[1];
        } else if (key == "display") {
            if (!read_numbers(value, numbers, 1, 0, kLargestDisplay)) {
                return bad(line_number, "display must be a number from 0 to 63");
            }
            reading.settings.display = numbers[0];
        } else {
            return bad(line_number, "unknown setting " + quote_bytes(key));
        }
    }
    return reading;
}

Reading read_settings_file(const std::string& path) {
    OpenFailure why = OpenFailure::None;
    const int file = open_regular_file(path.c_str(), &why);
    if (file < 0) {
        Reading reading;
        // No file means the defaults; anything else in its place is named.
        if (why != OpenFailure::Missing) {
            reading.found = true;
            reading.problem = describe_open_failure(why);
        }
        return reading;
    }
    std::string text(static_cast<std::size_t>(kLargestFile) + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    while (got < text.size()) {
        const ssize_t part = ::read(file, &text[got], text.size() - got);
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
    if (failed) {
        Reading reading;
        reading.found = true;
        reading.problem = "cannot be read";
        return reading;
    }
    if (got > static_cast<std::size_t>(kLargestFile)) {
        Reading reading;
        reading.found = true;
        reading.problem = "longer than a settings file can be";
        return reading;
    }
    text.resize(got);
    return parse_settings(text);
}

std::size_t format_settings(const WindowSettings& settings, char* buffer, std::size_t size) {
    // No kept size is written as no window line, which reads back as none.
    char window_line[48] = "";
    if (settings.window_width > 0 && settings.window_height > 0) {
        std::snprintf(window_line, sizeof window_line, "window = %d %d\n", settings.window_width,
                      settings.window_height);
    }
    const int length = std::snprintf(buffer, size,
                                     "# Noruporan's window, restored at the next start.\n"
                                     "fullscreen = %d\n"
                                     "%s"
                                     "display = %d\n",
                                     settings.fullscreen ? 1 : 0, window_line, settings.display);
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        return 0;
    }
    return static_cast<std::size_t>(length);
}

std::size_t keep_game_section(const char* path, char* buffer, std::size_t size) {
    const int file = open_regular_file(path, nullptr);
    if (file < 0) {
        return 0;
    }
    char text[kLargestGameSection + 257];
    const ssize_t got = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (got <= 0) {
        return 0;
    }
    text[got] = '\0';
    // The section starts at a line that begins with '['.
    const char* start = text[0] == '[' ? text : nullptr;
    for (const char* at = text; start == nullptr && (at = std::strchr(at, '\n')) != nullptr;) {
        ++at;
        if (*at == '[') {
            start = at;
        }
    }
    if (start == nullptr) {
        return 0;
    }
    const std::size_t length = static_cast<std::size_t>(text + got - start);
    if (length >= size) {
        return 0;
    }
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return length;
}

bool write_settings_file(const char* path, const WindowSettings& settings) {
    char text[256 + kLargestGameSection];
    std::size_t length = format_settings(settings, text, 256);
    if (length == 0) {
        return false;
    }
    // The game's options share the file: they are carried over as they stand.
    char section[kLargestGameSection];
    const std::size_t kept = keep_game_section(path, section, sizeof section);
    if (kept > 0) {
        text[length++] = '\n';
        std::memcpy(text + length, section, kept);
        length += kept;
    }
    return write_file_safely(path, reinterpret_cast<const unsigned char*>(text), length);
}

bool kept_size_fits(const WindowSettings& settings, int usable_width, int usable_height) {
    return settings.window_width > 0 && settings.window_height > 0 &&
           settings.window_width <= usable_width && settings.window_height <= usable_height;
}

}  // namespace window_settings
