// The record writer's thread: what a request leaves on disk, that the newest table wins,
// that ending the writer waits for a pending write, and the same-pass save without a thread.
#include "records/record_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test runs in a fresh empty folder, since the file is named relative to it.
class RecordWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/record-writer-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        char* previous = getcwd(nullptr, 0);
        previous_ = previous;
        std::free(previous);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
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
    writer.start();
    for (int tenths = 1; tenths <= 50; ++tenths) {
        writer.request(table_with_tenths(tenths));
    }
    writer.wait_until_idle();
    EXPECT_EQ(saved_tenths(), 50);
    EXPECT_NE(access("savedata.dat.tmp", F_OK), 0) << "no temporary file left behind";
}

TEST_F(RecordWriterTest, EndingTheWriterWaitsForThePendingWrite) {
    {
        RecordWriter writer;
        writer.start();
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

}  // namespace
