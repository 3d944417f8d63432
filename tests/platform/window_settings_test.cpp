// The window settings file: missing, bad, good, written safely, and a kept size checked
// against the display it is restored on.
#include "platform/sdl/window_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform_test_support.h"
#include "scratch_folder.h"

namespace {

using window_settings::WindowSettings;

// A file that cannot be opened gives an empty string, not an error.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::string& folder) {
    // A directory iterator gives its entries in no set order, so they are sorted to compare with a
    // fixed list. It leaves out the dot entries.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WindowSettingsFile, MissingFileGivesTheDefaultsQuietly) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const window_settings::Reading reading =
        window_settings::read_settings_file(folder + "/settings.ini");
    // A missing file is told from a bad one by found being false and problem being empty; both
    // give the default settings.
    EXPECT_FALSE(reading.found);
    EXPECT_EQ(reading.problem, "");
    EXPECT_TRUE(reading.settings == WindowSettings());
    EXPECT_EQ(reading.settings.window_width, 0) << "no kept size: the first-start size";
}

TEST(WindowSettingsFile, WrittenFileReadsBackAndReplacesTheOldOneWithNothingLeftOver) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    // An older file is put there first, so the write has to replace it and not just create one.
    platform_test::write_text_file(path, "fullscreen = 0\n");
    WindowSettings chosen;
    chosen.fullscreen = true;
    chosen.window_width = 1500;
    // An odd height that is no multiple of 480, so a size rounded to a whole scale would fail the
    // comparison below.
    chosen.window_height = 1001;
    chosen.display = 2;
    ASSERT_TRUE(window_settings::write_settings_file(path.c_str(), chosen));
    EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"settings.ini"})
        << "no temporary file is left beside it";
    const window_settings::Reading reading = window_settings::read_settings_file(path);
    EXPECT_TRUE(reading.found);
    EXPECT_EQ(reading.problem, "");
    EXPECT_TRUE(reading.settings == chosen) << file_text(path);
    EXPECT_NE(file_text(path).find("window = 1500 1001\n"), std::string::npos);
}

TEST(WindowSettingsFile, TheGamesOwnSectionIsLeftToTheGameAndKeptByEveryWrite) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    // The section runs from its header to the end of the file. Its rows are unknown names to the
    // window settings and would be a problem if they stood before the header.
    const std::string section = "[options]\nkey.jump = 30\nmusic = 4\n";
    platform_test::write_text_file(path, "fullscreen = 1\nwindow = 800 600\n\n" + section);
    // The section's rows are not the window's: the window's rows before it still count.
    const window_settings::Reading reading = window_settings::read_settings_file(path);
    EXPECT_EQ(reading.problem, "");
    EXPECT_TRUE(reading.settings.fullscreen);
    EXPECT_EQ(reading.settings.window_width, 800);
    WindowSettings chosen;
    // Another size than the file has, so the window's own row must change while the section stays.
    chosen.window_width = 1280;
    chosen.window_height = 960;
    ASSERT_TRUE(window_settings::write_settings_file(path.c_str(), chosen));
    const std::string text = file_text(path);
    EXPECT_NE(text.find("window = 1280 960\n"), std::string::npos) << text;
    // From the header on, the text has the length of the section and then its very bytes: nothing
    // was added, lost or reordered behind it.
    EXPECT_EQ(text.size() - text.find("[options]"), section.size()) << text;
    EXPECT_EQ(text.substr(text.find("[options]")), section);
    // The new rows must stand before the kept section, or they would be read as part of it.
    EXPECT_TRUE(window_settings::read_settings_file(path).settings == chosen);
}

TEST(WindowSettingsFile, NoKeptSizeIsWrittenSoThatItReadsBackAsNone) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    WindowSettings fullscreen_only;
    fullscreen_only.fullscreen = true;
    // The size is still 0 x 0 here. The parser refuses a row such as "window = 0 960", so the
    // writer has to express "none" in a way that reads back without a problem.
    ASSERT_TRUE(window_settings::write_settings_file(path.c_str(), fullscreen_only));
    const window_settings::Reading reading = window_settings::read_settings_file(path);
    EXPECT_EQ(reading.problem, "") << file_text(path);
    EXPECT_TRUE(reading.settings == fullscreen_only);
}

