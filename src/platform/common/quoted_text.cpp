/*
 * Turns arbitrary bytes into printable ASCII for messages. The three public functions share
 * escape_byte, which handles one byte at a time, and differ in where the result goes and what
 * happens when it is long.
 */
#include "platform/common/quoted_text.h"

#include <cstring>

namespace {

// The escaped form of one byte into out (room for four); its length.
std::size_t escape_byte(unsigned char c, char* out) {
    static const char kHex[] = "0123456789abcdef";
    if (c == '\\' || c == '"') {
        out[0] = '\\';
        out[1] = static_cast<char>(c);
        return 2;
    }
    if (c == '\r' || c == '\t') {
        out[0] = '\\';
        out[1] = c == '\r' ? 'r' : 't';
        return 2;
    }
    if (c >= 0x20 && c < 0x7f) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    // Everything left takes four characters: 0x1b becomes \x1b and a newline \x0a. Bytes of a
    // UTF-8 character are escaped one by one.
    out[0] = '\\';
    out[1] = 'x';
    out[2] = kHex[c >> 4];
    out[3] = kHex[c & 15];
    return 4;
}

}  // namespace

std::string quote_bytes(const std::string& bytes, std::size_t shown_at_most) {
    std::string quoted = "\"";
    // The limit counts bytes of the input, not characters of the output: of 50 bytes with a limit
    // of 40, 40 are shown, followed by "... (50 bytes)".
    const std::size_t shown = bytes.size() > shown_at_most ? shown_at_most : bytes.size();
    for (std::size_t i = 0; i < shown; ++i) {
        char escaped[4];
        quoted.append(escaped, escape_byte(static_cast<unsigned char>(bytes[i]), escaped));
    }
    quoted += '"';
    if (shown < bytes.size()) {
        quoted += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return quoted;
}

std::string escaped_text(const std::string& bytes) {
    std::string escaped;
    for (const char c : bytes) {
        char part[4];
        escaped.append(part, escape_byte(static_cast<unsigned char>(c), part));
    }
    return escaped;
}

std::size_t quote_bytes_into(const char* text, char* out, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::size_t at = 0;
    // Room is kept for the closing quote and the end; an escape that does not fit whole
    // is left out rather than cut.
    const auto put = [&](const char* part, std::size_t length) {
        // The 2 is the closing quote and the terminator. With size 5 and the text abc, the quote,
        // a and b go in, c would need 6, and the result is "ab" in quotes with length 4.
        if (at + length + 2 > size) {
            return false;
        }
        std::memcpy(out + at, part, length);
        at += length;
        return true;
    };
    bool whole = put("\"", 1);
    // Stops at the first escape that does not fit, so a shorter one later cannot slip in and hide
    // a gap.
    for (const char* p = text; whole && *p != '\0'; ++p) {
        char escaped[4];
        whole = put(escaped, escape_byte(static_cast<unsigned char>(*p), escaped));
    }
    // Fails only for size 1, where the opening quote was refused too and out becomes an empty
    // string.
    if (at + 2 <= size) {
        out[at++] = '"';
    }
    out[at] = '\0';
    return at;
}
