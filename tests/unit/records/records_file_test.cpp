// The record table and its 48-byte file: what is read from files of every length, the
// exact bytes written, and a save that fails without harming the file already there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/records.h"
#include "scratch_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The twelve values of a table in file order.
std::vector<std::int32_t> values_of(const RecordTable& table) {
    std::vector<std::int32_t> out;
    for (const auto* array :
         {table.best_tenths, table.best_seconds, table.best_minutes, table.cleared}) {
        out.insert(out.end(), array, array + STAGE_COUNT);
    }
    return out;
}

Bytes little_endian(const std::vector<std::int32_t>& values) {
    Bytes out;
    for (std::int32_t value : values) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int byte = 0; byte < 4; ++byte) {
            out.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
        }
    }
    return out;
}

const std::vector<std::int32_t> kDefaults = {9, 9, 9, 59, 59, 59, 99, 99, 99, 0, 0, 0};

// Each test runs in a fresh empty folder, since the file is named relative to it.
class RecordFile : public ::testing::Test {
  protected:
    static void write_file(const char* name, const Bytes& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static Bytes read_file(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool exists(const char* name) {
        struct stat info;
        return stat(name, &info) == 0;
    }

    test_support::ScratchFolder folder_{"records-test", test_support::Enter::Yes};
};

TEST_F(RecordFile, MissingFileLeavesDefaultsEvenOverEarlierValues) {
    RecordTable table;
    table.best_minutes[1] = 3;
    table.cleared[2] = 1;
    load_records(table);
    EXPECT_EQ(values_of(table), kDefaults);
}

TEST_F(RecordFile, FileOfAnyLengthFillsWholeValuesInFileOrder) {
    // A file whose values all differ from the defaults, cut to each length below.
    const std::vector<std::int32_t> stored = {1, 2, 3, 11, 12, 13, 21, 22, 23, 1, 1, 1};
    Bytes full = little_endian(stored);
    full.insert(full.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0x01});  // past 48 bytes: ignored

    struct Case {
        std::size_t size;
        int values_loaded;
    };
    const Case cases[] = {{0, 0},   {3, 0},   {4, 1},   {44, 11}, {46, 11},
                          {47, 11}, {48, 12}, {52, 12}, {53, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("file of " + std::to_string(c.size) + " bytes");
        write_file("savedata.dat", Bytes(full.begin(), full.begin() + c.size));
        RecordTable table;
        table.best_tenths[0] = 7;  // proves the defaults are set before reading
        load_records(table);
        std::vector<std::int32_t> expected = kDefaults;
        std::copy(stored.begin(), stored.begin() + c.values_loaded, expected.begin());
        EXPECT_EQ(values_of(table), expected);
    }
}

TEST_F(RecordFile, ValuesAreReadAsSignedLittleEndianWithoutRangeChecks) {
    write_file("savedata.dat", little_endian({-1, 10, 0x01020304, 60, -59, 0, 2147483647,
                                              -2147483647 - 1, 0, 2, -1, 1}));
    RecordTable table;
    load_records(table);
    EXPECT_EQ(values_of(table),
              (std::vector<std::int32_t>{-1, 10, 0x01020304, 60, -59, 0, 2147483647,
                                         -2147483647 - 1, 0, 2, -1, 1}));
}

TEST_F(RecordFile, SaveWritesTheTableAsFortyEightBytesAndReadsBack) {
    RecordTable defaults;
    ASSERT_TRUE(save_records(defaults));
    const Bytes expected_defaults = {9,  0, 0, 0, 9,  0, 0, 0, 9,  0, 0, 0, 59, 0, 0, 0,
                                     59, 0, 0, 0, 59, 0, 0, 0, 99, 0, 0, 0, 99, 0, 0, 0,
                                     99, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0};
    EXPECT_EQ(read_file("savedata.dat"), expected_defaults);

    // Stage 1 cleared in 1:5.3, and a value beyond one byte and a negative one.
    RecordTable table;
    table.best_tenths[0] = 3;
    table.best_seconds[0] = 5;
    table.best_minutes[0] = 1;
    table.cleared[0] = 1;
    table.best_minutes[2] = 300;
    table.best_seconds[1] = -2;
    ASSERT_TRUE(save_records(table));
    const Bytes written = read_file("savedata.dat");
    EXPECT_EQ(written, little_endian({3, 9, 9, 5, -2, 59, 1, 99, 300, 1, 0, 0}));
    EXPECT_EQ(written[32], 0x2C);
    EXPECT_EQ(written[33], 0x01);
    EXPECT_EQ(written[16], 0xFE);
    EXPECT_EQ(written[19], 0xFF);

    RecordTable loaded;
    load_records(loaded);
    EXPECT_EQ(values_of(loaded), values_of(table));
    EXPECT_FALSE(exists("savedata.dat.tmp"));
}

TEST_F(RecordFile, SaveReplacesALongerOrShorterFileWhole) {
    for (std::size_t size : {20u, 60u}) {
        write_file("savedata.dat", Bytes(size, 0x77));
        RecordTable table;
        table.cleared[1] = 1;
        ASSERT_TRUE(save_records(table));
        EXPECT_EQ(read_file("savedata.dat"),
                  little_endian({9, 9, 9, 59, 59, 59, 99, 99, 99, 0, 1, 0}));
    }
}

TEST_F(RecordFile, EraseResetsTheTableAndTheFileWhateverTheyHeld) {
    RecordTable table;
    table.best_tenths[0] = 3;
    table.best_seconds[0] = 5;
    table.best_minutes[0] = 1;
    table.cleared[0] = 1;
    table.cleared[2] = 1;
    ASSERT_TRUE(save_records(table));

    erase_records(table);
    EXPECT_EQ(values_of(table), kDefaults);
    EXPECT_EQ(read_file("savedata.dat"), little_endian(kDefaults));
}

TEST_F(RecordFile, FailedSaveLeavesTheOldFileWholeAndTheTableNew) {
    const Bytes old_file = little_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 1});
    write_file("savedata.dat", old_file);
    // Nothing can be written where the temporary file must go.
    ASSERT_EQ(mkdir("savedata.dat.tmp", 0755), 0);

