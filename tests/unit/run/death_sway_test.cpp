#include "run/death_sway.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The table is glibc's cosine, bit for bit, for every timer of a death sequence: the Linux
// traces made before it stay what they were.
TEST(DeathSwayTest, IsGlibcsCosineForEveryTimerOfTheSequence) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the table was taken from glibc's cosine";
#endif
    for (int timer = 0; timer <= 200; ++timer) {
        volatile int at = timer;  // computed at run time, by the C library
        EXPECT_EQ(death_sway(timer), std::cos(at * 3.1415 / 180.0 * 3.0)) << timer;
    }
}

}  // namespace
