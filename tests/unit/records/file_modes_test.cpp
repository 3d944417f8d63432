// The permissions of the files the game writes: a new one gets what any program's new file
// gets under the player's umask, and a replaced one keeps what the player gave it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "records/options.h"
#include "records/records.h"
#include "records/settings.h"
#include "run/replay_file.h"
#include "scratch_folder.h"

namespace {

struct SavedFile {
    const char* name;
    const char* path;
    bool (*save)();
};

bool save_a_replay() {
    ReplayHeader header;
    header.stage = 1;
    header.passes = 2;
    const RunInput inputs[] = {{RunKey::Right, 0}, {RunKey::Right | RunKey::Jump, 0}};
    auto scratch = std::make_unique<ReplayBytes>();
    return save_replay(header, inputs, *scratch);
}

const SavedFile kSavedFiles[] = {
    {"records", "savedata.dat", [] { return save_records(RecordTable{}); }},
    {"replay", "replays/stage1.replay", save_a_replay},
    {"ghost choice", kGhostChoiceFile, [] { return save_settings(Settings{}); }},
    {"settings", kOptionsFile, [] { return save_options(Options{}); }},
};

unsigned mode_of(const char* path) {
    struct stat info;
    EXPECT_EQ(stat(path, &info), 0) << path;
    return info.st_mode & 07777;
}

// Sets the umask for the length of a test and puts the old one back.
class FileModes : public ::testing::Test {
  protected:
    void TearDown() override { umask(old_mask_); }
    void set_mask(mode_t mask) { umask(mask); }

  private:
    mode_t old_mask_ = umask(022);
};

TEST_F(FileModes, ANewFileGetsTheUsualModeUnderTheUmask) {
    for (mode_t mask : {022, 077, 002, 026}) {
        SCOPED_TRACE(std::to_string(mask));
        test_support::ScratchFolder folder("file-modes", test_support::Enter::Yes);
        set_mask(mask);
        for (const SavedFile& file : kSavedFiles) {
            SCOPED_TRACE(file.name);
            ASSERT_TRUE(file.save());
            EXPECT_EQ(mode_of(file.path), 0666u & ~static_cast<unsigned>(mask));
        }
    }
}

TEST_F(FileModes, AReplacedFileKeepsItsModeWhateverTheUmask) {
    test_support::ScratchFolder folder("file-modes", test_support::Enter::Yes);
    for (const SavedFile& file : kSavedFiles) {
        ASSERT_TRUE(file.save()) << file.name;
    }
    // Modes the umask would never give, so that a file made afresh shows.
    const unsigned kept[] = {0604, 0660, 0646, 0624};
    set_mask(077);
    for (std::size_t n = 0; n < std::size(kSavedFiles); ++n) {
        const SavedFile& file = kSavedFiles[n];
        SCOPED_TRACE(file.name);
        ASSERT_EQ(chmod(file.path, kept[n]), 0);
        ASSERT_TRUE(file.save());
        EXPECT_EQ(mode_of(file.path), kept[n]);
    }
}

}  // namespace
