// The decoder shared by the game's text and the asset generator.
#include "platform/common/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint32_t> decode(const char* text) {
    std::vector<std::uint32_t> decoded;
    for (int index = 0; text[index] != '\0';) {
        decoded.push_back(utf8::next_code_point(text, &index));
    }
    return decoded;
}

TEST(Utf8, DecodesOneToFourBytesAndReplacesBrokenSequences) {
    const char* text = "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xE3\x81Z";  // A é あ 😀, cut あ, Z
    EXPECT_EQ(decode(text),
              (std::vector<std::uint32_t>{0x41, 0xE9, 0x3042, 0x1F600, 0xFFFD, 0xFFFD, 0x5A}));
}

TEST(Utf8, EveryByteThatStartsNoSequenceIsOneReplacement) {
    // A stray continuation byte, a lead byte of five, and a cut sequence at the very end.
    const char text[] = {'\x80', 'a', '\xF8', 'b', '\xC3', '\0'};
    EXPECT_EQ(decode(text), (std::vector<std::uint32_t>{0xFFFD, 0x61, 0xFFFD, 0x62, 0xFFFD}));
}

}  // namespace
