// The settings file is shared by the window's rows and the game's section: both readers and
// both writers must agree on where one part ends and the other begins, or a save by one side
// drops or doubles the other's rows.
#include "platform/common/settings_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/portable_file.h"

namespace {

// Checks the parsing of settings text and the bounded reading of a settings file. The row parser
// and the section finder get the same texts, and must put the border between window rows and
// sections in the same place. Other tests cover line numbers and trimming, the strict number
// reader, and what the file reader returns for short buffers, missing files and folders.
TEST(SettingsFile, RowsAndTheSectionStartAgreeOnEveryLayout) {
    struct Case {
        const char* text;
        std::size_t window_rows;  // rows before the first section
        std::size_t section_at;   // where the section's line starts
    };
    // section_at is a byte offset. In the second case it is 16 + 19 + 2 = 37, counting each \r\n
    // as two and passing over the bracket in the comment. In the third it is 17, before the
    // indentation. Without a section it is the length of the text, 15 + 12 = 27.
    const Case cases[] = {
        {"fullscreen = 1\n[options]\nmusic = 3\n", 1, 15},
        {"fullscreen = 1\r\n# [not a section]\r\n\r\n[options]\r\nmusic = 3\r\n", 1, 37},
        {"window = 640 480\n  \t[options]\nmusic = 3\n", 1, 17},
        {"[options]\nmusic = 3\n", 0, 0},
        {"fullscreen = 1\ndisplay = 0\n", 2, 27},
        {"no equals here\n[x]\n", 1, 15},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<SettingsRow> rows = settings_rows(c.text);
        std::size_t before = 0;
        // The bound is tested first, since a text may have no section, or a section without rows
        // such as [x], and then every row is counted.
        while (before < rows.size() && rows[before].section.empty()) {
            ++before;
        }
        EXPECT_EQ(before, c.window_rows);
        EXPECT_EQ(settings_section_start(c.text, std::strlen(c.text)), c.section_at);
        for (std::size_t i = before; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].section[0], '[');
        }
    }
}

TEST(SettingsFile, RowsKeepTheirLineNumberAndSplitAtTheFirstEquals) {
    const std::vector<SettingsRow> rows =
        settings_rows("# note\n\n  server = http://a/?x=1  \r\nbroken row\n[options]\nmusic=\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line_number, 3);
    EXPECT_TRUE(rows[0].is_pair);
    EXPECT_EQ(rows[0].name, "server");
    EXPECT_EQ(rows[0].value, "http://a/?x=1");
    EXPECT_EQ(rows[1].line_number, 4);
    EXPECT_FALSE(rows[1].is_pair);
    // A line without an equals sign keeps its whole text in value, so it can still be shown to the
    // user.
    EXPECT_EQ(rows[1].value, "broken row");
    EXPECT_EQ(rows[2].line_number, 6);
    EXPECT_EQ(rows[2].section, "[options]");
    EXPECT_TRUE(rows[2].is_pair);
    EXPECT_EQ(rows[2].value, "");
}

TEST(SettingsFile, WholeNumbersOnlyWithinTheirDigitsAndRange) {
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    // The reader is called with at most 4 digits and the range 0 to 10. 0010 passes, but 00010
    // fails on its length although its value is 10. Signs, spaces, exponents and digits outside
    // ASCII are refused too.
    const Case cases[] = {
        {"0", true, 0},      {"10", true, 10},  {"0010", true, 10}, {"11", false, 0},
        {"00010", false, 0}, {"-1", false, 0},  {"+1", false, 0},   {"1 ", false, 0},
        {"", false, 0},      {"1e1", false, 0}, {"٣", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -7 is outside the range, so a reader that reports success without storing a number is
        // caught.
        int value = -7;
        EXPECT_EQ(read_whole_number(c.text, 4, 0, 10, value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(SettingsFile, ASmallFileIsReadWholeAndALongerOneFillsTheBufferToTell) {
    const std::string folder = portable::make_temporary_folder("settings-file");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/settings.ini";
    const std::string text(100, 'x');
    std::FILE* out = portable::open_stream(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);

    // Room for the 100 bytes and the closing null, which the string comparison below relies on.
    char exact[101];
    EXPECT_EQ(read_small_file(path.c_str(), exact, sizeof exact, nullptr), 100);
    EXPECT_EQ(std::string(exact), text);
    char short_buffer[51];
    // One byte is kept for the null, so 50 of the 100 bytes are read. A result of size - 1 is the
    // caller's sign that the file may be longer.
    EXPECT_EQ(read_small_file(path.c_str(), short_buffer, sizeof short_buffer, nullptr), 50);
    EXPECT_EQ(short_buffer[50], '\0');

    OpenFailure why = OpenFailure::None;
    EXPECT_EQ(read_small_file((folder + "/none.ini").c_str(), exact, sizeof exact, &why), -1);
    EXPECT_EQ(why, OpenFailure::Missing);
    // An existing folder must be told apart from a missing file, though both give -1.
    EXPECT_EQ(read_small_file(folder.c_str(), exact, sizeof exact, &why), -1);
    EXPECT_EQ(why, OpenFailure::Directory);
    portable::remove_file(path.c_str());
    portable::remove_folder(folder.c_str());
}

}  // namespace
