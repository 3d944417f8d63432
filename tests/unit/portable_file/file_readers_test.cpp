// The readers of the game's own files: what each kind of missing or wrong thing in a
// file's place counts as, and the stage reader with every one of its files open at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/common/regular_file.h"
#include "platform/common/wav_check.h"
#include "platform/platform.h"
#include "scratch_folder.h"

namespace {

class FileReaders : public ::testing::Test {
  protected:
    test_support::ScratchFolder folder{"file-readers-test", test_support::Enter::Yes};
};

TEST_F(FileReaders, EachThingInAFilesPlaceCountsForWhatItIs) {
    std::ofstream("file") << "text\n";
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(symlink("gone", "broken"), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    struct Case {
        const char* path;
        OpenFailure why;
    };
    const Case cases[] = {
        {"file", OpenFailure::None},
        {"nothing", OpenFailure::Missing},
        {"nothing/x", OpenFailure::Missing},
        // A path through a file: nothing by that name can be there, so it is missing too,
        // not a file that exists and cannot be read.
        {"file/x", OpenFailure::Missing},
        {"broken", OpenFailure::BrokenLink},
        {"folder", OpenFailure::Directory},
        {"pipe", OpenFailure::Pipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OpenFailure why = OpenFailure::Unreadable;
        const int descriptor = open_regular_file(c.path, &why);
        EXPECT_EQ(why, c.why) << describe_open_failure(why);
        EXPECT_EQ(descriptor >= 0, c.why == OpenFailure::None);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

// The most the stage reader holds at once, each file read a line at a time, in turns.
void read_eight_files_in_turns() {
    constexpr int kFiles = 8;
    std::vector<int> handles;
    for (int n = 0; n < kFiles; ++n) {
        const std::string name = "stage" + std::to_string(n) + ".csv";
        std::ofstream(name, std::ios::binary) << "first " << n << "\r\nsecond " << n << "\n";
        const int handle = OpenReadFile(name.c_str(), 0);
        ASSERT_NE(handle, 0) << "file " << n + 1 << " of " << kFiles;
        handles.push_back(handle);
    }
    for (const char* line_name : {"first", "second"}) {
        for (int n = 0; n < kFiles; ++n) {
            char line[32];
            ASSERT_EQ(ReadLine(line, sizeof line, handles[n]), 0) << n;
            EXPECT_EQ(std::string(line), std::string(line_name) + " " + std::to_string(n));
        }
    }
    for (int n = 0; n < kFiles; ++n) {
        char line[32];
        EXPECT_EQ(ReadLine(line, sizeof line, handles[n]), -1) << "file " << n << " has ended";
        CloseReadFile(handles[n]);
    }
    // Closed slots are free again.
    const int again = OpenReadFile("stage0.csv", 0);
    EXPECT_NE(again, 0);
    CloseReadFile(again);
}

TEST_F(FileReaders, TheStageReaderKeepsEightFilesOpenAtOnceEachOnItsOwnLines) {
    read_eight_files_in_turns();
}

// Started with its standard input closed, the game's first file gets descriptor 0: a file
// like any other, not a free slot for the next one to take, nor a failed open.
TEST_F(FileReaders, DescriptorZeroIsAFileLikeAnyOther) {
    std::ofstream("sound.wav", std::ios::binary) << "RIFF and the rest";
    const int kept_input = ::dup(0);
    ASSERT_GE(kept_input, 0);
    ::close(0);
    read_eight_files_in_turns();
    std::vector<std::uint8_t> sound;
    const bool sound_read = wav_check::read_whole_file("sound.wav", 1024, sound);
    ::dup2(kept_input, 0);
    ::close(kept_input);
    EXPECT_TRUE(sound_read);
    EXPECT_EQ(std::string(sound.begin(), sound.end()), "RIFF and the rest");
}

}  // namespace
