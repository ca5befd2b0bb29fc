// LeaderboardClient.cpp: one request per routine; the answer is logged, failures as errors.
#include "game/Network/LeaderboardClient.h"

#include <memory>
#include <string>

#include "engine/Services.h"
#include "game/Game.h"
#include "game/Network/ScoreData.h"

namespace game {

// Sends leaderboard reads and score posts through one shared routine, Send, which waits for the
// answer and logs it. Awake registers the client and starts a read at once. Each client copies the
// default address into baseUrl when it is built, so a later change of the setting does not reach
// existing clients.
std::string& LeaderboardClient::DefaultBaseUrlSetting() {
    static std::string url = kDefaultBaseUrl;
    return url;
}

LeaderboardClient* LeaderboardClient::Instance() {
    return CurrentInstance<LeaderboardClient>();
}

void LeaderboardClient::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
    StartRoutine(GetLeaderboard());
}

engine::Routine LeaderboardClient::GetLeaderboard() {
    return Send("GET", "");
}

engine::Routine LeaderboardClient::PostScore(std::string player, int score) {
    return Send("POST", ScoreData{std::move(player), score}.ToJson());
}

engine::Routine LeaderboardClient::Send(std::string method, std::string body) {
    engine::HttpRequest req;
    req.method = std::move(method);
    req.url = baseUrl;
    // A GET carries neither header nor body; the empty body it was given is ignored.
    if (req.method == "POST") {
        req.headers.emplace_back("Content-Type", "application/json");
        req.body = std::move(body);
    }
    // The answer outlives this routine if the routine is stopped first.
    auto answer = std::make_shared<engine::HttpResponse>();
    engine::Svc().http->Send(std::move(req),
                             [answer](const engine::HttpResponse& r) { *answer = r; });
    const engine::HttpResponse* got = answer.get();
    // Relies on a new HttpResponse counting as InProgress until the callback overwrites it.
    co_await engine::Wait::Until([got] { return got->result != engine::HttpResult::InProgress; });
    // Whatever the service sends, a log line carries only the start of it.
    if (answer->result == engine::HttpResult::ConnectionError ||
        answer->result == engine::HttpResult::ProtocolError) {
        engine::LogError(engine::LogExcerpt(answer->error));
    } else {
        std::string text = engine::LogExcerpt(answer->body);
        // The size reported is that of the body received, not of the shorter excerpt logged.
        if (answer->truncated)
            text += " [answer cut after " + std::to_string(answer->body.size()) +
                    " bytes; the rest was discarded]";
        engine::LogMessage(text);
    }
}

}  // namespace game
