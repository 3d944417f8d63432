// The two programs as a player starts them: the game's command line before any window, and
// the runner's records in the per-user folder, in --save-dir, in a run folder, or only in
// memory when no folder can take them.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Whether a save left a temporary file ("NAME.<pid>-<n>.tmp") in the folder.
bool holds_temporary_file(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".tmp") {
            return true;
        }
    }
    return false;
}

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct ProgramResult {
    int status = -1;  // exit status, or 1000 + signal
    std::string out;
    std::string err;
};

// Environment changes for one run: a value, or none to unset the variable.
using Environment = std::map<std::string, std::optional<std::string>>;

class Programs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "noruporan-programs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        start = root / "start";
        home = root / "home";
        fs::create_directories(start);
        fs::create_directories(home);
        fs::create_directories(root / "tmp");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Runs a program from the start folder with HOME and TMPDIR inside the scratch folder,
    // XDG_DATA_HOME unset, and the given changes on top. The superuser may write anywhere,
    // so a run that must meet a folder it cannot write runs as the account nobody then.
    ProgramResult run(const char* program, const std::vector<std::string>& arguments,
                      const Environment& changes = {}, bool without_privileges = false) {
        Environment environment = {{"HOME", home.string()},
                                   {"TMPDIR", (root / "tmp").string()},
                                   {"XDG_DATA_HOME", std::nullopt},
                                   {"SDL_VIDEODRIVER", "dummy"},
                                   {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& change : changes) {
            environment[change.first] = change.second;
        }
        const fs::path out = root / "stdout.txt";
        const fs::path err = root / "stderr.txt";
        const pid_t child = fork();
        if (child == 0) {
            for (const auto& variable : environment) {
                if (variable.second) {
                    setenv(variable.first.c_str(), variable.second->c_str(), 1);
                } else {
                    unsetenv(variable.first.c_str());
                }
            }
            // The output files are opened first, while they can still be made.
            dup2(open("/dev/null", O_RDONLY), 0);
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (without_privileges && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(122);
            }
            if (chdir(start.c_str()) != 0) {
                _exit(120);
            }
            std::vector<char*> argv = {const_cast<char*>(program)};
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            execv(program, argv.data());
            _exit(121);
        }
        ProgramResult result;
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        result.out = read_file(out);
        result.err = read_file(err);
        return result;
    }

    // The runner with a script written into the start folder and a trace beside it.
    ProgramResult sim(const std::string& script, std::vector<std::string> arguments,
                      const Environment& changes = {}, bool without_privileges = false) {
        std::ofstream(start / "script.txt") << script;
        arguments.insert(arguments.end(), {"--trace", "trace.jsonl", "script.txt"});
        return run(NORUPORAN_SIM_PATH, arguments, changes, without_privileges);
    }

    // The record table in the first or the last traced pass, as "v1,v2,...,v12".
    std::string traced_records(bool last_pass = true) {
        const std::vector<std::string> passes = lines_of(read_file(start / "trace.jsonl"));
        if (passes.empty()) {
            return "";
        }
        const std::string& last = last_pass ? passes.back() : passes.front();
        const std::size_t at = last.find("\"records\":[");
        if (at == std::string::npos) {
            return "";
        }
        const std::size_t from = at + 11;
        return last.substr(from, last.find(']', from) - from);
    }

    fs::path root;
    fs::path start;
    fs::path home;
};

// Title, the hidden erase dialog (D and S held), "yes" (left) decided while still held: the
// records are written at once.
const char* const kEraseScript = "20\n5 D S\n10\n1 LEFT\n1 LEFT Z\n10\n";
const char* const kDefaultRecords = "9,9,9,59,59,59,99,99,99,0,0,0";

