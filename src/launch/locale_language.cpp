/*
 * Turns the system's locale variables or an option's text into a language number; neither function
 * keeps any state.
 */
#include "launch/locale_language.h"

#include <cstring>

namespace {

bool is_set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

int language_of_locale(const char* lc_all, const char* lc_messages, const char* lang) {
    const char* locale = is_set(lc_all) ? lc_all : is_set(lc_messages) ? lc_messages : lang;
    if (!is_set(locale)) {
        return 0;
    }
    // The language is what stands before the territory, the codeset or the modifier.
    const std::size_t length = std::strcspn(locale, "_.@");
    // With no separator strcspn gives the full length, so "ja" stays whole; ".UTF-8" gives 0 and
    // an empty language.
    const std::string language(locale, length);
    if (language == "ja" || language == "C" || language == "POSIX" || language.empty()) {
        return 0;
    }
    return 1;
}

int language_of_option(const std::string& value) {
    return value == "ja" ? 0 : value == "en" ? 1 : -1;
}
