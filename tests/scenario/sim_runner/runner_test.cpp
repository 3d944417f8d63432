// noruporan-sim as a program: exit statuses, refused scripts and command lines, the shape of
// the trace, shots written like the game's screenshot, folders, and the same trace twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "png_reader.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The keys of a run without --name-entry. With that option a pass also carries a name_entry
// object, as the name screen tests below read it.
const std::vector<std::string> kTopKeys = {"pass",     "scene",   "started", "halted",
                                           "tint",     "blend",   "menu",    "play",
                                           "penguins", "effects", "records"};

// A file that cannot be opened reads as an empty string, just like an empty file. Where two
// results are compared, a test therefore also checks that one of them is not empty.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes the folders on the way to the file and replaces what the file held before, so the cases of
// a loop can write to the same name one after another.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// The newline at the end of the text makes no further line: "a\nb\n" gives two. The number of
// lines in a trace is therefore the number of passes.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// A short silent WAV file, so that a folder has a sound that loads.
void write_silent_wav(const fs::path& path) {
    // Appends the low byte first, as WAV headers want it: 200 in four bytes becomes c8 00 00 00.
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    std::string wav = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of header and 200 of samples
    // make 236 in a file of 244.
    le(wav, 36 + 200, 4);
    wav += "WAVEfmt ";
    // Uncompressed mono at 22050 samples a second and 16 bits each, which gives 44100 bytes a
    // second and 2 bytes a sample. The 200 bytes of data are 100 samples.
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, 22050, 4);
    le(wav, 44100, 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, 200, 4);
    wav.append(200, '\0');
    write_file(path, wav);
}

// The starting -1 is no possible exit status, and 1000 is above the largest, 255, so a crash
// cannot be taken for a status the runner chose.
struct SimResult {
    int status = -1;  // exit status, or 1000 + signal when the runner crashed
    std::string out;
    std::string err;
};

// Runs the program as a child process with two separate folders: it is started in one and told to
// play in the other. Which of them a file turns up in shows whether a path was taken from the
// working folder or from --dir.
class Runner : public ::testing::Test {
  protected:
    // The folders have to exist before a run: the child changes into the start folder first, and
    // the game folder is what most calls pass to --dir.
    void SetUp() override {
        fs::create_directories(start);
        fs::create_directories(game);
    }

    // Runs the runner from the start folder with these arguments and this standard input.
    SimResult sim(const std::vector<std::string>& arguments, const std::string& input = "") {
        // Standard input comes from a file, so the child finds an end of input instead of waiting
        // for a terminal. The three stream files lie in the root, where they cannot be mistaken
        // for something the game wrote.
        write_file(root / "stdin.txt", input);
        const fs::path out = root / "stdout.txt";
        const fs::path err = root / "stderr.txt";
        const pid_t child = fork();
        if (child == 0) {
            // 120 marks a start folder that could not be entered and 121, below, a program that
            // could not be started. The child leaves through _exit so that it does not run the
            // test program's own cleanup or flush its buffers a second time.
            if (chdir(start.c_str()) != 0) {
                _exit(120);
            }
            dup2(open((root / "stdin.txt").c_str(), O_RDONLY), 0);
            // Truncating matters when a test runs the program more than once: the output of a
            // longer earlier run would otherwise remain behind the new one.
            dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            // execv wants writable pointers, hence the casts. They point into the strings of
            // arguments, which stay alive up to the call, and a null pointer has to end the list.
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(NORUPORAN_SIM_PATH));
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            argv.push_back(nullptr);
            // Returns only when the program could not be started.
            execv(NORUPORAN_SIM_PATH, argv.data());
            _exit(121);
        }
        SimResult result;
        int status = 0;
        // The output files are read after the child has ended, so they are complete. There is no
        // time limit here: a runner that hangs holds the test.
        EXPECT_EQ(waitpid(child, &status, 0), child);
        // A normal end gives the exit status itself; an end by signal 11, say, gives 1011.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        result.out = read_file(out);
        result.err = read_file(err);
        return result;
    }

    // Runs a script file in the game folder with its trace in the start folder.
    SimResult sim_script(const std::string& script, std::vector<std::string> extra = {}) {
        write_file(start / "script.txt", script);
        // The additional options go before the script. The script and trace names are relative, so
        // they are looked up in the start folder, while --dir gets the full name of the game
        // folder.
        std::vector<std::string> arguments = {"--dir", game.string(), "--trace", "trace.jsonl"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("script.txt");
        return sim(arguments);
    }

    // The trace lines of the last run, each parsed.
    std::vector<JsonValue> trace() {
        // A line that does not parse is reported but still takes its place in the list, so the
        // index remains the pass number less one.
        std::vector<JsonValue> passes;
        for (const std::string& line : lines_of(read_file(start / "trace.jsonl"))) {
            JsonValue value;
            std::string error;
            EXPECT_TRUE(parse_json(line, value, error)) << error << "\n" << line;
            passes.push_back(value);
        }
        return passes;
    }

    // A folder with the run folder's pictures, sounds and stages and no record file, so
    // that nothing another test writes can change what this one reads.
    void copy_assets_into_game_folder() {
        for (const char* folder : {"picture", "sound", "stage"}) {
            const fs::path from = fs::path(NORUPORAN_RUN_FOLDER) / folder;
            // A folder that the run folder lacks is skipped, not reported.
            if (fs::exists(from)) {
                fs::copy(from, game / folder, fs::copy_options::recursive);
            }
        }
    }

    // The order of these four matters: members are initialised in the order they are declared, and
    // each path is built from the one before it.
    test_support::ScratchFolder scratch{"noruporan-sim-test"};
    fs::path root = scratch.path();
    fs::path start = root / "start";
    fs::path game = root / "game";
};

