// The game's command line: what each argument list asks for, and how a bad one is refused.
#include "launch/game_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = GameCommandLine::Action;

// Fields are compared one by one, so a row also shows what its arguments must leave alone. Several
// rows fix a rule: "--data-dir=/a=b" splits at its first equals sign and gives "/a=b", "-odd-name"
// is taken as a value despite its dash, a repeated --data-dir keeps the later "b", and --version
// before --help stays ShowVersion.
TEST(GameCommandLine, EveryArgumentListGivesItsActionAndFolders) {
    // Rows fill these members by position, and those left out take the defaults below. A new
    // member belongs at the end with a default of its own, or the existing rows would shift.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        const char* data_dir;
        const char* save_dir;
        bool print_stats = false;
        bool fullscreen = false;
        // Zero means that no --window-scale was given; it cannot be mistaken for a choice, since
        // accepted scales start at 1.
        int window_scale = 0;
    } cases[] = {
        {{}, Action::Play, "", ""},
        {{"--stats", "--save-dir", "s"}, Action::Play, "", "s", true},
        {{"--fullscreen", "--window-scale", "3"}, Action::Play, "", "", false, true, 3},
        {{"--window-scale=8"}, Action::Play, "", "", false, false, 8},
        {{"--data-dir", "/opt/data"}, Action::Play, "/opt/data", ""},
        {{"--save-dir", "saves", "--data-dir", "d"}, Action::Play, "d", "saves"},
        {{"--data-dir=/a=b"}, Action::Play, "/a=b", ""},
        {{"--save-dir", "-odd-name"}, Action::Play, "", "-odd-name"},
        {{"--data-dir", "a", "--data-dir", "b"}, Action::Play, "b", ""},
        {{"--help"}, Action::ShowHelp, "", ""},
        {{"--version"}, Action::ShowVersion, "", ""},
        {{"--version", "--help"}, Action::ShowVersion, "", ""},
        {{"--data-dir", "x", "--help"}, Action::ShowHelp, "x", ""},
    };
    for (const Case& c : cases) {
        // All rows share the same expectations, so the trace is what tells which argument list
        // failed.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const GameCommandLine command = parse_game_command_line(c.arguments);
        // The parser's own message is printed on a mismatch, so a row refused by mistake says why.
        EXPECT_EQ(command.action, c.action) << command.error;
        EXPECT_EQ(command.data_dir, c.data_dir);
        EXPECT_EQ(command.save_dir, c.save_dir);
        EXPECT_EQ(command.print_stats, c.print_stats);
        EXPECT_EQ(command.fullscreen, c.fullscreen);
        EXPECT_EQ(command.window_scale, c.window_scale);
        EXPECT_EQ(command.error, "");
    }
}

// The parser hands both strings on unchanged: the address keeps its final slash here, and the name
// keeps its non-ASCII characters.
TEST(GameCommandLine, TheBoardsOptionsAreKeptAsGiven) {
    // The address is checked where it is kept (an http or https one), so that the message
    // can say what an address must be.
    const GameCommandLine online =
        parse_game_command_line({"--server", "http://127.0.0.1:8090/", "--name", "ノルポ"});
    EXPECT_EQ(online.action, Action::Play) << online.error;
    EXPECT_EQ(online.server, "http://127.0.0.1:8090/");
    EXPECT_EQ(online.name, "ノルポ");
    // Naming a server must leave this flag false, because the two together are refused.
    EXPECT_FALSE(online.offline);
    const GameCommandLine offline = parse_game_command_line({"--offline"});
    EXPECT_EQ(offline.action, Action::Play) << offline.error;
    EXPECT_TRUE(offline.offline);
    // An empty address stands for no --server, so --offline must not fill one in.
    EXPECT_EQ(offline.server, "");
}

// Messages are compared whole, so a change of wording has to be made here too. An unknown option
// is named without its value: "--bogus=1" is reported as "--bogus". A bad scale is quoted as
// typed, whether it came after a space or an equals sign.
TEST(GameCommandLine, BadArgumentsAreRefusedWithOneLineNamingThem) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--full-screen"}, "unknown option \"--full-screen\""},
        {{"--window-scale", "9"}, "--window-scale needs a whole number from 1 to 8, not \"9\""},
        {{"--window-scale=0"}, "--window-scale needs a whole number from 1 to 8, not \"0\""},
        {{"--window-scale", "2x"}, "--window-scale needs a whole number from 1 to 8, not \"2x\""},
        {{"--data-dir"}, "option --data-dir needs a value DIR"},
        {{"--save-dir="}, "option --save-dir needs a value DIR"},
        {{"--data-dir", ""}, "option --data-dir needs a value DIR"},
        {{"--version=2"}, "option --version takes no value"},
        {{"stage1"}, "unexpected argument \"stage1\""},
        {{"-"}, "unexpected argument \"-\""},
        {{"-h"}, "unknown option \"-h\""},
        // A problem anywhere refuses, even after a request for help.
        {{"--help", "--bogus=1"}, "unknown option \"--bogus\""},
        {{"--data-dir", "d", "--save-dir"}, "option --save-dir needs a value DIR"},
        {{"--server"}, "option --server needs a value URL"},
        {{"--name="}, "option --name needs a value NAME"},
        // Forgetting the server and setting one, or registering on it, at once.
        {{"--offline", "--server", "http://a"}, "--offline goes with neither --server nor --name"},
        {{"--name", "Ann", "--offline"}, "--offline goes with neither --server nor --name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const GameCommandLine command = parse_game_command_line(c.arguments);
        EXPECT_EQ(command.action, Action::Refuse);
        EXPECT_EQ(command.error, c.error);
        // The game prints this message on standard error with the usage line after it, and the
        // program tests count exactly two lines there; a line break inside the message would upset
        // that.
        EXPECT_EQ(command.error.find('\n'), std::string::npos);
    }
}

TEST(GameCommandLine, UsageAndHelpShowEveryOption) {
    const std::string usage = game_usage_line();
    // The whole line is compared, order included, so adding, renaming or moving an option means
    // changing this text as well.
    EXPECT_EQ(usage,
              "usage: noruporan [--help] [--version] [--data-dir DIR] [--save-dir DIR] "
              "[--fullscreen] [--window-scale N] [--lang ja|en] [--server URL] [--offline] "
              "[--name NAME] [--stats]");
    const std::string help = game_help_text();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the help opens with the usage line and its line break.
    EXPECT_EQ(help.rfind(usage + "\n", 0), 0u) << help;
    for (const char* line :
         {"\n  --data-dir DIR    read the pictures, sounds and stages from DIR\n",
          "\n  --help            show this help and quit\n",
          "\n  --window-scale N  open the window at N times 640 x 480 (1 to 8)\n"}) {
        // The line breaks around each entry make it match a complete line, which also holds the
        // indent and the column of the descriptions in place.
        EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
    }
}

}  // namespace
