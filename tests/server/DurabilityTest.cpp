// DurabilityTest.cpp: what an answer promises. The service is killed (SIGKILL) while finishes
// stream in; after a restart every finish it acknowledged is on the board, on SQLite and on
// PostgreSQL. And two instances on one PostgreSQL keep one board between them.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "Games.h"
#include "ServerTestSupport.h"

namespace servertest {
namespace {

struct Prepared {
    Player player;
    std::string run;
    PlayedGame game;
};

// Players with a run each (of `board`) and the game they will send, played in advance so the
// stream is finishes alone.
std::vector<Prepared> Prepare(int port, int count, const std::string& board) {
    std::vector<Prepared> out;
    for (int i = 0; i < count; ++i) {
        Prepared p;
        p.player = NewPlayer(port, "d" + std::to_string(i));
        Reply r = Call(port, "POST", "/v1/runs", Json{{"board", board}}, p.player.secret);
        EXPECT_EQ(r.status, 201) << r.body.dump();
        if (r.status != 201) break;
        p.run = r.body["run"];
        // A handful of play styles: on the day's board, players of one style tie.
        p.game = PlayGame(r.body["seed"].get<uint32_t>(), 1 + static_cast<uint32_t>(i % 5));
        out.push_back(std::move(p));
    }
    return out;
}

Reply SendFinish(int port, const Prepared& p) {
    return Call(port, "POST", "/v1/runs/" + p.run + "/finish",
                Json{{"moves", p.game.moves}, {"score", p.game.score}, {"stage", p.game.stage}},
                p.player.secret);
}

class Durability : public testing::TestWithParam<std::string> {};

TEST_P(Durability, EveryAcknowledgedFinishSurvivesAKill) {
    TempDir dir;
    const std::string db = FreshDatabase(GetParam(), dir);
    ASSERT_FALSE(db.empty()) << Postgres::Shared().error();
    auto service = std::make_unique<Service>(db, std::vector<std::string>{"--no-rate-limits"});
    ASSERT_TRUE(service->ok()) << service->output();
    const std::vector<Prepared> all = Prepare(service->port(), 120, "all");
    ASSERT_EQ(all.size(), 120u);

    // Four senders; the service is killed once 40 finishes are acknowledged, with more in flight.
    std::mutex m;
    std::vector<size_t> acknowledged;
    std::atomic<bool> killed{false};
    const int port = service->port();
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            for (size_t i = static_cast<size_t>(t); i < all.size() && !killed; i += 4) {
                Reply r = SendFinish(port, all[i]);
                if (r.status == 200) {
                    std::lock_guard<std::mutex> lock(m);
                    acknowledged.push_back(i);
                }
            }
        });
    for (int waited = 0; waited < 2000; ++waited) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (acknowledged.size() >= 40) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service->Kill9();
    killed = true;
    for (auto& s : senders)
        s.join();
    ASSERT_GE(acknowledged.size(), 40u);
    ASSERT_LT(acknowledged.size(), all.size()) << "the kill came after the stream";

    Service again(db, {"--no-rate-limits"});
    ASSERT_TRUE(again.ok()) << again.output();
    for (size_t i : acknowledged) {
        Reply me =
            Call(again.port(), "GET", "/v1/boards/all/me", std::nullopt, all[i].player.secret);
        EXPECT_EQ(me.body["score"], all[i].game.score) << "finish " << i << " was lost";
    }
    // A finish the kill cut off may simply be sent again.
    std::set<size_t> done(acknowledged.begin(), acknowledged.end());
    for (size_t i = 0; i < all.size(); ++i)
        if (!done.count(i)) EXPECT_EQ(SendFinish(again.port(), all[i]).status, 200) << i;
    EXPECT_EQ(Call(again.port(), "GET", "/v1/boards/all/me", std::nullopt, all[0].player.secret)
                  .body["players"],
              all.size());
}