    RecordTable table;
    table.best_minutes[0] = 0;
    table.cleared[0] = 1;
    EXPECT_FALSE(save_records(table));
    EXPECT_EQ(read_file("savedata.dat"), old_file);
    EXPECT_EQ(table.best_minutes[0], 0);
    EXPECT_EQ(table.cleared[0], 1);

    // The same failure through erase: the table is reset, the file is not touched.
    erase_records(table);
    EXPECT_EQ(values_of(table), kDefaults);
    EXPECT_EQ(read_file("savedata.dat"), old_file);
}

TEST_F(RecordFile, FailedReplaceRemovesTheTemporaryFile) {
    // A folder in the place of the record file: the temporary file is written but the
    // rename over it fails.
    ASSERT_EQ(mkdir("savedata.dat", 0755), 0);
    EXPECT_FALSE(save_records(RecordTable{}));
    EXPECT_FALSE(exists("savedata.dat.tmp"));
    struct stat info;
    ASSERT_EQ(stat("savedata.dat", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(RecordFile, LeftoverTemporaryFileFromACrashDoesNotDisturbTheSave) {
    write_file("savedata.dat.tmp", Bytes(100, 0x55));
    RecordTable table;
    table.best_tenths[2] = 4;
    ASSERT_TRUE(save_records(table));
    EXPECT_EQ(read_file("savedata.dat"), little_endian({9, 9, 4, 59, 59, 59, 99, 99, 99, 0, 0, 0}));
    EXPECT_FALSE(exists("savedata.dat.tmp"));
}

}  // namespace
