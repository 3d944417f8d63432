// One to four bytes a character; anything else is one replacement character a byte.
#include "platform/common/utf8.h"

namespace utf8 {

std::uint32_t next_code_point(const char* text, int* index) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int start = *index;
    const unsigned char lead = bytes[start];
    int length = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        *index = start + 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        *index = start + 1;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = bytes[start + i];
        // A terminating zero also fails this test, so a sequence cut off by the end of the text is
        // never read past it.
        if ((next & 0xC0) != 0x80) {
            *index = start + 1;
            // Only the lead is skipped, so C3 41 gives U+FFFD and then "A".
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        value = value << 6 | (next & 0x3F);
    }
    *index = start + length;
    return value;
}

}  // namespace utf8
