// ScoreService.cpp: requests and answers of the score service.
#include "game/Online/ScoreService.h"

#include <memory>

#include "engine/Services.h"

namespace game::online {

using Json = nlohmann::json;

// Turns score service calls into HTTP requests and their answers into something to log or show.
// The board and run methods build an escaped path and pass it to Call, which adds the base
// address, the bearer token and the body, then hands the callback an Answer. The Answer's text
// methods look in the JSON body first and fall back on how the request went, so they also work
// when the body is null.
std::string Answer::Reason() const {
    if (body.is_object())
        for (const char* key : {"reason", "error"})
            if (auto it = body.find(key); it != body.end() && it->is_string())
                return it->get<std::string>();
    return reached ? "HTTP " + std::to_string(status) : error;
}

// A code that is missing or not a string gives an empty result, so callers need not tell the two
// apart.
std::string Answer::Code() const {
    if (!body.is_object()) return {};
    auto it = body.find("code");
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Answer::ForPlayer() const {
    struct Text {
        const char* code;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {"nickname-empty", "昵称不能为空"},                             // "the nickname is empty"
        {"nickname-too-long", "昵称最多 16 个字"},                      // "at most 16 characters"
        {"nickname-hidden-character", "不能包含控制字符或不可见字符"},  // "no invisible characters"
        {"nickname-invalid", "包含无法识别的字符"},                    // "holds bytes no character"
        {"nickname-unchecked", "服务器暂时无法检查昵称，请稍后再试"},  // "cannot be checked now"
        {"run-finished", "这一局已经提交过了"},                        // "this run is finished"
        {"run-other-player", "这一局属于另一位玩家"},                  // "another player's run"
        {"run-expired", "这一局的提交期限已过"},                       // "the run expired"
        {"rules-version", "规则已更新，这一局无法计入"},               // "dealt under other rules"
        {"too-many-moves", "步数超过了一局的上限"},         // "more moves than a game takes"
        {"moves-invalid", "服务器复盘的结果与这一局不符"},  // "the replay disagrees"
        {"no-such-run", "服务器上找不到这一局"},            // "no such run"
        {"daily-closed", "这一天的每日挑战已经结束"},       // "that day's board is closed"
        {"daily-taken", "今天的排行局已经用过了"},          // "one ranked run a day"
        {"unauthorized", "服务器不认识这位玩家"},           // "no such player"
        {"rate-limited", "请求太频繁，请稍后再试"},         // "too many requests"
        {"busy", "服务器正忙，请稍后再试"},                 // "the service is busy"
        {"unavailable", "服务器暂时不可用，请稍后再试"},    // "the database is down"
        {"server-error", "服务器出错了，请稍后再试"},       // "the service failed"
    };
    // The code is looked up before `reached` and the status, so a known refusal gets its own words
    // whatever its HTTP status. An empty code matches no entry and falls through.
    const std::string code = Code();
    for (const Text& t : kTexts)
        if (code == t.code) return t.text;
    if (!reached) return "无法连接服务器";  // "the service cannot be reached"
    // "the server refused the request (HTTP N)"
    return "服务器拒绝了请求（HTTP " + std::to_string(status) + "）";
}

std::string ScoreService::BaseOf(const std::string& leaderboardUrl) {
    std::string base = leaderboardUrl;
    const std::string tail = "/leaderboard";
    // The size test must come first: on a shorter address the subtraction would wrap round and
    // compare would throw.
    if (base.size() >= tail.size() &&
        base.compare(base.size() - tail.size(), tail.size(), tail) == 0)
        base.resize(base.size() - tail.size());
    // The request paths start with a slash, so one left here would be doubled.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string PathEscape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are read unsigned so that those above 127 still index kHex within range; UTF-8 text is
    // escaped byte by byte. A colon, 0x3A, splits into 3 and 10 and gives "%3A".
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
        // Bytes that are not valid UTF-8 become replacement characters; the default handler would
        // throw.
        req.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // The callback owns `done` and captures nothing of this object, so it does not need the
    // ScoreService when the answer comes.
    engine::Svc().http->Send(
        std::move(req), [done = std::move(done)](const engine::HttpResponse& r) {
            Answer a;
            // A status above zero counts as reached even when the transport reports no success.
            a.reached = r.result == engine::HttpResult::Success || r.status > 0;
            a.status = r.status;
            a.error = r.error;
            // Without exceptions, bad JSON parses to a discarded value, which the next line turns
            // into null. A truncated body is not parsed and stays null too.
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

// The nullptr becomes a JSON null, so Call sends neither body nor Content-Type. The query stays
// outside PathEscape, which would escape its "?" and "=".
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
