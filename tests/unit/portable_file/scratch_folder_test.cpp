// The tests' scratch folders, on each system: many can be held at once under one prefix,
// and what a test made read-only is removed with its folder. Under Wine, process ids are
// small and the same on every run, so a helper that named folders after the process ran
// out of names once earlier runs had left a few behind.
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolders, FortyHeldAtOnceUnderOnePrefixAreDistinctAndAllGoAfterwards) {
    std::vector<std::string> paths;
    {
        std::vector<std::unique_ptr<test_support::ScratchFolder>> folders;
        for (int count = 0; count < 40; ++count) {
            folders.push_back(std::make_unique<test_support::ScratchFolder>("scratch-many"));
            paths.push_back(folders.back()->path());
            EXPECT_TRUE(fs::is_directory(paths.back())) << paths.back();
        }
        EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    }
    for (const std::string& path : paths) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST(ScratchFolders, ReadOnlyFilesAndFoldersInsideAreRemovedWithIt) {
    std::string path;
    {
        test_support::ScratchFolder folder{"scratch-read-only"};
        path = folder.path();
        const fs::path inner = fs::path(path) / "inner";
        fs::create_directory(inner);
        for (const fs::path& file : {fs::path(path) / "record.dat", inner / "replay.dat"}) {
            std::ofstream(file) << "kept";
            fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
        }
        fs::permissions(inner, fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
    }
    EXPECT_FALSE(fs::exists(path)) << path;
}

}  // namespace
