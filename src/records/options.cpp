/*
 * Turns the options into the text of one settings section and back, and loads and saves that text.
 * Reading goes from load_options through parse_options, which starts from the defaults, lets only
 * valid rows replace them, then settles keys claimed twice. Writing goes through format_options,
 * either into save_options, which rewrites the file behind the window's rows, or to the keeper in
 * save_options_with. Both directions share the name tables, so a row that is written is recognised
 * when read.
 */
#include "records/options.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/common/portable_file.h"
#include "platform/common/safe_write.h"
#include "platform/common/settings_file.h"
#include "platform/common/settings_file_keeper.h"

namespace {

constexpr const char* kSection = "[options]";
// Indexed like Options::keys and kDefaultKeys, so the order must match KeyAction. Changing a name
// turns that row in existing files into an unknown setting.
constexpr const char* kKeyNames[kKeyActions] = {"left",   "right", "up",    "down",      "jump",
                                                "charge", "pause", "ghost", "screenshot"};
constexpr const char* kPadNames[kPadActions] = {"jump", "charge", "pause", "ghost"};
// The file is a few lines; the window's rows and this section fit easily.
constexpr std::size_t kLargestFile = 4096;

// A whole decimal number within first..last, nothing else.
bool read_number(const std::string& text, int first, int last, int& value) {
    return read_whole_number(text, 4, first, last, value);
}

}  // namespace

// The server is compared as a string because the bytes behind its terminating zero may differ
// between equal addresses; the int arrays have no such spare bytes.
bool operator==(const Options& a, const Options& b) {
    return std::memcmp(a.keys, b.keys, sizeof a.keys) == 0 &&
           std::memcmp(a.pad_buttons, b.pad_buttons, sizeof a.pad_buttons) == 0 &&
           a.music == b.music && a.effects == b.effects && a.language == b.language &&
           std::strcmp(a.server, b.server) == 0;
}

OptionsReading parse_options(const std::string& text) {
    OptionsReading reading;
    Options& options = reading.options;
    int line_number = 0;
    auto problem = [&](const std::string& what) {
        reading.problems += "line " + std::to_string(line_number) + ": " + what + "\n";
    };
    // Rows apply in file order, so of two valid rows with the same name the later one wins.
    for (const SettingsRow& row : settings_rows(text)) {
        if (row.section != kSection) {
            continue;
        }
        // The problem lambda reads this by reference, so it has to be set before the first
        // complaint about the row.
        line_number = row.line_number;
        if (!row.is_pair) {
            problem("\"" + row.value + "\" is not \"name = value\"; skipped");
            continue;
        }
        const std::string& name = row.name;
        const std::string& value = row.value;
        int number = 0;
        bool known = false;
        for (int i = 0; i < kKeyActions; ++i) {
            if (name == std::string("key.") + kKeyNames[i]) {
                // Set even when the value is refused, so that a bad value is not also reported as
                // an unknown setting.
                known = true;
                if (read_number(value, 2, 255, number)) {
                    options.keys[i] = number;
                } else {
                    problem(name + " must be a key's scan code, 2 to 255; the default stays");
                }
            }
        }
        for (int i = 0; i < kPadActions; ++i) {
            if (name == std::string("pad.") + kPadNames[i]) {
                known = true;
                if (read_number(value, 0, kPadButtons, number)) {
                    options.pad_buttons[i] = number;
                } else {
                    problem(name + " must be a button, 1 to 24, or 0 for none; the default stays");
                }
            }
        }
        if (name == "music" || name == "effects") {
            known = true;
            if (read_number(value, 0, kLoudest, number)) {
                (name == "music" ? options.music : options.effects) = number;
            } else {
                problem(name + " must be a level from 0 to 10; the default stays");
            }
        } else if (name == "server") {
            known = true;
            // Checked as an address where it is used; here only kept whole or not at all.
            if (!value.empty() && value.size() < sizeof options.server &&
                value.find_first_of(" \t") == std::string::npos) {
                // The size test above leaves room for the terminating zero, so nothing is cut: up
                // to 207 characters go into the 208 bytes.
                std::snprintf(options.server, sizeof options.server, "%s", value.c_str());
            } else {
                problem("server must be one address without spaces; playing offline");
            }
        } else if (name == "language") {
            known = true;
            if (value == "ja" || value == "en") {
                options.language = value == "en" ? 1 : 0;
            } else {
                problem("language must be ja or en; the locale decides");
            }
        }
        if (!known) {
            problem("unknown setting \"" + name + "\"; skipped");
        }
    }
    // Two actions on one key is not something the screen can make: the one moved from its
    // default falls back (which may free or take another's key, so again until none share).
    for (bool changed = true; changed;) {
        // This runs after all rows are read, so two actions may swap keys: jump on 45 and charge
        // on 44 share nothing. Each round that finds a clash puts one changed key back to its
        // default, and the defaults are all different, so the rounds come to an end.
        changed = false;
        for (int i = 0; i < kKeyActions && !changed; ++i) {
            for (int j = 0; j < i && !changed; ++j) {
                if (options.keys[i] != options.keys[j]) {
                    continue;
                }
                // If action i still has its default, j must be the moved one. With key.jump = 203
                // and key.charge = 44, jump meets left and returns to 44; the next round finds
                // charge on 44 too and returns it to 45.
                const int moved = options.keys[i] != kDefaultKeys[i] ? i : j;
                reading.problems += std::string("key.") + kKeyNames[moved] +
                                    " shares its key with key." + kKeyNames[moved == i ? j : i] +
                                    "; the default stays\n";
                options.keys[moved] = kDefaultKeys[moved];
                changed = true;
            }
        }
    }
    return reading;
}

