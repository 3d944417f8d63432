// The window settings file kept beside the records: the windowed size, fullscreen and the
// display, read at start-up and written whenever the player changes one of them. Plain C++
// apart from SDL so the format can be checked alone.
//
//     # Noruporan's window, restored at the next start.
//     fullscreen = 0
//     window = 1280 960
//     display = 0
#pragma once

#include <cstddef>
#include <string>

namespace window_settings {

// The name of the file, in the folder the records are kept in.
constexpr const char* kFileName = "settings.ini";

// What the player last chose.
struct WindowSettings {
    bool fullscreen = false;
    int window_width = 0;   // windowed client size in window coordinates; 0: none kept
    int window_height = 0;  // (the first-start size is used then)
    int display = 0;        // index of the display the window was on
};

// Whether two settings would be written the same.
bool operator==(const WindowSettings& a, const WindowSettings& b);

// What reading a settings file came to.
struct Reading {
    WindowSettings settings;  // the defaults unless the file was read and good
    bool found = false;       // the file was there and could be read
    std::string problem;      // for a bad file: what is wrong with it, naming the line
};

// Reads the text of a settings file. Blank lines and lines starting with '#' are skipped;
// a missing key keeps its default. Anything else that is not a known key with a value in
// range makes the whole file bad: the defaults, and the problem.
Reading parse_settings(const std::string& text);

// Reads the file at path: not found gives the defaults with no problem.
Reading read_settings_file(const std::string& path);

// Writes the settings as text into buffer (always ended with a zero byte); the length
// without it, or 0 when the buffer is too small.
std::size_t format_settings(const WindowSettings& settings, char* buffer, std::size_t size);

// Replaces the file as the records are replaced (write_file_safely: a flushed temporary file
// renamed over it, a failure named on standard error), so a reader never sees half a file.
// Allocates nothing, so the frame loop can call it. False when the file was not replaced
// (the old file is then left as it was).
bool write_settings_file(const char* path, const WindowSettings& settings);
// The game's own section, from its "[...]" line to the end of the file, is kept as it is.

// The longest game section a write carries over.
constexpr std::size_t kLargestGameSection = 2048;

// Copies the game's section of the file at path (from its first line starting with '[')
// into buffer, ended with a zero byte; its length, or 0 when there is none or it is too long.
std::size_t keep_game_section(const char* path, char* buffer, std::size_t size);

// Whether the kept windowed size is there and fits inside the usable area of the display
// (window coordinates); a size that does not fit is dropped for the first-start size.
bool kept_size_fits(const WindowSettings& settings, int usable_width, int usable_height);

}  // namespace window_settings
