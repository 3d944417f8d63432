// State trails as text: what is written reads back pass for pass, and a line that names a
// part this game's state does not have is refused as damaged rather than written past the
// end of the parts.
#include "run/state_trail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two passes whose parts differ in the first and the last part.
std::vector<TrailPass> two_passes() {
    TrailPass first;
    first.pass = 1;
    first.whole = 0x0123456789abcdefULL;
    for (int i = 0; i < kRunStatePartCount; ++i) {
        first.parts[i] = 0x1000u + static_cast<std::uint32_t>(i);
    }
    TrailPass second = first;
    second.pass = 2;
    second.whole = 0xfedcba9876543210ULL;
    second.parts[0] = 0xdeadbeefu;
    second.parts[kRunStatePartCount - 1] = 0x00000001u;
    return {first, second};
}

std::string written(const std::vector<TrailPass>& passes) {
    std::string text = trail_header();
    const TrailPass* previous = nullptr;
    for (const TrailPass& pass : passes) {
        append_trail_line(text, pass, previous);
        previous = &pass;
    }
    return text;
}

TEST(StateTrail, WhatIsWrittenReadsBackWithEveryPart) {
    const std::vector<TrailPass> passes = two_passes();
    std::vector<TrailPass> read;
    std::string error;
    ASSERT_TRUE(parse_trail(written(passes), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t n = 0; n < read.size(); ++n) {
        EXPECT_EQ(read[n].pass, passes[n].pass);
        EXPECT_EQ(read[n].whole, passes[n].whole);
        for (int i = 0; i < kRunStatePartCount; ++i) {
            EXPECT_EQ(read[n].parts[i], passes[n].parts[i]) << "pass " << n + 1 << " part " << i;
        }
        EXPECT_EQ(describe_trail_difference(passes[n], read[n]), "");
    }
}

TEST(StateTrail, APartOutsideTheStatesPartsIsRefusedAsDamaged) {
    const std::string last = std::to_string(kRunStatePartCount - 1);
    const std::string past = std::to_string(kRunStatePartCount);
    struct Case {
        const char* name;
        std::string part;
        bool read;
    };
    const Case cases[] = {
        {"the last part", last + "=0000abcd", true},
        {"the part after the last", past + "=0000abcd", false},
        {"a negative part", "-1=0000abcd", false},
        {"no value", last, false},
        {"a short value", last + "=abcd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = trail_header() + "1 0123456789abcdef " + c.part + "\n";
        std::vector<TrailPass> read;
        std::string error;
        EXPECT_EQ(parse_trail(text, read, error), c.read) << error;
        if (c.read) {
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0].parts[kRunStatePartCount - 1], 0xabcdu);
        } else {
            EXPECT_EQ(error, "line 3 has a bad part \"" + c.part + "\"");
        }
    }
}

// A trail whose header is not this game's says why: made by a game whose state has other
// fields (made again, then), or not a trail at all.
TEST(StateTrail, AForeignHeaderIsNamedForWhatItIs) {
    const std::string header = trail_header();
    const std::size_t first_line = header.find('\n') + 1;
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"another list of parts", header.substr(0, first_line) + "# parts: hero_x hero_y\n",
         "the list of parts differs from this game's state: the state's fields changed, so the "
         "trail has to be made again"},
        {"not a trail", "1 0123456789abcdef 0=0000abcd\n", "not a state trail"},
        {"nothing", "", "not a state trail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TrailPass> read;
        std::string error;
        EXPECT_FALSE(parse_trail(c.text, read, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(read.empty());
    }
}

}  // namespace
