// Typed text: kept only while the game asks for it, handed over whole characters at a time
// however small the caller's buffer, and taken once.
#include "platform/common/typed_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/platform_headless.h"
#include "platform_test_support.h"

namespace platform_test {
namespace {

std::string take(TypedText& typed, int size) {
    char buffer[300];
    const int moved = typed.take(buffer, size);
    EXPECT_EQ(static_cast<std::size_t>(moved), std::string(buffer).size());
    return std::string(buffer, static_cast<std::size_t>(moved));
}

TEST(TypedTextBuffer, KeptOnlyWhileOnAndCutOnlyBetweenCharacters) {
    TypedText typed;
    typed.add("lost");
    EXPECT_EQ(take(typed, 64), "");
    typed.set_on(true);
    typed.add("Aの");
    typed.add("ル");
    // A buffer with room for A and a byte and a half of the kana: A alone.
    EXPECT_EQ(take(typed, 4), "A");
    // What did not fit went with the take; the next take starts afresh.
    EXPECT_EQ(take(typed, 64), "");
    typed.add("のる");
    EXPECT_EQ(take(typed, 7), "のる");
    typed.add("x");
    typed.set_on(false);
    typed.set_on(true);
    EXPECT_EQ(take(typed, 64), "") << "turning input off and on again forgets the rest";
}

TEST(TypedTextBuffer, AFullBufferDropsWholeCharacters) {
    TypedText typed;
    typed.set_on(true);
    std::string many;
    for (int i = 0; i < 100; ++i) {
        many += "の";  // 300 bytes, more than the buffer holds
    }
    typed.add(many.c_str());
    const std::string kept = take(typed, 300);
    EXPECT_EQ(kept.size() % 3, 0u);
    EXPECT_GT(kept.size(), 200u);
    EXPECT_EQ(kept, many.substr(0, kept.size()));
}

class HeadlessTypedText : public HeadlessTest {};

TEST_F(HeadlessTypedText, ScriptedTextReachesTheGameOnlyWhileTextInputIsOn) {
    char buffer[64];
    SetScriptedText("before");
    SetTextInput(1);
    EXPECT_EQ(TakeTypedText(buffer, sizeof buffer), 0);
    SetScriptedText("Ann");
    ASSERT_EQ(TakeTypedText(buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Ann");
    EXPECT_EQ(IsComposingText(), 0);
    SetTextInput(0);
    SetScriptedText("after");
    EXPECT_EQ(TakeTypedText(buffer, sizeof buffer), 0);
}

}  // namespace
}  // namespace platform_test
