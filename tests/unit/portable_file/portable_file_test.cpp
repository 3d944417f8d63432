// The portable file layer, run natively and, built for Windows, under Wine: the same bytes
// come back whatever they are, a rename replaces, paths with Japanese letters work, and
// absolute paths are told apart by each system's rules.
#include "platform/common/portable_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/common/safe_write.h"

namespace {

namespace fs = std::filesystem;

// Bytes that a text-mode file changes or stops at: line ends of both kinds, Ctrl+Z (which
// ends a Windows text file), a zero and a lone carriage return at the end.
const std::vector<unsigned char> kAwkwardBytes = {'a',  '\n', 'b',  '\r', '\n', 0x1A, 'c',
                                                  0x00, 0xFF, '\n', '\n', 0x1A, '\r'};

// A fresh folder of the test's own, removed with its contents afterwards.
class PortableFileTest : public ::testing::Test {
  protected:
    // googletest skips the test body when this assertion fails, so the tests can count on folder_
    // naming a folder that was made.
    void SetUp() override {
        folder_ = portable::make_temporary_folder("noruporan-portable-test-");
        ASSERT_FALSE(folder_.empty()) << std::strerror(errno);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure here instead of throwing, so a file
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(fs::u8path(folder_), ignored);
    }

    std::string in_folder(const std::string& name) const { return folder_ + "/" + name; }

    // Replaces whatever the path held before. A failed assertion returns from this helper only,
    // and the test that called it goes on.
    static void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        const int descriptor =
            portable::open_file(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ASSERT_GE(descriptor, 0) << path << ": " << std::strerror(errno);
        // One call has to take all the bytes: a short write counts as a failure and is not
        // continued. The count is cast because write takes an unsigned one on Windows.
        ASSERT_EQ(::write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size())),
                  static_cast<long>(bytes.size()));
        EXPECT_EQ(portable::flush_file(descriptor), 0);
        ASSERT_EQ(::close(descriptor), 0);
    }

    static std::vector<unsigned char> read_stream(std::FILE* file) {
        std::vector<unsigned char> bytes;
        // The character stays an int until it has been compared with EOF. The 0xFF in
        // kAwkwardBytes arrives as 255; narrowed to a signed char first, it would become -1 and
        // end the loop after eight bytes.
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            bytes.push_back(static_cast<unsigned char>(c));
        }
        return bytes;
    }

    static std::vector<unsigned char> read_bytes(const std::string& path) {
        std::FILE* file = portable::open_stream(path.c_str(), "r");
        // The ASSERT macros need a function that returns void, so the failure is recorded by hand.
        // The empty result then fails the caller's comparison too.
        if (file == nullptr) {
            ADD_FAILURE() << path << " cannot be opened: " << std::strerror(errno);
            return {};
        }
        std::vector<unsigned char> bytes = read_stream(file);
        std::fclose(file);
        return bytes;
    }

    std::string folder_;
};