TEST_F(Programs, TheGameAnswersHelpAndVersionAndRefusesBadArgumentsBeforeAnyWindow) {
    // A video driver that does not exist: had the game tried to open its window, it would
    // end with the platform's failure status instead.
    const Environment no_display = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    const ProgramResult version = run(NORUPORAN_GAME_PATH, {"--version"}, no_display);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "noruporan " NORUPORAN_VERSION "\n");
    EXPECT_EQ(version.err, "");

    const ProgramResult help = run(NORUPORAN_GAME_PATH, {"--help"}, no_display);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: noruporan [--help]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--save-dir DIR"), std::string::npos) << help.out;

    struct Case {
        std::vector<std::string> arguments;
        const char* first_line;
    } refusals[] = {
        {{"--bogus"}, "noruporan: unknown option \"--bogus\""},
        {{"--data-dir"}, "noruporan: option --data-dir needs a value DIR"},
        {{"--version", "extra"}, "noruporan: unexpected argument \"extra\""},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.first_line);
        const ProgramResult refused = run(NORUPORAN_GAME_PATH, c.arguments, no_display);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        const std::vector<std::string> lines = lines_of(refused.err);
        ASSERT_EQ(lines.size(), 2u) << refused.err;
        EXPECT_EQ(lines[0], c.first_line);
        EXPECT_EQ(lines[1].rfind("usage: noruporan ", 0), 0u);
    }
    // And the driver really is refused, so the statuses above prove the early exit.
    const ProgramResult plays = run(NORUPORAN_GAME_PATH, {"--save-dir", "saves"}, no_display);
    EXPECT_EQ(plays.status, 255);
}

