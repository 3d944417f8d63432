/*
 * Walks a proposed name once, one code point at a time, and returns the first problem met as a
 * message. Encoding, control characters and length are judged during the walk, in that order;
 * spaces at the ends only after it, once the last character is known.
 */
#include "server/player_name.h"

#include <cstdint>

namespace {

constexpr int kLongestName = 16;

// Decodes one UTF-8 character at text[at]; its length, or 0 when the bytes are not the
// shortest encoding of a code point.
int decode_character(const std::string& text, std::size_t at, std::uint32_t& code_point) {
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
    // Checked before the loop, so a name cut off mid-character is never read past its end.
    if (at + static_cast<std::size_t>(length) > text.size()) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six low bits: C3 A9 gives 3, then 0xc0 | 0x29 = 0xe9.
        code_point = (code_point << 6) | (next & 0x3f);
    }
    const bool surrogate = code_point >= 0xd800 && code_point <= 0xdfff;
    // C0 AF decodes to 0x2f, below the 0x80 a two-byte form must reach, so it is refused.
    if (code_point < smallest || code_point > 0x10ffff || surrogate) {
        return 0;
    }
    return length;
}

bool is_control(std::uint32_t code_point) {
    // C0, DEL and C1; and the line and paragraph separators, which break a board's lines.
    return code_point < 0x20 || (code_point >= 0x7f && code_point <= 0x9f) ||
           code_point == 0x2028 || code_point == 0x2029;
}

// The zero-width 0x200b and 0xfeff count too, being just as invisible at the end of a name.
bool is_space(std::uint32_t code_point) {
    return code_point == 0x20 || code_point == 0xa0 || code_point == 0x3000 ||
           (code_point >= 0x2000 && code_point <= 0x200b) || code_point == 0xfeff;
}

}  // namespace

std::string player_name_problem(const std::string& name) {
    if (name.empty()) {
        return "the name is empty";
    }
    int characters = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    for (std::size_t at = 0; at < name.size();) {
        std::uint32_t code_point = 0;
        const int length = decode_character(name, at, code_point);
        if (length == 0) {
            return "the name is not valid UTF-8";
        }
        if (is_control(code_point)) {
            return "the name holds a control character";
        }
        if (characters == 0) {
            first = code_point;
        }
        last = code_point;
        ++characters;
        // Counts code points, not bytes: sixteen four-byte characters, 64 bytes in all, still
        // pass.
        if (characters > kLongestName) {
            return "the name is longer than 16 characters";
        }
        at += static_cast<std::size_t>(length);
    }
    // In a one-character name first equals last, so a lone space is refused; inner spaces pass.
    if (is_space(first) || is_space(last)) {
        return "the name starts or ends with a space";
    }
    return std::string();
}