TEST_F(PortableFileTest, EveryWayOfReadingAndWritingKeepsTheBytesAsTheyAre) {
    const std::string path = in_folder("bytes.bin");
    write_bytes(path, kAwkwardBytes);

    // A stream opened without "b", a descriptor turned into a stream, and reads at offsets.
    EXPECT_EQ(read_bytes(path), kAwkwardBytes);

    const int descriptor = portable::open_file(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    unsigned char window[4] = {};
    // Offset 3 is the lone carriage return's place in the list, so the four bytes are \r, \n, 0x1A
    // and 'c': a line end that must not shrink to one byte and a Ctrl+Z that must not end the
    // read.
    EXPECT_EQ(portable::read_at(descriptor, window, sizeof window, 3), 4);
    EXPECT_EQ(std::vector<unsigned char>(window, window + 4),
              std::vector<unsigned char>(kAwkwardBytes.begin() + 3, kAwkwardBytes.begin() + 7));
    // Only two of the 13 bytes lie at or after offset 11, so a window of four is filled in part
    // and the count says how far.
    EXPECT_EQ(portable::read_at(descriptor, window, sizeof window, 11), 2);
    EXPECT_EQ(window[0], 0x1A);
    EXPECT_EQ(window[1], '\r');
    // Reading exactly at the end, or far past it, gives 0 as at any end of file, not -1 as for an
    // error.
    EXPECT_EQ(portable::read_at(descriptor, window, sizeof window, 13), 0);
    EXPECT_EQ(portable::read_at(descriptor, window, sizeof window, 1000), 0);
    std::FILE* stream = portable::stream_of(descriptor, "r");
    ASSERT_NE(stream, nullptr);
    // The stream has to start at the first byte, so the reads at offsets before it must not have
    // moved the descriptor's own position.
    EXPECT_EQ(read_stream(stream), kAwkwardBytes);
    // This also closes the descriptor the stream was made from, which is why there is no separate
    // close.
    std::fclose(stream);

    // Written through a stream opened with "w" (no "b") too.
    const std::string streamed = in_folder("streamed.bin");
    std::FILE* out = portable::open_stream(streamed.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(kAwkwardBytes.data(), 1, kAwkwardBytes.size(), out),
              kAwkwardBytes.size());
    // Buffered bytes may reach the file only now, so a failed write can first show in this result,
    // and the file is read back only after it.
    ASSERT_EQ(std::fclose(out), 0);
    EXPECT_EQ(read_bytes(streamed), kAwkwardBytes);

    struct stat status;
    ASSERT_EQ(portable::file_status(streamed.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // The size catches a change that reading might undo again: with each of the four '\n' written
    // as "\r\n", the file would hold 17 bytes instead of 13.
    EXPECT_EQ(status.st_size, static_cast<long>(kAwkwardBytes.size()));
}

TEST_F(PortableFileTest, MemoryAndTemporaryStreamsGiveBackTheirBytes) {
    std::FILE* memory = portable::memory_stream(kAwkwardBytes.data(), kAwkwardBytes.size());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(read_stream(memory), kAwkwardBytes);
    std::fclose(memory);

    // A length of zero still has to give a stream, one that is at its end from the first read, and
    // not a null pointer.
    std::FILE* empty = portable::memory_stream("", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(std::fgetc(empty), EOF);
    std::fclose(empty);

    std::FILE* temporary = portable::temporary_stream();
    ASSERT_NE(temporary, nullptr);
    ASSERT_EQ(std::fwrite(kAwkwardBytes.data(), 1, kAwkwardBytes.size(), temporary),
              kAwkwardBytes.size());
    // The position is behind the last byte written, and C requires a repositioning or a flush
    // between writing to a stream and reading from it.
    std::rewind(temporary);
    EXPECT_EQ(read_stream(temporary), kAwkwardBytes);
    std::fclose(temporary);
}

TEST_F(PortableFileTest, ReplacingRenamesOverAnExistingFileAndOntoAFreeName) {
    const std::string from = in_folder("new.tmp");
    const std::string to = in_folder("savedata.dat");
    write_bytes(to, {'o', 'l', 'd'});
    write_bytes(from, kAwkwardBytes);

    ASSERT_EQ(portable::replace_file(from.c_str(), to.c_str()), 0) << std::strerror(errno);
    EXPECT_EQ(read_bytes(to), kAwkwardBytes);
    // The old name must be gone: a copy that left the source behind would pass the comparison of
    // bytes above.
    struct stat status;
    EXPECT_NE(portable::file_status(from.c_str(), &status), 0);

    const std::string free_name = in_folder("moved.dat");
    ASSERT_EQ(portable::replace_file(to.c_str(), free_name.c_str()), 0);
    EXPECT_EQ(read_bytes(free_name), kAwkwardBytes);

    // Nothing to rename: refused, with the target left as it was.
    EXPECT_NE(portable::replace_file(in_folder("missing").c_str(), free_name.c_str()), 0);
    // errno is compared before read_bytes runs, since the calls in there may overwrite it.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(read_bytes(free_name), kAwkwardBytes);
}

TEST_F(PortableFileTest, ASafeWriteReplacesTheOldFileEveryTime) {
    // As a second, faster clear replaces the record of the first.
    const std::string path = in_folder("savedata.dat");
    // Both records have a zero as their second byte, so the length must come from the size passed
    // in: taken as C strings, each would end after one byte. They also differ in length, six bytes
    // and then eight.
    const unsigned char first[] = {1, 0, 0, 0, '\n', 0x1A};
    const unsigned char second[] = {2, 0, '\r', '\n', 0, 0, 0, 0};
    ASSERT_TRUE(write_file_safely(path.c_str(), first, sizeof first));
    EXPECT_EQ(read_bytes(path), std::vector<unsigned char>(first, first + sizeof first));
    ASSERT_TRUE(write_file_safely(path.c_str(), second, sizeof second));
    EXPECT_EQ(read_bytes(path), std::vector<unsigned char>(second, second + sizeof second));

    // No temporary file is left beside it.
    int entries = 0;
    // The folder is new for this test, so the saved file must be its only entry. Counting as well
    // as comparing names also catches a listing that comes out empty.
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder_))) {
        EXPECT_EQ(entry.path().filename().u8string(), "savedata.dat");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(PortableFileTest, PathsWithJapaneseLettersWorkThroughEveryCall) {
    const std::string folder = in_folder("\xE3\x83\x8E\xE3\x83\xAB\xE3\x83\x9D");  // ノルポ
    ASSERT_EQ(portable::make_folder(folder.c_str(), 0700), 0) << std::strerror(errno);
    // Making a folder that is already there is an error with its own errno, not a silent success,
    // so a caller can tell the two apart.
    EXPECT_NE(portable::make_folder(folder.c_str(), 0700), 0);
    EXPECT_EQ(errno, EEXIST);
    struct stat status;
    ASSERT_EQ(portable::file_status(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_TRUE(portable::can_write_in_folder(folder.c_str()));

    const std::string file = folder + "/\xE8\xA8\x98\xE9\x8C\xB2.dat";  // 記録.dat
    write_bytes(file, kAwkwardBytes);
    EXPECT_EQ(read_bytes(file), kAwkwardBytes);
    EXPECT_TRUE(portable::can_write(file.c_str()));
    // The name on the disk is the UTF-8 one, not the bytes read in another code page.
    EXPECT_TRUE(fs::exists(fs::u8path(file)));

    const std::string renamed = folder + "/\xE3\x81\x82.dat";  // あ.dat
    ASSERT_EQ(portable::replace_file(file.c_str(), renamed.c_str()), 0);
    EXPECT_EQ(read_bytes(renamed), kAwkwardBytes);

    // The working folder belongs to the whole process, so it is noted here and put back below;
    // later tests would otherwise run inside a folder that has been removed.
    const std::string before = portable::working_folder();
    ASSERT_EQ(portable::change_folder(folder.c_str()), 0);
    // This asks whether both paths lead to the same folder rather than comparing their text, which
    // may differ through symbolic links or the kind of slash.
    EXPECT_TRUE(fs::equivalent(fs::u8path(portable::working_folder()), fs::u8path(folder)));
    std::FILE* relative = portable::open_stream("\xE3\x81\x82.dat", "rb");
    // A failure that does not end the test, on purpose: an ASSERT would return before the working
    // folder is put back.
    EXPECT_NE(relative, nullptr);
    if (relative != nullptr) {
        std::fclose(relative);
    }
    ASSERT_EQ(portable::change_folder(before.c_str()), 0);

    // The file goes first so that the folder is empty when its own turn comes.
    EXPECT_EQ(portable::remove_file(renamed.c_str()), 0);
    EXPECT_EQ(portable::remove_folder(folder.c_str()), 0);
    EXPECT_NE(portable::file_status(folder.c_str(), &status), 0);
}

TEST(PortablePathTest, AbsolutePathsByEachSystemsRules) {
    struct Case {
        const char* path;
        bool posix;
        bool windows;
    };
    // By the POSIX rules a leading slash is enough. By the Windows rules it takes a drive letter,
    // a colon and a slash of either kind, or two slashes in front. So "//server/share/noruporan"
    // is absolute by both, and "C:savedata.dat", with no slash after its colon, by neither.
    const Case cases[] = {
        {"/home/player/.local/share", true, false},  // drive-relative on Windows
        {"\\Users\\player", false, false},
        {"C:\\Users\\player\\AppData\\Roaming", false, true},
        {"c:/games/noruporan", false, true},
        {"C:", false, false},  // the current folder of drive C
        {"C:savedata.dat", false, false},
        {"\\\\server\\share\\noruporan", false, true},
        {"//server/share/noruporan", true, true},
        {"\\\\?\\C:\\very\\long", false, true},
        {"savedata.dat", false, false},
        {"replays/stage1.replay", false, false},
        {"", false, false},
        {"1:\\not-a-drive", false, false},
    };
    for (const Case& c : cases) {
        // Both sets of rules work on the text alone and are checked on each system; only
        // is_absolute_path depends on the build.
        EXPECT_EQ(portable::is_absolute_posix_path(c.path), c.posix) << c.path;
        EXPECT_EQ(portable::is_absolute_windows_path(c.path), c.windows) << c.path;
#ifdef _WIN32
        EXPECT_EQ(portable::is_absolute_path(c.path), c.windows) << c.path;
#else
        EXPECT_EQ(portable::is_absolute_path(c.path), c.posix) << c.path;
#endif
    }
}

TEST(PortableSystemTest, WhereThingsAreAndHowLargeAPageIs) {
    // The program's own file: absolute, there, and this test program.
    const std::string program = portable::program_file(nullptr);
    ASSERT_TRUE(portable::is_absolute_path(program)) << program;
    EXPECT_TRUE(fs::is_regular_file(fs::u8path(program))) << program;
    // Searched for within the file name, not compared with all of it, so an ending such as .exe
    // does no harm.
    EXPECT_NE(fs::u8path(program).filename().u8string().find("test_portable_file"),
              std::string::npos)
        << program;

    const std::string temporary = portable::temporary_folder();
    EXPECT_TRUE(portable::is_absolute_path(temporary)) << temporary;
    EXPECT_TRUE(fs::is_directory(fs::u8path(temporary))) << temporary;

    const std::string first = portable::make_temporary_folder("noruporan-portable-test-");
    // Made while the first still exists and with the same prefix, so the two names have to differ.
    const std::string second = portable::make_temporary_folder("noruporan-portable-test-");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(fs::is_directory(fs::u8path(first)));
    EXPECT_EQ(portable::remove_folder(first.c_str()), 0);
    EXPECT_EQ(portable::remove_folder(second.c_str()), 0);

    const long page = portable::page_size();
    EXPECT_GE(page, 4096);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6144 & 6143
    // is 4096. Zero would pass too, but the line above rules it out.
    EXPECT_EQ(page & (page - 1), 0) << page;
    EXPECT_GT(portable::process_id(), 0);
}

// Windows hands out process ids again soon, and folders a crash left behind keep their
// names: a process must never run out of new ones, however many one prefix already has.
TEST(TemporaryFolders, ManyHeldAtOnceUnderOnePrefixAreAllMadeAndDistinct) {
    std::set<std::string> made;
    for (int i = 0; i < 150; ++i) {
        const std::string folder = portable::make_temporary_folder("noruporan-many-");
        ASSERT_FALSE(folder.empty()) << "folder " << i << ": " << std::strerror(errno);
        // insert reports false in second when the name is already in the set, which is how a name
        // given out twice shows.
        EXPECT_TRUE(made.insert(folder).second) << folder;
        EXPECT_TRUE(fs::is_directory(fs::u8path(folder))) << folder;
    }
    // Removed only after the last one is made. Removing each in the loop above would free its
    // name, and 150 would never exist together.
    for (const std::string& folder : made) {
        EXPECT_EQ(portable::remove_folder(folder.c_str()), 0) << folder;
    }
}

TEST(TemporaryFolders, APatternWithoutItsSixPlacesIsRefused) {
    // No places at all, one too few, and six characters of which the last is not an X.
    for (const char* ending : {"", "XXXXX", "XXXXXY"}) {
        // Built anew for each ending, because make_fresh_folder takes a writable buffer, which a
        // string literal is not.
        std::string pattern = portable::temporary_folder() + "/noruporan-bad-" + ending;
        // Cleared so that the EINVAL of the turn before cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(portable::make_fresh_folder(&pattern[0]), nullptr) << pattern;
        EXPECT_EQ(errno, EINVAL) << pattern;
    }
}

}  // namespace
