// HttpServer.h: the service on Boost.Beast: one thread runs the event loop with every connection
// (each with its own timeouts, so a stalled one costs a socket and nothing else), and a small pool
// of workers runs the requests' database transactions and replays, each on a connection of its
// own, so the loop is never blocked by a disk or a slow query.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/Api.h"

namespace server {

struct ServerSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 3000;
    std::string database;                     // sqlite:PATH or postgresql://...
    std::vector<std::string> allowedOrigins;  // CORS; none: no cross-origin caller
    int workers = 4;
    bool rateLimits = true;
    ApiSettings api;
};

// Limits, each with its reason.
// A finish of the longest game fits with room to spare; anything larger is no request of ours.
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxHeaderBytes = 8 * 1024;
// A request (headers and body) must arrive within this from when the connection becomes ready
// for it: a client trickling bytes is cut off, and so is a kept-alive connection left idle.
constexpr int kRequestTimeoutSeconds = 15;
// An answer must be taken within this, or the connection goes.
constexpr int kWriteTimeoutSeconds = 10;
// A kept-alive connection serves this many requests, then closes (a load balancer may then
// spread its client elsewhere).
constexpr int kMaxRequestsPerConnection = 100;
// Connections open at once; beyond this a new one is closed at once.
constexpr int kMaxConnections = 10000;
// Requests queued for the workers at once; beyond this the answer is 503 and Retry-After.
constexpr int kMaxQueued = 512;
// Per address: a steady 20 requests a second, bursts of 40. Per player: 10 a second, bursts of
// 20. New players per address: one every 6 seconds, bursts of 10. Each table holds at most
// 100,000 keys.
constexpr double kAddressRate = 20, kAddressBurst = 40;
constexpr double kPlayerRate = 10, kPlayerBurst = 20;
constexpr double kSignUpRate = 1.0 / 6, kSignUpBurst = 10;
constexpr size_t kRateKeys = 100000;

// Runs until SIGINT or SIGTERM. `ready(port)` is called once listening (port 0 picks one).
// Returns the process's exit status.
int RunServer(const ServerSettings& settings, const std::function<void(uint16_t)>& ready);

}  // namespace server
