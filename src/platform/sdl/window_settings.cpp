// Reading, writing and checking the window settings file.
#include "platform/sdl/window_settings.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/common/portable_file.h"
#include "platform/common/quoted_text.h"
#include "platform/common/regular_file.h"
#include "platform/common/safe_write.h"
#include "platform/common/settings_file.h"

namespace window_settings {

namespace {

// Larger than any screen; a bigger number is a damaged file.
constexpr int kLargestLength = 16384;
// parse_settings repeats this bound, and the one for lengths, as plain digits in its error
// messages, so a change here has to be made there too.
constexpr int kLargestDisplay = 63;
// A settings file is a few lines; anything much longer is not one.
constexpr std::size_t kLargestFile = 4096;

// Reads whole decimal numbers separated by blanks into values; false unless there are
// exactly `count` of them, each within first..last.
bool read_numbers(const std::string& text, int* values, int count, int first, int last) {
    // Extraction splits on any run of blanks, so "1280   960" reads like "1280 960". On a failure,
    // values may already hold the earlier numbers; callers use them only after true.
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word) || !read_whole_number(word, 6, first, last, values[i])) {
            return false;
        }
    }
    // One more word after the expected count fails the row: "1280 960 5" is no window size.
    std::string extra;
    return !(in >> extra);
}

// Starts from a fresh Reading, so settings taken from earlier good rows are dropped and the caller
// gets the defaults with the problem.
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

// Rows are applied in file order, so a repeated key keeps its last value. The first bad row ends
// the reading through bad().
Reading parse_settings(const std::string& text) {
    Reading reading;
    reading.found = true;
    for (const SettingsRow& row : settings_rows(text)) {
        if (!row.section.empty()) {
            break;  // the game's own section: its rows are the game's to read
        }
        const int line_number = row.line_number;
        if (!row.is_pair) {
            return bad(line_number, quote_bytes(row.value) + " is not \"key = value\"");
        }
        int numbers[2] = {0, 0};
        if (row.name == "fullscreen") {
            if (!read_numbers(row.value, numbers, 1, 0, 1)) {
                return bad(line_number, "fullscreen must be 0 or 1");
            }
            reading.settings.fullscreen = numbers[0] == 1;
        } else if (row.name == "window") {
            // The range starts at 1, so a written 0 is refused; the 0 that stands for no kept size
            // comes only from leaving the line out.
            if (!read_numbers(row.value, numbers, 2, 1, kLargestLength)) {
                return bad(line_number, "window must be a width and a height, 1 to 16384");
            }
            reading.settings.window_width = numbers[0];
            reading.settings.window_height = numbers[1];
        } else if (row.name == "display") {
            if (!read_numbers(row.value, numbers, 1, 0, kLargestDisplay)) {
                return bad(line_number, "display must be a number from 0 to 63");
            }
            reading.settings.display = numbers[0];
        } else {
            return bad(line_number, "unknown setting " + quote_bytes(row.name));
        }
    }
    return reading;
}

Reading read_settings_file(const std::string& path) {
    OpenFailure why = OpenFailure::None;
    // The buffer is larger than the limit so that a length above kLargestFile can come back and be
    // told from a file of exactly 4096 bytes.
    std::string text(kLargestFile + 2, '\0');
    const long length = read_small_file(path.c_str(), &text[0], text.size(), &why);
    Reading reading;
    if (length == -1) {
        // No file means the defaults; anything else in its place is named.
        if (why != OpenFailure::Missing) {
            reading.found = true;
            reading.problem = describe_open_failure(why);
        }
        // For a missing file, found is still false and problem empty here, which is how a first
        // start differs from a bad file.
        return reading;
    }
    if (length < 0) {
        reading.found = true;
        reading.problem = "cannot be read";
        return reading;
    }
    if (static_cast<std::size_t>(length) > kLargestFile) {
        reading.found = true;
        reading.problem = "longer than a settings file can be";
        return reading;
    }
    // Cuts off the unused zero bytes, so the parser sees only what the file held.
    text.resize(static_cast<std::size_t>(length));
    return parse_settings(text);
}

std::size_t format_settings(const WindowSettings& settings, char* buffer, std::size_t size) {
    // No kept size is written as no window line, which reads back as none.
    char window_line[48] = "";
    // One missing dimension drops the whole line, because parse_settings would reject a 0 and with
    // it the file. The longest line, two ten-digit numbers, takes 32 bytes with its zero byte and
    // fits.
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
    // snprintf returns the length the full text needs, even when it was cut. A length equal to
    // size is also too long, since the zero byte took the last character's place.
    if (length < 0 || static_cast<std::size_t>(length) >= size) {
        return 0;
    }
    return static_cast<std::size_t>(length);
}

std::size_t keep_game_section(const char* path, char* buffer, std::size_t size) {
    char text[kLargestGameSection + 257];
    const long got = read_small_file(path, text, sizeof text, nullptr);
    if (got <= 0) {
        return 0;
    }
    const std::size_t start = settings_section_start(text, static_cast<std::size_t>(got));
    const std::size_t length = static_cast<std::size_t>(got) - start;
    // The equal case is refused as well, to leave a byte for the ending zero: a 2048-byte buffer
    // takes at most 2047 bytes of section.
    if (length == 0 || length >= size) {
        return 0;
    }
    std::memcpy(buffer, text + start, length);
    buffer[length] = '\0';
    return length;
}

bool write_settings_file(const char* path, const WindowSettings& settings) {
    // Room for the worst case: 255 bytes of settings, one newline and 2047 bytes of section make
    // 2303 of 2304.
    char text[256 + kLargestGameSection];
    std::size_t length = format_settings(settings, text, 256);
    if (length == 0) {
        return false;
    }
    // The game's options share the file: they are carried over as they stand.
    char section[kLargestGameSection];
    // Has to run before write_file_safely, which replaces the very file the section is read from.
    const std::size_t kept = keep_game_section(path, section, sizeof section);
    if (kept > 0) {
        // Overwrites the zero byte of format_settings and leaves a blank line before the section.
        // The copy starts at the "[" line, so repeated writes don't pile up blank lines.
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
