// The options' rows in settings.ini: read row by row, each damaged row falling back to its
// default alone, the window's rows left to the window, and written back beside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "records/options.h"
#include "scratch_folder.h"

namespace {

// Read in binary so that line ends are compared as they are on the disk. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts from the defaults, so a case names only the fields its text should change, and the
// comparison also covers all the others. A lambda converts to this plain function pointer only if
// it captures nothing.
Options with(void (*change)(Options&)) {
    Options options;
    change(options);
    return options;
}

TEST(OptionsRows, EachRowIsReadAndEachDamagedRowKeepsItsDefaultAlone) {
    struct Case {
        const char* name;
        const char* text;
        Options expected;
        int problems;  // lines naming a damaged row
    };
    const Case cases[] = {
        {"no section: the window's rows only", "fullscreen = 1\nwindow = 1280 960\n", Options{},
         0},
        {"every kind of row",
         "fullscreen = 0\n[options]\nkey.jump = 30\npad.ghost = 4\nmusic = 3\neffects = 0\n"
         "language = en\n",
         with([](Options& o) {
             o.keys[static_cast<int>(KeyAction::Jump)] = 30;
             o.pad_buttons[static_cast<int>(PadAction::Ghost)] = 4;
             o.music = 3;
             o.effects = 0;
             o.language = 1;
         }),
         0},
        {"a damaged row beside a good one",
         "[options]\nkey.jump = banana\nkey.charge = 30\nmusic = 11\neffects = 4\n",
         with([](Options& o) {
             // The jump key and the music are not set here because their rows are damaged:
             // "banana" is no number and 11 is past the range, while 10 is accepted for the
             // effects further down. Each good row follows a damaged one, so reading must go on
             // after it.
             o.keys[static_cast<int>(KeyAction::Charge)] = 30;
             o.effects = 4;
         }),
         2},
        {"Escape cannot be a key of the game's", "[options]\nkey.pause = 1\n", Options{}, 1},
        {"a button past the pad's last", "[options]\npad.jump = 25\npad.pause = 0\n",
         with([](Options& o) { o.pad_buttons[static_cast<int>(PadAction::Pause)] = 0; }), 1},
        {"one key for two actions: the later falls back",
         "[options]\nkey.left = 44\n",  // Z, still jump's
         Options{}, 1},
        {"rows outside the section are not the options'", "music = 2\n[options]\n[other]\nmusic = 1\n",
         Options{}, 0},
        {"unknown rows and lines that are no rows are named and skipped",
         "[options]\nspeed = 9\nnonsense\nmusic = 7\n", with([](Options& o) { o.music = 7; }), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionsReading reading = parse_options(c.text);
        EXPECT_TRUE(reading.options == c.expected);
        // The problems come as one text with a line for each, so counting the line ends counts the
        // damaged rows; an empty text counts as 0.
        int lines = 0;
        for (char ch : reading.problems) {
            lines += ch == '\n' ? 1 : 0;
        }
        EXPECT_EQ(lines, c.problems) << reading.problems;
    }
}

TEST(OptionsRows, WhatIsWrittenReadsBackTheSame) {
    Options options;
    // Keys set here must not be ones another action has by default: reading would take the pair
    // for a clash, put one back to its default, and the round trip would fail.
    options.keys[static_cast<int>(KeyAction::Jump)] = 30;
    options.keys[static_cast<int>(KeyAction::Screenshot)] = 88;
    options.pad_buttons[static_cast<int>(PadAction::Charge)] = 3;
    options.music = 0;
    options.effects = 6;
    options.language = 0;
    char text[1024];
    const std::size_t length = format_options(options, text, sizeof text);
    ASSERT_GT(length, 0u);
    // The text is taken by the length returned, so the test does not depend on a zero after it.
    const OptionsReading reading = parse_options(std::string(text, length));
    EXPECT_TRUE(reading.options == options);
    EXPECT_EQ(reading.problems, "");
    // The limit is the size passed in, 40, and not the 1024 bytes the array really has. A refusal
    // is a length of 0, never a section cut short.
    EXPECT_EQ(format_options(options, text, 40), 0u) << "too small a buffer is refused";
}

TEST(OptionsFile, SavingKeepsTheWindowsRowsAndReplacesOnlyTheSection) {
    test_support::ScratchFolder folder("options", test_support::Enter::Yes);
    {
        std::ofstream out(kOptionsFile, std::ios::binary);
        out << "# Noruporan's window, restored at the next start.\nfullscreen = 1\n"
               "window = 1280 960\ndisplay = 0\n\n[options]\nmusic = 2\n";
    }
    Options options;
    options.music = 8;
    ASSERT_TRUE(save_options(options));
    const std::string text = file_text(kOptionsFile);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the window's rows, byte for byte, followed directly by the section.
    EXPECT_EQ(text.rfind("# Noruporan's window, restored at the next start.\nfullscreen = 1\n"
                         "window = 1280 960\ndisplay = 0\n\n[options]\n",
                         0),
              0u)
        << text;
    // The old row must be gone and not merely followed by the new one.
    EXPECT_EQ(text.find("music = 2"), std::string::npos);
    Options loaded;
    load_options(loaded);
    EXPECT_TRUE(loaded == options);
}

TEST(OptionsFile, NoFileMeansTheDefaultsAndSavingMakesOne) {
    test_support::ScratchFolder folder("options", test_support::Enter::Yes);
    Options loaded;
    // Set beforehand so that the load has something to undo: without a file it must put the
    // defaults in, not leave the caller's values alone.
    loaded.music = 1;
    load_options(loaded);
    EXPECT_TRUE(loaded == Options{});
    Options options;
    options.effects = 5;
    ASSERT_TRUE(save_options(options));
    // With no window rows to keep, the section starts at the first byte, with no blank line before
    // it.
    EXPECT_EQ(file_text(kOptionsFile).rfind("[options]\n", 0), 0u);
    load_options(loaded);
    EXPECT_EQ(loaded.effects, 5);
}

TEST(OptionsFile, AFileTooLongToBeASettingsFileIsLeftAsItWas) {
    test_support::ScratchFolder folder("options", test_support::Enter::Yes);
    // Longer than the 4096 bytes a settings file may have. Saving has to carry over what stands
    // outside the section, so it refuses rather than write back only part of it.
    const std::string long_text(6000, '#');
    {
        std::ofstream out(kOptionsFile, std::ios::binary);
        out << long_text;
    }
    Options options;
    options.music = 3;
    EXPECT_FALSE(save_options(options));
    EXPECT_EQ(file_text(kOptionsFile), long_text);
}

TEST(OptionsFile, AFileOfExactlyTheLargestSizeIsReadToItsLastByte) {
    test_support::ScratchFolder folder("options", test_support::Enter::Yes);
    // Window rows padded with a comment so that the section's last row, unended, takes the
    // file's last bytes: a byte short and the row reads 1 instead of 10.
    const std::string section = "[options]\nmusic = 4\neffects = 10";
    const std::string head = "fullscreen = 0\n#";
    const std::size_t largest = 4096;
    // The 1 taken off is for the line end joined on before the section: 16 bytes of head, 4047
    // dashes, 1 line end and 32 bytes of section make 4096.
    std::string text = head + std::string(largest - head.size() - 1 - section.size(), '-') +
                       "\n" + section;
    // Guards the sum above, since a file of another size would no longer test the limit.
    ASSERT_EQ(text.size(), largest);
    {
        std::ofstream out(kOptionsFile, std::ios::binary);
        out << text;
    }
    Options loaded;
    load_options(loaded);
    EXPECT_EQ(loaded.music, 4);
    EXPECT_EQ(loaded.effects, 10);
}

TEST(OptionsFile, ALongerTemporaryFileLeftByAKilledWriteLeavesNoTail) {
    test_support::ScratchFolder folder("options", test_support::Enter::Yes);
    // A write killed part-way left its temporary file under the name this process would
    // take first (process numbers come round again), longer than the file to be written.
    const std::string leftover_name =
        std::string(kOptionsFile) + "." + std::to_string(getpid()) + "-0.tmp";
    {
        std::ofstream out(leftover_name, std::ios::binary);
        // These are 3021 bytes ending in a complete music row, so if the shorter text were written
        // over them without emptying the file first, that row would survive at the end.
        out << "[options]\n" << std::string(3000, '#') << "\nmusic = 1\n";
    }
    Options options;
    options.music = 7;
    ASSERT_TRUE(save_options(options));
    char expected[4096];
    const std::size_t length = format_options(options, expected, sizeof expected);
    ASSERT_GT(length, 0u);
    // No settings file existed before, so the saved one must be the formatted section and nothing
    // more; comparing the whole text shows even one byte left over.
    EXPECT_EQ(file_text(kOptionsFile), std::string(expected, length));
    Options loaded;
    load_options(loaded);
    EXPECT_EQ(loaded.music, 7);
}

}  // namespace