TEST(WindowSettingsFile, AFailedWriteLeavesTheOldFileAsItWas) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    platform_test::write_text_file(path, "fullscreen = 1\n");
    WindowSettings chosen;
    chosen.window_width = 800;
    chosen.window_height = 600;
    // A read-only file is left as the player made it.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Renaming a new file over a read-only one succeeds on POSIX when the folder is writable, so
    // the writer cannot rely on the rename to fail here.
    EXPECT_FALSE(window_settings::write_settings_file(path.c_str(), chosen));
    EXPECT_EQ(file_text(path), "fullscreen = 1\n");
    // Nothing can be made in a folder that does not exist.
    EXPECT_FALSE(
        window_settings::write_settings_file((folder + "/missing/settings.ini").c_str(), chosen));
    // Nor is a folder in its place replaced.
    ::mkdir((folder + "/taken").c_str(), 0700);
    // The content that matters here is the folder itself: the write must report failure and leave
    // it standing.
    EXPECT_FALSE(window_settings::write_settings_file((folder + "/taken").c_str(), chosen));
    // One listing after all three failed writes, so a leftover from the first or the last would
    // show here.
    EXPECT_EQ(folder_entries(folder), (std::vector<std::string>{"settings.ini", "taken"}))
        << "no temporary file is left behind";
}

TEST(WindowSettingsText, GoodTextWithCommentsBlanksSpacesAndWindowsLineEnds) {
    // Spaces around the equals sign are optional, leading spaces and tabs are skipped, and the
    // last line needs no line end.
    const window_settings::Reading reading = window_settings::parse_settings(
        "# kept by the game\r\n\r\n  fullscreen=1\r\nwindow =  1920   1080 \r\n\tdisplay = 1");
    EXPECT_EQ(reading.problem, "");
    EXPECT_TRUE(reading.settings.fullscreen);
    EXPECT_EQ(reading.settings.window_width, 1920);
    EXPECT_EQ(reading.settings.window_height, 1080);
    EXPECT_EQ(reading.settings.display, 1);

    // A row that is absent is no problem; its setting keeps the default.
    const window_settings::Reading partial = window_settings::parse_settings("fullscreen = 1\n");
    EXPECT_EQ(partial.problem, "");
    EXPECT_TRUE(partial.settings.fullscreen);
    EXPECT_EQ(partial.settings.window_width, 0);
    EXPECT_EQ(partial.settings.display, 0);
}

TEST(WindowSettingsText, BadTextGivesTheDefaultsAndNamesTheLine) {
    // Values out of range, too few or too many numbers, letters inside a number, unknown names,
    // and lines with no equals sign. In "12a0" a number is followed by letters, so reading the
    // leading 12 and stopping must not count as success.
    const char* const bad_texts[] = {
        "fullscreen = 2",      "fullscreen = yes",  "fullscreen =",       "window = 1280",
        "window = 1280 960 3", "window = 0 960",    "window = 1280 -960", "window = 99999 960",
        "window = 12a0 960",   "window = 1280x960", "display = 64",       "colour = blue",
        "just some words",     "\x89PNG\r\n\x1a\n",
    };
    for (const char* bad : bad_texts) {
        SCOPED_TRACE(bad);
        // A good line before the bad one must not survive either.
        const window_settings::Reading reading =
            window_settings::parse_settings(std::string("fullscreen = 1\n\n") + bad + "\n");
        // The good first line had set fullscreen, so equality with the defaults shows that it was
        // dropped again.
        EXPECT_TRUE(reading.settings == WindowSettings());
        EXPECT_EQ(reading.problem.rfind("line 3: ", 0), 0u) << reading.problem;
    }
}

// The problem text is printed on the error output when the game starts, so raw control bytes from
// the file would act on the player's terminal.
TEST(WindowSettingsText, FileContentInAProblemIsEscaped) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // The first and last samples have no equals sign and are quoted as a whole line; the middle
    // one has, and only its name is quoted.
    const Case cases[] = {
        {"\x1b[2J\x1b]0;owned\x07\n", "\"\\x1b[2J\\x1b]0;owned\\x07\" is not"},
        {"\x1b[31m = 1\n", "unknown setting \"\\x1b[31m\""},
        {"bad\xff\xfe line\n", "\"bad\\xff\\xfe line\""},
    };
    for (const Case& c : cases) {
        const window_settings::Reading reading = window_settings::parse_settings(c.text);
        EXPECT_NE(reading.problem.find(c.shown), std::string::npos) << reading.problem;
        for (const char byte : reading.problem) {
            // char may be signed, where 0xff would compare as -1; as an unsigned value it is
            // tested against printable ASCII, 0x20 to 0x7e.
            const auto value = static_cast<unsigned char>(byte);
            EXPECT_TRUE(value >= 0x20 && value < 0x7f) << "raw byte " << int(value);
        }
    }
}

