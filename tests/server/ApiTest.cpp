// ApiTest.cpp: the service's interface through the real binary: players and nicknames, the day's
// board, runs, and what it refuses (bad requests, sizes, origins, rates), on SQLite and PostgreSQL.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "ServerTestSupport.h"
#include "game/Rules/DailySeed.h"
#include "game/Rules/Replay.h"

namespace servertest {
namespace {

class Api : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        db = FreshDatabase(GetParam(), dir);
        ASSERT_FALSE(db.empty()) << Postgres::Shared().error();
        service = std::make_unique<Service>(
            db, std::vector<std::string>{"--allow-origin", "http://page.test:8080"});
        ASSERT_TRUE(service->ok()) << service->output();
        port = service->port();
    }
    TempDir dir;
    std::string db;
    std::unique_ptr<Service> service;
    int port = 0;
};

TEST_P(Api, PlayersAreMadeRenamedExportedAndDeleted) {
    Player p = NewPlayer(port);
    ASSERT_EQ(p.id.size(), 32u);
    ASSERT_GE(p.secret.size(), 43u);
    EXPECT_NE(NewPlayer(port).secret, p.secret);

    struct Case {
        std::string given, stored, error;  // error: a word of the reason
        std::string code = "";
    };
    const std::vector<Case> cases = {
        {"  Ann  ", "Ann", ""},
        {"小明", "小明", ""},
        {"Zoë and Al", "Zoë and Al", ""},
        {"Zoe\xcc\x88", "Zo\xc3\xab", ""},  // e + combining diaeresis is stored composed
        {"sixteen chars ok", "sixteen chars ok", ""},
        {"", "", "empty", "nickname-empty"},
        {"   ", "", "empty", "nickname-empty"},
        {"seventeen chars!!", "", "16", "nickname-too-long"},
        {"a\x07"
         "b",
         "", "control", "nickname-hidden-character"},
        {"a\xe2\x80\x8b"
         "b",
         "", "invisible", "nickname-hidden-character"},  // zero-width space
        {"a\xe2\x80\xae"
         "b",
         "", "invisible", "nickname-hidden-character"},  // right-to-left override
        {"a\xe3\x80\x80"
         "b",
         "", "invisible", "nickname-hidden-character"},  // ideographic space inside
    };
    for (const Case& c : cases) {
        Reply r = Call(port, "PUT", "/v1/players/me", Json{{"nickname", c.given}}, p.secret);
        if (c.error.empty()) {
            EXPECT_EQ(r.status, 200) << c.given << " " << r.body.dump();
            EXPECT_EQ(r.body.value("nickname", ""), c.stored) << c.given;
        } else {
            EXPECT_EQ(r.status, 422) << c.given << " " << r.body.dump();
            EXPECT_NE(r.body.dump().find(c.error), std::string::npos) << r.body.dump();
            EXPECT_EQ(r.body.value("code", ""), c.code) << r.body.dump();
        }
    }
    // Bytes that are no UTF-8 are no JSON text either.
    httplib::Client c("127.0.0.1", port);
    auto bad = c.Put("/v1/players/me", {{"Authorization", "Bearer " + p.secret}},
                     "{\"nickname\":\"a\xff\"}", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    Reply me = Call(port, "GET", "/v1/players/me", std::nullopt, p.secret);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["id"], p.id);
    EXPECT_EQ(me.body["nickname"], "sixteen chars ok");
    EXPECT_EQ(me.body.dump().find(p.secret), std::string::npos);

    if (GetParam() == "sqlite") {
        // The secret is kept only as its hash: not in the file, its journal or its WAL.
        for (const char* suffix : {"", "-wal", "-journal"}) {
            std::ifstream f(db.substr(7) + suffix, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(f)), {});
            EXPECT_EQ(bytes.find(p.secret), std::string::npos) << suffix;
        }
    }

    EXPECT_EQ(Call(port, "DELETE", "/v1/players/me", std::nullopt, p.secret).status, 200);
    EXPECT_EQ(Call(port, "DELETE", "/v1/players/me", std::nullopt, p.secret).status, 200);
    EXPECT_EQ(Call(port, "GET", "/v1/players/me", std::nullopt, p.secret).status, 401);
}

TEST_P(Api, AnUnknownOrMissingSecretIsRefused) {
    for (const std::string& path : {"/v1/players/me", "/v1/boards/all/me"}) {
        Reply none = Call(port, "GET", path);
        EXPECT_EQ(none.status, 401) << path;
        EXPECT_EQ(none.headers["www-authenticate"], "Bearer");
        EXPECT_TRUE(none.body.contains("error"));
        EXPECT_EQ(Call(port, "GET", path, std::nullopt, "not-a-secret").status, 401);
    }
}

