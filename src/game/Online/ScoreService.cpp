// ScoreService.cpp: requests and answers of the score service.
#include "game/Online/ScoreService.h"

#include <memory>

#include "engine/Services.h"

namespace game::online {

using Json = nlohmann::json;

std::string Answer::Reason() const {
    if (body.is_object())
        for (const char* key : {"reason", "error"})
            if (auto it = body.find(key); it != body.end() && it->is_string())
                return it->get<std::string>();
    return reached ? "HTTP " + std::to_string(status) : error;
}

std::string ScoreService::BaseOf(const std::string& leaderboardUrl) {
    std::string base = leaderboardUrl;
    const std::string tail = "/leaderboard";
    if (base.size() >= tail.size() &&
        base.compare(base.size() - tail.size(), tail.size(), tail) == 0)
        base.resize(base.size() - tail.size());
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string PathEscape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void ScoreService::Call(const std::string& method, const std::string& path, const Json& body,
                        Done done) const {
    engine::HttpRequest req;
    req.method = method;
    req.url = base + path;
    if (!secret.empty()) req.headers.emplace_back("Authorization", "Bearer " + secret);
    if (!body.is_null()) {
        req.headers.emplace_back("Content-Type", "application/json");
        req.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    engine::Svc().http->Send(
        std::move(req), [done = std::move(done)](const engine::HttpResponse& r) {
            Answer a;
            a.reached = r.result == engine::HttpResult::Success || r.status > 0;
            a.status = r.status;
            a.error = r.error;
            if (!r.truncated) a.body = Json::parse(r.body, nullptr, false);
            if (a.body.is_discarded()) a.body = nullptr;
            if (done) done(a);
        });
}

void ScoreService::FinishRun(const std::string& run, const Json& moves, int score, int stage,
                             Done done) const {
    Call("POST", "/v1/runs/" + PathEscape(run) + "/finish",
         {{"moves", moves}, {"score", score}, {"stage", stage}}, std::move(done));
}

void ScoreService::Top(const std::string& board, Done done) const {
    Call("GET", "/v1/boards/" + PathEscape(board) + "/top?limit=20", nullptr, std::move(done));
}

void ScoreService::Around(const std::string& board, Done done) const {
    Call("GET", "/v1/boards/" + PathEscape(board) + "/around/me?n=5", nullptr, std::move(done));
}

void ScoreService::Me(const std::string& board, Done done) const {
    Call("GET", "/v1/boards/" + PathEscape(board) + "/me", nullptr, std::move(done));
}

}  // namespace game::online
