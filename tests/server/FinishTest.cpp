// FinishTest.cpp: the service plays every finished game again. Real games of the run's seed are
// accepted with their rank; forged ones are refused, each with its reason.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Games.h"
#include "ServerTestSupport.h"
#include "game/Rules/DailySeed.h"
#include "game/Rules/Replay.h"
#include "server/Sql.h"

namespace servertest {
namespace {

// Starts a run, plays a whole game on the seed the service chose, posts its moves, score and
// stage, and checks the answer and the boards. Start must come before PlayGame, since the seed is
// known only from its reply, and Finish then names the same run. The fixture gives each test a
// fresh database, service process and two players, so ranks and entry counts start from nothing.
// The forgery test spoils one honest game in many ways, and the last test covers refusals that
// depend on the run instead of the moves.
struct StartedRun {
    std::string id;
    uint32_t seed = 0;
};

// Any status but 201 is recorded as a failure and gives an empty id with seed 0. It uses EXPECT
// because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns one.
StartedRun Start(int port, const Player& p, const std::string& board = "all") {
    Reply r = Call(port, "POST", "/v1/runs", Json{{"board", board}}, p.secret);
    EXPECT_EQ(r.status, 201) << r.body.dump();
    if (r.status != 201) return {};
    return {r.body["run"], r.body["seed"].get<uint32_t>()};
}

// The sender and the run are separate arguments, so a test can finish a run under a player who did
// not start it. The reply comes back unchecked, since many callers expect a refusal.
Reply Finish(int port, const Player& p, const std::string& run, const Json& moves, int64_t score,
             int64_t stage) {
    return Call(port, "POST", "/v1/runs/" + run + "/finish",
                Json{{"moves", moves}, {"score", score}, {"stage", stage}}, p.secret);
}

class Finishes : public testing::Test {
  protected:
    void SetUp() override {
        db = "sqlite:" + dir.path() + "/scores.sqlite3";
        // The forgery table alone sends about forty requests from one address within one test,
        // hence the switch.
        service = std::make_unique<Service>(db, std::vector<std::string>{"--no-rate-limits"});
        // A fatal failure here ends SetUp and gtest skips the test body, so no test talks to port
        // 0.
        ASSERT_TRUE(service->ok()) << service->output();
        port = service->port();
        ann = NewPlayer(port, "Ann");
        bob = NewPlayer(port, "Bob");
    }
    // Declared before the service on purpose: members are destroyed in reverse order, so the
    // process is stopped before the folder with its database is removed.
    TempDir dir;
    std::string db;
    std::unique_ptr<Service> service;
    int port = 0;
    Player ann, bob;
};

TEST_F(Finishes, ARealGameIsAcceptedRankedAndItsRepeatAnsweredAlike) {
    StartedRun run = Start(port, ann);
    PlayedGame g = PlayGame(run.seed, 1);
    ASSERT_TRUE(g.over);
    Reply r = Finish(port, ann, run.id, g.moves, g.score, g.stage);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["status"], "accepted");
    EXPECT_EQ(r.body["score"], g.score);
    EXPECT_EQ(r.body["rank"], 1);
    // Sending the same moves again must give the same body, so a client that lost the first answer
    // can simply repeat its request.
    Reply again = Finish(port, ann, run.id, g.moves, g.score, g.stage);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, r.body);

    // Bob plays another game on a run of his own (the service chose its seed): ranked by score
    // against Ann's.
    StartedRun second = Start(port, bob);
    PlayedGame other;
    // The score starts at 0, so at least one game is played. A score equal to Ann's is passed
    // over, because the ranks expected below need a clear order.
    for (uint32_t style = 2; style < 40 && (other.score == 0 || other.score == g.score); ++style)
        other = PlayGame(second.seed, style);
    ASSERT_NE(other.score, g.score);
    // Decides both places at once: with Bob at 300 and Ann at 200 it is true, so Ann is entry 1
    // with rank 2 and Bob entry 0 with rank 1.
    const bool bobFirst = other.score > g.score;
    Reply rb = Finish(port, bob, second.id, other.moves, other.score, other.stage);
    ASSERT_EQ(rb.status, 200) << rb.body.dump();
    EXPECT_EQ(rb.body["rank"], bobFirst ? 1 : 2);

    Reply top = Call(port, "GET", "/leaderboard");
    ASSERT_EQ(top.body["entries"].size(), 2u);
    const Json& annEntry = top.body["entries"][bobFirst ? 1 : 0];
    EXPECT_EQ(annEntry["nickname"], "Ann");
    EXPECT_EQ(annEntry["rank"], bobFirst ? 2 : 1);
    EXPECT_EQ(annEntry["score"], g.score);
    EXPECT_EQ(annEntry["stage"], g.stage);
    EXPECT_EQ(top.body["entries"][bobFirst ? 0 : 1]["nickname"], "Bob");
}

