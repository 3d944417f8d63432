// Where the files live: the decision between a run folder and an installed game, the
// per-user folder and how it is made, and what entering the folders does to the process.
#include "launch/file_locations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/common/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Each row gives a request and a start and expects the whole answer. The folders in it are plain
// text to the decision, so rows may name places that do not exist on the machine running the test.
TEST(FileLocations, DecidedFromTheCommandLineAndTheStart) {
    struct Case {
        const char* name;
        // In order: the run folder from --dir, the data folder and the save folder. An empty
        // string means not given, and a relative one is joined to the working folder, so "d"
        // started in /start becomes /start/d.
        LocationRequest request;
        // In order: the working folder, whether that is a run folder, the program's own file,
        // XDG_DATA_HOME and the home folder. Without a data folder in the request, an installed
        // game's is found from the program file: /usr/bin/noruporan gives /usr/share/noruporan.
        StartEnvironment start;
        bool installed;
        const char* run_folder;
        // Empty for a run folder that reads its files by relative name. Once saves go elsewhere
        // the working folder is no longer the run folder, so the row with "saves" expects the full
        // /build/run here.
        const char* data_folder;
        // Empty means two things: a run folder saves in itself, while an installed game has found
        // no home to save in.
        const char* save_folder;
    } cases[] = {
        {"started in a run folder",
         {},
         {"/build/run", true, "/build/run/noruporan", "", "/home/p"},
         false,
         "/build/run",
         "",
         ""},
        {"the runner's --dir, counted from the working folder",
         {"game", "", ""},
         {"/start", false, "/usr/bin/noruporan-sim", "", "/home/p"},
         false,
         "/start/game",
         "",
         ""},
        {"the runner's --dir wins over a run folder it starts in",
         {"/other", "", ""},
         {"/build/run", true, "/build/run/noruporan-sim", "", "/home/p"},
         false,
         "/other",
         "",
         ""},
        {"a run folder saving elsewhere reads its data by full name",
         {"", "", "saves"},
         {"/build/run", true, "/build/run/noruporan", "", "/home/p"},
         false,
         "/build/run",
         "/build/run",
         "/build/run/saves"},
        {"a run folder with other data still saves in itself",
         {"", "/data", ""},
         {"/build/run", true, "/build/run/noruporan", "", "/home/p"},
         false,
         "/build/run",
         "/data",
         ""},
        {"installed under /usr",
         {},
         {"/home/p", false, "/usr/bin/noruporan", "", "/home/p"},
         true,
         "",
         "/usr/share/noruporan",
         "/home/p/.local/share/noruporan"},
        {"installed under a home prefix",
         {},
         {"/", false, "/home/p/.local/bin/noruporan", "", "/home/p"},
         true,
         "",
         "/home/p/.local/share/noruporan",
         "/home/p/.local/share/noruporan"},
        {"an absolute XDG_DATA_HOME",
         {},
         {"/tmp", false, "/usr/local/bin/noruporan", "/x/data", "/home/p"},
         true,
         "",
         "/usr/local/share/noruporan",
         "/x/data/noruporan"},
        {"a relative XDG_DATA_HOME is ignored",
         {},
         {"/tmp", false, "/usr/bin/noruporan", "x/data", "/home/p"},
         true,
         "",
         "/usr/share/noruporan",
         "/home/p/.local/share/noruporan"},
        {"both folders given, one of them relative",
         {"", "d", "/s"},
         {"/start", false, "/usr/bin/noruporan", "/x", "/home/p"},
         true,
         "",
         "/start/d",
         "/s"},
        {"no program file and no home: nothing to go by",
         {},
         {"/start", false, "", "", ""},
         true,
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        // The checks below do not stop the loop, so one run can report several wrong rows; the
        // trace tells which row a failure belongs to.
        SCOPED_TRACE(c.name);
        const FileLocations locations = decide_file_locations(c.request, c.start);
        EXPECT_EQ(locations.installed, c.installed);
        EXPECT_EQ(locations.run_folder, c.run_folder);
        EXPECT_EQ(locations.data_folder, c.data_folder);
        EXPECT_EQ(locations.save_folder, c.save_folder);
    }
}

// A scratch folder per test, and the working folder and data folder put back afterwards.
class OnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        char working[PATH_MAX];
        ASSERT_NE(getcwd(working, sizeof working), nullptr);
        previous_ = working;
        // mkdtemp writes the chosen name over the six X's, so it needs a writable string, and root
        // is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "noruporan-locations-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // Leave the scratch folder before it is removed: a test that entered a folder below root
        // would otherwise hand the next one a working folder that is gone.
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        // The data folder is state of the whole process, so it would carry over into later tests.
        SetDataFolder("");
        std::error_code ignored;
        // This reopens root itself, not the folders below it. A test that closes a subfolder has
        // to open it again, or the removal cannot empty it, and the ignored error would hide that.
        fs::permissions(root, fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    // The mask drops the file type and keeps the permission, set-id and sticky bits. A path that
    // cannot be examined gives -1, which equals no real mode.
    static int mode_of(const fs::path& path) {
        struct stat status;
        return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
    }

    // getcwd answers with symbolic links resolved, so callers compare it with fs::canonical of the
    // folder they expect, which matters where the temporary folder is reached through a link.
    static std::string working_folder() {
        char working[PATH_MAX];
        return getcwd(working, sizeof working) != nullptr ? working : "";
    }

    fs::path root;

  private:
    std::string previous_;
};

TEST_F(OnDisk, ARunFolderHasAPictureSoundOrStageFolder) {
    EXPECT_FALSE(is_run_folder(root.string()));
    // The right name alone is not enough: a plain file called picture must not turn root into a
    // run folder.
    std::ofstream(root / "picture") << "a file, not a folder";
    EXPECT_FALSE(is_run_folder(root.string()));
    for (const char* folder : {"sound", "stage"}) {
        // A fresh parent for each name shows that one such folder is enough by itself.
        const fs::path run = root / (std::string("with_") + folder);
        fs::create_directories(run / folder);
        EXPECT_TRUE(is_run_folder(run.string())) << folder;
    }
}

TEST_F(OnDisk, TheSaveFolderIsMadePrivateWithEveryMissingParent) {
    fs::create_directories(root / "home");
    // Set outright, because the mode create_directories gives depends on the umask. 0755 also
    // differs from the 0700 of new folders, so a changed mode would show.
    fs::permissions(root / "home", fs::perms(0755));
    const fs::path folder = root / "home" / ".local" / "share" / "noruporan";
    EXPECT_EQ(make_save_folder(folder.string()), "");
    EXPECT_EQ(mode_of(folder), 0700);
    EXPECT_EQ(mode_of(root / "home" / ".local"), 0700);
    EXPECT_EQ(mode_of(root / "home" / ".local" / "share"), 0700);
    EXPECT_EQ(mode_of(root / "home"), 0755) << "a folder that was there is left alone";
    // A second start finds it ready.
    EXPECT_EQ(make_save_folder(folder.string()), "");
}

TEST_F(OnDisk, ASaveFolderThatCannotBeMadeIsExplainedByName) {
    std::ofstream(root / "file") << "in the way";
    // The parent is a plain file, so making the folder fails with ENOTDIR, whose system text ends
    // the message.
    const std::string blocked = (root / "file" / "noruporan").string();
    EXPECT_EQ(make_save_folder(blocked),
              "cannot make the folder " + blocked + " (Not a directory)");
    // Here the path itself exists, so the message says what is wrong with it and carries no system
    // error.
    const std::string not_folder = (root / "file").string();
    EXPECT_EQ(make_save_folder(not_folder), not_folder + " is not a folder");
    // An empty name is what the decision gives when no home folder is known.
    EXPECT_EQ(make_save_folder(""), "there is no home folder to keep the records in");
}

TEST_F(OnDisk, AnInstalledGameWorksInTheSaveFolderAndReadsTheDataFolder) {
    fs::create_directories(root / "data" / "stage");
    FileLocations locations;
    locations.installed = true;
    locations.data_folder = (root / "data").string();
    // Neither home nor noruporan exists yet, so entering has to make both.
    locations.save_folder = (root / "home" / "noruporan").string();

    const EnteredLocations entered = enter_file_locations(locations);
    ASSERT_TRUE(entered.entered);
    EXPECT_EQ(entered.save_warning, "");
    EXPECT_EQ(entered.data_warning, "");
    EXPECT_EQ(working_folder(), fs::canonical(root / "home" / "noruporan").string());
    char buffer[kDataPathSize];
    // The data folder is a full name, so it still holds after the working folder has moved to the
    // save folder.
    EXPECT_EQ(DataFilePath("stage/stage1.csv", buffer, sizeof buffer),
              (root / "data" / "stage" / "stage1.csv").string());
}

TEST_F(OnDisk, WithoutAUsableSaveFolderNothingCanBeWrittenAnywhere) {
    fs::create_directories(root / "data" / "picture");
    fs::create_directories(root / "start");
    std::ofstream(root / "start" / "savedata.dat") << "somebody else's file";
    std::ofstream(root / "home") << "a file where the home folder should be";
    // Start beside a file with the record's name, so that staying in this folder would make the
    // relative opens below succeed.
    ASSERT_EQ(chdir((root / "start").c_str()), 0);
    FileLocations locations;
    locations.installed = true;
    locations.data_folder = (root / "data").string();
    locations.save_folder = (root / "home" / "noruporan").string();

    const EnteredLocations entered = enter_file_locations(locations);
    // A failed save folder is only a warning; the game still starts.
    ASSERT_TRUE(entered.entered);
    EXPECT_EQ(entered.save_warning, "cannot make the folder " + (root / "home").string() +
                                        "/noruporan (Not a directory); records are kept only "
                                        "until the game ends, and no screenshot is saved");
    // The start folder's record is neither read nor replaced, and nothing new is made.
    EXPECT_EQ(open("savedata.dat", O_RDONLY), -1);
    EXPECT_EQ(open("savedata.dat.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0600), -1);
    EXPECT_EQ(open("screenshot.png", O_WRONLY | O_CREAT | O_TRUNC, 0600), -1);
    // Read by full name, since relative names no longer lead to the start folder.
    std::ifstream kept(root / "start" / "savedata.dat");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "somebody else's file");
}

// The data folder exists and can be read but holds none of the expected folders, which gets its
// own warning with a hint. The save folder is judged separately and stays without one.
TEST_F(OnDisk, AnInstalledGameWithoutDataSaysWhere) {
    fs::create_directories(root / "empty");
    FileLocations locations;
    locations.installed = true;
    locations.data_folder = (root / "empty").string();
    locations.save_folder = (root / "saves").string();
    const EnteredLocations entered = enter_file_locations(locations);
    EXPECT_EQ(entered.data_warning, "no pictures, sounds or stages in " +
                                        (root / "empty").string() +
                                        "; --data-dir DIR names another folder");
    EXPECT_EQ(entered.save_warning, "");
}

TEST_F(OnDisk, ADataFolderThatCannotBeUsedIsNamedWithTheReason) {
    std::ofstream(root / "plain") << "a file, not a folder";
    fs::create_directories(root / "run");
    struct Case {
        std::string folder;
        std::string said;
    };
    const std::string tail = "; the game goes on without its pictures, sounds and stages";
    // A path below a plain file counts as missing too, although the system's error for it differs
    // from that of an absent name. In the last row the escape byte must come out as the four
    // printable characters \x1b, while the rest of the name stays as it is.
    const Case cases[] = {
        {(root / "missing").string(),
         "the data folder " + (root / "missing").string() + " is missing" + tail},
        {(root / "plain").string(),
         "the data folder " + (root / "plain").string() + " is not a folder" + tail},
        {(root / "plain" / "below").string(),
         "the data folder " + (root / "plain" / "below").string() + " is missing" + tail},
        // A name with a terminal's escape in it is shown escaped.
        {(root / "\x1b[2Jgone").string(),
         "the data folder " + root.string() + "/\\x1b[2Jgone is missing" + tail},
    };
    // The wording must be the same for an installed game and for a run folder given other data.
    for (const bool installed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.folder);
            FileLocations locations;
            locations.installed = installed;
            locations.run_folder = installed ? "" : (root / "run").string();
            locations.data_folder = c.folder;
            locations.save_folder = (root / "saves").string();
            // Each call moves the working folder. All the paths here start from root, so the next
            // round does not depend on where this one ended.
            const EnteredLocations entered = enter_file_locations(locations);
            ASSERT_TRUE(entered.entered);
            EXPECT_EQ(entered.data_warning, c.said);
        }
    }
}