// The pass that holds Escape is still traced and is the last one: after "3" and "1 ESC" the trace
// has 4 lines, and the remaining passes do not run. A script that runs out ends with 0, one that
// quits the game with 255. The title case counts 2 + 1 + 2 + 1 + 1 = 7, ending on the pass that
// holds Z.
TEST_F(Runner, ExitStatusesAndTheLastTracedPass) {
    struct Case {
        const char* name;
        const char* script;
        int status;
        std::size_t passes;
    } cases[] = {
        {"Escape after three passes", "3\n1 ESC\n2\n", 255, 4},
        {"Escape on the first pass", "1 ESC\n", 255, 1},
        {"Escape held with other keys", "2 RIGHT\n4 Z ESC DOWN PAD=0x30\n", 255, 3},
        {"script runs out", "2\n3 Z\n", 0, 5},
        {"script of comments only", "# nothing\n\n", 0, 0},
        {"title quit entry", "2 DOWN\n1\n2 DOWN\n1\n1 Z\n10\n", 255, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimResult result = sim_script(c.script);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::vector<JsonValue> passes = trace();
        ASSERT_EQ(passes.size(), c.passes);
        // The script of comments leaves an empty trace, which has no last pass to look at.
        if (!passes.empty()) {
            EXPECT_EQ(passes.back()["pass"].text, std::to_string(c.passes));
        }
    }
}

// The whole script is checked before it is played. In the case "1 ESC" followed by "1 esc" the
// first pass would end the run, and yet the bad second line is what gets reported.
TEST_F(Runner, RefusedScriptsAndCommandLinesRunNothing) {
    struct Case {
        std::vector<std::string> arguments;  // "SCRIPT" stands for the script file
        const char* script;
        const char* message_part;
    } cases[] = {
        {{"SCRIPT"}, "1\n2 QQ\n", "line 2: unknown token \"QQ\""},
        {{"SCRIPT"}, "0\n", "line 1: bad COUNT"},
        {{"SCRIPT"}, "1 Z\n\n# fine\nx1 Z\n", "line 4: bad COUNT"},
        {{"SCRIPT"}, "5\n1 PAD=zz\n", "line 2: bad joypad bits"},
        {{"SCRIPT"}, "1 ESC\n1 esc\n", "line 2: unknown token \"esc\""},
        {{}, "1\n", "no script"},
        {{"--fast", "SCRIPT"}, "1\n", "unknown option"},
        {{"--shot", "0=zero.png", "SCRIPT"}, "1\n", "--shot wants"},
        {{"SCRIPT", "other.txt"}, "1\n", "more than one script"},
        {{"missing.txt"}, "1\n", "cannot read the script \"missing.txt\""},
        {{"--dir", "no/such/folder", "SCRIPT"}, "1\n", "cannot run in the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message_part);
        write_file(start / "script.txt", c.script);
        // Trace and shot are asked for in every case, so that a run which began in spite of the
        // refusal would leave a file to be found below.
        std::vector<std::string> arguments = {"--trace", "trace.jsonl", "--shot", "1=shot.png"};
        bool dir_given = false;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(argument == "SCRIPT" ? "script.txt" : argument);
            dir_given = dir_given || argument == "--dir";
        }
        // A case that brings its own --dir keeps it; the others get the game folder, put in front
        // of all other arguments.
        if (!dir_given) {
            arguments.insert(arguments.begin(), {"--dir", game.string()});
        }
        const SimResult result = sim(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
        // The first newline must be the last byte, so the refusal is a single line on standard
        // error.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line: " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(fs::exists(start / "trace.jsonl"));
        EXPECT_FALSE(fs::exists(start / "shot.png"));
        // The folder is shared by all cases and stays empty from one to the next: a refused run
        // writes nothing where the game would play.
        EXPECT_TRUE(fs::is_empty(game));
    }
}

TEST_F(Runner, AScriptThatIsNoFileIsNamedAndAPipeWithoutAWriterIsEmpty) {
    fs::create_directories(start / "folder.txt");
    ASSERT_EQ(symlink("gone.txt", (start / "dangling.txt").c_str()), 0);
    // Reading this device has no end, so it has to be refused for what it is and not after an
    // attempt to read it whole.
    ASSERT_EQ(symlink("/dev/zero", (start / "device.txt").c_str()), 0);
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {"folder.txt", "is a directory"},
        {"dangling.txt", "is a link to a file that is not there"},
        {"device.txt", "is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const SimResult result = sim({"--dir", game.string(), c.script});
        EXPECT_EQ(result.status, 2);
        // The message is compared in full, which also fixes the program's name in front, the
        // quotes around the script and the single newline at the end.
        EXPECT_EQ(result.err, std::string("noruporan-sim: cannot read the script \"") + c.script +
                                  "\": " + c.reason + "\n");
    }
    // A pipe is how a shell hands over a script; one that nobody writes is an empty script,
    // read at once.
    ASSERT_EQ(mkfifo((start / "pipe.txt").c_str(), 0644), 0);
    // An ordinary open of a pipe for reading waits until somebody opens it for writing. Nobody
    // does here, so the run can finish only if the runner does not wait.
    const SimResult piped = sim({"--dir", game.string(), "--trace", "trace.jsonl", "pipe.txt"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(read_file(start / "trace.jsonl"), "");
}

TEST_F(Runner, TraceHasOneLinePerPassWithEveryKey) {
    const SimResult result = sim_script("2\n1 Z\n2 DOWN PAD=0x10\n1 RIGHT\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue> passes = trace();
    // 2 + 1 + 2 + 1 passes; the line is written once per pass and not once per script line.
    ASSERT_EQ(passes.size(), 6u);
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        const JsonValue& pass = passes[i];
        EXPECT_EQ(pass.keys(), kTopKeys);
        EXPECT_EQ(pass["pass"].text, std::to_string(i + 1));
        EXPECT_GE(pass["scene"].number, 1);
        EXPECT_LE(pass["scene"].number, 9);
        EXPECT_EQ(pass["tint"].items.size(), 3u);
        EXPECT_EQ(pass["blend"].items.size(), 2u);
        // These sizes are written out as numbers, so a field added to the menu or play record has
        // to be added here too, unlike in the trace tests that ask the visitors for the names.
        EXPECT_EQ(pass["menu"].fields.size(), 10u);
        EXPECT_EQ(pass["play"].fields.size(), 27u);
        ASSERT_EQ(pass["penguins"].items.size(), 30u);
        ASSERT_EQ(pass["effects"].items.size(), 30u);
        for (std::size_t slot = 0; slot < 30; ++slot) {
            EXPECT_EQ(pass["penguins"][slot].items.size(), 6u);
            EXPECT_EQ(pass["effects"][slot].items.size(), 4u);
        }
        // No record file in the folder: the defaults.
        std::string records;
        for (const JsonValue& value : pass["records"].items) {
            records += value.text + ",";
        }
        EXPECT_EQ(records, "9,9,9,59,59,59,99,99,99,0,0,0,");
    }
    // The state is the game's own: decide on the title leaves it for stage select.
    EXPECT_EQ(passes[1]["scene"].text, "1");
    // Index 2 is pass 3, the one that holds Z: the trace shows the scene as the pass leaves it, so
    // stage select appears in the same line as the key press.
    EXPECT_EQ(passes[2]["scene"].text, "2");
}

// The script's pad is the game's first pad: its A decides on the title as Z does, its B
// does not.
TEST_F(Runner, TheScriptsPadIsTheGamesFirstPad) {
    // The three scripts differ in the third pass alone: Z, pad bit 0x10 or pad bit 0x20. The first
    // two must lead to scene 2, the last must stay on the title, scene 1.
    const struct {
        const char* script;
        const char* scene_after;
    } cases[] = {
        {"2\n1 Z\n2\n", "2"},
        {"2\n1 PAD=0x10\n2\n", "2"},
        {"2\n1 PAD=0x20\n2\n", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const SimResult result = sim_script(c.script);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<JsonValue> passes = trace();
        ASSERT_EQ(passes.size(), 5u);
        EXPECT_EQ(passes[2]["scene"].text, c.scene_after);
    }
}

TEST_F(Runner, ShotIsWrittenLikeTheGameScreenshot) {
    // With the pictures, the hero running across the title makes every pass look different.
    copy_assets_into_game_folder();
    fs::create_directories(start / "copy");
    // In "1 1" the first number is the count and the second the key. After 11 passes it falls in
    // pass 12, for which two shots are asked at once; pass 99 lies beyond the 13 the script has.
    const SimResult result =
        sim_script("11\n1 1\n1\n", {"--shot", "12=a.png", "--shot", "12=copy/b.png", "--shot",
                                    "13=c.png", "--shot", "99=never.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The 1 key made the game write its own screenshot in its folder in pass 12.
    PngFile screenshot;
    PngFile shot;
    std::string error;
    ASSERT_TRUE(read_png((game / "screenshot.png").string(), screenshot, error)) << error;
    ASSERT_TRUE(read_png((start / "a.png").string(), shot, error)) << error;
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    EXPECT_EQ(shot.bit_depth, 8);
    EXPECT_EQ(shot.color_type, 2);  // RGB without alpha
    EXPECT_EQ(shot.interlace, 0);
    EXPECT_EQ(shot.rgb.size(), 640u * 480u * 3u);
    // Compares the decoded pixels and not the files, so the two may be compressed differently.
    EXPECT_TRUE(shot.rgb == screenshot.rgb) << "the shot of pass 12 differs from its screenshot";
    PngFile same_pass;
    ASSERT_TRUE(read_png((start / "copy" / "b.png").string(), same_pass, error)) << error;
    EXPECT_TRUE(same_pass.rgb == shot.rgb);
    PngFile next_pass;
    ASSERT_TRUE(read_png((start / "c.png").string(), next_pass, error)) << error;
    EXPECT_FALSE(next_pass.rgb == shot.rgb) << "pass 13 should show the hero further along";
    EXPECT_FALSE(fs::exists(start / "never.png"));
    // A shot whose pass does not come is mentioned on standard error, but the run still counts as
    // a success: the status above is 0.
    EXPECT_NE(result.err.find("pass 99 never ran"), std::string::npos) << result.err;
}

TEST_F(Runner, EmptyFolderRunsWithTextOnBlack) {
    const SimResult result = sim_script("3\n1 DOWN\n2\n", {"--shot", "6=title.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue> passes = trace();
    ASSERT_EQ(passes.size(), 6u);
    for (const JsonValue& pass : passes) {
        // No sound file loaded, so none is ever listed.
        EXPECT_TRUE(pass["started"].items.empty());
        EXPECT_TRUE(pass["halted"].items.empty());
    }
    PngFile shot;
    std::string error;
    ASSERT_TRUE(read_png((start / "title.png").string(), shot, error)) << error;
    std::size_t lit = 0;
    for (std::size_t i = 0; i < shot.rgb.size(); i += 3) {
        // A pixel counts as lit when at least one of its channels is not zero. The menu text must
        // light more than 100 pixels and less than a tenth of the screen, 30720.
        lit += (shot.rgb[i] | shot.rgb[i + 1] | shot.rgb[i + 2]) != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 100u) << "the title menu's text";
    EXPECT_LT(lit, 640u * 480u / 10) << "no pictures, so mostly black";
    // Nothing was saved: the folder is still empty.
    EXPECT_TRUE(fs::is_empty(game));
}

TEST_F(Runner, DirIsWhereTheGameReadsAndWrites) {
    // A record file of the values 1..12 in file order.
    std::string records;
    // Twelve values of four bytes, low byte first, make 48 bytes. Because they all differ, a
    // record read into the wrong place would change the list read back below.
    for (std::uint32_t value = 1; value <= 12; ++value) {
        for (int byte = 0; byte < 4; ++byte) {
            records += static_cast<char>((value >> (8 * byte)) & 0xff);
        }
    }
    write_file(game / "savedata.dat", records);
    write_silent_wav(game / "sound" / "move.wav");

    // The second pass holds DOWN and the 1 key together, so it both starts the move sound and
    // takes a screenshot. The first pass holds nothing and must start no sound.
    const SimResult result = sim_script("1\n1 DOWN 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue> passes = trace();
    ASSERT_EQ(passes.size(), 2u);
    std::string read_back;
    for (const JsonValue& value : passes[0]["records"].items) {
        read_back += value.text + ",";
    }
    EXPECT_EQ(read_back, "1,2,3,4,5,6,7,8,9,10,11,12,");
    EXPECT_TRUE(passes[0]["started"].items.empty());
    ASSERT_EQ(passes[1]["started"].items.size(), 1u);
    // Sounds are listed by their path inside the game folder, not by the full path.
    EXPECT_EQ(passes[1]["started"][0].text, "sound/move.wav");
    // The game's own screenshot belongs to the folder given by --dir, even though the program was
    // started elsewhere.
    EXPECT_TRUE(fs::exists(game / "screenshot.png"));
    EXPECT_FALSE(fs::exists(start / "screenshot.png"));
}

TEST_F(Runner, ScriptFromStandardInputAndTraceToStandardOutput) {
    const std::string script = "2\n1 Z\n3 RIGHT\n";
    // The first "-" is the value of --trace and means standard output; the second is the script
    // and means standard input.
    const SimResult piped = sim({"--dir", game.string(), "--trace", "-", "-"}, script);
    ASSERT_EQ(piped.status, 0) << piped.err;
    const SimResult from_file = sim_script(script);
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(lines_of(piped.out).size(), 6u);
    // Equal byte for byte, so with the trace on standard output nothing else may be printed there.
    EXPECT_EQ(piped.out, read_file(start / "trace.jsonl"));

    // A script without a file name is called "standard input" in the message, with the line number
    // after it.
    const SimResult refused = sim({"--dir", game.string(), "-"}, "1\n1 BAD\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("standard input line 2"), std::string::npos) << refused.err;
}

TEST_F(Runner, SameScriptSameTrace) {
    copy_assets_into_game_folder();
    // Title, stage select, the countdown, then a run with steering, jumps and charges.
    const std::string script =
        "2\n1 Z\n1\n1 Z\n200\n"
        "60 RIGHT\n1 RIGHT Z\n30 RIGHT\n1 X\n20\n1 Z\n40 LEFT\n1 RIGHT X\n"
        "100 RIGHT\n5 PAD=0x14\n200 RIGHT\n1 SPACE\n";
    // The first 359 passes end with the charge to the right and 105 more with the pad, so pass 500
    // lies in the last long stretch with RIGHT held.
    const std::vector<std::string> shot = {"--shot", "500=shot.png"};
    const SimResult first = sim_script(script, shot);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string first_trace = read_file(start / "trace.jsonl");
    const std::string first_shot = read_file(start / "shot.png");
    // Both files are removed so that the second run has to make its own; otherwise a run that
    // wrote nothing would be compared with the first one's results.
    fs::remove(start / "trace.jsonl");
    fs::remove(start / "shot.png");

    const SimResult second = sim_script(script, shot);
    ASSERT_EQ(second.status, 0) << second.err;
    // The counts of the script add up to 205 passes up to the end of the 200 idle ones, 154 more
    // to the second charge and 306 to the end.
    EXPECT_EQ(lines_of(first_trace).size(), 665u);
    EXPECT_TRUE(first_trace == read_file(start / "trace.jsonl")) << "traces differ";
    // Two files that are missing would both read as empty and compare equal, hence this check.
    EXPECT_FALSE(first_shot.empty());
    EXPECT_TRUE(first_shot == read_file(start / "shot.png")) << "shots differ";

    // The premise: the script really reaches the run, where doubles change every pass.
    bool reached_run = false;
    // Scene 3 is the run itself. Without it the comparison would cover menus and the countdown
    // alone.
    for (const JsonValue& pass : trace()) {
        reached_run = reached_run || pass["scene"].text == "3";
    }
    EXPECT_TRUE(reached_run);
}

TEST_F(Runner, AShotThatCannotBeWrittenIsRefusedBeforeTheFirstPass) {
    fs::create_directories(start / "a folder.png");
    ASSERT_EQ(mkfifo((start / "pipe.png").c_str(), 0644), 0);
    // Here the link's target lies in a folder that does not exist either.
    ASSERT_EQ(symlink("gone/shot.png", (start / "dangling.png").c_str()), 0);
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"no/such/folder/shot.png", "No such file or directory"},
        {"a folder.png", "is a directory"},
        {"pipe.png", "is a named pipe, not a regular file"},
        {"dangling.png", "is a link to a file that is not there"},
        {"/proc/shot.png", ""},  // a place nobody may write, not even root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The shot is wanted in pass 2 of 5, so a path tried only when the picture is due would
        // already have let the first pass run and left a trace.
        const SimResult result = sim_script("5\n", {"--shot", std::string("2=") + c.path});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(std::string("cannot write the shot \"")), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find(c.path), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(start / "trace.jsonl"));
    }
    // A shot over an existing file, and one into a fresh name: checked, then written.
    write_file(start / "old.png", "old");
    // The first of these names holds three bytes of text beforehand, and it must hold something
    // else after the run.
    const SimResult written = sim_script("3\n", {"--shot", "2=old.png", "--shot", "3=new.png"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(read_file(start / "old.png"), "old");
    EXPECT_TRUE(fs::exists(start / "new.png"));
}

// In the case with two carriage returns one belongs to the line end and the other to the token,
// which is why it is quoted as "Z\r". The script with a zero byte is built with its length, since
// it would otherwise stop there.
TEST_F(Runner, MessagesQuoteTheScriptsBytesEscaped) {
    struct Case {
        std::string script;
        const char* quoted;
    };
    const Case cases[] = {
        {"1 Z\n2 \x1b[31mRED\n", "unknown token \"\\x1b[31mRED\""},
        {std::string("1 Z\x00\n", 5), "unknown token \"Z\\x00\""},
        {"1 Z\r\r\n", "unknown token \"Z\\r\""},
        {"1e\xff\n", "bad COUNT \"1e\\xff\""},
        {"1 " + std::string(5000, 'Z') + "\n", "line 1: line longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        const SimResult result = sim_script(c.script);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.quoted), std::string::npos) << result.err;
        // The newline that ends the message is left out. All other bytes must be printable ASCII,
        // so an escape sequence in a script cannot reach the terminal through the message.
        for (char byte : result.err.substr(0, result.err.size() - 1)) {
            EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << "raw byte " << static_cast<int>(byte);
        }
    }
}

TEST_F(Runner, ALongScriptIsCheckedWholeAndRunLineByLine) {
    // 300000 lines, the last one bad: refused by its number, after nothing ran.
    std::string script;
    // Lines of two and of eight bytes take turns, which makes about 1.5 million bytes in all and a
    // bad line numbered 300001.
    for (int i = 0; i < 300000; ++i) {
        script += i % 2 == 0 ? "1\n" : "1 RIGHT\n";
    }
    const SimResult refused = sim_script(script + "1 BAD\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("line 300001: unknown token \"BAD\""), std::string::npos)
        << refused.err;
    EXPECT_EQ(read_file(start / "trace.jsonl"), "");

    // A long comment is no error, and a script through a pipe reads like a file.
    const std::string text = "# " + std::string(20000, 'c') + "\n2 Z\n1\n";
    // The comment is 20002 bytes long, well over the 4096 allowed for other lines. The passes that
    // remain are 2 + 1 = 3.
    const SimResult piped = sim({"--dir", game.string(), "--trace", "trace.jsonl", "-"}, text);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(lines_of(read_file(start / "trace.jsonl")).size(), 3u);
}

TEST_F(Runner, NamedPipesWhereTheGameReadsNeitherHoldTheRunNorCountAsFiles) {
    copy_assets_into_game_folder();
    // The copied file has to go first, because mkfifo fails when the name is taken. The record
    // file needs no such step: copy_assets_into_game_folder leaves it out.
    fs::remove(game / "stage" / "stage1.csv");
    ASSERT_EQ(mkfifo((game / "stage" / "stage1.csv").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((game / "savedata.dat").c_str(), 0644), 0);
    fs::remove(game / "picture" / "title.png");
    ASSERT_EQ(mkfifo((game / "picture" / "title.png").c_str(), 0644), 0);
    // Into stage 1 and its countdown; nothing may wait on any pipe.
    const SimResult result = sim_script("2\n1 Z\n1\n1 Z\n30\n");
    EXPECT_EQ(result.status, 0) << result.err;
    // 2 + 1 + 1 + 1 + 30 passes: the run got to the end of its script with a stage, a picture and
    // the record file all replaced by pipes.
    EXPECT_EQ(lines_of(read_file(start / "trace.jsonl")).size(), 35u);
    // Each says what stood in the file's place.
    for (const char* line :
         {"stage/stage1.csv: line 1: cannot open the file (is a named pipe, not a regular file)",
          "noruporan: \"picture/title.png\" is a named pipe, not a regular file; the game goes "
          "on without it",
          "noruporan: savedata.dat is a named pipe, not a regular file; the records start from "
          "the defaults"}) {
        EXPECT_NE(result.err.find(line), std::string::npos) << line << "\n" << result.err;
    }
    // A named pipe as the script itself, with nobody writing it: an empty script.
    ASSERT_EQ(mkfifo((start / "script-pipe").c_str(), 0644), 0);
    // No trace is asked for here; the status alone shows that the runner did not wait for a
    // writer.
    const SimResult empty = sim({"--dir", game.string(), "script-pipe"});
    EXPECT_EQ(empty.status, 0) << empty.err;
}

// The replays shipped with the tests, made by the stage clear scripts.
std::string shipped_replay(int stage) {
    // For stage 2 this gives the tests folder followed by /replays/stage2.replay.
    return std::string(NORUPORAN_TESTS_FOLDER) + "/replays/stage" + std::to_string(stage) +
           ".replay";
}

// FNV-1a over every byte but the last eight, written into the last eight: a replay edited
// on purpose, that only the replay itself can tell apart from a recorded one.
void reseal(std::string& replay) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Adding 8 on the left avoids a subtraction that would wrap around for a short string. The
    // loop below has no such guard, so the replay must have at least eight bytes.
    for (std::size_t i = 0; i + 8 < replay.size(); ++i) {
        // The cast matters for bytes from 0x80 up: as signed characters they would be widened with
        // ones and change the upper bits of the hash.
        hash ^= static_cast<unsigned char>(replay[i]);
        hash *= 0x100000001b3ULL;
    }
    for (int i = 0; i < 8; ++i) {
        // The hash is stored low byte first: i = 0 writes its lowest eight bits into the eighth
        // byte from the end.
        replay[replay.size() - 8 + i] = static_cast<char>(hash >> (8 * i));
    }
}

// The replays are played in the run folder itself, not in a copy. Each must reach the state hash
// it recorded and report the match on standard output.
TEST_F(Runner, EveryShippedReplayReproduces) {
    for (int stage = 1; stage <= 3; ++stage) {
        const SimResult result =
            sim({"--dir", NORUPORAN_RUN_FOLDER, "--replay", shipped_replay(stage)});
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        EXPECT_NE(result.out.find("goal state hash"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(": matches"), std::string::npos) << result.out;
    }
    const SimResult result = sim({"--dir", NORUPORAN_RUN_FOLDER, "--replay", shipped_replay(1)});
    EXPECT_NE(result.out.find("clear time 0:29.3 (the replay says 0:29.3)"), std::string::npos)
        << result.out;
}

TEST_F(Runner, AReplayThatPlaysOtherwiseIsReportedWithStatusOne) {
    std::string replay = read_file(shipped_replay(1));
    // The first run's keys: right held becomes nothing held.
    replay[206 + 2] = 0;
    // Without a new checksum the changed byte would make the file count as damaged, and it would
    // be refused with status 2 instead of being played.
    reseal(replay);
    write_file(start / "edited.replay", replay);
    const SimResult result = sim({"--dir", NORUPORAN_RUN_FOLDER, "--replay", "edited.replay"});
    // Status 1 is for a replay that was accepted and played out differently; a file that is not
    // accepted gives 2, as the next test shows.
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("does not reproduce"), std::string::npos) << result.out;
}

TEST_F(Runner, BadReplaysAreRefusedWithStatusTwoAndTheReason) {
    copy_assets_into_game_folder();
    const std::string good = read_file(shipped_replay(1));
    std::string damaged = good;
    // One bit is flipped and the checksum is left as it was, so this copy has to fail on the
    // checksum. The two copies below are sealed again to get past it and fail on what they
    // contain.
    damaged[300] ^= 0x04;
    std::string newer = good;
    newer[8] = 2;
    reseal(newer);
    // The start state's hero_x (the third double after the 32 header bytes) nudged.
    std::string moved = good;
    // 32 + 2 * 8 + 1 is byte 49, the second byte of that double.
    moved[32 + 2 * 8 + 1] ^= 0x01;
    reseal(moved);
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {damaged, "the file is damaged"},
        {good.substr(0, 100), "ends early"},
        {"GIF89a", "not a Noruporan replay"},
        {newer, "newer game"},
        {moved, "start state's hero_x is not one the game can start a run with"},
    };
    for (const Case& c : cases) {
        write_file(start / "bad.replay", c.bytes);
        const SimResult result = sim({"--dir", game.string(), "--replay", "bad.replay"});
        EXPECT_EQ(result.status, 2) << c.reason;
        EXPECT_NE(result.err.find("is refused: "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // The reason goes to standard error, and standard output stays empty because nothing was
        // played.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
    const SimResult missing = sim({"--dir", game.string(), "--replay", "none.replay"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;

    // The same replay on a changed stage file: played on another stage, so refused.
    fs::remove(game / "stage" / "stage1.csv");
    // The old file was removed first because copy_file does not overwrite by default. The replay
    // itself is unchanged, so the stage's content is the one thing left to refuse.
    fs::copy_file(game / "stage" / "stage2.csv", game / "stage" / "stage1.csv");
    write_file(start / "good.replay", good);
    const SimResult other = sim({"--dir", game.string(), "--replay", "good.replay"});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("played on another stage/stage1.csv"), std::string::npos) << other.err;
}

TEST_F(Runner, TheGhostChangesTheShotsButNotTheTrace) {
    copy_assets_into_game_folder();
    fs::create_directories(game / "replays");
    // The replay is in place for both runs, so --ghost is the one difference between them.
    fs::copy_file(shipped_replay(1), game / "replays" / "stage1.replay");
    // Into stage 1 and standing still for a second: the ghost runs ahead of the hero.
    const std::string script = "1 Z\n1\n1 Z\n181\n60\n";
    // The script has 1 + 1 + 1 + 181 + 60 = 244 passes, so the second shot shows the last of them.
    const std::vector<std::string> shots = {"--shot", "100=count.png", "--shot", "244=run.png"};
    const SimResult plain = sim_script(script, shots);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Both results are read into memory here because the second run writes to the same names.
    const std::string plain_trace = read_file(start / "trace.jsonl");
    const std::string plain_run = read_file(start / "run.png");

    std::vector<std::string> with_ghost = shots;
    with_ghost.push_back("--ghost");
    const SimResult ghost = sim_script(script, with_ghost);
    ASSERT_EQ(ghost.status, 0) << ghost.err;
    EXPECT_TRUE(plain_trace == read_file(start / "trace.jsonl")) << "the ghost changed the trace";
    EXPECT_FALSE(plain_run == read_file(start / "run.png")) << "no ghost in the run";
    // --ghost keeps no choice: the settings file is not written.
    EXPECT_FALSE(fs::exists(game / "ghost.cfg"));
}

// The name screen, driven as a player would: two kana picked on the grid, one deleted, a
// word typed, the name confirmed on its cell and taken.
TEST_F(Runner, ANameMadeOnTheGridAndTypedIsSentAndTaken) {
    copy_assets_into_game_folder();
    const std::string script =
        "1\n"
        "2 RIGHT\n1\n2 Z\n1\n"     // い, shot at pass 7
        "2 RIGHT\n1\n2 Z\n1\n"     // いう
        "2 X\n1\n2 LEFT\n1\n"      // back to い with the cursor on it: shot at pass 19
        "1 TEXT=Ann\n1\n"           // いAnn
        "2 UP\n1\n2 LEFT\n1\n"     // up wraps to the commands, left wraps to the last
        "2 Z\n1\n";
    // A key is held for two passes and let go for one, and counts once: two passes of Z add one
    // kana. The first Z ends at pass 7 and the deletion with the step back at pass 19, so both
    // shots have the same name and the same cursor.
    const SimResult result =
        sim_script(script, {"--name-entry", "--shot", "7=one.png", "--shot", "19=again.png",
                            "--shot", "21=typed.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<JsonValue> passes = trace();
    // 1 pass, then 6 for each kana, 6 to delete and step back, 2 for the text, 6 to reach the cell
    // and 3 to confirm. Pass n is at index n - 1.
    ASSERT_EQ(passes.size(), 30u);
    EXPECT_EQ(passes[0]["scene"].text, "11");
    EXPECT_EQ(passes[6]["name_entry"]["name"].text, "い");
    EXPECT_EQ(passes[10]["name_entry"]["name"].text, "いう");
    EXPECT_EQ(passes[18]["name_entry"]["name"].text, "い");
    EXPECT_EQ(passes[20]["name_entry"]["name"].text, "いAnn");
    // One step up from the top row and one to the left end at row 9, column 5, the cell on which
    // the name is then confirmed.
    EXPECT_EQ(passes[26]["name_entry"]["row"].text, "9");
    EXPECT_EQ(passes[26]["name_entry"]["column"].text, "5");
    EXPECT_EQ(passes[26]["scene"].text, "11");
    // Confirmed in pass 28 and taken after it: the title follows, the name kept in the record.
    EXPECT_EQ(passes[27]["name_entry"]["submitted"].text, "1");
    EXPECT_EQ(passes[28]["scene"].text, "1");
    EXPECT_EQ(passes[29]["name_entry"]["name"].text, "いAnn");
    // The same name and cursor draw the same screen; typing changes it.
    const std::string one = read_file(start / "one.png");
    EXPECT_FALSE(one.empty());
    EXPECT_TRUE(one == read_file(start / "again.png")) << "the deleted kana left a trace";
    EXPECT_FALSE(one == read_file(start / "typed.png")) << "the typed word is not shown";
}

// A refused name stays on the screen with the reason under the grid, and nothing else moves.
TEST_F(Runner, ARefusedNameShowsWhyAndStays) {
    copy_assets_into_game_folder();
    // The text comes in pass 2 and ENTER in pass 4. The shot of pass 3 therefore has the name
    // without an answer, and the one of pass 6 has the refusal.
    const std::string script = "1\n1 TEXT=Ann\n1\n1 ENTER\n2\n";
    const SimResult refused = sim_script(
        script, {"--name-entry", "--lang", "en", "--refuse-name", "taken", "--shot", "3=before.png",
                 "--shot", "6=after.png"});
    ASSERT_EQ(refused.status, 0) << refused.err;
    const std::vector<JsonValue> passes = trace();
    ASSERT_EQ(passes.size(), 6u);
    EXPECT_EQ(passes[5]["scene"].text, "11");
    // 1 is the number that "taken" has on the command line. The submitted mark is back at 0 and
    // the name is kept, so the player can change it.
    EXPECT_EQ(passes[5]["name_entry"]["refusal"].text, "1");
    EXPECT_EQ(passes[5]["name_entry"]["submitted"].text, "0");
    EXPECT_EQ(passes[5]["name_entry"]["name"].text, "Ann");

    PngFile before;
    PngFile after;
    std::string error;
    ASSERT_TRUE(read_png((start / "before.png").string(), before, error)) << error;
    ASSERT_TRUE(read_png((start / "after.png").string(), after, error)) << error;
    // The rows the line stands in changed, and no other.
    int changed_in_line = 0;
    int changed_elsewhere = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Three bytes a pixel, row after row: the first pixel of row 370 starts at 370 * 640 *
            // 3 = 710400.
            const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
            const bool differs = before.rgb[at] != after.rgb[at] ||
                                 before.rgb[at + 1] != after.rgb[at + 1] ||
                                 before.rgb[at + 2] != after.rgb[at + 2];
            (y >= 370 && y < 400 ? changed_in_line : changed_elsewhere) += differs ? 1 : 0;
        }
    }
    // Rows 370 to 399 must change by more than 100 pixels, enough for a line of text, while a
    // single changed pixel outside them fails the next check.
    EXPECT_GT(changed_in_line, 100);
    EXPECT_EQ(changed_elsewhere, 0);
}

TEST_F(Runner, StateHashesIntoSomethingElseThanAFileAreRefusedAtOnce) {
    struct Case {
        const char* kind;
        // Puts the obstacle at the given path and returns 0 on success, as mkfifo, mkdir and
        // symlink do, so one assertion covers all kinds.
        std::function<int(const char*)> make;
        const char* said;
    };
    const Case cases[] = {
        // Opened for writing, a pipe without a reader used to hold the runner for ever.
        {"named pipe", [](const char* p) { return mkfifo(p, 0644); },
         "is a named pipe, not a regular file"},
        {"folder", [](const char* p) { return mkdir(p, 0755); }, "is a directory"},
        {"link to nothing", [](const char* p) { return symlink("gone/x.trail", p); },
         "is a link to a file that is not there"},
        {"device", [](const char* p) { return symlink("/dev/null", p); },
         "is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const fs::path path = start / "hashes.trail";
        ASSERT_EQ(c.make(path.c_str()), 0);
        // The replay given here is a good one, which leaves the output path as the reason to
        // refuse.
        const SimResult result = sim({"--dir", NORUPORAN_RUN_FOLDER, "--state-hashes",
                                      "hashes.trail", "--replay", shipped_replay(2)});
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err, std::string("noruporan-sim: cannot write the state hashes "
                                          "\"hashes.trail\": ") +
                                  c.said + "\n");
        EXPECT_EQ(result.out, "") << "refused before the replay is checked";
        // All cases use the same name. Removing works for the empty folder too, and for a link it
        // takes away the link and not what it points to.
        fs::remove(path);
    }
}

TEST_F(Runner, TheStateHashesOfAReplayAreWritten) {
    const SimResult result = sim({"--dir", NORUPORAN_RUN_FOLDER, "--state-hashes", "stage2.trail",
                                  "--replay", shipped_replay(2)});
    ASSERT_EQ(result.status, 0) << result.err;
    // Compared byte for byte with the hashes kept beside the replay, so a state that drifts in the
    // middle of the run shows even if the end is right.
    EXPECT_TRUE(read_file(start / "stage2.trail") ==
                read_file(std::string(NORUPORAN_TESTS_FOLDER) + "/replays/stage2.trail"));
}

// The shots of every screen in English, against the references kept beside the script
// that makes them; the same script's trace is the same in both languages.
class EnglishScreens : public Runner {
  protected:
    // Holds both menus.txt and the reference pictures, one PNG named after each shot.
    fs::path references = fs::path(NORUPORAN_TESTS_FOLDER) / "fixtures" / "english";
};

TEST_F(EnglishScreens, EveryScreenMatchesItsReferenceShot) {
    struct Shot {
        const char* name;
        const char* script;  // in the references' folder, or the stage script
        int pass;
    };
    // Most shots are different passes of one script, but each is taken in a run of its own. The
    // stage clear needs a whole stage played, so it uses the stage script instead.
    const Shot shots[] = {
        {"title", "menus.txt", 5},          {"how-to-play-1", "menus.txt", 9},
        {"how-to-play-2", "menus.txt", 13}, {"erase-question", "menus.txt", 24},
        {"erased", "menus.txt", 28},        {"options", "menus.txt", 35},
        {"stage-select", "menus.txt", 41},  {"countdown", "menus.txt", 102},
        {"run", "menus.txt", 283},          {"pause", "menus.txt", 287},
        {"stage-clear", "stage1", 1945},
    };
    copy_assets_into_game_folder();
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const std::string script =
            std::string(shot.script) == "stage1"
                ? (fs::path(NORUPORAN_TESTS_FOLDER) / "scenario" / "stages" / "stage1.txt").string()
                : (references / shot.script).string();
        // An earlier run may have left records behind, and those could show in a later picture.
        // Removing the file lets each run begin with the defaults.
        fs::remove(game / "savedata.dat");
        const fs::path taken = root / (std::string(shot.name) + ".png");
        const SimResult result =
            sim({"--dir", game.string(), "--lang", "en", "--shot",
                 std::to_string(shot.pass) + "=" + taken.string(), script});
        ASSERT_EQ(result.status, 0) << result.err;
        PngFile got;
        PngFile expected;
        std::string error;
        ASSERT_TRUE(read_png(taken.string(), got, error)) << error;
        ASSERT_TRUE(read_png((references / (std::string(shot.name) + ".png")).string(), expected,
                             error))
            << error;
        // The sizes must agree before the loop, which indexes both pictures with one counter.
        ASSERT_EQ(got.rgb.size(), expected.rgb.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < got.rgb.size(); ++i) {
            // Counts channel values and not pixels, so one wrong pixel can add up to 3.
            differing += got.rgb[i] != expected.rgb[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "channel values differ from the reference";
    }
}

TEST_F(EnglishScreens, TheTraceIsTheSameInBothLanguages) {
    copy_assets_into_game_folder();
    for (const char* script : {"menus.txt", "stage1"}) {
        SCOPED_TRACE(script);
        const std::string path =
            std::string(script) == "stage1"
                ? (fs::path(NORUPORAN_TESTS_FOLDER) / "scenario" / "stages" / "stage1.txt").string()
                : (references / script).string();
        std::string traces[2];
        // The first round is Japanese and the second English; each writes a trace file of its own
        // and starts without a record file.
        for (int language = 0; language < 2; ++language) {
            fs::remove(game / "savedata.dat");
            const fs::path trace_path = root / ("trace" + std::to_string(language) + ".jsonl");
            const SimResult result = sim({"--dir", game.string(), "--lang", language == 0 ? "ja" : "en",
                                          "--trace", trace_path.string(), path});
            ASSERT_EQ(result.status, 0) << result.err;
            traces[language] = read_file(trace_path);
        }
        // Two empty traces would be equal as well, so the first must hold more than 1000 bytes.
        EXPECT_GT(traces[0].size(), 1000u);
        EXPECT_TRUE(traces[0] == traces[1]) << "the languages differ in more than what is drawn";
    }
}

TEST_F(Runner, TheSaveFoldersSettingsRebindTheRunnersKeys) {
    struct Case {
        const char* settings;
        const char* script;
        int scene_after;  // of the last pass
    };
    // The numbers in the settings are scan codes: 30 is A, 44 is Z and 45 is X. The key set for
    // jump is also the one that decides on the title, so scene 2 after the script means that the
    // binding took effect, and scene 1 that it did not.
    const Case cases[] = {
        {"", "1 A\n1\n", 1},                                     // A is nothing of the game's
        {"[options]\nkey.jump = 30\n", "1 A\n1\n", 2},            // A decides
        {"[options]\nkey.jump = 30\n", "1 Z\n1\n", 1},            // Z no longer does
        {"[options]\nkey.jump = 45\nkey.charge = 44\n", "1 X\n1\n", 2},  // swapped
        {"[options]\nkey.jump = oops\n", "1 Z\n1\n", 2},          // damaged: the default
    };
    copy_assets_into_game_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + "/" + c.script);
        // The settings are replaced for each case, so a binding from one case does not carry over
        // to the next.
        write_file(game / "settings.ini", c.settings);
        const SimResult result = sim_script(c.script);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<JsonValue> passes = trace();
        ASSERT_FALSE(passes.empty());
        EXPECT_EQ(passes.back()["scene"].text, std::to_string(c.scene_after));
    }
    const SimResult damaged = sim_script("1\n");
    EXPECT_NE(damaged.err.find("settings.ini: line 2: key.jump"), std::string::npos)
        << damaged.err;
}

}  // namespace