TEST_F(Finishes, TheDailyBoardTakesTheDaysGame) {
    // The board's name comes from the service, so the test never works out the current day by
    // itself.
    const std::string board = Call(port, "GET", "/v1/daily/today").body["board"];
    StartedRun run = Start(port, ann, board);
    // DailySeed takes the name without its first six characters, and the seed handed out must
    // equal what the shared rules code derives from it.
    EXPECT_EQ(run.seed, game::rules::DailySeed(board.substr(6)));
    PlayedGame g = PlayGame(run.seed, 3);
    Reply r = Finish(port, ann, run.id, g.moves, g.score, g.stage);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    Reply top = Call(port, "GET", "/v1/boards/" + board + "/top");
    ASSERT_EQ(top.body["entries"].size(), 1u);
    EXPECT_EQ(top.body["entries"][0]["score"], g.score);
    // A game on the day's board must not show up in the general list as well.
    EXPECT_TRUE(Call(port, "GET", "/leaderboard").body["entries"].empty());
}

TEST_F(Finishes, ForgedFinishesAreRefusedEachWithItsReason) {
    // One row of the table: a change to an honest finish and the answer it must get. Rows that
    // name no code expect "moves-invalid".
    struct Forgery {
        std::string name;
        // Changes the honest finish of `game` on the run; the player who sends it may change too.
        std::function<void(Json& moves, int64_t& score, int64_t& stage, const StartedRun& run,
                           Player& sender)>
            forge;
        int status;
        std::string reason;  // a part of the reason given
        std::string code = "moves-invalid";
    };
    const std::vector<Forgery> table = {
        // The third move's pair made a pair of its first cell with itself: refused there, whatever
        // the seed (another neighbour could be a legal pair on some boards).
        {"a changed move",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             // Index 2 is the third move, which the reason calls "move 3" because it counts from
             // one.
             Json& pair = m[2]["pair"];
             pair[1] = pair[0];
         },
         422, "move 3:"},
        {"a move after the game ended",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             m.push_back({{"hint", 1}});
         },
         422, "after the game ended"},
        {"the moves cut short",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             // Three moves can be taken off because the loop below asserts more than five. The
             // score and stage stay those of the full game, yet the reason expected is the missing
             // end.
             m.erase(m.end() - 3, m.end());
         },
         422, "do not end the game"},
        {"the score one more",
         [](Json&, int64_t& score, int64_t&, const StartedRun&, Player&) { ++score; }, 422,
         "score"},
        {"the score one less",
         [](Json&, int64_t& score, int64_t&, const StartedRun&, Player&) { --score; }, 422,
         "score"},
        {"the stage one more",
         [](Json&, int64_t&, int64_t& stage, const StartedRun&, Player&) { ++stage; }, 422,
         "stage"},
        {"the stage one less",
         [](Json&, int64_t&, int64_t& stage, const StartedRun&, Player&) { --stage; }, 422,
         "stage"},
        {"a deal move",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             // Goes in after the first honest move, so the replay has already begun when it meets
             // this one.
             m.insert(m.begin() + 1, Json{{"deal", {{"cols", 3}, {"digits", {1, 9, 1}}}}});
         },
         422, "dealt by hand"},
        {"a debug move",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             m.insert(m.begin() + 1, Json{{"debug", "finish"}});
         },
         422, "developer action"},
        {"a game of another seed",
         [](Json& m, int64_t& score, int64_t& stage, const StartedRun& run, Player&) {
             // The other game is whole and agrees with its own score and stage, so only replaying
             // it on this run's seed can show that it does not belong.
             PlayedGame other = PlayGame(run.seed + 1, 1);
             m = other.moves, score = other.score, stage = other.stage;
         },
         422, ""},
        {"another player's run",
         [this](Json&, int64_t&, int64_t&, const StartedRun&, Player& sender) { sender = bob; },
         422, "another player", "run-other-player"},
        {"no moves at all",
         [](Json& m, int64_t& score, int64_t& stage, const StartedRun&, Player&) {
             // Score 0 and stage 1 are the values a PlayedGame starts with, so the claim fits a
             // game without moves and what is left to refuse is the missing end.
             m = Json::array(), score = 0, stage = 1;
         },
         422, "do not end the game"},
        {"moves that are no list",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             // An object in place of the list is a malformed request, answered with 400 before it
             // counts as a rejected game.
             m = Json{{"pair", 1}};
         },
         400, "moves", "bad-request"},
        {"a move of no known kind",
         [](Json& m, int64_t&, int64_t&, const StartedRun&, Player&) {
             m.insert(m.begin(), Json{{"teleport", 1}});
         },
         422, "move 1:"},
    };
    for (const Forgery& f : table) {
        SCOPED_TRACE(f.name);
        // A new run for each row keeps one forgery from affecting the next.
        StartedRun run = Start(port, ann);
        // A game past its first stage, so a stage one less is a stage too.
        PlayedGame g;
        // The stage starts at 1, so at least one game is played, and the search stops at the first
        // style that reaches stage 2. If none does, the assertions below stop the test.
        for (uint32_t style = 5; style < 60 && g.stage < 2; ++style)
            g = PlayGame(run.seed, style);
        ASSERT_TRUE(g.over);
        ASSERT_GE(g.stage, 2);
        ASSERT_GT(g.moves.size(), 5u);
        // The forgery works on copies, because the untouched game is sent again further down.
        Json moves = g.moves;
        int64_t score = g.score, stage = g.stage;
        Player sender = ann;
        f.forge(moves, score, stage, run, sender);
        Reply r = Finish(port, sender, run.id, moves, score, stage);
        EXPECT_EQ(r.status, f.status) << r.body.dump();
        // A 422 carries its text in "reason", the 400 in "error".
        const std::string reason = r.body.value(r.status == 422 ? "reason" : "error", "");
        EXPECT_FALSE(reason.empty()) << r.body.dump();
        EXPECT_NE(reason.find(f.reason), std::string::npos) << r.body.dump();
        EXPECT_EQ(r.body.value("code", ""), f.code) << r.body.dump();
        if (r.status == 422) EXPECT_EQ(r.body["status"], "rejected");
        // A refused finish leaves the run open: the honest game is still taken.
        if (sender.id == ann.id) {
            Reply honest = Finish(port, ann, run.id, g.moves, g.score, g.stage);
            EXPECT_EQ(honest.status, 200) << honest.body.dump();
        }
    }
    // Nothing forged reached the board: every entry is an honest game's.
    Reply top = Call(port, "GET", "/v1/boards/all/top?limit=100");
    // Thirteen honest games of Ann's were accepted in the loop, yet she holds a single entry, and
    // Bob, whose finish was refused, has none.
    ASSERT_EQ(top.body["entries"].size(), 1u) << top.body.dump();
}