TEST_P(Api, TheDayHasOneBoardAndOneRunAPlayer) {
    Reply today = Call(port, "GET", "/v1/daily/today");
    ASSERT_EQ(today.status, 200);
    const std::string board = today.body["board"];
    ASSERT_EQ(board.rfind("daily:", 0), 0u);
    const std::string date = board.substr(6);
    EXPECT_EQ(today.body["seed"], game::rules::DailySeed(date));
    EXPECT_EQ(today.body["endsAt"].get<std::string>().substr(11), "00:00:00.000Z");

    Player p = NewPlayer(port);
    Reply all = Call(port, "POST", "/v1/runs", Json{{"board", "all"}}, p.secret);
    ASSERT_EQ(all.status, 201) << all.body.dump();
    EXPECT_EQ(all.body["rules"], game::rules::kRulesVersion);
    EXPECT_TRUE(all.body["seed"].is_number_unsigned());
    EXPECT_EQ(all.body["run"].get<std::string>().size(), 32u);

    Reply daily = Call(port, "POST", "/v1/runs", Json{{"board", board}}, p.secret);
    ASSERT_EQ(daily.status, 201) << daily.body.dump();
    EXPECT_EQ(daily.body["seed"], game::rules::DailySeed(date));
    Reply again = Call(port, "POST", "/v1/runs", Json{{"board", board}}, p.secret);
    EXPECT_EQ(again.status, 409) << again.body.dump();
    EXPECT_NE(again.body.value("error", "").find("one ranked run a day"), std::string::npos);
    // Another player has a run of their own that day.
    EXPECT_EQ(Call(port, "POST", "/v1/runs", Json{{"board", board}}, NewPlayer(port).secret).status,
              201);

    for (const auto& [bad, code] : std::vector<std::pair<Json, std::string>>{
             {Json{{"board", "daily:2000-01-01"}}, "daily-closed"},
             {Json{{"board", "daily:2027-02-30"}}, "no-such-board"},
             {Json{{"board", "weekly"}}, "no-such-board"},
             {Json{{"board", 3}}, "no-such-board"},
             {Json::object(), "no-such-board"}}) {
        Reply r = Call(port, "POST", "/v1/runs", bad, p.secret);
        EXPECT_EQ(r.status, 422) << bad.dump();
        EXPECT_TRUE(r.body.contains("error")) << r.body.dump();
        EXPECT_EQ(r.body.value("code", ""), code) << r.body.dump();
    }
}

