// The data folder of the platform's file reading: names joined without allocation, and the
// stage reader finding relative names there.
#include "platform/common/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

class DataFolder : public ::testing::Test {
  protected:
    void TearDown() override { SetDataFolder(""); }
};

TEST_F(DataFolder, NamesAreJoinedOnlyWhenAFolderIsSetAndTheNameIsRelative) {
    char buffer[64];
    const char* name = "picture/title.png";
    EXPECT_EQ(DataFilePath(name, buffer, sizeof buffer), name) << "no folder: the name itself";

    ASSERT_TRUE(SetDataFolder("/usr/share/noruporan"));
    EXPECT_STREQ(DataFilePath(name, buffer, sizeof buffer),
                 "/usr/share/noruporan/picture/title.png");
    const char* absolute = "/tmp/stage.csv";
    EXPECT_EQ(DataFilePath(absolute, buffer, sizeof buffer), absolute);

    // 20 + 1 + 17 characters and the closing zero need 39 bytes; one fewer does not fit.
    char exact[39];
    EXPECT_NE(DataFilePath(name, exact, sizeof exact), nullptr);
    EXPECT_EQ(DataFilePath(name, exact, sizeof exact - 1), nullptr);

    ASSERT_TRUE(SetDataFolder(nullptr));
    EXPECT_EQ(DataFilePath(name, buffer, sizeof buffer), name);
}

TEST_F(DataFolder, AFolderNameTooLongIsRefusedAndTheOldOneKept) {
    ASSERT_TRUE(SetDataFolder("/data"));
    EXPECT_FALSE(SetDataFolder(std::string(kDataPathSize, 'a').c_str()));
    char buffer[64];
    EXPECT_STREQ(DataFilePath("stage/stage1.csv", buffer, sizeof buffer), "/data/stage/stage1.csv");
}

TEST_F(DataFolder, TheStageReaderFindsRelativeNamesInTheDataFolder) {
    std::string pattern = (fs::temp_directory_path() / "noruporan-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "data" / "stage");
    std::ofstream(root / "data" / "stage" / "stage1.csv") << "1,0,2\r\n";

    // Not found relative to the working folder...
    EXPECT_EQ(OpenReadFile("stage/stage1.csv", 0), 0);
    // ...but in the data folder.
    ASSERT_TRUE(SetDataFolder((root / "data").c_str()));
    const int file = OpenReadFile("stage/stage1.csv", 0);
    ASSERT_NE(file, 0);
    char line[16];
    EXPECT_EQ(ReadLine(line, sizeof line, file), 0);
    EXPECT_STREQ(line, "1,0,2");
    CloseReadFile(file);
    fs::remove_all(root);
}

}  // namespace
