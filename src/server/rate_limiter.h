// Token buckets by key (a player, an address): a burst, then a steady rate. The buckets
// live in this process only; behind several servers each one limits on its own, and the
// front's own limits (docs/server-deploy.md) bound the sum.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
  public:
    // Up to `burst` at once, then one more every `seconds_per_token` seconds.
    RateLimiter(double burst, double seconds_per_token);

    // Takes one token of key's bucket at now_ms; false and the whole seconds to wait in
    // retry_after when the bucket is empty.
    bool take(const std::string& key, std::int64_t now_ms, int& retry_after);

  private:
    struct Bucket {
        double tokens = 0.0;
        std::int64_t updated_ms = 0;
    };
    // Forgets buckets that have refilled, so that many keys cannot grow the table forever.
    void forget_full_buckets(std::int64_t now_ms);

    double burst_;
    double seconds_per_token_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};
