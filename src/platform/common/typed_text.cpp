/*
 * Keeps typed bytes in a fixed buffer and hands them over once, with each length cut back so that
 * no UTF-8 character is split.
 */
#include "platform/common/typed_text.h"

#include <cstring>

namespace {

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

}  // namespace

std::size_t whole_characters_within(const char* text, std::size_t length, std::size_t limit) {
    if (length <= limit) {
        return length;
    }
    std::size_t cut = limit;
    // Steps back while the first byte left out is a continuation byte: for "aé" (61 C3 A9) and
    // limit 2, the cut moves from 2 to 1, keeping only "a".
    while (cut > 0 && is_continuation(text[cut])) {
        --cut;
    }
    return cut;
}

void TypedText::set_on(bool on) {
    on_ = on;
    length_ = 0;
}

void TypedText::add(const char* text) {
    if (!on_ || text == nullptr) {
        return;
    }
    const std::size_t length = std::strlen(text);
    const std::size_t kept = whole_characters_within(text, length, kRoom - length_);
    std::memcpy(text_ + length_, text, kept);
    length_ += kept;
}

int TypedText::take(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::size_t moved =
        whole_characters_within(text_, length_, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text_, moved);
    buffer[moved] = '\0';
    length_ = 0;
    return static_cast<int>(moved);
}