TEST_F(OnDisk, AFolderThatCannotBeReadIsUnreadableNotMissing) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "every folder can be read with root's rights";
    }
    fs::create_directories(root / "closed" / "picture");
    // The folder can still be seen from root, but nothing inside it can be looked up, so the
    // picture folder made above cannot be found and the reason must be the permission.
    fs::permissions(root / "closed", fs::perms::none);
    FileLocations locations;
    locations.installed = true;
    locations.data_folder = (root / "closed").string();
    locations.save_folder = (root / "saves").string();
    const EnteredLocations entered = enter_file_locations(locations);
    // A check that lets the test go on, so the folder is opened again below even when the text
    // differs.
    EXPECT_EQ(entered.data_warning, "the data folder " + (root / "closed").string() +
                                        " cannot be read (Permission denied); the game goes on "
                                        "without its pictures, sounds and stages");
    fs::permissions(root / "closed", fs::perms::owner_all);
}

TEST_F(OnDisk, ARunFolderIsEnteredAsItIsAndNeverMadeOrWarnedAbout) {
    fs::create_directories(root / "run");
    FileLocations locations;
    locations.run_folder = (root / "run").string();
    const EnteredLocations entered = enter_file_locations(locations);
    ASSERT_TRUE(entered.entered);
    EXPECT_EQ(entered.data_warning, "") << "an empty run folder is still a run folder";
    EXPECT_EQ(entered.save_warning, "");
    EXPECT_EQ(working_folder(), fs::canonical(root / "run").string());
    char buffer[kDataPathSize];
    // No data folder was given, so the name comes back unchanged and is read relative to the run
    // folder just entered.
    EXPECT_STREQ(DataFilePath("picture/title.png", buffer, sizeof buffer), "picture/title.png");

    locations.run_folder = (root / "missing").string();
    // Unlike a save folder, a missing run folder is a failure to enter and is not created.
    EXPECT_FALSE(enter_file_locations(locations).entered);
    EXPECT_FALSE(fs::exists(root / "missing"));
}

}  // namespace
