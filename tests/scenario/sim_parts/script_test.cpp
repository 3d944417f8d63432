// Input scripts: what a valid script holds pass by pass, and which lines are refused.
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Scan codes held by a step, in increasing order.
std::vector<int> held_keys(const ScriptStep& step) {
    std::vector<int> keys;
    // Walking the codes upwards makes the result independent of the order of the tokens on the
    // line, so the expected lists in the tests below are sorted by scan code and not by token.
    for (int code = 0; code < 256; ++code) {
        if (step.keys[code]) {
            keys.push_back(code);
        }
    }
    return keys;
}

TEST(Script, ExampleFromTheTitleIntoStageOne) {
    const ParsedScript script = parse_script(
        "# decide on the title, release, decide on stage select\n"
        "1 Z\n"
        "1\n"
        "1 Z\n"
        "181\n"
        "180 RIGHT\n");
    // An error line of 0 means the script was accepted, since real lines count from 1.
    ASSERT_EQ(script.error_line, 0) << script.error;
    ASSERT_EQ(script.steps.size(), 5u);
    const int expected_lines[] = {2, 3, 4, 5, 6};
    const int expected_counts[] = {1, 1, 1, 181, 180};
    const std::vector<int> expected_keys[] = {{44}, {}, {44}, {}, {205}};
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.steps[i].line, expected_lines[i]);
        EXPECT_EQ(script.steps[i].count, expected_counts[i]);
        EXPECT_EQ(held_keys(script.steps[i]), expected_keys[i]);
        EXPECT_EQ(script.steps[i].pad, 0);
    }
}

// The first number on a line is the count and a later digit is a key: here "2" asks for two
// passes, while "1" is the key with scan code 2.
TEST(Script, EveryKeyTokenHasItsScanCode) {
    const ParsedScript script = parse_script("2 ESC 1 S D Z X SPACE UP LEFT RIGHT DOWN\n");
    ASSERT_EQ(script.error_line, 0) << script.error;
    ASSERT_EQ(script.steps.size(), 1u);
    EXPECT_EQ(held_keys(script.steps[0]),
              (std::vector<int>{1, 2, 31, 32, 44, 45, 57, 200, 203, 205, 208}));
}

TEST(Script, TheKeysAPlayerMayChooseHaveTokensToo) {
    // Named as the options screen names them, by the scan codes of the same keys.
    const ParsedScript script = parse_script("1 A Q P M 0 9 F1 F2 F11 F12 ENTER TAB LSHIFT\n");
    ASSERT_EQ(script.error_line, 0) << script.error;
    ASSERT_EQ(script.steps.size(), 1u);
    // Sorted by code, the row of digits comes first: 9 is 10 and 0 is 11, then TAB 15, Q 16, P 25,
    // ENTER 28, A 30, LSHIFT 42, M 50 and the function keys.
    EXPECT_EQ(held_keys(script.steps[0]),
              (std::vector<int>{10, 11, 15, 16, 25, 28, 30, 42, 50, 59, 60, 87, 88}));
}

// 2147483647 is the largest value accepted; 0x80000000, one more, is among the refused lines
// further down. The last case shows that the pad value may stand between key tokens.
TEST(Script, PadBitsDecimalAndHexadecimal) {
    struct Case {
        const char* line;
        int pad;
    } cases[] = {
        {"1 PAD=0", 0},
        {"1 PAD=16", 16},
        {"1 PAD=0x10", 16},
        {"1 PAD=0x2000", 0x2000},
        {"1 PAD=0xAbC", 0xabc},
        {"1 PAD=2147483647", 2147483647},
        {"1 Z PAD=0x21 RIGHT", 0x21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedScript script = parse_script(c.line);
        ASSERT_EQ(script.error_line, 0) << script.error;
        ASSERT_EQ(script.steps.size(), 1u);
        EXPECT_EQ(script.steps[0].pad, c.pad);
    }
}

// Blanks separate tokens, so a space inside the text has to be written as %20. Escapes stand for
// single bytes: the three of %E3%81%AE together make one kana in UTF-8.
TEST(Script, TypedTextIsBytesWithPercentEscapes) {
    struct Case {
        const char* line;
        std::string text;
    } cases[] = {
        {"1 TEXT=Ann", "Ann"},
        {"1 TEXT=Ann%20Bo Z", "Ann Bo"},
        {"1 TEXT=%25%0a", "%\n"},
        {"1 TEXT=のる", "のる"},
        {"1 TEXT=%E3%81%AE", "の"},
        {"1 Z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedScript script = parse_script(c.line);
        ASSERT_EQ(script.error_line, 0) << script.error;
        ASSERT_EQ(script.steps.size(), 1u);
        EXPECT_EQ(script.steps[0].text, c.text);
    }
}

TEST(Script, BlankCommentAndWindowsLinesAreAccepted) {
    const ParsedScript script = parse_script(
        "\xEF\xBB\xBF"
        "3 Z\r\n"
        "\r\n"
        "   \t\n"
        "  # indented comment with Q and 0 tokens\n"
        "\t4\tLEFT  UP \n"
        "5 RIGHT");  // no line end after the last line
    ASSERT_EQ(script.error_line, 0) << script.error;
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].count, 3);
    EXPECT_EQ(held_keys(script.steps[0]), (std::vector<int>{44}));
    EXPECT_EQ(script.steps[1].line, 5);
    EXPECT_EQ(script.steps[1].count, 4);
    EXPECT_EQ(held_keys(script.steps[1]), (std::vector<int>{200, 203}));
    EXPECT_EQ(script.steps[2].line, 6);
    EXPECT_EQ(held_keys(script.steps[2]), (std::vector<int>{205}));
}

