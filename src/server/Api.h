// Api.h: the service's interface: each request parsed and checked, one transaction, one JSON
// answer. Runs on a worker thread with that thread's store.
#pragma once

#include <cstdint>

#include "server/Http.h"
#include "server/Store.h"

namespace server {

struct ApiSettings {
    // A run on the all-time board may be finished this long after it starts.
    int64_t runLifetimeMs = 24 * 3600 * 1000;
    // A daily run may be finished this long after its day ends (a game begun before midnight).
    int64_t dailyGraceMs = 2 * 3600 * 1000;
};

// How many rows a page or a neighbourhood may ask for, and the most moves a finish may carry
// (the body cap holds fewer in practice).
constexpr int kDefaultPage = 20;
constexpr int kMaxPage = 100;
constexpr int kMaxAround = 25;
constexpr size_t kMaxMoves = 20000;

HttpResponse HandleApi(const HttpRequest& request, Store& store, const ApiSettings& settings,
                       int64_t nowMs);

}  // namespace server
