// The keeper is the settings file's one writer for the window's rows and the game's section:
// what one side hands over must never be lost to the other's write, and a file that is not
// one of ours must never be replaced.
#include "platform/common/settings_file_keeper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "scratch_folder.h"

namespace {

// Hands window rows and game sections to a keeper and compares the settings file on disk with the
// expected text, byte for byte. Each test prepares the file in a scratch folder, starts a keeper
// on it, hands parts over and waits until the keeper is idle before reading. Acceptance is
// reported by the handing call, while a failed write is learnt later through take_failure.
std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A missing file and an empty one both come back as an empty string, because nothing is
    // inserted from the buffer in either case.
    text << file.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a keeper starts on it.
    std::ofstream(path, std::ios::binary) << text;
}

bool hand_rows(SettingsFileKeeper& keeper, const std::string& text) {
    return keeper.hand_window_rows(text.data(), text.size());
}

bool hand_section(SettingsFileKeeper& keeper, const std::string& text) {
    return keeper.hand_game_section(text.data(), text.size());
}

// Covers a change on either side, on both, and with no file at all. The expected texts also fix
// the joint between the parts: one blank line when both exist, even if the rows lack their last
// line end, and none when a part stands alone.
TEST(SettingsFileKeeper, EachSideReplacesOnlyItsOwnPart) {
    struct Case {
        const char* name;
        std::string on_disk;  // empty: no file
        std::string rows;     // handed over when not empty
        std::string section;  // handed over when not empty
        std::string expected;
    };
    const Case cases[] = {
        {"the section changes, the window's rows on disk stay",
         "fullscreen = 1\n\n[options]\nmusic = 10\n", "", "[options]\nmusic = 3\n",
         "fullscreen = 1\n\n[options]\nmusic = 3\n"},
        {"the rows change, the section on disk stays", "fullscreen = 0\n[options]\nmusic = 4\n",
         "fullscreen = 1\nwindow = 1280 960\n", "",
         "fullscreen = 1\nwindow = 1280 960\n\n[options]\nmusic = 4\n"},
        {"both change", "fullscreen = 0\n", "fullscreen = 1\n", "[options]\nmusic = 2\n",
         "fullscreen = 1\n\n[options]\nmusic = 2\n"},
        {"no file: the section alone", "", "", "[options]\nmusic = 5\n", "[options]\nmusic = 5\n"},
        {"no file: the rows alone", "", "fullscreen = 1\n", "", "fullscreen = 1\n"},
        {"rows without their last line end", "display = 1", "", "[options]\nghost = 0\n",
         "display = 1\n\n[options]\nghost = 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's file from being found by the next, which
        // matters for the cases that start without a file.
        test_support::ScratchFolder folder("keeper");
        const std::string path = folder.path() + "/settings.ini";
        if (!c.on_disk.empty()) {
            write_file(path, c.on_disk);
        }
        {
            // The inner block destroys the keeper before the last read, so that read shows that
            // shutting down leaves the finished file unchanged.
            SettingsFileKeeper keeper;
            ASSERT_TRUE(keeper.start(path.c_str()));
            if (!c.rows.empty()) {
                EXPECT_TRUE(hand_rows(keeper, c.rows));
            }
            if (!c.section.empty()) {
                EXPECT_TRUE(hand_section(keeper, c.section));
            }
            // The result of handing over says only that the text was taken. The file may be read
            // once the keeper is idle.
            keeper.wait_until_idle();
            EXPECT_EQ(read_file(path), c.expected);
            EXPECT_FALSE(keeper.take_failure());
        }
        EXPECT_EQ(read_file(path), c.expected);
    }
}

// Two threads hand over different parts at the same time. Writes in between may be skipped without
// failing the test, since only the final file is compared, but the last text of each side must be
// in it.
TEST(SettingsFileKeeper, TwoSidesHandingOverAtOnceKeepTheNewestOfBoth) {
    test_support::ScratchFolder folder("keeper");
    const std::string path = folder.path() + "/settings.ini";
    write_file(path, "fullscreen = 0\n\n[options]\nmusic = 10\n");
    SettingsFileKeeper keeper;
    ASSERT_TRUE(keeper.start(path.c_str()));
    constexpr int kChanges = 300;
    std::thread window([&keeper] {
        for (int i = 0; i < kChanges; ++i) {
            // The rows already end in a blank line here, and the expected file still has just one
            // before the section.
            hand_rows(keeper, "window = " + std::to_string(640 + i) + " 480\n\n");
        }
    });
    for (int i = 0; i < kChanges; ++i) {
        hand_section(keeper, "[options]\nmusic = " + std::to_string(i % 11) + "\n");
    }
    // The window thread must be done before the wait; otherwise the keeper could be idle for a
    // moment with more rows still to come.
    window.join();
    keeper.wait_until_idle();
    // The last round has i = 299, so the file must hold window = 939 480 and music = 2, as 299 %
    // 11 is 2.
    EXPECT_EQ(read_file(path),
              "window = " + std::to_string(640 + kChanges - 1) +
                  " 480\n\n[options]\nmusic = " + std::to_string((kChanges - 1) % 11) + "\n");
}

TEST(SettingsFileKeeper, AFileThatIsNotOursIsNeverReplacedAndNothingIsTakenBeforeTheStart) {
    test_support::ScratchFolder folder("keeper");
    const std::string path = folder.path() + "/settings.ini";
    // One byte over the limit is the smallest size that marks the file as foreign.
    const std::string foreign(SettingsFileKeeper::kLargestFile + 1, 'x');
    write_file(path, foreign);
    {
        SettingsFileKeeper unstarted;
        EXPECT_FALSE(hand_section(unstarted, "[options]\nmusic = 1\n"));
    }
    SettingsFileKeeper keeper;
    ASSERT_TRUE(keeper.start(path.c_str()));
    // The section itself is acceptable, so handing it over succeeds; the refusal to replace the
    // file appears only as a failure afterwards.
    EXPECT_TRUE(hand_section(keeper, "[options]\nmusic = 1\n"));
    keeper.wait_until_idle();
    EXPECT_TRUE(keeper.take_failure());
    // Taking the failure clears it, so one failed write is reported once.
    EXPECT_FALSE(keeper.take_failure());
    EXPECT_EQ(read_file(path), foreign);
    // A part that is too large by itself is refused at once, unlike the earlier section, which
    // failed only at the file.
    EXPECT_FALSE(hand_section(keeper, std::string(SettingsFileKeeper::kLargestFile + 1, 'y')));
}

// The largest file the game writes is still its own: its section is replaced and the
// window's rows above it kept, to the byte.
TEST(SettingsFileKeeper, AFileOfExactlyTheLargestSizeIsOurs) {
    test_support::ScratchFolder folder("keeper");
    const std::string path = folder.path() + "/settings.ini";
    const std::string section = "[options]\nmusic = 5\n";
    std::string rows = "fullscreen = 0\n# ";
    // The filler is what remains after the 17 bytes already in rows, the 2 line ends added next
    // and the 20 bytes of the section, so it is kLargestFile - 39 long. It sits on a comment line.
    rows += std::string(SettingsFileKeeper::kLargestFile - rows.size() - 2 - section.size(), 'x');
    rows += "\n\n";  // the blank line the keeper writes before the section
    ASSERT_EQ(rows.size() + section.size(), SettingsFileKeeper::kLargestFile);
    write_file(path, rows + section);
    SettingsFileKeeper keeper;
    ASSERT_TRUE(keeper.start(path.c_str()));
    // The new section is as long as the old one, so the result is again exactly at the limit.
    EXPECT_TRUE(hand_section(keeper, "[options]\nmusic = 1\n"));
    keeper.wait_until_idle();
    EXPECT_FALSE(keeper.take_failure());
    EXPECT_EQ(read_file(path), rows + "[options]\nmusic = 1\n");
}

}  // namespace