TEST_P(Api, BadRequestsGetOneJsonErrorAndTheServiceGoesOn) {
    Reply post = Call(port, "POST", "/leaderboard", Json{{"player", "test"}, {"score", 100}});
    EXPECT_EQ(post.status, 422);
    EXPECT_NE(post.body.value("error", "").find("never ranked"), std::string::npos);

    httplib::Client c("127.0.0.1", port);
    struct Case {
        std::string method, path, body;
        int status;
    };
    const std::vector<Case> cases = {
        {"POST", "/v1/runs", "{not json", 400},
        {"POST", "/v1/runs", "[1,2]", 400},
        {"POST", "/v1/players/me", "{}", 405},
        {"GET", "/v1/nothing", "", 404},
        {"GET", "/v1/boards/weekly/top", "", 404},
        {"GET", "/v1/boards/all/top?limit=0", "", 400},
        {"GET", "/v1/boards/all/top?limit=101", "", 400},
        {"GET", "/v1/boards/all/top?after=12", "", 400},
        {"GET", "/v1/boards/all/top?after=1.2.3", "", 400},  // issued long ago: expired
        {"GET", "/v1/boards/%zz/top", "", 400},
        {"POST", "/v1/runs/nope/finish", std::string(70 * 1024, ' '), 413},
    };
    for (const Case& k : cases) {
        auto r = k.method == "GET" ? c.Get(k.path) : c.Post(k.path, k.body, "application/json");
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, k.status) << k.method << " " << k.path;
        Json body = Json::parse(r->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << k.path << ": " << r->body;
        EXPECT_FALSE(body.value("code", "").empty()) << k.path << ": " << r->body;
    }
    // Bytes that are no HTTP: one 400, and the next connection is served as ever.
    const std::string answer = RawExchange(port, "HELLO THERE\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
    EXPECT_EQ(Call(port, "GET", "/leaderboard").status, 200);
}

TEST_P(Api, OnlyConfiguredOriginsAreAllowed) {
    Reply ok =
        Call(port, "GET", "/leaderboard", std::nullopt, "", {{"Origin", "http://page.test:8080"}});
    EXPECT_EQ(ok.headers["access-control-allow-origin"], "http://page.test:8080");
    Reply other =
        Call(port, "GET", "/leaderboard", std::nullopt, "", {{"Origin", "http://evil.test"}});
    EXPECT_EQ(other.status, 200);
    EXPECT_EQ(other.headers.count("access-control-allow-origin"), 0u);
    Reply pre =
        Call(port, "OPTIONS", "/v1/runs", std::nullopt, "",
             {{"Origin", "http://page.test:8080"}, {"Access-Control-Request-Method", "POST"}});
    EXPECT_EQ(pre.status, 204);
    EXPECT_NE(pre.headers["access-control-allow-headers"].find("Authorization"), std::string::npos);
    Reply refused =
        Call(port, "OPTIONS", "/v1/runs", std::nullopt, "", {{"Origin", "http://evil.test"}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.headers.count("access-control-allow-origin"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Databases, Api, testing::Values("sqlite", "postgresql"), DatabaseName);

// Limits and the log, once (they live in the HTTP layer, whatever the database).
TEST(Protection, RatesAreLimitedPerAddressAndPlayerWithRetryAfter) {
    TempDir dir;
    Service s("sqlite:" + dir.path() + "/s.sqlite3");
    ASSERT_TRUE(s.ok()) << s.output();
    // One address: a burst of 40, then 429 with the wait.
    Reply last;
    int served = 0;
    for (int i = 0; i < 60; ++i) {
        last = Call(s.port(), "GET", "/leaderboard", std::nullopt, "",
                    {{"X-Forwarded-For", "198.51.100.1"}});
        if (last.status == 429) break;
        ++served;
    }
    EXPECT_GE(served, 35);
    EXPECT_LT(served, 60);
    ASSERT_EQ(last.status, 429);
    EXPECT_GE(std::stoi(last.headers["retry-after"]), 1);
    EXPECT_TRUE(last.body.contains("error"));
    EXPECT_EQ(last.body.value("code", ""), "rate-limited");
    // Another address is served meanwhile.
    EXPECT_EQ(Call(s.port(), "GET", "/leaderboard", std::nullopt, "",
                   {{"X-Forwarded-For", "198.51.100.2"}})
                  .status,
              200);

    // One player, from many addresses: 20, then 429.
    Player p = NewPlayer(s.port());
    int mine = 0;
    for (int i = 0; i < 40; ++i) {
        Reply r = Call(s.port(), "GET", "/v1/boards/all/me", std::nullopt, p.secret,
                       {{"X-Forwarded-For", "203.0.113." + std::to_string(i + 1)}});
        if (r.status == 429) break;
        ++mine;
    }
    EXPECT_GE(mine, 15);
    EXPECT_LT(mine, 40);

    // Nothing of a secret, a move list or an address reached the log.
    const std::string moves = "[{\"secret-move-marker\":1}]";
    Call(s.port(), "POST", "/v1/runs/x/finish",
         Json::parse("{\"moves\":" + moves + ",\"score\":1,\"stage\":1}"), p.secret,
         {{"X-Forwarded-For", "203.0.113.99"}});
    // A clean stop on SIGTERM (under the sanitizers: no fault and no leak on the way out).
    EXPECT_EQ(s.Stop(), 0) << s.output();
    EXPECT_EQ(s.output().find(p.secret), std::string::npos) << s.output();
    EXPECT_EQ(s.output().find("secret-move-marker"), std::string::npos) << s.output();
    EXPECT_EQ(s.output().find("203.0.113"), std::string::npos) << s.output();
    EXPECT_EQ(s.output().find("198.51.100"), std::string::npos) << s.output();
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(Protection, AKeptAliveConnectionServesAHundredRequestsThenCloses) {
    TempDir dir;
    Service s("sqlite:" + dir.path() + "/s.sqlite3", {"--no-rate-limits"});
    ASSERT_TRUE(s.ok()) << s.output();
    std::string requests;
    for (int i = 0; i < 101; ++i)
        requests += "GET /leaderboard HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string answers = RawExchange(s.port(), requests);
    size_t count = 0, last = 0;
    for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1))
        ++count, last = at;
    EXPECT_EQ(count, 100u);
    EXPECT_NE(answers.find("Connection: close", last), std::string::npos);
    EXPECT_EQ(answers.substr(0, last).find("Connection: close"), std::string::npos);
}

TEST(Protection, ADatabaseOutOfReachStopsTheStartWithItsReason) {
    Service s("postgresql://nm:hunter2@127.0.0.1:1/scores");
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.Stop(), 1);
    EXPECT_NE(s.output().find("cannot connect to postgresql://nm@127.0.0.1:1/scores"),
              std::string::npos)
        << s.output();
    EXPECT_EQ(s.output().find("hunter2"), std::string::npos) << s.output();
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// A request trickling in is cut off (the whole request has 15 s to arrive), and nobody else
// waits for it meanwhile.
TEST(Protection, ASlowSenderIsCutOffAndDelaysNoOne) {
    TempDir dir;
    Service s("sqlite:" + dir.path() + "/s.sqlite3", {"--no-rate-limits"});
    ASSERT_TRUE(s.ok()) << s.output();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(s.port()));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string start = "GET /leaderboard HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(write(fd, start.data(), start.size()), static_cast<ssize_t>(start.size()));
    bool closed = false;
    // One more header line a second, never the end of the headers; bounded at 30 s.
    for (int second = 0; second < 30 && !closed; ++second) {
        EXPECT_EQ(Call(s.port(), "GET", "/leaderboard").status, 200);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) > 0) {
            char buf[256];
            closed = read(fd, buf, sizeof buf) <= 0;
        }
        if (!closed) (void)!write(fd, "X-Slow: 1\r\n", 11);
    }
    close(fd);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace servertest
