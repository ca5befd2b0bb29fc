// FetchHttp.cpp: request encoding for fetch, the answer queue.
#include "platform/web/FetchHttp.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/web/JsBridge.h"

namespace platform {

namespace {
// Answers of requests still in the browser when the game ends go nowhere.
FetchHttp* g_active = nullptr;
}  // namespace

FetchHttp::FetchHttp(long timeoutMs) : timeoutMs_(timeoutMs) {
    g_active = this;
}

FetchHttp::~FetchHttp() {
    if (g_active == this) g_active = nullptr;
}

void FetchHttp::Send(engine::HttpRequest req,
                     std::function<void(const engine::HttpResponse&)> done) {
    int id = nextId_++;
    waiting_[id] = std::move(done);
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : req.headers)
        headers[name] = value;
    std::string headersJson =
        headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    nm_fetch(id, req.method.c_str(), req.url.c_str(), headersJson.c_str(),
             reinterpret_cast<const uint8_t*>(req.body.data()), static_cast<int>(req.body.size()),
             kMaxBody, static_cast<int>(timeoutMs_));
}

void FetchHttp::Arrived(int id, engine::HttpResponse response) {
    arrived_.emplace_back(id, std::move(response));
}

void FetchHttp::Poll() {
    // A completion may send another request; answers that arrive meanwhile wait for the next
    // frame.
    size_t n = arrived_.size();
    for (size_t i = 0; i < n && !arrived_.empty(); ++i) {
        auto [id, response] = std::move(arrived_.front());
        arrived_.pop_front();
        auto it = waiting_.find(id);
        if (it == waiting_.end()) continue;
        auto done = std::move(it->second);
        waiting_.erase(it);
        if (done) done(response);
    }
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void nm_fetch_done(int id, int kind, int status, char* error,
                                                   uint8_t* body, int bodyLength, int truncated) {
    engine::HttpResponse r;
    r.result = kind == 0   ? engine::HttpResult::Success
               : kind == 2 ? engine::HttpResult::ProtocolError
                           : engine::HttpResult::ConnectionError;
    r.status = status;
    r.error = error ? error : "";
    r.body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(bodyLength));
    r.truncated = truncated != 0;  // the body is already cut at the cap
    std::free(error);
    std::free(body);
    if (platform::g_active) platform::g_active->Arrived(id, std::move(r));
}
