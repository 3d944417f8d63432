// The names players choose, as the board shows them: the rules the game checks before it
// sends a name and the server checks again when one arrives, so both refuse the same names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kLongestPlayerName = 16;

// Why a name cannot be used. The game shows its own line for each; the server answers with
// name_problem_text.
enum class NameProblem {
    None,
    Empty,
    NotUtf8,
    ControlCharacter,
    TooLong,
    SpaceAtEnd,  // a space of any kind first or last
};

// The rules: valid UTF-8, 1 to 16 characters, no control characters, no space at either end.
// Allocates nothing, so the name screen may check in a pass.
NameProblem check_player_name(const char* text, std::size_t size);

// The problem in plain English words, as the server's answers give it; empty for None.
const char* name_problem_text(NameProblem problem);

// Why a name cannot be used, or empty when it can.
std::string player_name_problem(const std::string& name);

// Decodes one UTF-8 character at text[at]: its length in bytes, or 0 when the bytes there are
// not the shortest encoding of a code point.
int decode_name_character(const char* text, std::size_t size, std::size_t at,
                          std::uint32_t& code_point);

// Characters that may never stand in a name wherever they are: C0, DEL, C1 and the line and
// paragraph separators.
bool is_control_character(std::uint32_t code_point);

// The number of characters of valid UTF-8 text, or -1 when it is not valid UTF-8.
int count_name_characters(const char* text, std::size_t size);

// The byte length of text without its last character (0 for an empty text). Broken bytes at
// the end go one at a time.
std::size_t without_last_character(const char* text, std::size_t size);
