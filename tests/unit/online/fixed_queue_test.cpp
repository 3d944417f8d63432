/*
 * Checks that a queue of fixed capacity hands items back in the order they went in, also once its
 * places are being reused, and what a push does when no place is left. The helper empties a queue
 * through pop and returns what came out, so one comparison covers both content and order. It
 * leaves the queue empty for the pushes that follow.
 */
#include "online/fixed_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <std::size_t Capacity>
std::vector<int> drain(FixedQueue<int, Capacity>& queue) {
    std::vector<int> taken;
    int item = 0;
    while (queue.pop(item)) {
        taken.push_back(item);
    }
    return taken;
}

}  // namespace

TEST(FixedQueue, KeepsOrderAcrossTheEndOfItsRing) {
    FixedQueue<int, 3> queue;
    int item = 0;
    EXPECT_FALSE(queue.pop(item));
    // Two rounds of push two, take one walk the first slot past the end of the array.
    for (int round = 0; round < 4; ++round) {
        queue.push(round * 10);
        queue.push(round * 10 + 1);
        ASSERT_TRUE(queue.pop(item));
        EXPECT_EQ(item, round * 10);
        EXPECT_EQ(drain(queue), (std::vector<int>{round * 10 + 1}));
    }
    for (int value : {7, 8, 9}) {
        EXPECT_TRUE(queue.push(value));
    }
    EXPECT_EQ(drain(queue), (std::vector<int>{7, 8, 9}));
    EXPECT_TRUE(queue.empty());
}

TEST(FixedQueue, AFullQueueRefusesAPushOrDropsItsOldest) {
    FixedQueue<int, 3> refusing;
    for (int value : {1, 2, 3}) {
        ASSERT_TRUE(refusing.push(value));
    }
    EXPECT_TRUE(refusing.full());
    EXPECT_FALSE(refusing.push(4));
    EXPECT_EQ(drain(refusing), (std::vector<int>{1, 2, 3}));

    FixedQueue<int, 3> dropping;
    for (int value : {1, 2, 3, 4, 5}) {
        // 4 pushes out 1 and 5 pushes out 2.
        dropping.push_dropping_oldest(value);
    }
    EXPECT_EQ(dropping.size(), 3u);
    EXPECT_EQ(drain(dropping), (std::vector<int>{3, 4, 5}));
}
