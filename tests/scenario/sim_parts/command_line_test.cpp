// The runner's command line: options in any order, repeated shots, and the refused forms.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two shots stand apart with other options between them, yet the list comes back in the order
// given, pass 5 before pass 12. The one argument that is neither an option nor an option's value
// becomes the script path.
TEST(CommandLine, AllOptions) {
    const CommandLine command =
        parse_command_line({"--shot", "5=a.png", "--dir", "run", "--trace", "-", "--save-dir",
                            "saves", "--shot", "12=b/c.png", "--data-dir", "/data", "s.txt"});
    ASSERT_EQ(command.error, "");
    EXPECT_EQ(command.dir, "run");
    EXPECT_EQ(command.data_dir, "/data");
    EXPECT_EQ(command.save_dir, "saves");
    EXPECT_EQ(command.trace_path, "-");
    EXPECT_EQ(command.script_path, "s.txt");
    // The size is asserted, not just expected, because the lines below index both entries.
    ASSERT_EQ(command.shots.size(), 2u);
    EXPECT_EQ(command.shots[0].pass, 5);
    EXPECT_EQ(command.shots[0].path, "a.png");
    EXPECT_EQ(command.shots[1].pass, 12);
    EXPECT_EQ(command.shots[1].path, "b/c.png");
}

TEST(CommandLine, TheNameScreenAndTheRefusalAsked) {
    const CommandLine plain = parse_command_line({"a.txt"});
    EXPECT_FALSE(plain.name_entry);
    // 0 means that no refusal was asked for; the three accepted reasons map to 1, 2 and 3.
    EXPECT_EQ(plain.name_refusal, 0);
    const struct {
        const char* reason;
        int refusal;
    } cases[] = {{"taken", 1}, {"too-long", 2}, {"unreachable", 3}};
    // --refuse-name stands before --name-entry here, so the rule that the two go together has to
    // be judged over the whole command line and not at the moment the option is met.
    for (const auto& c : cases) {
        const CommandLine command =
            parse_command_line({"--refuse-name", c.reason, "--name-entry", "a.txt"});
        ASSERT_EQ(command.error, "") << c.reason;
        EXPECT_TRUE(command.name_entry);
        EXPECT_EQ(command.name_refusal, c.refusal);
    }
}

TEST(CommandLine, ScriptAloneAndFromStandardInput) {
    const CommandLine file = parse_command_line({"script.txt"});
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.script_path, "script.txt");
    EXPECT_EQ(file.dir, "");
    EXPECT_EQ(file.trace_path, "");
    EXPECT_TRUE(file.shots.empty());

    // A lone "-" is accepted as the script, although "-x" in RefusedForms is an unknown option.
    const CommandLine input = parse_command_line({"--trace", "t.jsonl", "-"});
    EXPECT_EQ(input.error, "");
    EXPECT_EQ(input.script_path, "-");
}

// An empty value is refused with the same message as a missing one, and a shot needs both a pass
// of at least 1 and a path after the equals sign.
TEST(CommandLine, RefusedForms) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message_part;
    } cases[] = {
        {{}, "no script"},
        {{"--trace", "t"}, "no script"},
        {{"a.txt", "b.txt"}, "more than one script"},
        {{"--speed", "2", "a.txt"}, "unknown option \"--speed\""},
        {{"-x", "a.txt"}, "unknown option \"-x\""},
        {{"a.txt", "--dir"}, "--dir needs a value"},
        {{"--dir", "", "a.txt"}, "--dir needs a value"},
        {{"a.txt", "--trace"}, "--trace needs a value"},
        {{"a.txt", "--data-dir"}, "--data-dir needs a value"},
        {{"--save-dir", "", "a.txt"}, "--save-dir needs a value"},
        {{"a.txt", "--shot"}, "--shot needs a value"},
        {{"--shot", "a.png", "a.txt"}, "--shot wants"},
        {{"--shot", "0=a.png", "a.txt"}, "--shot wants"},
        {{"--shot", "-3=a.png", "a.txt"}, "--shot wants"},
        {{"--shot", "x=a.png", "a.txt"}, "--shot wants"},
        {{"--shot", "=a.png", "a.txt"}, "--shot wants"},
        {{"--shot", "4=", "a.txt"}, "--shot wants"},
        {{"--refuse-name", "taken", "a.txt"}, "--refuse-name goes with --name-entry"},
        {{"--name-entry", "--refuse-name", "rude", "a.txt"}, "--refuse-name takes taken"},
        {{"--name-entry", "--replay", "r.replay"}, "--replay goes with"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The brackets keep an empty argument visible: "--dir", "", "a.txt" is reported as
        // [--dir][][a.txt].
        for (const std::string& argument : c.arguments) {
            joined += "[" + argument + "]";
        }
        SCOPED_TRACE(joined);
        const CommandLine command = parse_command_line(c.arguments);
        // An accepted command line leaves the error empty, where no fragment can be found, so a
        // form that is let through by mistake fails here as well.
        EXPECT_NE(command.error.find(c.message_part), std::string::npos) << command.error;
    }
}

}  // namespace