void load_options(Options& options) {
    options = Options{};
    char text[kLargestFile + 1];
    const long length = read_small_file(kOptionsFile, text, sizeof text, nullptr);
    if (length <= 0) {
        return;
    }
    const OptionsReading reading =
        parse_options(std::string(text, static_cast<std::size_t>(length)));
    options = reading.options;
    std::istringstream problems(reading.problems);
    std::string problem;
    while (std::getline(problems, problem)) {
        std::fprintf(stderr, "noruporan: %s: %s\n", kOptionsFile, problem.c_str());
    }
}

// The running length counts what the text needs, since snprintf returns the full length even when
// it cuts. Rows of 90 and 15 characters in 100 bytes bring it to 105; adding then stops, and the
// check at the end empties the buffer and returns 0, so a caller never gets half a section.
std::size_t format_options(const Options& options, char* buffer, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::size_t length = 0;
    auto add = [&](const char* format, const char* name, int value) {
        if (length >= size) {
            return;
        }
        const int wrote = std::snprintf(buffer + length, size - length, format, name, value);
        length = wrote < 0 ? size : length + static_cast<std::size_t>(wrote);
    };
    // This format uses only the name; snprintf ignores the surplus 0.
    add("%s\n# Keys by scan code, pad buttons by number (0: none), sound levels 0 to 10.\n",
        kSection, 0);
    for (int i = 0; i < kKeyActions; ++i) {
        add("key.%s = %d\n", kKeyNames[i], options.keys[i]);
    }
    for (int i = 0; i < kPadActions; ++i) {
        add("pad.%s = %d\n", kPadNames[i], options.pad_buttons[i]);
    }
    add("%s = %d\n", "music", options.music);
    add("%s = %d\n", "effects", options.effects);
    // An unset language (-1) writes no row, so reading the file back leaves it unset.
    if (options.language == 0 || options.language == 1) {
        if (length < size) {
            const int wrote = std::snprintf(buffer + length, size - length, "language = %s\n",
                                            options.language == 1 ? "en" : "ja");
            length = wrote < 0 ? size : length + static_cast<std::size_t>(wrote);
        }
    }
    // Left out when empty, because parse_options reports an empty address as a problem.
    if (options.server[0] != '\0' && length < size) {
        const int wrote =
            std::snprintf(buffer + length, size - length, "server = %s\n", options.server);
        length = wrote < 0 ? size : length + static_cast<std::size_t>(wrote);
    }
    if (length >= size) {
        buffer[0] = '\0';
        return 0;
    }
    return length;
}

bool save_options(const Options& options) {
    // The window's rows above the section are kept as they stand on disk.
    char text[kLargestFile + 1];
    long kept = read_small_file(kOptionsFile, text, sizeof text, nullptr);
    if (kept < 0) {
        kept = 0;
    }
    std::size_t length = settings_section_start(text, static_cast<std::size_t>(kept));
    // Leaves one byte for the line feed below and at least one for format_options, so the size
    // passed to it is not 0.
    if (length + 1 >= sizeof text) {
        return false;  // no room left for the section: the file is not one of ours
    }
    // Keeps the section's heading from joining an unfinished last line.
    if (length > 0 && text[length - 1] != '\n') {
        text[length++] = '\n';
    }
    const std::size_t section = format_options(options, text + length, sizeof text - length);
    // The section did not fit, so the file on disk stays as it was.
    if (section == 0) {
        return false;
    }
    return write_file_safely(kOptionsFile, reinterpret_cast<const unsigned char*>(text),
                             length + section);
}

bool save_options_with(SettingsFileKeeper* keeper, const Options& options) {
    if (keeper == nullptr) {
        return save_options(options);
    }
    char section[kLargestFile + 1];
    const std::size_t length = format_options(options, section, sizeof section);
    // A section that did not fit has length 0 and is not handed over.
    return length > 0 && keeper->hand_game_section(section, length);
}
