// RankingTest.cpp: the boards against a simple model: random finishes (many ties) and deletions
// written through the store, read back through the real service: ranks (1, 2, 2, 4), the earlier
// finish first, the player's own rank and neighbours, and page walks that neither repeat nor skip
// anyone while finishes land between their pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "ServerTestSupport.h"
#include "server/Secrets.h"
#include "server/Store.h"
#include "server/Time.h"

namespace servertest {
namespace {

// The model: each player's best score and when it was set (a counter; earlier is first).
struct Model {
    struct Standing {
        int64_t score;
        int64_t order;
    };
    std::map<std::string, Standing> board;  // by nickname
    int64_t clock = 0;

    void Finish(const std::string& who, int64_t score) {
        ++clock;
        auto it = board.find(who);
        if (it == board.end() || score > it->second.score) board[who] = {score, clock};
    }
    // Nickname, score and rank, best first.
    std::vector<std::tuple<std::string, int64_t, int64_t>> Ranked() const {
        std::vector<std::pair<std::string, Standing>> rows(board.begin(), board.end());
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.second.score != b.second.score ? a.second.score > b.second.score
                                                    : a.second.order < b.second.order;
        });
        std::vector<std::tuple<std::string, int64_t, int64_t>> out;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t rank = i > 0 && rows[i].second.score == rows[i - 1].second.score
                                     ? std::get<2>(out.back())
                                     : static_cast<int64_t>(i) + 1;
            out.emplace_back(rows[i].first, rows[i].second.score, rank);
        }
        return out;
    }
};

class Ranking : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        db = FreshDatabase(GetParam(), dir);
        ASSERT_FALSE(db.empty()) << Postgres::Shared().error();
        service = std::make_unique<Service>(db, std::vector<std::string>{"--no-rate-limits"});
        ASSERT_TRUE(service->ok()) << service->output();
        store = std::make_unique<server::Store>(server::OpenSql(db));
    }

    // A player the store makes, with a secret the test keeps.
    void Join(const std::string& nickname) {
        const std::string secret = server::RandomSecret();
        const std::string id = server::RandomHex(16);
        store->CreatePlayer(id, server::Sha256Hex(secret), server::NowMs());
        store->SetNickname(id, nickname);
        players[nickname] = {id, secret};
    }

    // A finished run on the all-time board: what the service records once a replay agrees.
    void Finish(const std::string& nickname, int64_t score) {
        server::Run run;
        run.id = server::RandomHex(16);
        run.playerId = players.at(nickname).id;
        run.board = "all";
        run.rules = 1;
        run.createdAt = server::NowMs();
        run.expiresAt = run.createdAt + 60'000;
        ASSERT_TRUE(store->CreateRun(run));
        auto out = store->RecordFinish(run, "h", score, 1, server::NowMs());
        ASSERT_TRUE(out.recorded);
        model.Finish(nickname, score);
        // The answer's rank is the player's standing.
        const auto ranked = model.Ranked();
        for (const auto& [who, best, rank] : ranked)
            if (who == nickname) EXPECT_EQ(Json::parse(out.answer)["rank"], rank) << who;
    }

    void Leave(const std::string& nickname) {
        store->DeletePlayer(players.at(nickname).id);
        players.erase(nickname);
        model.board.erase(nickname);
    }

    // Every page of the board, `limit` at a time; `between` runs after each page.
    std::vector<Json> Walk(int limit, const std::function<void()>& between = {}) {
        std::vector<Json> rows;
        std::string next;
        for (int pages = 0; pages < 1000; ++pages) {
            std::string path = "/v1/boards/all/top?limit=" + std::to_string(limit);
            if (!next.empty()) path += "&after=" + next;
            Reply r = Call(service->port(), "GET", path);
            EXPECT_EQ(r.status, 200) << r.body.dump();
            if (r.status != 200) break;
            for (const Json& e : r.body["entries"])
                rows.push_back(e);
            if (r.body["next"].is_null()) break;
            next = r.body["next"];
            if (between) between();
        }
        return rows;
    }

    void ExpectBoard(const std::string& when) {
        const auto want = model.Ranked();
        const std::vector<Json> got = Walk(7);
        ASSERT_EQ(got.size(), want.size()) << when;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i]["nickname"], std::get<0>(want[i])) << when << " row " << i;
            EXPECT_EQ(got[i]["score"], std::get<1>(want[i])) << when << " row " << i;
            EXPECT_EQ(got[i]["rank"], std::get<2>(want[i])) << when << " row " << i;
        }
        // The player's own standing and neighbourhood, for a few.
        for (size_t i = 0; i < want.size(); i += 5) {
            const auto& [who, score, rank] = want[i];
            const std::string& secret = players.at(who).secret;
            Reply me = Call(service->port(), "GET", "/v1/boards/all/me", std::nullopt, secret);
            EXPECT_EQ(me.body["rank"], rank) << when << " " << who;
            EXPECT_EQ(me.body["score"], score) << when << " " << who;
            EXPECT_EQ(me.body["players"], want.size()) << when;
            Reply around =
                Call(service->port(), "GET", "/v1/boards/all/around/me?n=2", std::nullopt, secret);
            const Json& rows = around.body["entries"];
            const size_t from = i >= 2 ? i - 2 : 0;
            const size_t to = std::min(want.size(), i + 3);
            ASSERT_EQ(rows.size(), to - from) << when << " " << who << " " << rows.dump();
            for (size_t k = from; k < to; ++k) {
                EXPECT_EQ(rows[k - from]["nickname"], std::get<0>(want[k])) << when;
                EXPECT_EQ(rows[k - from]["rank"], std::get<2>(want[k])) << when;
                EXPECT_EQ(rows[k - from].value("me", false), k == i) << when;
            }
        }
    }

    TempDir dir;
    std::string db;
    std::unique_ptr<Service> service;
    std::unique_ptr<server::Store> store;
    std::map<std::string, Player> players;
    Model model;
};

