// The one escaping of paths and file content in messages: control bytes, DEL, bytes above
// ASCII, quotes and backslashes never reach a terminal raw, in every form the messages use.
#include "platform/common/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedText, EveryFormEscapesTheSameBytes) {
    struct Case {
        std::string bytes;
        const char* escaped;
    };
    const Case cases[] = {
        {"stage/stage1.csv", "stage/stage1.csv"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("a\0b\n", 4), "a\\x00b\\x0a"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x7f\xff\xe3\x81\x82", "\\x7f\\xff\\xe3\\x81\\x82"},
        {"say \"hi\" \\", "say \\\"hi\\\" \\\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(escaped_text(c.bytes), c.escaped);
        EXPECT_EQ(quote_bytes(c.bytes, std::string::npos), "\"" + std::string(c.escaped) + "\"");
        if (c.bytes.find('\0') == std::string::npos) {
            char out[256];
            const std::size_t length = quote_bytes_into(c.bytes.c_str(), out, sizeof out);
            EXPECT_EQ(std::string(out, length), "\"" + std::string(c.escaped) + "\"");
            EXPECT_EQ(out[length], '\0');
        }
    }
}

TEST(QuotedText, AFixedBufferIsNeverOverrunAndNoEscapeIsCut) {
    // "\x1b" takes four bytes: a buffer that ends inside it leaves the escape out whole.
    struct Case {
        std::size_t size;
        const char* quoted;
    };
    const Case cases[] = {
        {0, ""}, {1, ""}, {2, "\""}, {3, "\"\""}, {4, "\"a\""}, {7, "\"a\""}, {8, "\"a\\x1b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char out[16];
        std::fill(std::begin(out), std::end(out), '#');
        const std::size_t length = quote_bytes_into(
            "a\x1b"
            "b",
            out, c.size);
        if (c.size == 0) {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(out[0], '#') << "nothing is written into no room";
            continue;
        }
        EXPECT_EQ(std::string(out, length), c.quoted);
        EXPECT_LT(length, c.size);
        EXPECT_EQ(out[length], '\0');
        EXPECT_EQ(out[c.size], '#') << "written past the room given";
    }
}

}  // namespace