INSTANTIATE_TEST_SUITE_P(Databases, Durability, testing::Values("sqlite", "postgresql"),
                         DatabaseName);

TEST(TwoInstances, OnePostgresOneBoard) {
    TempDir dir;
    const std::string db = FreshDatabase("postgresql", dir);
    ASSERT_FALSE(db.empty()) << Postgres::Shared().error();
    Service a(db, {"--no-rate-limits"}), b(db, {"--no-rate-limits"});
    ASSERT_TRUE(a.ok() && b.ok()) << a.output() << b.output();
    const std::string board = Call(a.port(), "GET", "/v1/daily/today").body["board"];
    const std::vector<Prepared> players = Prepare(a.port(), 40, board);
    ASSERT_EQ(players.size(), 40u);

    // Each player's finish goes to one instance or the other, from four senders at once.
    std::vector<std::thread> senders;
    std::atomic<int> accepted{0};
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            for (size_t i = static_cast<size_t>(t); i < players.size(); i += 4)
                if (SendFinish(i % 2 ? a.port() : b.port(), players[i]).status == 200) ++accepted;
        });
    // Meanwhile one run is finished on both instances at once, with two different games.
    Player racer = NewPlayer(a.port(), "racer");
    Reply started = Call(b.port(), "POST", "/v1/runs", Json{{"board", "all"}}, racer.secret);
    ASSERT_EQ(started.status, 201);
    Prepared one{racer, started.body["run"], PlayGame(started.body["seed"].get<uint32_t>(), 1)};
    Prepared two{racer, started.body["run"], PlayGame(started.body["seed"].get<uint32_t>(), 2)};
    ASSERT_NE(one.game.moves, two.game.moves);
    Reply ra, rb;
    std::thread race([&] { ra = SendFinish(a.port(), one); });
    rb = SendFinish(b.port(), two);
    race.join();
    for (auto& s : senders)
        s.join();
    EXPECT_EQ(accepted, 40);
    EXPECT_EQ((ra.status == 200) + (rb.status == 200), 1) << ra.body.dump() << rb.body.dump();
    EXPECT_NE((ra.status == 200 ? rb : ra).body.value("reason", "").find("other moves"),
              std::string::npos);

    // Both instances show the same board, ranked as the scores say.
    Reply ta = Call(a.port(), "GET", "/v1/boards/" + board + "/top?limit=100");
    Reply tb = Call(b.port(), "GET", "/v1/boards/" + board + "/top?limit=100");
    ASSERT_EQ(ta.body["entries"].size(), 40u);
    EXPECT_EQ(ta.body["entries"], tb.body["entries"]);
    std::multiset<int64_t> scores;
    for (const Prepared& p : players)
        scores.insert(p.game.score);
    const Json& rows = ta.body["entries"];
    for (size_t i = 0; i < rows.size(); ++i) {
        const int64_t score = rows[i]["score"];
        int64_t better = 0;
        for (int64_t s : scores)
            better += s > score;
        EXPECT_EQ(rows[i]["rank"], better + 1) << rows[i].dump();
        if (i > 0) EXPECT_LE(score, rows[i - 1]["score"].get<int64_t>());
    }
    // Ties among the play styles: some rank is shared.
    EXPECT_LT(std::set<int64_t>(scores.begin(), scores.end()).size(), scores.size());
    for (const Prepared& p : {players[0], players[1]}) {
        Reply ma =
            Call(a.port(), "GET", "/v1/boards/" + board + "/me", std::nullopt, p.player.secret);
        Reply mb =
            Call(b.port(), "GET", "/v1/boards/" + board + "/me", std::nullopt, p.player.secret);
        EXPECT_EQ(ma.body, mb.body);
    }
    Reply all = Call(a.port(), "GET", "/v1/boards/all/top");
    ASSERT_EQ(all.body["entries"].size(), 1u);
    EXPECT_EQ(all.body["entries"][0]["nickname"], "racer");
}

}  // namespace
}  // namespace servertest
