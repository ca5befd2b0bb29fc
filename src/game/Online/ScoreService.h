// ScoreService.h: the score service's calls, each one request through the engine's HTTP service
// with its answer read as JSON; nothing waits for an answer.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace game::online {

struct Answer {
    bool reached = false;  // an HTTP answer came back (of any status)
    long status = 0;
    nlohmann::json body;  // null when the answer was not JSON
    std::string error;    // what went wrong on the way, for the log
    bool Ok() const { return reached && status >= 200 && status < 300; }
    // The service looked at the request and said no: sending it again changes nothing.
    bool Refused() const { return reached && status >= 400 && status < 500 && status != 429; }
    // The body's "reason" or "error", in the service's English: for the log.
    std::string Reason() const;
    // The service's code for what it refused ("nickname-too-long"), empty without one.
    std::string Code() const;
    // What the player reads: the game's own words for the code, or a plain refusal naming the
    // HTTP status for a code this build does not know.
    std::string ForPlayer() const;
};

class ScoreService {
  public:
    // The service's root, from the leaderboard address the program was given
    // ("http://host:3000/leaderboard" gives "http://host:3000").
    static std::string BaseOf(const std::string& leaderboardUrl);

    std::string base;
    std::string secret;  // sent as the bearer token when set

    using Done = std::function<void(const Answer&)>;
    // `body` null sends none.
    void Call(const std::string& method, const std::string& path, const nlohmann::json& body,
              Done done) const;

    void Register(Done done) const { Call("POST", "/v1/players", nlohmann::json::object(), done); }
    void SetNickname(const std::string& name, Done done) const {
        Call("PUT", "/v1/players/me", {{"nickname", name}}, done);
    }
    void DeletePlayer(Done done) const { Call("DELETE", "/v1/players/me", nullptr, done); }
    void StartRun(const std::string& board, Done done) const {
        Call("POST", "/v1/runs", {{"board", board}}, done);
    }
    void FinishRun(const std::string& run, const nlohmann::json& moves, int score, int stage,
                   Done done) const;
    void Top(const std::string& board, Done done) const;
    void Around(const std::string& board, Done done) const;
    void Me(const std::string& board, Done done) const;
};

// A path segment with everything but letters, digits and "-._~" escaped (a board's colon too).
std::string PathEscape(const std::string& text);

}  // namespace game::online
