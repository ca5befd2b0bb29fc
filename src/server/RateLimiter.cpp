// RateLimiter.cpp
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(double perSecond, double burst, size_t maxKeys)
    : perSecond_(perSecond), burst_(burst), maxKeys_(std::max<size_t>(maxKeys, 1)) {}

int RateLimiter::Take(const std::string& key, int64_t nowMs) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        if (map_.size() >= maxKeys_) {
            // The map entry goes first because its key is read from the list node that pop_back
            // destroys.
            map_.erase(order_.back());
            order_.pop_back();
        }
        order_.push_front(key);
        it = map_.emplace(key, Bucket{burst_, nowMs, order_.begin()}).first;
    } else {
        // Splicing moves the node without invalidating the iterator kept in the bucket.
        order_.splice(order_.begin(), order_, it->second.order);
    }
    Bucket& b = it->second;
    // A clock that steps back counts as no time passed.
    const double elapsed = std::max<int64_t>(0, nowMs - b.atMs) / 1000.0;
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
    b.atMs = nowMs;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // With 0.4 tokens at 1/6 a second, 0.6 is missing: 3.6 seconds, rounded up to 4.
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
}

}  // namespace server
