// Sound loading and the headless log of starts and halts, which the runner's trace reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

using Paths = std::vector<std::string>;

// Loads small WAV files, starts and halts them, and checks what the headless log hands back.
// Starts and halts come in two separate lists of load paths, each in call order, and taking the
// log empties it. The fixture adds nothing to its base but its own test suite name.
class SoundLogTest : public HeadlessTest {};

TEST_F(SoundLogTest, StartsAndHaltsAreLoggedByPathInCallOrderAndTakenOnce) {
    const std::string jump = folder + "/jump.wav";
    const std::string title = folder + "/title.wav";
    write_wav(jump, 2000);
    write_wav(title, 2000);
    const int jump_sound = LoadSoundFile(jump.c_str());
    const int title_sound = LoadSoundFile(title.c_str());
    ASSERT_GE(jump_sound, 0);
    ASSERT_GE(title_sound, 0);
    ASSERT_NE(jump_sound, title_sound);

    StartSound(title_sound, kSoundLoop);
    StartSound(jump_sound, kSoundOnce);
    HaltSound(title_sound);
    StartSound(jump_sound, kSoundOnce);
    HaltSound(jump_sound);  // logged whether or not it still plays
    Paths started;
    Paths halted;
    TakeSoundLog(started, halted);
    // The jump sound is listed twice, so repeated starts are not merged.
    EXPECT_EQ(started, (Paths{title, jump, jump}));
    EXPECT_EQ(halted, (Paths{title, jump}));

    // The lists still hold the earlier paths when they are passed in again, so empty results show
    // both that the log was emptied and that old contents are replaced.
    TakeSoundLog(started, halted);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(halted.empty());
}

TEST_F(SoundLogTest, MissingOrBrokenFilesGiveMinusOneAndTheirCallsAreNotLogged) {
    // The file starts with the right four letters but has no WAVE tag at byte 8, so checking the
    // start alone would not be enough to refuse it.
    write_text_file(folder + "/broken.wav", "RIFF but not really a wave file");
    const int missing = LoadSoundFile((folder + "/missing.wav").c_str());
    const int broken = LoadSoundFile((folder + "/broken.wav").c_str());
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(broken, -1);
    // Both loads failed, so 0 and 7 are handles this test never received, tried beside the two -1
    // results.
    for (int handle : {missing, broken, 0, 7}) {
        StartSound(handle, kSoundOnce);
        StartSound(handle, kSoundLoop);
        HaltSound(handle);
    }
    // Filled beforehand, so that a call which leaves the lists untouched when there is nothing to
    // report fails the test.
    Paths started{"stale"};
    Paths halted{"stale"};
    TakeSoundLog(started, halted);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(halted.empty());
}

TEST_F(SoundLogTest, TheLoadPathIsLoggedAsGivenRelativeToTheWorkingFolder) {
    // The working folder belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::filesystem::create_directories("sound");
    write_wav("sound/move.wav", 500);
    const int move = LoadSoundFile("sound/move.wav");
    ASSERT_GE(move, 0);
    StartSound(move, kSoundOnce);
    Paths started;
    Paths halted;
    TakeSoundLog(started, halted);
    // The log must give the relative path exactly as passed to the load, not an absolute form of
    // it.
    EXPECT_EQ(started, (Paths{"sound/move.wav"}));
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace platform_test
