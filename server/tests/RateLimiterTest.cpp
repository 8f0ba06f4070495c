/*
 * Checks the per-key request limiter with times made by hand, so nothing has to sleep.
 */
#include <gtest/gtest.h>

#include "RateLimiter.h"

using namespace std::chrono_literals;

TEST(RateLimiterTest, ABurstUpToTheLimitPassesThenRefillsOverTheMinute) {
    RateLimiter limiter(3);
    const auto start = RateLimiter::Clock::time_point{} + 1h;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", start)) << i;
    EXPECT_FALSE(limiter.allow("a", start));
    EXPECT_TRUE(limiter.allow("b", start));  // keys are counted apart
    EXPECT_FALSE(limiter.allow("a", start + 19s));
    EXPECT_TRUE(limiter.allow("a", start + 21s));  // one token back every 20 s
    // At 21 s only 1.05 tokens have come back; the call above spent one, and the remaining 0.05 is
    // not enough for another.
    EXPECT_FALSE(limiter.allow("a", start + 21s));
}

TEST(RateLimiterTest, ZeroTurnsTheLimitOff) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(limiter.allow("a", RateLimiter::Clock::time_point{}));
}
