// Api.cpp: the routes. A handler parses and checks what it is given, asks the store once and
// answers; every error a client can cause is one JSON object with a reason in English (for logs and
// people reading them) and a code that does not change (for programs, which word it for players).
#include "server/Api.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "game/Rules/DailySeed.h"
#include "game/Rules/Replay.h"
#include "server/Nickname.h"
#include "server/Secrets.h"
#include "server/Time.h"

namespace server {
namespace {

using Json = nlohmann::json;

constexpr int64_t kDayMs = 86'400'000;
constexpr const char* kAllBoard = "all";

HttpResponse Answer(int status, const Json& body) {
    HttpResponse r;
    r.status = status;
    r.body = body.dump();
    return r;
}

HttpResponse Error(int status, const char* code, const std::string& reason) {
    return Answer(status, Json{{"error", reason}, {"code", code}});
}

HttpResponse Rejected(const char* code, const std::string& reason) {
    return Answer(422, Json{{"status", "rejected"}, {"code", code}, {"reason", reason}});
}

std::string PercentDecode(std::string_view s, bool& ok) {
    std::string out;
    ok = true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            int v = 0;
            if (i + 2 >= s.size() ||
                std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16).ptr !=
                    s.data() + i + 3) {
                ok = false;
                return out;
            }
            out += static_cast<char>(v);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Target {
    std::vector<std::string> segments;  // "/v1/runs/x/finish" -> v1, runs, x, finish
    std::vector<std::pair<std::string, std::string>> query;
    bool ok = true;

    std::optional<std::string> Param(const std::string& name) const {
        for (const auto& [k, v] : query)
            if (k == name) return v;
        return std::nullopt;
    }
};

Target ParseTarget(const std::string& target) {
    Target t;
    const size_t q = target.find('?');
    std::string_view path = std::string_view(target).substr(0, q);
    size_t start = 1;
    if (path.empty() || path[0] != '/') {
        t.ok = false;
        return t;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        bool ok = true;
        std::string seg = PercentDecode(path.substr(start, end - start), ok);
        if (!ok) t.ok = false;
        if (!seg.empty()) t.segments.push_back(std::move(seg));
        start = end + 1;
    }
    if (q != std::string::npos) {
        std::string_view rest = std::string_view(target).substr(q + 1);
        while (!rest.empty()) {
            const size_t amp = rest.find('&');
            std::string_view pair = rest.substr(0, amp);
            const size_t eq = pair.find('=');
            bool ok1 = true, ok2 = true;
            std::string k = PercentDecode(pair.substr(0, eq), ok1);
            std::string v =
                eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1), ok2);
            if (!ok1 || !ok2) t.ok = false;
            t.query.emplace_back(std::move(k), std::move(v));
            if (amp == std::string_view::npos) break;
            rest = rest.substr(amp + 1);
        }
    }
    return t;
}

std::optional<int64_t> ParseInt(const std::string& s, int64_t lo, int64_t hi) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// "all", or "daily:YYYY-MM-DD" of a real date.
bool ValidBoard(const std::string& board) {
    if (board == kAllBoard) return true;
    return board.rfind("daily:", 0) == 0 && DayStartMs(board.substr(6)).has_value();
}

std::string TodayBoard(int64_t nowMs) {
    return "daily:" + game::rules::IsoDateOf(nowMs / 1000);
}

Json EntryJson(const Entry& e, const std::optional<std::string>& me = std::nullopt) {
    Json j = {{"rank", e.rank},
              {"nickname", e.nickname ? *e.nickname : std::string("Anonymous")},
              {"score", e.score},
              {"stage", e.stage},
              {"at", IsoTime(e.finishedAt)}};
    if (me && *me == e.playerId) j["me"] = true;
    return j;
}

