/*
 * Limits by arithmetic, not by timer: a key's bucket is refilled from the time elapsed when that
 * key next asks. One mutex covers the whole of take, which finds or makes the bucket, refills it,
 * then spends a token or reports the wait.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kBucketsBeforeCleanUp = 100000;

}  // namespace

RateLimiter::RateLimiter(double burst, double seconds_per_token)
    : burst_(std::max(1.0, burst)), seconds_per_token_(std::max(0.0, seconds_per_token)) {}

bool RateLimiter::take(const std::string& key, std::int64_t now_ms, int& retry_after) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() >= kBucketsBeforeCleanUp) {
        forget_full_buckets(now_ms);
    }
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // A new key starts with a full burst.
        found = buckets_.emplace(key, Bucket{burst_, now_ms}).first;
    }
    Bucket& bucket = found->second;
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, now_ms - bucket.updated_ms)) / 1000.0;
    if (seconds_per_token_ > 0.0) {
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed / seconds_per_token_);
    } else {
        bucket.tokens = burst_;
    }
    bucket.updated_ms = now_ms;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    // The missing fraction times the seconds per token, rounded up: 0.25 tokens at 180 seconds
    // each gives 0.75 * 180 = 135.
    retry_after = static_cast<int>(std::ceil((1.0 - bucket.tokens) * seconds_per_token_));
    retry_after = std::max(1, retry_after);
    return false;
}

// The caller holds mutex_. Erasing a full bucket loses nothing, because take would make it full
// again.
void RateLimiter::forget_full_buckets(std::int64_t now_ms) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        const double elapsed = static_cast<double>(now_ms - it->second.updated_ms) / 1000.0;
        const bool full = seconds_per_token_ <= 0.0 ||
                          it->second.tokens + elapsed / seconds_per_token_ >= burst_;
        it = full ? buckets_.erase(it) : std::next(it);
    }
}
