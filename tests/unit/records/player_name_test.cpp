// The name rules the game checks before sending a name: each refusal names its own reason,
// because the name screen shows a different line for each.
#include "records/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

NameProblem check(const std::string& name) {
    return check_player_name(name.data(), name.size());
}

TEST(PlayerName, EachBrokenRuleIsNamed) {
    const struct {
        std::string name;
        NameProblem problem;
    } cases[] = {
        {"Ann", NameProblem::None},
        {"のるぽらん", NameProblem::None},
        {"sixteen chars!!!", NameProblem::None},
        {"ああああああああああああああああ", NameProblem::None},  // 16 kana, 48 bytes
        {"", NameProblem::Empty},
        {"seventeen chars!!", NameProblem::TooLong},
        {"あああああああああああああああああ", NameProblem::TooLong},
        {" Ann", NameProblem::SpaceAtEnd},
        {"Ann\u3000", NameProblem::SpaceAtEnd},
        {"A\tnn", NameProblem::ControlCharacter},
        {"A\u2028nn", NameProblem::ControlCharacter},
        {std::string("A\0n", 3), NameProblem::ControlCharacter},
        {"\xe3\x81", NameProblem::NotUtf8},          // a kana cut short
        {"\xc0\xaf", NameProblem::NotUtf8},          // an overlong '/'
        {"\xe0\x80\xaf", NameProblem::NotUtf8},      // '/' again, in three bytes
        {"\xf0\x82\x82\xac", NameProblem::NotUtf8},  // an overlong euro sign, in four
        {"A\xf0\x9f\x90\xa7", NameProblem::None},    // a real four-byte character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check(c.name), c.problem) << "\"" << c.name << "\"";
        // The server's words come from the same check: empty exactly when the name is kept.
        EXPECT_EQ(player_name_problem(c.name).empty(), c.problem == NameProblem::None) << c.name;
    }
}

TEST(PlayerName, DeletingTakesOneWholeCharacter) {
    const struct {
        std::string text;
        std::string left;
    } cases[] = {
        {"", ""},
        {"Ab", "A"},
        {"aの", "a"},
        {"の\xf0\x9f\x90\xa7", "の"},  // a four-byte character
        {"a\xe3\x81", "a\xe3"},        // broken bytes go one at a time
        {"\x80\x80\x80\x80\x80", "\x80\x80\x80\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.substr(0, without_last_character(c.text.data(), c.text.size())), c.left)
            << c.text;
    }
}

TEST(PlayerName, CharactersAreCountedNotBytes) {
    const std::string kana = "のるぽ";
    EXPECT_EQ(count_name_characters(kana.data(), kana.size()), 3);
    EXPECT_EQ(count_name_characters("", 0), 0);
    EXPECT_EQ(count_name_characters("\xe3\x81", 2), -1);
}

}  // namespace