// A script without steps is valid and runs no passes; it is not an error.
TEST(Script, EmptyScriptHasNoSteps) {
    const ParsedScript script = parse_script("# nothing to do\n\n");
    EXPECT_EQ(script.error_line, 0);
    EXPECT_TRUE(script.steps.empty());
}

// The numbers 2147483648 and 0x80000000 are one past the largest int. Token names are matched with
// their case, so "z" and "Esc" are unknown, and a comment must have its line to itself.
TEST(Script, ErrorsNameTheFirstBadLine) {
    struct Case {
        const char* text;
        int line;
        const char* message_part;
    } cases[] = {
        {"0 Z\n", 1, "bad COUNT"},
        {"-1\n", 1, "bad COUNT"},
        {"+3\n", 1, "bad COUNT"},
        {"1.5\n", 1, "bad COUNT"},
        {"abc\n", 1, "bad COUNT"},
        {"0x10\n", 1, "bad COUNT"},
        {"Z\n", 1, "bad COUNT"},
        {"2147483648\n", 1, "bad COUNT"},
        {"99999999999999999999\n", 1, "bad COUNT"},
        {"1 Z\n# fine\n2 QQ\n", 3, "unknown token \"QQ\""},
        {"1 z\n", 1, "unknown token \"z\""},
        {"1 RETURN\n", 1, "unknown token \"RETURN\""},
        {"1 Esc\n", 1, "unknown token \"Esc\""},
        {"1 Z # trailing comment\n", 1, "unknown token \"#\""},
        {"1 12\n", 1, "unknown token \"12\""},
        {"1 PAD=\n", 1, "bad joypad bits"},
        {"1 PAD=0x\n", 1, "bad joypad bits"},
        {"1 PAD=-1\n", 1, "bad joypad bits"},
        {"1 PAD=0xG\n", 1, "bad joypad bits"},
        {"1 PAD=12a\n", 1, "bad joypad bits"},
        {"1 PAD=0X10\n", 1, "bad joypad bits"},
        {"1 PAD=0x80000000\n", 1, "bad joypad bits"},
        {"1 pad=1\n", 1, "unknown token \"pad=1\""},
        {"1 PAD=1 PAD=2\n", 1, "PAD= given twice"},
        {"1\n2\n\n4 RIGHT\n5 LEFT X YY\n", 5, "unknown token \"YY\""},
        {"1 TEXT=\n", 1, "bad text"},
        {"1 TEXT=%4\n", 1, "bad text"},
        {"1 TEXT=a%\n", 1, "bad text"},
        {"1 TEXT=%G0\n", 1, "bad text"},
        {"1 TEXT=a TEXT=b\n", 1, "TEXT= given twice"},
        {"1 text=a\n", 1, "unknown token \"text=a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedScript script = parse_script(c.text);
        EXPECT_EQ(script.error_line, c.line);
        EXPECT_NE(script.error.find(c.message_part), std::string::npos) << script.error;
        // An error leaves no steps at all, not even those of good lines before it, so a caller
        // cannot run half a script.
        EXPECT_TRUE(script.steps.empty());
    }
}

TEST(Script, LineLengthIsBoundedExceptForComments) {
    // The limit counts the bytes before the line end: 1 + 4095 = 4096 just fits, while "1 Z" with
    // 4094 blanks makes 4097 and is refused. Trailing blanks count too.
    const std::string just_fits = "1" + std::string(kMaxScriptLineBytes - 1, ' ') + "\n2 Z\n";
    const std::string too_long = "1 Z" + std::string(kMaxScriptLineBytes - 2, ' ') + "\n";
    const std::string long_comment = "  # " + std::string(3 * kMaxScriptLineBytes, '#') + "\n3\n";

    const ParsedScript fits = parse_script(just_fits);
    EXPECT_EQ(fits.error_line, 0) << fits.error;
    EXPECT_EQ(fits.steps.size(), 2u);
    const ParsedScript refused = parse_script("1\n" + too_long);
    EXPECT_EQ(refused.error_line, 2);
    EXPECT_NE(refused.error.find("longer than 4096 bytes"), std::string::npos) << refused.error;
    const ParsedScript comment = parse_script(long_comment);
    ASSERT_EQ(comment.error_line, 0) << comment.error;
    ASSERT_EQ(comment.steps.size(), 1u);
    EXPECT_EQ(comment.steps[0].line, 2);
    EXPECT_EQ(comment.steps[0].count, 3);
}

// Control bytes and bytes above ASCII come out as escapes, so a message stays on one line whatever
// the script holds. The case with a zero byte gives its length, because the string would otherwise
// end at that byte.
TEST(Script, QuotedBytesAreEscapedAndCutShort) {
    struct Case {
        std::string bytes;
        const char* quoted;
    };
    const Case cases[] = {
        {"Z", "\"Z\""},
        {std::string("a\0b", 3), "\"a\\x00b\""},
        {"\r\t\x1b\x7f\xe3\x81\x82", "\"\\r\\t\\x1b\\x7f\\xe3\\x81\\x82\""},
        {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {std::string(41, 'x'), "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"... (41 bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quote_bytes(c.bytes), c.quoted);
    }
}

}  // namespace
