/*
 * Keeps a fractional token count per key and refills it from the elapsed time when the key is next
 * seen, so no timer is needed.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace {

const std::chrono::seconds kRefillPeriod(60);
const std::size_t kSweepAbove = 10000;

}  // namespace

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (m_perMinute <= 0) return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_buckets.size() > kSweepAbove && now - m_lastSweep > kRefillPeriod) forgetFullBuckets(now);
    auto [found, created] = m_buckets.try_emplace(key);
    Bucket& bucket = found->second;
    const double capacity = static_cast<double>(m_perMinute);
    if (created) {
        bucket.tokens = capacity;
    } else {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        // At 30 a minute, 10 seconds add 5 tokens; min keeps an idle key from saving up more than
        // one burst.
        bucket.tokens = std::min(capacity, bucket.tokens + elapsed * capacity / 60.0);
    }
    bucket.updated = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    m_lastSweep = now;
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        // By now the bucket would be full again, and a new one starts full, so forgetting it
        // changes no answer.
        if (now - it->second.updated >= kRefillPeriod)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}