TEST_F(Programs, TheGameSaysBeforeItsWindowWhenItsSaveFolderCannotBeMade) {
    // As above, the window never opens; the warning comes before it would have.
    std::ofstream(start / "a-file") << "a file where the save folder's parent should be";
    const ProgramResult plays = run(NORUPORAN_GAME_PATH, {"--save-dir", "a-file/saves"},
                                    {{"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_EQ(plays.status, 255);
    EXPECT_NE(plays.err.find("a-file/saves"), std::string::npos) << plays.err;
    EXPECT_NE(plays.err.find("records are kept only until the game ends"), std::string::npos)
        << plays.err;
}

TEST_F(Programs, TheBoardsAddressIsKeptByServerAndForgottenByOffline) {
    // As above, the window never opens: what is kept was kept before it would have.
    const Environment no_display = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    const fs::path settings = start / "saves" / "settings.ini";
    auto server_rows = [&] {
        std::vector<std::string> rows;
        for (const std::string& line : lines_of(read_file(settings))) {
            if (line.rfind("server", 0) == 0) {
                rows.push_back(line);
            }
        }
        return rows;
    };
    EXPECT_EQ(run(NORUPORAN_GAME_PATH,
                  {"--save-dir", "saves", "--server", "http://127.0.0.1:8090/"}, no_display)
                  .status,
              255);
    EXPECT_EQ(server_rows(), std::vector<std::string>{"server = http://127.0.0.1:8090"});

    // Not an address the game speaks to: refused, and the kept one stays.
    const ProgramResult ftp =
        run(NORUPORAN_GAME_PATH, {"--save-dir", "saves", "--server", "ftp://host"}, no_display);
    EXPECT_EQ(ftp.status, 2);
    EXPECT_NE(ftp.err.find("http:// or https://"), std::string::npos) << ftp.err;
    EXPECT_EQ(server_rows(), std::vector<std::string>{"server = http://127.0.0.1:8090"});

    // No board at that address: the name is not registered, and no token is made up.
    const ProgramResult away =
        run(NORUPORAN_GAME_PATH,
            {"--save-dir", "saves", "--server", "http://127.0.0.1:1", "--name", "Ann"}, no_display);
    EXPECT_EQ(away.status, 2);
    EXPECT_NE(away.err.find("cannot register \"Ann\": the server cannot be reached"),
              std::string::npos)
        << away.err;
    EXPECT_FALSE(fs::exists(start / "saves" / "player.token"));

    EXPECT_EQ(run(NORUPORAN_GAME_PATH, {"--save-dir", "saves", "--offline"}, no_display).status,
              255);
    EXPECT_TRUE(server_rows().empty()) << read_file(settings);
    EXPECT_NE(read_file(settings).find("[options]"), std::string::npos);
}

TEST_F(Programs, RecordsGoWhereTheFoldersSay) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        Environment changes;
        fs::path record;
    } cases[] = {
        {"installed: the home's .local/share", {}, {}, "home/.local/share/noruporan"},
        {"installed: XDG_DATA_HOME",
         {},
         {{"XDG_DATA_HOME", (root / "xdg").string()}},
         "xdg/noruporan"},
        {"installed: a relative XDG_DATA_HOME is not used",
         {},
         {{"XDG_DATA_HOME", "xdg"}},
         "home/.local/share/noruporan"},
        {"--save-dir from the start folder", {"--save-dir", "saves"}, {}, "start/saves"},
        {"the runner's run folder, exactly as always", {"--dir", "../game"}, {}, "game"},
    };
    fs::create_directories(root / "game");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = c.arguments;
        if (c.arguments.empty() || c.arguments[0] != "--dir") {
            arguments.insert(arguments.end(), {"--data-dir", NORUPORAN_RUN_FOLDER});
        }
        const ProgramResult result = sim(kEraseScript, arguments, c.changes);
        EXPECT_EQ(result.status, 0);
        // The bare run folder holds no pictures or sounds: each missing folder is named once.
        EXPECT_EQ(result.err, c.arguments.empty() || c.arguments[0] != "--dir"
                                  ? ""
                                  : "noruporan: the folder \"sound\" is missing; the game goes on "
                                    "without it\nnoruporan: the folder \"picture\" is missing; "
                                    "the game goes on without it\n");
        const fs::path record = root / c.record / "savedata.dat";
        ASSERT_TRUE(fs::exists(record)) << record;
        EXPECT_EQ(fs::file_size(record), 48u);
        fs::remove(record);
        for (const char* other :
             {"start", "home/.local/share/noruporan", "xdg/noruporan", "start/saves", "game"}) {
            EXPECT_FALSE(fs::exists(root / other / "savedata.dat")) << other;
        }
    }
    struct stat status;
    ASSERT_EQ(stat((home / ".local" / "share" / "noruporan").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(Programs, AnInstalledRunnerReadsTheRecordsInThePerUserFolder) {
    std::string records;
    for (int value = 1; value <= 12; ++value) {
        records.append({static_cast<char>(value), 0, 0, 0});
    }
    fs::create_directories(root / "xdg" / "noruporan");
    std::ofstream(root / "xdg" / "noruporan" / "savedata.dat", std::ios::binary) << records;
    const ProgramResult result = sim("2\n", {"--data-dir", NORUPORAN_RUN_FOLDER},
                                     {{"XDG_DATA_HOME", (root / "xdg").string()}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(traced_records(), "1,2,3,4,5,6,7,8,9,10,11,12");
}

TEST_F(Programs, APerUserFolderThatCannotBeWrittenGivesItsRecordsAndKeepsThemWhole) {
    std::string records;
    for (int value = 1; value <= 12; ++value) {
        records.append({static_cast<char>(value), 0, 0, 0});
    }
    const fs::path folder = home / ".local" / "share" / "noruporan";
    fs::create_directories(folder);
    std::ofstream(folder / "savedata.dat", std::ios::binary) << records;
    // Everything but the per-user folder stays open to the unprivileged run.
    for (const fs::path& open_folder : {root, home, home / ".local", home / ".local" / "share"}) {
        fs::permissions(open_folder, fs::perms(0755));
    }
    fs::permissions(start, fs::perms(0777));
    fs::permissions(root / "tmp", fs::perms(0777));
    fs::permissions(folder, fs::perms(0555));

    const ProgramResult result =
        sim(kEraseScript, {"--data-dir", NORUPORAN_RUN_FOLDER}, {}, /*without_privileges=*/true);
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(result.status, 0);
    // The erase's save fails as said, and says so itself.
    EXPECT_EQ(result.err, "noruporan-sim: cannot write in the folder " + folder.string() +
                              " (Permission denied); records are kept only until the game "
                              "ends, and no screenshot is saved\nnoruporan: could not save "
                              "\"savedata.dat\": it may not be written (Permission denied)\n");
    EXPECT_EQ(traced_records(/*last_pass=*/false), "1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(traced_records(), kDefaultRecords) << "erased in memory";
    EXPECT_EQ(read_file(folder / "savedata.dat"), records) << "and the file kept whole";
    EXPECT_FALSE(holds_temporary_file(folder));
}

TEST_F(Programs, WithoutAPerUserFolderTheGamePlaysOnWithItsRecordsInMemory) {
    std::ofstream(home / ".local") << "a file where a folder should be";
    std::string script = read_file(NORUPORAN_STAGE1_SCRIPT);
    const ProgramResult result = sim(script, {"--data-dir", NORUPORAN_RUN_FOLDER});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = lines_of(result.err);
    ASSERT_GE(lines.size(), 1u) << result.err;
    EXPECT_EQ(lines[0].rfind("noruporan-sim: cannot make the folder " + (home / ".local").string() +
                                 "/share (Not a directory)",
                             0),
              0u)
        << lines[0];
    // The goal's saves then fail, each with its own line naming its file.
    ASSERT_EQ(lines.size(), 3u) << result.err;
    EXPECT_EQ(lines[1].rfind("noruporan: could not save \"savedata.dat\": ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("noruporan: could not save \"replays/stage1.replay\": ", 0), 0u)
        << lines[2];
    // Stage 1 is cleared in memory...
    const std::string records = traced_records();
    EXPECT_NE(records, kDefaultRecords);
    EXPECT_EQ(records.substr(records.size() - 6), ",1,0,0") << records;
    // ...and nothing was written anywhere.
    EXPECT_FALSE(fs::exists(start / "savedata.dat"));
    EXPECT_FALSE(holds_temporary_file(start));
    EXPECT_TRUE(fs::is_empty(root / "tmp")) << "the folder that keeps nothing is gone";
}

TEST_F(Programs, AnInstalledClearLeavesItsReplayBesideTheRecords) {
    // The replay's stage hash reads the stage file from the data folder, not from the save
    // folder the program works in: otherwise an installed game could never keep a replay.
    const ProgramResult result = sim(read_file(NORUPORAN_STAGE1_SCRIPT),
                                     {"--data-dir", NORUPORAN_RUN_FOLDER, "--save-dir", "saves"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(start / "saves" / "savedata.dat"));
    EXPECT_TRUE(fs::exists(start / "saves" / "replays" / "stage1.replay"));
}

TEST_F(Programs, AnInstalledRunnerWithoutDataSaysWhereItLooked) {
    fs::create_directories(root / "empty");
    const ProgramResult result = sim("2\n", {"--data-dir", (root / "empty").string()});
    EXPECT_EQ(result.status, 0);
    const std::string empty = (root / "empty").string();
    EXPECT_EQ(result.err, "noruporan-sim: no pictures, sounds or stages in " + empty +
                              "; --data-dir DIR names another folder\nnoruporan: the folder \"" +
                              empty +
                              "/sound\" is missing; the game goes on without it\n"
                              "noruporan: the folder \"" +
                              empty + "/picture\" is missing; the game goes on without it\n");
}

TEST_F(Programs, APictureOrSoundThatDoesNotLoadIsNamedByItsPathWithWhy) {
    // A data folder whose folders are all there, with one picture damaged and one sound gone:
    // each line names the file where it was looked for, not only its name in the folder.
    const fs::path data = root / "data";
    fs::create_directories(data);
    for (const char* folder : {"picture", "sound", "stage"}) {
        fs::copy(fs::path(NORUPORAN_RUN_FOLDER) / folder, data / folder,
                 fs::copy_options::recursive);
    }
    std::ofstream(data / "picture" / "goal.png", std::ios::binary | std::ios::trunc)
        << "not a picture";
    fs::remove(data / "sound" / "beat.wav");
    const ProgramResult result = sim("2\n", {"--data-dir", data.string()});
    EXPECT_EQ(result.status, 0);
    const std::string folder = data.string();
    EXPECT_NE(result.err.find("noruporan: \"" + folder +
                              "/sound/beat.wav\" missing; the game "
                              "goes on without it\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("noruporan: \"" + folder +
                              "/picture/goal.png\" is damaged (not a "
                              "PNG picture the game can show); the game goes on without it\n"),
              std::string::npos)
        << result.err;
}

}  // namespace
