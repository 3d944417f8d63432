/*
 * Checks, counts and shortens player names held as UTF-8 bytes. The rest builds on
 * decode_name_character, which reads one character: check_player_name and count_name_characters
 * walk forward by the length it returns, and without_last_character uses it to confirm the start
 * it found walking back. Nothing is kept between calls, and a name's length is measured in code
 * points, not bytes.
 */
#include "records/player_name.h"

namespace {

// Besides the plain space this takes wider, narrower and zero-width ones, which also look blank at
// the edge of a name.
bool is_space(std::uint32_t code_point) {
    return code_point == 0x20 || code_point == 0xa0 || code_point == 0x3000 ||
           (code_point >= 0x2000 && code_point <= 0x200b) || code_point == 0xfeff;
}

}  // namespace

// Returns the number of bytes used, 1 to 4, or 0 when they are not valid UTF-8; code_point may
// then hold a partial value. The caller keeps at below size, since the first byte is read
// unchecked. For E3 81 82 the value starts as 3, becomes 0xC1, then 0x3042, and the result is 3.
int decode_name_character(const char* text, std::size_t size, std::size_t at,
                          std::uint32_t& code_point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length = 0;
    std::uint32_t smallest = 0;
    if (first < 0x80) {
        code_point = first;
        return 1;
    }
    if ((first & 0xe0) == 0xc0) {
        length = 2;
        code_point = first & 0x1f;
        smallest = 0x80;
    } else if ((first & 0xf0) == 0xe0) {
        length = 3;
        code_point = first & 0x0f;
        smallest = 0x800;
    } else if ((first & 0xf8) == 0xf0) {
        length = 4;
        code_point = first & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    // Comes before the loop, so a character cut off by the end is refused without reading past
    // size.
    if (at + static_cast<std::size_t>(length) > size) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        code_point = (code_point << 6) | (next & 0x3f);
    }
    const bool surrogate = code_point >= 0xd800 && code_point <= 0xdfff;
    // The first test refuses a value spelled with more bytes than it needs: C0 80 decodes to 0,
    // below the 0x80 where two bytes begin.
    if (code_point < smallest || code_point > 0x10ffff || surrogate) {
        return 0;
    }
    return length;
}

bool is_control_character(std::uint32_t code_point) {
    // The line and paragraph separators break a board's lines as surely as a line feed.
    return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f) ||
           code_point == 0x2028 || code_point == 0x2029;
}

// Reports the first problem met on the way through the text, so bad bytes behind the character
// that exceeds the limit still give TooLong. The space test needs the last character and therefore
// comes after the walk.
NameProblem check_player_name(const char* text, std::size_t size) {
    if (size == 0) {
        return NameProblem::Empty;
    }
    int characters = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    for (std::size_t at = 0; at < size;) {
        std::uint32_t code_point = 0;
        const int length = decode_name_character(text, size, at, code_point);
        if (length == 0) {
            return NameProblem::NotUtf8;
        }
        if (is_control_character(code_point)) {
            return NameProblem::ControlCharacter;
        }
        if (characters == 0) {
            first = code_point;
        }
        last = code_point;
        ++characters;
        if (characters > kLongestPlayerName) {
            return NameProblem::TooLong;
        }
        at += static_cast<std::size_t>(length);
    }
    if (is_space(first) || is_space(last)) {
        return NameProblem::SpaceAtEnd;
    }
    return NameProblem::None;
}

const char* name_problem_text(NameProblem problem) {
    switch (problem) {
        case NameProblem::None:
            return "";
        case NameProblem::Empty:
            return "the name is empty";
        case NameProblem::NotUtf8:
            return "the name is not valid UTF-8";
        case NameProblem::ControlCharacter:
            return "the name holds a control character";
        case NameProblem::TooLong:
            return "the name is longer than 16 characters";
        case NameProblem::SpaceAtEnd:
            return "the name starts or ends with a space";
    }
    // Reached only by a value outside the listed problems.
    return "";
}

std::string player_name_problem(const std::string& name) {
    return name_problem_text(check_player_name(name.data(), name.size()));
}

int count_name_characters(const char* text, std::size_t size) {
    int characters = 0;
    for (std::size_t at = 0; at < size; ++characters) {
        std::uint32_t code_point = 0;
        const int length = decode_name_character(text, size, at, code_point);
        if (length == 0) {
            // Keeps invalid text apart from an empty name, which counts 0.
            return -1;
        }
        at += static_cast<std::size_t>(length);
    }
    return characters;
}

std::size_t without_last_character(const char* text, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Back over the continuation bytes to the lead byte, then check that the lead byte and
    // its followers make one whole character; if not, only the last byte goes.
    std::size_t start = size - 1;
    // Goes back over four bytes at most, the longest a character can be.
    while (start > 0 && size - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80) {
        --start;
    }
    std::uint32_t code_point = 0;
    const int length = decode_name_character(text, size, start, code_point);
    // For 61 E3 81 82 start is 1 and decoding gives 3, all the bytes from there, so 1 byte
    // remains. For 61 82 start is 0 and decoding gives 1, not 2, so only the stray last byte goes.
    return static_cast<std::size_t>(length) == size - start ? start : size - 1;
}
