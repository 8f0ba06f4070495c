#pragma once
// A token bucket per key (a uid or a peer address): `perMinute` requests in a burst, refilled evenly
// over a minute. Keys idle long enough to be full again are forgotten, so the table stays bounded by the
// traffic of the last minute. Thread-safe.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // 0 turns the limit off.
    explicit RateLimiter(std::int64_t perMinute) : m_perMinute(perMinute) {}

    bool allow(const std::string& key, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    void forgetFullBuckets(Clock::time_point now);

    const std::int64_t m_perMinute;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_lastSweep;
};
