// RateLimiterTest.cpp: token buckets in bounded memory: the burst, the refill, the wait given
// for Retry-After, and a table that never holds more keys than it may.
#include <gtest/gtest.h>

#include <string>

#include "server/RateLimiter.h"

namespace {

TEST(RateLimiter, ABurstThenTheRefillRateWithTheWaitToGive) {
    server::RateLimiter limit(2, 4, 100);  // 2 a second, bursts of 4
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(limit.Take("a", 1000), 0) << i;
    EXPECT_EQ(limit.Take("a", 1000), 1);
    EXPECT_EQ(limit.Take("b", 1000), 0);  // another key has its own bucket
    EXPECT_EQ(limit.Take("a", 1500), 0);  // half a second: one token back
    EXPECT_EQ(limit.Take("a", 1500), 1);
    server::RateLimiter slow(1.0 / 6, 1, 100);  // one every 6 s
    EXPECT_EQ(slow.Take("a", 0), 0);
    EXPECT_EQ(slow.Take("a", 0), 6);
    EXPECT_EQ(slow.Take("a", 3000), 3);
}

TEST(RateLimiter, TheTableForgetsTheKeyHeardFromLongestAgo) {
    server::RateLimiter limit(1, 1, 3);
    EXPECT_EQ(limit.Take("a", 0), 0);
    EXPECT_EQ(limit.Take("b", 0), 0);
    EXPECT_EQ(limit.Take("c", 0), 0);
    EXPECT_EQ(limit.Take("a", 0), 1);  // heard again: now the freshest
    for (int i = 0; i < 1000; ++i)
        limit.Take("k" + std::to_string(i), 0);
    EXPECT_EQ(limit.size(), 3u);
    EXPECT_EQ(limit.Take("k999", 0), 1);  // still held
    EXPECT_EQ(limit.Take("a", 0), 0);     // forgotten: a full bucket again
}

}  // namespace