std::optional<Json> ParseBody(const HttpRequest& r) {
    Json j = Json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

std::optional<int64_t> IntMember(const Json& j, const char* name, int64_t lo, int64_t hi) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

class Handler {
  public:
    Handler(const HttpRequest& r, Store& store, const ApiSettings& settings, int64_t now)
        : r_(r), store_(store), settings_(settings), now_(now), t_(ParseTarget(r.target)) {}

    HttpResponse Run() {
        if (!t_.ok) return Error(400, "bad-request", "the address is not well formed");
        const auto& s = t_.segments;
        const std::string& m = r_.method;
        if (s.size() == 1 && s[0] == "leaderboard") {
            if (m == "GET") return Leaderboard();
            if (m == "POST")
                return Error(422, "score-without-game",
                             "a score without its game is never ranked: start a run with POST "
                             "/v1/runs and finish it with its moves");
            return NotAllowed("GET, POST");
        }
        if (s.size() < 2 || s[0] != "v1") return NotFound();
        if (s.size() == 2 && s[1] == "players") {
            if (m == "POST") return CreatePlayer();
            return NotAllowed("POST");
        }
        if (s.size() == 3 && s[1] == "players" && s[2] == "me") {
            if (m == "GET") return ExportPlayer();
            if (m == "PUT") return Rename();
            if (m == "DELETE") return DeletePlayer();
            return NotAllowed("GET, PUT, DELETE");
        }
        if (s.size() == 3 && s[1] == "daily" && s[2] == "today") {
            if (m == "GET") return Today();
            return NotAllowed("GET");
        }
        if (s.size() == 2 && s[1] == "runs") {
            if (m == "POST") return StartRun();
            return NotAllowed("POST");
        }
        if (s.size() == 4 && s[1] == "runs" && s[3] == "finish") {
            if (m == "POST") return Finish(s[2]);
            return NotAllowed("POST");
        }
        if (s.size() >= 4 && s[1] == "boards") {
            if (!ValidBoard(s[2]))
                return Error(404, "no-such-board",
                             "no such board: boards are all and daily:YYYY-MM-DD");
            if (s.size() == 4 && s[3] == "top") return m == "GET" ? Top(s[2]) : NotAllowed("GET");
            if (s.size() == 4 && s[3] == "me") return m == "GET" ? Me(s[2]) : NotAllowed("GET");
            if (s.size() == 5 && s[3] == "around" && s[4] == "me")
                return m == "GET" ? Around(s[2]) : NotAllowed("GET");
        }
        return NotFound();
    }

  private:
    static HttpResponse NotFound() { return Error(404, "not-found", "no such resource"); }
    static HttpResponse NotAllowed(const std::string& allow) {
        HttpResponse r = Error(405, "method-not-allowed", "this resource takes " + allow);
        r.headers.emplace_back("Allow", allow);
        return r;
    }

    // The player named by the bearer secret, or nothing (and the answer to give).
    std::optional<std::string> Player(HttpResponse& refusal) {
        static constexpr std::string_view kBearer = "Bearer ";
        if (r_.authorization.rfind(kBearer, 0) != 0 || r_.authorization.size() == kBearer.size()) {
            refusal = Error(401, "unauthorized",
                            "this needs Authorization: Bearer SECRET (POST /v1/players)");
            refusal.headers.emplace_back("WWW-Authenticate", "Bearer");
            return std::nullopt;
        }
        auto id = store_.PlayerBySecretHash(Sha256Hex(r_.authorization.substr(kBearer.size())));
        if (!id) {
            refusal = Error(401, "unauthorized", "the secret belongs to no player");
            refusal.headers.emplace_back("WWW-Authenticate", "Bearer");
        }
        return id;
    }

    HttpResponse Leaderboard() {
        Page page = store_.Top(kAllBoard, kDefaultPage, std::nullopt, now_);
        Json entries = Json::array();
        for (const Entry& e : page.entries)
            entries.push_back(EntryJson(e));
        return Answer(200, Json{{"board", kAllBoard}, {"entries", entries}});
    }

    HttpResponse CreatePlayer() {
        const std::string id = RandomHex(16);
        const std::string secret = RandomSecret();
        store_.CreatePlayer(id, Sha256Hex(secret), now_);
        // The secret is shown this once; only its hash is kept.
        return Answer(201, Json{{"id", id}, {"secret", secret}});
    }

    HttpResponse ExportPlayer() {
        HttpResponse refusal;
        auto id = Player(refusal);
        if (!id) return refusal;
        return Answer(200, store_.Export(*id));
    }

    HttpResponse Rename() {
        HttpResponse refusal;
        auto body = ParseBody(r_);
        if (!body) return Error(400, "bad-request", "the body is not a JSON object");
        auto id = Player(refusal);
        if (!id) return refusal;
        auto it = body->find("nickname");
        if (it == body->end() || !it->is_string())
            return Error(422, "bad-request", "the body needs a nickname as a string");
        NicknameCheck check = CheckNickname(it->get<std::string>());
        if (!check.ok) return Error(422, check.code, check.reason);
        store_.SetNickname(*id, check.value);
        return Answer(200, Json{{"id", *id}, {"nickname", check.value}});
    }

    HttpResponse DeletePlayer() {
        HttpResponse refusal;
        auto id = Player(refusal);
        // A player deleted already is no error: the outcome the client asked for holds.
        if (!id && r_.authorization.rfind("Bearer ", 0) == 0)
            return Answer(200, Json{{"deleted", true}});
        if (!id) return refusal;
        store_.DeletePlayer(*id);
        return Answer(200, Json{{"deleted", true}});
    }

    HttpResponse Today() {
        const std::string board = TodayBoard(now_);
        const int64_t start = *DayStartMs(board.substr(6));
        return Answer(200, Json{{"board", board},
                                {"seed", game::rules::DailySeed(board.substr(6))},
                                {"endsAt", IsoTime(start + kDayMs)}});
    }

    HttpResponse StartRun() {
        HttpResponse refusal;
        auto body = ParseBody(r_);
        if (!body) return Error(400, "bad-request", "the body is not a JSON object");
        auto id = Player(refusal);
        if (!id) return refusal;
        auto it = body->find("board");
        if (it == body->end() || !it->is_string() || !ValidBoard(it->get<std::string>()))
            return Error(422, "no-such-board", "board is \"all\" or \"daily:YYYY-MM-DD\"");
        server::Run run;
        run.board = it->get<std::string>();
        run.id = RandomHex(16);
        run.playerId = *id;
        run.rules = game::rules::kRulesVersion;
        run.createdAt = now_;
        if (run.board == kAllBoard) {
            run.seed = RandomSeed();
            run.expiresAt = now_ + settings_.runLifetimeMs;
        } else {
            const std::string today = TodayBoard(now_);
            if (run.board != today)
                return Error(422, "daily-closed", "only today's daily board is open: " + today);
            run.seed = game::rules::DailySeed(run.board.substr(6));
            run.expiresAt = *DayStartMs(run.board.substr(6)) + kDayMs + settings_.dailyGraceMs;
        }
        if (!store_.CreateRun(run))
            return Error(409, "daily-taken",
                         "one ranked run a day: you have a run on " + run.board + " already");
        return Answer(201, Json{{"run", run.id},
                                {"seed", run.seed},
                                {"rules", run.rules},
                                {"board", run.board},
                                {"expiresAt", IsoTime(run.expiresAt)}});
    }

    // The answer to a finish of a run that is finished already: the same answer for the same
    // finish, a refusal for any other.
    static HttpResponse Repeated(const server::Run& run, const std::string& movesHash,
                                 int64_t score, int64_t stage) {
        if (ConstantTimeEqual(run.movesHash, movesHash) && run.score == score &&
            run.stage == stage) {
            HttpResponse r;
            r.body = run.answer;
            return r;
        }
        return Rejected("run-finished",
                        "this run is finished already, with other moves: a run takes one game");
    }

    HttpResponse Finish(const std::string& runId) {
        HttpResponse refusal;
        auto body = ParseBody(r_);
        if (!body) return Error(400, "bad-request", "the body is not a JSON object");
        auto moves = body->find("moves");
        if (moves == body->end() || !moves->is_array())
            return Error(400, "bad-request", "the body needs moves as an array");
        if (moves->size() > kMaxMoves)
            return Rejected("too-many-moves", "more moves than any game takes");
        auto score = IntMember(*body, "score", 0, std::numeric_limits<int32_t>::max());
        auto stage = IntMember(*body, "stage", 1, std::numeric_limits<int32_t>::max());
        if (!score || !stage)
            return Error(400, "bad-request", "the body needs score and stage as integers");
        auto id = Player(refusal);
        if (!id) return refusal;
        auto run = store_.GetRun(runId);
        if (!run) return Error(404, "no-such-run", "no such run");
        if (run->playerId != *id)
            return Rejected("run-other-player", "this run belongs to another player");
        const std::string movesHash = Sha256Hex(moves->dump());
        if (run->finishedAt) return Repeated(*run, movesHash, *score, *stage);
        if (run->rules != game::rules::kRulesVersion)
            return Rejected("rules-version", "this run was dealt under rules version " +
                                                 std::to_string(run->rules) +
                                                 "; the service plays version " +
                                                 std::to_string(game::rules::kRulesVersion));
        if (now_ > run->expiresAt)
            return Rejected("run-expired", "the run expired at " + IsoTime(run->expiresAt));

        // The rules' own check: the run's seed and rules (never the client's), the moves played
        // again, and the claim against what they give.
        const game::rules::ReplayResult check = game::rules::CheckFinish(
            static_cast<uint32_t>(run->seed), static_cast<int>(run->rules), *moves, *score, *stage);
        if (!check.valid)
            return Rejected("moves-invalid", check.reason.empty()
                                                 ? "the moves are not a game of this run"
                                                 : check.reason);

        FinishOutcome out = store_.RecordFinish(*run, movesHash, *score, *stage, now_);
        if (out.recorded) {
            HttpResponse r;
            r.body = out.answer;
            return r;
        }
        if (out.run.finishedAt) return Repeated(out.run, movesHash, *score, *stage);
        return Error(404, "no-such-run", "no such run");
    }

    HttpResponse Top(const std::string& board) {
        int limit = kDefaultPage;
        if (auto l = t_.Param("limit")) {
            auto v = ParseInt(*l, 1, kMaxPage);
            if (!v) return Error(400, "bad-request", "limit is a whole number from 1 to 100");
            limit = static_cast<int>(*v);
        }
        Page page;
        try {
            page = store_.Top(board, limit, t_.Param("after"), now_);
        } catch (const std::invalid_argument& e) {
            return Error(400, "bad-request", e.what());
        }
        Json entries = Json::array();
        for (const Entry& e : page.entries)
            entries.push_back(EntryJson(e));
        return Answer(200, Json{{"board", board},
                                {"entries", entries},
                                {"next", page.next ? Json(*page.next) : Json()}});
    }

    HttpResponse Around(const std::string& board) {
        int n = 5;
        if (auto v = t_.Param("n")) {
            auto parsed = ParseInt(*v, 0, kMaxAround);
            if (!parsed) return Error(400, "bad-request", "n is a whole number from 0 to 25");
            n = static_cast<int>(*parsed);
        }
        HttpResponse refusal;
        auto id = Player(refusal);
        if (!id) return refusal;
        Json entries = Json::array();
        for (const Entry& e : store_.Around(board, *id, n))
            entries.push_back(EntryJson(e, id));
        return Answer(200, Json{{"board", board}, {"entries", entries}});
    }

    HttpResponse Me(const std::string& board) {
        HttpResponse refusal;
        auto id = Player(refusal);
        if (!id) return refusal;
        Standing s = store_.Me(board, *id);
        Json j = {{"board", board},
                  {"players", s.players},
                  {"rank", nullptr},
                  {"score", nullptr},
                  {"stage", nullptr}};
        if (s.entry) {
            j["rank"] = s.entry->rank;
            j["score"] = s.entry->score;
            j["stage"] = s.entry->stage;
            j["at"] = IsoTime(s.entry->finishedAt);
        }
        return Answer(200, j);
    }

    const HttpRequest& r_;
    Store& store_;
    const ApiSettings& settings_;
    int64_t now_;
    Target t_;
};

}  // namespace

HttpResponse HandleApi(const HttpRequest& request, Store& store, const ApiSettings& settings,
                       int64_t nowMs) {
    return Handler(request, store, settings, nowMs).Run();
}

}  // namespace server
