// The record table and its 48-byte file: what is read from files of every length, the
// exact bytes written, and a save that fails without harming the file already there.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    // Every name in a folder, sorted: a failed save must leave no temporary file behind.
    static std::vector<std::string> names_in(const char* folder) {
        std::vector<std::string> names;
        DIR* dir = opendir(folder);
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        if (dir != nullptr) {
            closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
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
    EXPECT_EQ(names_in("."), std::vector<std::string>{"savedata.dat"});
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

// The calls of a save with one of them failing, as a full disk or a yanked drive would.
int failing_open(const char*, int, unsigned) {
    errno = ENOSPC;
    return -1;
}
long failing_write(int, const void*, unsigned long) {
    errno = ENOSPC;
    return -1;
}
long short_write(int descriptor, const void* bytes, unsigned long size) {
    // Half of it goes out, then the disk is full.
    static_cast<void>(::write(descriptor, bytes, size / 2));
    errno = ENOSPC;
    return -1;
}
long write_taking_nothing(int, const void*, unsigned long) {
    return 0;
}
int failing_flush(int) {
    errno = EIO;
    return -1;
}
int failing_rename(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

TEST_F(RecordFile, ASaveFailingAtAnyStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    const Bytes old_file = little_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 1});
    struct Case {
        const char* step;
        RecordFileSteps steps;
        const char* said;  // the one line on standard error, after the file's name
    };
    const RecordFileSteps real = system_record_file_steps();
    const Case cases[] = {
        {"open",
         {failing_open, real.write, real.flush, real.rename},
         "no temporary file can be made beside it (No space left on device)"},
        {"write",
         {real.open, failing_write, real.flush, real.rename},
         "writing failed (No space left on device)"},
        {"write cut short",
         {real.open, short_write, real.flush, real.rename},
         "writing failed (No space left on device)"},
        {"write that takes nothing",
         {real.open, write_taking_nothing, real.flush, real.rename},
         "writing failed (No space left on device)"},
        {"flush",
         {real.open, real.write, failing_flush, real.rename},
         "flushing to the disk failed (Input/output error)"},
        {"rename",
         {real.open, real.write, real.flush, failing_rename},
         "the new file cannot take its place (Invalid cross-device link)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        write_file("savedata.dat", old_file);
        RecordTable table;
        table.best_minutes[0] = 0;
        table.cleared[0] = 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_records_with(table, c.steps));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("noruporan: could not save \"savedata.dat\": ") + c.said + "\n");
        EXPECT_EQ(read_file("savedata.dat"), old_file);
        EXPECT_EQ(names_in("."), std::vector<std::string>{"savedata.dat"});
        EXPECT_EQ(table.best_minutes[0], 0);
        EXPECT_EQ(table.cleared[0], 1);
    }
    // The same calls without a fault do replace it: the cases fail for their fault alone.
    RecordTable table;
    table.cleared[1] = 1;
    ASSERT_TRUE(save_records_with(table, real));
    EXPECT_EQ(read_file("savedata.dat"), little_endian({9, 9, 9, 59, 59, 59, 99, 99, 99, 0, 1, 0}));
}

TEST_F(RecordFile, AReadOnlyFileKeepsItsBytesAndTheTableItsNewValues) {
    const Bytes old_file = little_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 1});
    write_file("savedata.dat", old_file);
    ASSERT_EQ(chmod("savedata.dat", 0444), 0);

    RecordTable table;
    table.best_minutes[0] = 0;
    EXPECT_FALSE(save_records(table));
    EXPECT_EQ(read_file("savedata.dat"), old_file);
    EXPECT_EQ(table.best_minutes[0], 0);

    // Erasing resets the table in memory; the file the player protected stays.
    erase_records(table);
    EXPECT_EQ(values_of(table), kDefaults);
    EXPECT_EQ(read_file("savedata.dat"), old_file);
    EXPECT_EQ(names_in("."), std::vector<std::string>{"savedata.dat"});
    struct stat info;
    ASSERT_EQ(stat("savedata.dat", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(RecordFile, ALinkStaysALinkAndItsTargetGetsTheNewRecord) {
    // The record kept in a synced folder, reached through a relative link and a chain.
    ASSERT_EQ(mkdir("synced", 0755), 0);
    write_file("synced/records.bin", little_endian({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 1}));
    ASSERT_EQ(chmod("synced/records.bin", 0640), 0);
    ASSERT_EQ(symlink("records.bin", "synced/current"), 0);
    ASSERT_EQ(symlink("synced/current", "savedata.dat"), 0);

    RecordTable table;
    table.best_tenths[1] = 4;
    ASSERT_TRUE(save_records(table));
    const Bytes expected = little_endian({9, 4, 9, 59, 59, 59, 99, 99, 99, 0, 0, 0});
    EXPECT_EQ(read_file("synced/records.bin"), expected);
    struct stat info;
    ASSERT_EQ(lstat("savedata.dat", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat("synced/current", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat("synced/records.bin", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(names_in("synced"), (std::vector<std::string>{"current", "records.bin"}));

    RecordTable loaded;
    load_records(loaded);
    EXPECT_EQ(values_of(loaded), values_of(table));
}

TEST_F(RecordFile, ALinkToAMissingFileCreatesItsTargetAndALoopIsRefused) {
    ASSERT_EQ(mkdir("synced", 0755), 0);
    ASSERT_EQ(symlink("synced/new.bin", "savedata.dat"), 0);
    ASSERT_TRUE(save_records(RecordTable{}));
    EXPECT_EQ(read_file("synced/new.bin"), little_endian(kDefaults));

    ASSERT_EQ(unlink("savedata.dat"), 0);
    ASSERT_EQ(symlink("loop", "savedata.dat"), 0);
    ASSERT_EQ(symlink("savedata.dat", "loop"), 0);
    EXPECT_FALSE(save_records(RecordTable{}));
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"loop", "savedata.dat", "synced"}));
}

// A link chain whose joined path is one byte longer than a path can be: the save is refused
// and nothing is written, rather than the path cut short (or a byte written past its end).
TEST_F(RecordFile, ALinkedPathOneByteTooLongIsRefused) {
    ASSERT_EQ(mkdir("synced", 0755), 0);
    ASSERT_EQ(symlink("synced/current", "savedata.dat"), 0);
    // "./" over and over, the same folder a long way round: "synced/" and this make 4096.
    std::string target = std::string(2 * 2039, '.') + "records.bin";
    for (std::size_t at = 1; at < 2 * 2039; at += 2) {
        target[at] = '/';
    }
    ASSERT_EQ(std::string("synced/").size() + target.size(), 4096u);
    ASSERT_EQ(symlink(target.c_str(), "synced/current"), 0);
    EXPECT_FALSE(save_records(RecordTable{}));
    EXPECT_EQ(names_in("synced"), std::vector<std::string>{"current"});
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"savedata.dat", "synced"}));
}

