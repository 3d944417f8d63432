// Every file the game reads that a player can name or replace, with something else in its
// place: a named pipe (which must not hold the game), a folder, a link to nothing and a
// device. Each reader takes it as no file, at once, and says on standard error what is
// there instead, except where no file at all is the ordinary case and says nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "records/records.h"
#include "records/settings.h"
#include "run/replay_file.h"
#include "scratch_folder.h"
#include "world/tile_map.h"

namespace {

struct Kind {
    const char* name;
    void (*make)(const char* path);
    const char* said;  // what a message says of it
};

const Kind kKinds[] = {
    {"named pipe", [](const char* path) { ASSERT_EQ(::mkfifo(path, 0644), 0); },
     "is a named pipe, not a regular file"},
    {"folder", [](const char* path) { ASSERT_EQ(::mkdir(path, 0755), 0); }, "is a directory"},
    {"link to nothing", [](const char* path) { ASSERT_EQ(::symlink("gone", path), 0); },
     "is a link to a file that is not there"},
    {"device", [](const char* path) { ASSERT_EQ(::symlink("/dev/null", path), 0); },
     "is a device, not a regular file"},
};

struct Reader {
    const char* file;
    // Reads the file and checks that it was taken as no file; the message is checked apart.
    std::function<void()> read_as_none;
};

class FileKinds : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir("replays", 0755), 0);
        ASSERT_EQ(::mkdir("stage", 0755), 0);
        // A pipe that held a reader would end the test here rather than hang the suite.
        ::alarm(30);
    }
    void TearDown() override { ::alarm(0); }

    test_support::ScratchFolder folder{"file-kinds", test_support::Enter::Yes};
};

TEST_F(FileKinds, EveryReaderTakesItAsNoFileAndSaysWhatIsThere) {
    auto replay = std::make_unique<Replay>();
    auto bytes = std::make_unique<ReplayBytes>();
    auto tile_map = std::make_unique<TileMap>();
    const Reader readers[] = {
        {"ghost.cfg",
         [] {
             Settings settings;
             settings.ghost = true;
             load_settings(settings);
             EXPECT_FALSE(settings.ghost);
         }},
        {"savedata.dat",
         [] {
             RecordTable records;
             records.cleared[0] = 1;
             load_records(records);
             EXPECT_EQ(records.cleared[0], 0);
             EXPECT_EQ(records.best_minutes[0], 99);
         }},
        {"replays/stage1.replay",
         [&] {
             const ReplayCheck check = load_replay("replays/stage1.replay", *replay, *bytes);
             EXPECT_EQ(check.error, ReplayError::NotAFile);
             char why[256];
             describe_replay_check(check, why, sizeof why);
             std::fputs(why, stderr);  // checked with the other messages
         }},
        {"stage/stage1.csv",
         [&] {
             tile_map->cells[12][0] = TileCode::Block;
             load_stage(*tile_map, 1);
             EXPECT_EQ(tile_map->cells[12][0], TileCode::Empty);
             std::uint64_t hash = 0;
             EXPECT_FALSE(hash_stage_file(1, hash));
         }},
    };
    for (const Reader& reader : readers) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(reader.file) + " as a " + kind.name);
            kind.make(reader.file);
            testing::internal::CaptureStderr();
            reader.read_as_none();
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_NE(said.find(kind.said), std::string::npos) << said;
            ASSERT_EQ(::remove(reader.file), 0);
        }
    }
}

TEST_F(FileKinds, NoFileAtAllIsTheOrdinaryCaseAndSaysNothing) {
    testing::internal::CaptureStderr();
    Settings settings;
    load_settings(settings);
    RecordTable records;
    load_records(records);
    auto replay = std::make_unique<Replay>();
    auto bytes = std::make_unique<ReplayBytes>();
    EXPECT_EQ(load_replay("replays/stage1.replay", *replay, *bytes).error, ReplayError::Missing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(settings.ghost);
    EXPECT_EQ(records.cleared[0], 0);
}

}  // namespace