TEST_P(Ranking, RandomFinishesAndDeletionsMatchTheModel) {
    std::mt19937 rng(20270103);
    int joined = 0;
    auto join = [&] {
        const std::string name = "p" + std::to_string(++joined);
        Join(name);
        return name;
    };
    for (int i = 0; i < 30; ++i)
        join();
    for (int round = 0; round < 6; ++round) {
        for (int step = 0; step < 40; ++step) {
            std::vector<std::string> names;
            for (const auto& [n, p] : players)
                names.push_back(n);
            const std::string who = names[rng() % names.size()];
            if (rng() % 20 == 0) {
                Leave(who);
                join();
            } else {
                // Scores from a narrow range, so ties are common.
                Finish(who, static_cast<int64_t>(rng() % 25) * 10);
            }
        }
        ExpectBoard("round " + std::to_string(round));
    }
}

TEST_P(Ranking, PagesNeitherRepeatNorSkipWhileFinishesLand) {
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i)
        Join("w" + std::to_string(i));
    for (int i = 0; i < 40; ++i)
        Finish("w" + std::to_string(i), static_cast<int64_t>(rng() % 15) * 10);
    for (int walk = 0; walk < 3; ++walk) {
        const auto before = model.Ranked();
        // Between pages: players improve (moving up past the walk or down behind it is the
        // case that breaks a naive cursor) and newcomers arrive.
        int newcomers = 0;
        const std::vector<Json> rows = Walk(6, [&] {
            for (int k = 0; k < 3; ++k) {
                const std::string who = "w" + std::to_string(rng() % 40);
                Finish(who, model.board.at(who).score + 10 + static_cast<int64_t>(rng() % 200));
            }
            const std::string name = "n" + std::to_string(walk) + "_" + std::to_string(newcomers++);
            Join(name);
            Finish(name, static_cast<int64_t>(rng() % 300));
        });
        // The walk shows the board as it stood when it began: everyone once, in order, ranked.
        ASSERT_EQ(rows.size(), before.size()) << "walk " << walk;
        std::set<std::string> seen;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(seen.insert(rows[i]["nickname"]).second) << rows[i].dump();
            EXPECT_EQ(rows[i]["nickname"], std::get<0>(before[i]))
                << "walk " << walk << " row " << i;
            EXPECT_EQ(rows[i]["score"], std::get<1>(before[i])) << "walk " << walk << " row " << i;
            EXPECT_EQ(rows[i]["rank"], std::get<2>(before[i])) << "walk " << walk << " row " << i;
        }
    }
    ExpectBoard("after the walks");
}

INSTANTIATE_TEST_SUITE_P(Databases, Ranking, testing::Values("sqlite", "postgresql"), DatabaseName);

}  // namespace
}  // namespace servertest