TEST_F(Finishes, ARunTakesOneGameExpiresAndKeepsItsRules) {
    // A finish repeated with other moves.
    StartedRun run = Start(port, ann);
    PlayedGame first = PlayGame(run.seed, 1);
    ASSERT_EQ(Finish(port, ann, run.id, first.moves, first.score, first.stage).status, 200);
    // This is a legal game of the same seed, so the refusal can come only from the run being
    // finished already.
    PlayedGame other = PlayGame(run.seed, 2);
    ASSERT_NE(other.moves, first.moves);
    Reply r = Finish(port, ann, run.id, other.moves, other.score, other.stage);
    EXPECT_EQ(r.status, 422);
    EXPECT_NE(r.body.value("reason", "").find("other moves"), std::string::npos) << r.body.dump();
    EXPECT_EQ(r.body.value("code", ""), "run-finished");

    // A second ranked run of the same day.
    const std::string board = Call(port, "GET", "/v1/daily/today").body["board"];
    StartedRun daily = Start(port, ann, board);
    PlayedGame g = PlayGame(daily.seed, 4);
    ASSERT_EQ(Finish(port, ann, daily.id, g.moves, g.score, g.stage).status, 200);
    // The second daily run is refused when it is started, with 409, so no game has to be played
    // for it.
    Reply second = Call(port, "POST", "/v1/runs", Json{{"board", board}}, ann.secret);
    EXPECT_EQ(second.status, 409);
    EXPECT_NE(second.body.value("error", "").find("one ranked run a day"), std::string::npos);
    EXPECT_EQ(second.body.value("code", ""), "daily-taken");

    // A run of older rules (as a database from before a rules change holds it).
    StartedRun old = Start(port, ann);
    {
        // The inner block lets the test's own database handle go before the service is asked
        // again.
        auto sql = server::OpenSql(db);
        sql->Query("UPDATE runs SET rules = $1 WHERE id = $2",
                   {int64_t(game::rules::kRulesVersion - 1), old.id});
    }
    // The game is honest under the current rules, which leaves the version stored with the run as
    // the only ground for refusal.
    PlayedGame og = PlayGame(old.seed, 1);
    Reply refused = Finish(port, ann, old.id, og.moves, og.score, og.stage);
    EXPECT_EQ(refused.status, 422);
    EXPECT_NE(refused.body.value("reason", "").find("rules version"), std::string::npos)
        << refused.body.dump();
    EXPECT_EQ(refused.body.value("code", ""), "rules-version");

    // An expired run: an instance whose runs live one second, on the same database.
    Service brief(db, {"--no-rate-limits", "--run-lifetime", "1"});
    ASSERT_TRUE(brief.ok());
    // Ann registered with the first instance; her secret works here because both instances share
    // one database.
    StartedRun late = Start(brief.port(), ann);
    PlayedGame lg = PlayGame(late.seed, 1);
    // 1300 ms is the one-second lifetime plus 300 ms of margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    Reply expired = Finish(brief.port(), ann, late.id, lg.moves, lg.score, lg.stage);
    EXPECT_EQ(expired.status, 422);
    EXPECT_NE(expired.body.value("reason", "").find("expired"), std::string::npos)
        << expired.body.dump();
    EXPECT_EQ(expired.body.value("code", ""), "run-expired");
    // An unknown run.
    Reply unknown = Finish(port, ann, "0123", lg.moves, lg.score, lg.stage);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.body.value("code", ""), "no-such-run");
}

}  // namespace
}  // namespace servertest
