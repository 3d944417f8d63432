// The record writer's thread: what a request leaves on disk, that the newest table wins,
// that ending the writer waits for a pending write, files (replays) handed to it, and the
// same-pass save without a thread.
#include "records/record_writer.h"

#include "platform/common/portable_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kFileCapacity = 64;

std::string file_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether a save left a temporary file ("NAME.<pid>-<n>.tmp") in the working folder.
bool holds_temporary_file() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        if (entry.path().extension() == ".tmp") {
            return true;
        }
    }
    return false;
}

const unsigned char* bytes_of(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Each test runs in a fresh empty folder, since the file is named relative to it.
class RecordWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The system's own temporary folder: under Wine "/tmp" names a folder on the
        // current drive, which need not exist.
        folder_ = portable::make_temporary_folder("record-writer-test-");
        ASSERT_FALSE(folder_.empty());
        char* previous = getcwd(nullptr, 0);
        previous_ = previous;
        std::free(previous);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The best tenths of stage 1 as the file holds them, or -1 without a whole file.
    static int saved_tenths() {
        std::ifstream in("savedata.dat", std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        if (bytes.size() != 48) {
            return -1;
        }
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    }

    static RecordTable table_with_tenths(int tenths) {
        RecordTable table;
        table.best_tenths[0] = tenths;
        return table;
    }

  private:
    std::string folder_;
    std::string previous_;
};

TEST_F(RecordWriterTest, TheNewestOfSeveralRequestsIsOnDiskOnceIdle) {
    RecordWriter writer;
    writer.start(kFileCapacity);
    for (int tenths = 1; tenths <= 50; ++tenths) {
        writer.request(table_with_tenths(tenths));
    }
    writer.wait_until_idle();
    EXPECT_EQ(saved_tenths(), 50);
    EXPECT_FALSE(holds_temporary_file()) << "no temporary file left behind";
}

TEST_F(RecordWriterTest, EndingTheWriterWaitsForThePendingWrite) {
    {
        RecordWriter writer;
        writer.start(kFileCapacity);
        writer.request(table_with_tenths(7));
    }
    EXPECT_EQ(saved_tenths(), 7);
}

TEST_F(RecordWriterTest, WithoutAThreadTheRequestSavesBeforeItReturns) {
    RecordWriter writer;
    writer.request(table_with_tenths(3));
    EXPECT_EQ(saved_tenths(), 3);
    save_records_with(nullptr, table_with_tenths(4));
    EXPECT_EQ(saved_tenths(), 4);
}

TEST_F(RecordWriterTest, FilesRequestedOneAfterAnotherAllLandWithTheirFolder) {
    RecordWriter writer;
    writer.start(kFileCapacity);
    // More requests than the one waiting slot: later ones wait for the thread to take the
    // earlier ones up, and none is lost or mixed with another's bytes.
    for (int n = 1; n <= 20; ++n) {
        const std::string path = "replays/stage" + std::to_string(n) + ".replay";
        const std::string text = "run " + std::to_string(n) + std::string(n, '.');
        ASSERT_TRUE(writer.request_file("replays", path.c_str(), bytes_of(text), text.size()));
    }
    writer.request(table_with_tenths(5));
    writer.wait_until_idle();
    for (int n = 1; n <= 20; ++n) {
        const std::string path = "replays/stage" + std::to_string(n) + ".replay";
        EXPECT_EQ(file_text(path.c_str()), "run " + std::to_string(n) + std::string(n, '.'));
    }
    EXPECT_EQ(saved_tenths(), 5) << "a file request does not hold up the table";
}

TEST_F(RecordWriterTest, AFileRequestIsCopiedAndWrittenBeforeTheWriterEnds) {
    {
        RecordWriter writer;
        writer.start(kFileCapacity);
        std::string text = "whole replay";
        ASSERT_TRUE(writer.request_file(nullptr, "one.replay", bytes_of(text), text.size()));
        // The caller's buffer is reused by the next pass at once.
        text.assign(text.size(), 'x');
    }
    EXPECT_EQ(file_text("one.replay"), "whole replay");
}

TEST_F(RecordWriterTest, FilesThatDoNotFitTheBuffersAreRefusedAndNothingIsWritten) {
    RecordWriter writer;
    writer.start(kFileCapacity);
    const std::string too_large(kFileCapacity + 1, 'a');
    EXPECT_FALSE(writer.request_file(nullptr, "big.replay", bytes_of(too_large), too_large.size()));
    const std::string long_path(RecordWriter::kPathSize, 'p');
    EXPECT_FALSE(writer.request_file(nullptr, long_path.c_str(), bytes_of(too_large), 1));
    writer.wait_until_idle();
    EXPECT_EQ(file_text("big.replay"), "<missing>");
    const std::string fits(kFileCapacity, 'b');
    EXPECT_TRUE(writer.request_file(nullptr, "fits.replay", bytes_of(fits), fits.size()));
    writer.wait_until_idle();
    EXPECT_EQ(file_text("fits.replay"), fits);
}

TEST_F(RecordWriterTest, WithoutAThreadAFileIsWrittenBeforeTheRequestReturns) {
    RecordWriter writer;
    const std::string text = "at once";
    EXPECT_TRUE(writer.request_file("replays", "replays/now.replay", bytes_of(text), text.size()));
    EXPECT_EQ(file_text("replays/now.replay"), "at once");
    // A folder that cannot be made fails the write, as the thread's would.
    std::ofstream("blocker") << "a file where the folder should be";
    EXPECT_FALSE(writer.request_file("blocker", "blocker/x.replay", bytes_of(text), text.size()));
}

TEST_F(RecordWriterTest, AFileWithACopyLandsInBothPlacesOnTheThreadAndWithout) {
    // A run to post is the replay's twin in the outbox: the same bytes, each in its folder,
    // or a failure when either is not written.
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "on the thread" : "in the caller");
        const std::string folder = threaded ? "threaded" : "caller";
        std::filesystem::create_directory(folder);
        const std::string replay = folder + "/stage1.replay";
        const std::string outbox = folder + "/outbox";
        const std::string copy = outbox + "/stage1-00000000000000ab.replay";
        RecordWriter writer;
        if (threaded) {
            writer.start(kFileCapacity);
        }
        std::string text = "one run";
        ASSERT_TRUE(writer.request_file(folder.c_str(), replay.c_str(), bytes_of(text), text.size(),
                                        outbox.c_str(), copy.c_str()));
        text.assign(text.size(), 'x');
        writer.wait_until_idle();
        EXPECT_EQ(file_text(replay.c_str()), "one run");
        EXPECT_EQ(file_text(copy.c_str()), "one run");
        EXPECT_FALSE(writer.take_failure());

        // The copy's folder blocked by a file: the replay is still written, the failure told.
        const std::string blocked = folder + "/blocked";
        std::ofstream(blocked) << "a file where the outbox should be";
        const std::string again = "run two";
        const bool taken =
            writer.request_file(folder.c_str(), replay.c_str(), bytes_of(again), again.size(),
                                blocked.c_str(), (blocked + "/x.replay").c_str());
        writer.wait_until_idle();
        EXPECT_EQ(file_text(replay.c_str()), "run two");
        EXPECT_TRUE(threaded ? taken && writer.take_failure() : !taken);
    }
    // A copy path too long for the buffers refuses the request whole.
    RecordWriter writer;
    writer.start(kFileCapacity);
    const std::string long_path(RecordWriter::kPathSize, 'p');
    const std::string text = "r";
    EXPECT_FALSE(
        writer.request_file(nullptr, "kept.replay", bytes_of(text), 1, nullptr, long_path.c_str()));
    writer.wait_until_idle();
    EXPECT_EQ(file_text("kept.replay"), "<missing>");
}

}  // namespace

TEST_F(RecordWriterTest, TheGhostChoiceSavedThroughTheWriterReadsBackAsTheLastOneChosen) {
    // G pressed many times in a row on the stage select: the last choice is the one kept,
    // with the thread and without it.
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "on the writer's thread" : "without a thread");
        RecordWriter writer;
        if (threaded) {
            writer.start(kFileCapacity);
        }
        Settings settings;
        for (int press = 0; press < 7; ++press) {
            settings.ghost = !settings.ghost;
            ASSERT_TRUE(save_settings_with(&writer, settings));
        }
        writer.wait_until_idle();
        Settings loaded;
        load_settings(loaded);
        EXPECT_TRUE(loaded.ghost) << "seven presses from off leave it on";
        settings.ghost = false;
        ASSERT_TRUE(save_settings_with(threaded ? &writer : nullptr, settings));
        writer.wait_until_idle();
        load_settings(loaded);
        EXPECT_FALSE(loaded.ghost);
    }
}
