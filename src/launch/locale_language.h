// The language of a first start, from the locale the player's system gives the program.
#pragma once

#include <string>

// The language the locale names, read as the C library reads it: LC_ALL, else LC_MESSAGES,
// else LANG, the first one set and not empty. 0 (Japanese) for a Japanese locale
// ("ja_JP.UTF-8", "ja"), for "C" and "POSIX" and for none at all; 1 (English) for any other.
int language_of_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The language --lang names: 0 for "ja", 1 for "en", -1 for anything else.
int language_of_option(const std::string& value);
