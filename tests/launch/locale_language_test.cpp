// Which language a first start speaks, from the locale variables, and what --lang takes.
#include <gtest/gtest.h>

#include "launch/game_command_line.h"
#include "launch/locale_language.h"

namespace {

// These numbers are both what language_of_locale returns and what the command line's language
// field holds, so the two must stay in step.
constexpr int kJapanese = 0;
constexpr int kEnglish = 1;

// The first variable that is neither null nor empty decides alone, and later ones are not
// consulted. With LC_ALL "C" and LANG "en_US.UTF-8" the answer is Japanese: "C" names no language,
// yet it still ends the search.
TEST(LocaleLanguage, TheFirstSetVariableNamesTheLanguage) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        int expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, kJapanese},                 // none at all
        {nullptr, nullptr, "ja_JP.UTF-8", kJapanese},
        {nullptr, nullptr, "ja", kJapanese},
        {nullptr, nullptr, "C", kJapanese},
        {nullptr, nullptr, "C.UTF-8", kJapanese},
        {nullptr, nullptr, "POSIX", kJapanese},
        {nullptr, nullptr, "en_US.UTF-8", kEnglish},
        {nullptr, nullptr, "de_DE@euro", kEnglish},
        {nullptr, nullptr, "fr", kEnglish},
        {nullptr, nullptr, "jav_ID", kEnglish},                  // Javanese is not Japanese
        {"", "", "en_GB.UTF-8", kEnglish},                      // empty counts as unset
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", kJapanese},     // LC_MESSAGES before LANG
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", kEnglish},  // LC_ALL before both
        {"C", nullptr, "en_US.UTF-8", kJapanese},
    };
    for (const Case& c : cases) {
        // A dash marks a null variable, which keeps it apart from an empty one in the failure
        // message.
        SCOPED_TRACE(::testing::Message() << (c.lc_all ? c.lc_all : "-") << " / "
                                          << (c.lc_messages ? c.lc_messages : "-") << " / "
                                          << (c.lang ? c.lang : "-"));
        EXPECT_EQ(language_of_locale(c.lc_all, c.lc_messages, c.lang), c.expected);
    }
}

// The match is exact, so "EN" and "english" are refused just as "de" is.
TEST(LocaleLanguage, LangTakesJaOrEnAndRefusesAnythingElse) {
    EXPECT_EQ(parse_game_command_line({"--lang", "en"}).language, kEnglish);
    EXPECT_EQ(parse_game_command_line({"--lang", "ja"}).language, kJapanese);
    // Without --lang the field is -1, since 0 already means Japanese.
    EXPECT_EQ(parse_game_command_line({}).language, -1);
    for (const char* bad : {"EN", "english", "", "de"}) {
        SCOPED_TRACE(bad);
        const GameCommandLine command = parse_game_command_line({"--lang", bad});
        // Only the refusal is checked here, not the wording of its message.
        EXPECT_EQ(command.action, GameCommandLine::Action::Refuse);
    }
    EXPECT_NE(game_usage_line().find("--lang ja|en"), std::string::npos);
}

}  // namespace