TEST(WindowSettingsFile, SomethingElseInItsPlaceIsNamedAtOnce) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    struct Case {
        const char* kind;
        std::function<int()> make;
        const char* problem;
    };
    // Each entry makes its object at the same path when it is called, so only one can exist at a
    // time. The device is reached through a link, which shows that links are followed to what they
    // point at.
    const Case cases[] = {
        {"named pipe", [&] { return ::mkfifo(path.c_str(), 0644); },
         "is a named pipe, not a regular file"},
        {"folder", [&] { return ::mkdir(path.c_str(), 0755); }, "is a directory"},
        {"link to nothing", [&] { return ::symlink("gone", path.c_str()); },
         "is a link to a file that is not there"},
        {"device", [&] { return ::symlink("/dev/zero", path.c_str()); },
         "is a device, not a regular file"},
    };
    // A pipe that held the reader would end the test here rather than hang the suite.
    ::alarm(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.make(), 0);
        const window_settings::Reading reading = window_settings::read_settings_file(path);
        // Something is there, even for the link to nothing, so this is not the quiet case of a
        // missing file.
        EXPECT_TRUE(reading.found);
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_TRUE(reading.settings == WindowSettings());
        // Clears the path for the next row, whose make would otherwise fail. remove() takes an
        // empty folder as well as a file, and removes a link without touching its target.
        ASSERT_EQ(::remove(path.c_str()), 0);
    }
    ::alarm(0);
}

TEST(WindowSettingsFile, AnOverlongFileIsBad) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    // 15 + 5000 + 1 = 5016 bytes. The good row comes first, so a reader that stopped early would
    // have accepted it.
    platform_test::write_text_file(path, "fullscreen = 1\n" + std::string(5000, '#') + "\n");
    const window_settings::Reading reading = window_settings::read_settings_file(path);
    EXPECT_TRUE(reading.found);
    EXPECT_NE(reading.problem, "");
    EXPECT_FALSE(reading.settings.fullscreen);
}

TEST(WindowSettingsFile, AFileOfExactlyTheLargestSizeIsGoodAndAByteMoreIsNot) {
    const test_support::ScratchFolder scratch{"noruporan-platform-test"};
    const std::string& folder = scratch.path();
    const std::string path = folder + "/settings.ini";
    // The largest size the reader accepts, in bytes.
    const std::size_t largest = 4096;
    // These are 16 bytes, so a file of 4096 gets one '#', 4079 dashes and then this. At 4097,
    // cutting off the last byte would lose just the final line end and still read fullscreen = 1,
    // so a reader that truncates fails this test.
    const std::string rows = "\nfullscreen = 1\n";
    for (std::size_t size : {largest, largest + 1}) {
        SCOPED_TRACE(size);
        // A comment fills the file up to its size; the row that counts is its last line.
        platform_test::write_text_file(path, "#" + std::string(size - 1 - rows.size(), '-') + rows);
        const window_settings::Reading reading = window_settings::read_settings_file(path);
        EXPECT_TRUE(reading.found);
        // One byte over gives both a problem and the default, so the row at the end must not be
        // taken.
        EXPECT_EQ(reading.problem == "", size == largest) << reading.problem;
        EXPECT_EQ(reading.settings.fullscreen, size == largest);
    }
}

TEST(WindowSettingsFit, AKeptSizeIsUsedOnlyWhereItStillFits) {
    struct Case {
        int width, height, usable_width, usable_height;
        bool fits;
    };
    // Both sides must fit, and an equal side counts as fitting.
    const Case cases[] = {
        {1280, 960, 1920, 1050, true},
        {1920, 1050, 1920, 1050, true},  // a maximised window fits exactly
        {1920, 1080, 1366, 768, false},  // moved to a smaller desktop
        {1280, 960, 1920, 900, false},   // the width fits, the height does not
        {1600, 600, 1366, 768, false},   // the height fits, the width does not
        {0, 0, 1920, 1080, false},       // none kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.usable_width
                                        << "x" << c.usable_height);
        // The usable area is passed in as plain numbers, so the rule is tested without opening a
        // display.
        WindowSettings settings;
        settings.window_width = c.width;
        settings.window_height = c.height;
        EXPECT_EQ(window_settings::kept_size_fits(settings, c.usable_width, c.usable_height),
                  c.fits);
    }
}

}  // namespace
