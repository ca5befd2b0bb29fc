// RateLimiter.h: token buckets by key (an address, a player) in bounded memory: when the table
// is full the key heard from longest ago is forgotten, which at worst gives it a full bucket again.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    // `perSecond` tokens refill each second up to `burst`; at most `maxKeys` keys are held.
    RateLimiter(double perSecond, double burst, size_t maxKeys);

    // Takes a token for `key` at `nowMs`. 0 when allowed, otherwise the whole seconds to wait
    // (at least 1), for Retry-After.
    int Take(const std::string& key, int64_t nowMs);

    size_t size() const { return map_.size(); }

  private:
    struct Bucket {
        double tokens;
        int64_t atMs;
        std::list<std::string>::iterator order;
    };
    double perSecond_, burst_;
    size_t maxKeys_;
    std::list<std::string> order_;  // most recently heard first
    std::unordered_map<std::string, Bucket> map_;
};

}  // namespace server