TEST_F(RecordFile, SomethingOtherThanAFileInItsPlaceIsNeitherReadNorReplaced) {
    struct Case {
        const char* what;
        int (*make)();
    };
    const Case cases[] = {
        {"a folder", [] { return mkdir("savedata.dat", 0755); }},
        // A named pipe used to hold the game forever in its open.
        {"a named pipe", [] { return mkfifo("savedata.dat", 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.make(), 0);
        RecordTable table;
        table.best_tenths[0] = 3;
        load_records(table);
        EXPECT_EQ(values_of(table), kDefaults);

        table.best_tenths[0] = 3;
        EXPECT_FALSE(save_records(table));
        EXPECT_EQ(names_in("."), std::vector<std::string>{"savedata.dat"});
        struct stat info;
        ASSERT_EQ(lstat("savedata.dat", &info), 0);
        EXPECT_FALSE(S_ISREG(info.st_mode));
        ASSERT_EQ(remove("savedata.dat"), 0);
    }
}

TEST_F(RecordFile, LeftoversOfAnEarlierCrashDoNotBlockTheSave) {
    // Whatever an earlier version or a crash left under the old temporary name.
    ASSERT_EQ(mkdir("savedata.dat.tmp", 0755), 0);
    write_file(("savedata.dat." + std::to_string(getpid()) + "-0.tmp").c_str(), Bytes(100, 0x55));
    RecordTable table;
    table.best_tenths[2] = 4;
    ASSERT_TRUE(save_records(table));
    EXPECT_EQ(read_file("savedata.dat"), little_endian({9, 9, 4, 59, 59, 59, 99, 99, 99, 0, 0, 0}));
    EXPECT_EQ(names_in(".").size(), 3u);
}

// The id of a process that has come and gone.
long dead_process() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

TEST_F(RecordFile, StaleTemporaryFilesOfGoneProcessesGoAtTheNextSaveInTheirFolder) {
    const std::string dead = std::to_string(dead_process());
    const std::string alive = std::to_string(getpid());
    ASSERT_EQ(mkdir("replays", 0755), 0);
    const std::vector<std::string> stale = {"savedata.dat." + dead + "-0.tmp",
                                            "ghost.cfg." + dead + "-17.tmp"};
    // This process's own (another thread may be writing it), other folders, and names that
    // are not of the game's making stay.
    const std::vector<std::string> kept = {"savedata.dat." + alive + "-0.tmp",
                                           "notes." + dead + ".tmp",
                                           "a.b-0.tmp",
                                           "savedata.dat.tmp",
                                           "." + dead + "-0.tmp",
                                           "photo-" + dead + "-1.tmp"};
    for (const std::string& name : stale) {
        write_file(name.c_str(), Bytes(10, 1));
    }
    for (const std::string& name : kept) {
        write_file(name.c_str(), Bytes(10, 1));
    }
    write_file(("replays/stage1.replay." + dead + "-0.tmp").c_str(), Bytes(10, 1));
    ASSERT_EQ(symlink("savedata.dat", ("link." + dead + "-0.tmp").c_str()), 0);

    ASSERT_TRUE(save_records(RecordTable{}));
    std::vector<std::string> expected = kept;
    expected.push_back("link." + dead + "-0.tmp");
    expected.push_back("replays");
    expected.push_back("savedata.dat");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in("."), expected);
    EXPECT_EQ(names_in("replays").size(), 1u) << "another folder waits for a save of its own";
    EXPECT_EQ(remove_stale_temporaries("replays"), 1);
    EXPECT_TRUE(names_in("replays").empty());
}

}  // namespace
