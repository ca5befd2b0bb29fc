// OnlineControllerTest.cpp: the rankings' flow in the whole scene, headless, against a service
// that answers as the test says (or cannot be reached): nothing sent before consent, a game
// queued while unreachable and sent later, a refused game said once and dropped, a player the
// service forgot starting again, the rankings panel's states, and deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/Services.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Online/OnlineController.h"
#include "game/Online/PlayerFile.h"
#include "game/Rules/DailySeed.h"
#include "game/Widget/SwitchButton.h"

namespace game::testing {
namespace {

using Json = nlohmann::json;

// Answers each request on the next poll with what `answer` gives for "METHOD /path" and the
// body; none: the service cannot be reached.
class ScriptedHttp : public engine::IHttp {
  public:
    using Answer =
        std::function<std::optional<std::pair<long, Json>>(const std::string&, const Json&)>;
    Answer answer;
    std::vector<std::string> seen;
    // The answer is worked out here, at sending, but handed over in Poll. A test that changes
    // `answer` or a flag it reads after this call therefore no longer affects a request already on
    // its way.
    void Send(engine::HttpRequest req,
              std::function<void(const engine::HttpResponse&)> done) override {
        const std::string path = req.url.substr(req.url.find('/', 8));
        const std::string key = req.method + " " + path;
        seen.push_back(key);
        // Parsing without exceptions turns a malformed body into a discarded value rather than
        // ending the test, and a request without a body reaches `answer` as null.
        const Json body = req.body.empty() ? Json() : Json::parse(req.body, nullptr, false);
        engine::HttpResponse r;
        const auto a = answer ? answer(key, body) : std::nullopt;
        if (a) {
            // A refusal such as 401 or 422 still carries its status and body, so the controller
            // can tell it from a service that cannot be reached, which leaves both at their
            // defaults.
            r.result =
                a->first < 400 ? engine::HttpResult::Success : engine::HttpResult::ProtocolError;
            r.status = a->first;
            r.body = a->second.dump();
        } else {
            r.result = engine::HttpResult::ConnectionError;
            r.error = "Cannot connect to destination host";
        }
        // The callback and the response are captured by value, because both must outlive this call
        // until the next Poll.
        pending_.push_back([done, r] { done(r); });
    }
    void Poll() override {
        // The list is moved out before the callbacks run, since a callback may call Send and
        // append to pending_ while the loop is going. Such a request waits for the following Poll,
        // so a chain of three requests needs three polls. The clear gives the moved-from vector a
        // known state again.
        auto now = std::move(pending_);
        pending_.clear();
        for (auto& f : now)
            f();
    }
    // Requests other than the rules' start-up read.
    std::vector<std::string> Online() const {
        // What is left is in sending order, so tests can look at the last request or compare the
        // whole list. Reads of the boards under /v1 stay in it.
        std::vector<std::string> out;
        for (const std::string& s : seen)
            if (s != "GET /leaderboard") out.push_back(s);
        return out;
    }

  private:
    std::vector<std::function<void()>> pending_;
};

// Tests look this path up in the fixture's files: no entry means that nothing about the player was
// ever written.
constexpr const char* kPlayerPath = "/data/online.json";
constexpr const char* kReturning =
    R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,"hammerItemCount":3})";

// A service that takes everything: players, nicknames, runs (seed 77), finishes (rank 3 of 9).
std::optional<std::pair<long, Json>> Willing(const std::string& key, const Json&) {
    // The outer braces build the optional, the next ones the pair of status and body, and nlohmann
    // turns a list of name and value pairs into an object: here {"id":"p1","secret":"s1"}.
    if (key == "POST /v1/players") return {{201, {{"id", "p1"}, {"secret", "s1"}}}};
    if (key == "PUT /v1/players/me") return {{200, {{"nickname", "Ann"}}}};
    if (key == "POST /v1/runs") return {{201, {{"run", "run1"}, {"seed", 77}, {"rules", 1}}}};
    if (key.find("/finish") != std::string::npos)
        return {{200, {{"status", "accepted"}, {"score", 5}, {"rank", 3}}}};
    // This has to come before the general boards answer below, which would otherwise take the
    // player's own standing too and return an entry list without a rank. "DELETE /v1/players/me"
    // also contains "/me", but fails the prefix test and reaches its own line.
    if (key.find("/me") != std::string::npos && key.rfind("GET /v1/boards", 0) == 0)
        return {{200, {{"rank", 3}, {"score", 5}, {"players", 3410}}}};
    if (key.rfind("GET /v1/boards", 0) == 0) return {{200, {{"entries", Json::array()}}}};
    if (key == "DELETE /v1/players/me") return {{200, Json::object()}};
    // A request the test did not foresee is answered with a 404, which is a refusal, and not as an
    // unreachable service.
    return {{404, {{"error", "no such path"}}}};
}

class OnlineControllerTest : public GameFixture {
  protected:
    // Not owned: the service list holds the object, and each LaunchOnline replaces it, so the
    // pointer is good from one launch to the next and null before the first.
    ScriptedHttp* http = nullptr;

    // Rebuilds the scene from nothing. The old game goes before the scene it was built in, and the
    // HTTP service, the files and the random seed are all in place before BuildGameScene, so
    // start-up already meets what the test prepared.
    void LaunchOnline(std::map<std::string, std::string> files, ScriptedHttp::Answer answer) {
        gs.reset();
        scene.reset();
        scene = std::make_unique<engine::Scene>();
        auto h = std::make_unique<ScriptedHttp>();
        // Taken before the move below, after which `h` is null.
        http = h.get();
        http->answer = std::move(answer);
        Svc().http = std::move(h);
        Files().files = std::move(files);
        Svc().random->Seed(seed);
        gs = BuildGameScene(*scene);
        scene->Frames(1);
        Settle();
    }
    online::OnlineController& C() { return *gs->online; }
    // Parses the stored bytes afresh at each call, so it shows what a restart would find, while
    // C().File() is the copy in memory. It throws when no file was written.
    Json File() { return Json::parse(Files().files.at(kPlayerPath)); }
    // Takes the player's whole way in: settings, the ranking switch, consent, then a name. The
    // frames at the end let the requests be answered, including those sent from within an earlier
    // answer.
    void AgreeAndName() {
        Press("settings");
        Seconds(0.5);
        Press("ranking");
        Seconds(0.5);
        Press("rankagree");
        C().TypeNickname("Ann");
        C().ConfirmNickname();
        Frames(5);
    }
    // The game ends as the score says it does, with this score.
    void EndGame(int score) {
        // The score is set before the signal goes out, so a listener that reads it while handling
        // the game's end gets this number. No moves are played for it.
        Score()->score = score;
        Score()->gameOver.Emit(false);
        Seconds(3);  // the card is up
    }
};

TEST_F(OnlineControllerTest, NothingIsSentOrWrittenBeforeTheConsentAndACancelKeepsItSo) {
    LaunchOnline({{kRecordPath, kReturning}}, Willing);
    Press("settings");
    Seconds(0.5);
    Press("ranking");
    Seconds(0.5);
    EXPECT_TRUE(C().views.consentPanel->activeSelf());
    EXPECT_FALSE(C().views.rankingSwitch->On()) << "the switch waits for the answer";
    Press("rankcancel");
    Seconds(0.5);
    EXPECT_FALSE(C().views.consentPanel->activeSelf());
    EXPECT_FALSE(C().views.rankingSwitch->On());
    // Opening the consent panel and cancelling must leave no trace on the network or on disk, so
    // both are checked before the second, accepted attempt begins.
    EXPECT_TRUE(http->Online().empty());
    EXPECT_EQ(Files().files.count(kPlayerPath), 0u);
    EXPECT_FALSE(C().Active());

    Press("ranking");
    Seconds(0.5);
    Press("rankagree");
    Frames(5);
    EXPECT_TRUE(C().views.nicknamePanel->activeSelf()) << "a first name is asked for";
    // A zero-width space sits between the letters: the name looks like "Ann" on screen but is not
    // the same text. The panel must explain the rule and stay open on confirming.
    C().TypeNickname("An\u200bn");
    EXPECT_FALSE(C().views.nicknameRule->text.empty());
    C().ConfirmNickname();
    EXPECT_TRUE(C().views.nicknamePanel->activeSelf()) << "a name the service refuses stays here";
    // The spaces around the name are dropped before it is kept: the file below holds "Ann".
    C().TypeNickname(" Ann ");
    C().ConfirmNickname();
    Frames(5);
    std::vector<std::string> sent = http->Online();
    // Sorted because the order of the nickname and the run request is not what is checked; the
    // comparison still catches a missing, extra or repeated request.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"POST /v1/players", "POST /v1/runs",
                                              "PUT /v1/players/me"}));
    const Json f = File();
    EXPECT_EQ(f["nickname"], "Ann");
    EXPECT_EQ(f["secret"], "s1");
    EXPECT_EQ(f["nextRun"]["seed"], 77);
    // Never in the rules' record.
    EXPECT_EQ(Files().files.at(kRecordPath).find("s1"), std::string::npos);
}

TEST_F(OnlineControllerTest, AGameFinishedOfflineWaitsAndIsSentOnceTheServiceAnswers) {
    bool up = true;
    // `up` is captured by reference, so the test cuts and restores the connection by setting it,
    // without installing another answer.
    LaunchOnline({{kRecordPath, kReturning}}, [&](const std::string& key, const Json& body) {
        return up ? Willing(key, body) : std::nullopt;
    });
    AgreeAndName();
    Press("settings");
    Seconds(0.5);
    Press("restart");
    Seconds(4);
    // The run fetched ahead as nextRun becomes currentRun once a new game starts; the seed 77
    // checked next came with that run.
    ASSERT_TRUE(File().contains("currentRun"));
    EXPECT_EQ(Flow()->RunSeed(), 77u) << "the run's seed deals the game";
    // Cut before the game ends, so that the finish itself meets the connection error and has to
    // wait in the queue.
    up = false;
    EndGame(5);
    EXPECT_EQ(C().File().queue.size(), 1u);
    EXPECT_EQ(C().FinishLineText(), "联网后将发送成绩");
    EXPECT_EQ(File()["queue"].size(), 1u) << "on file at once";
    up = true;
    // One second past the retry interval. Nothing else in the test prompts a new attempt, so an
    // empty queue afterwards shows that the timer sent the game.
    Seconds(online::OnlineController::kRetrySeconds + 1);
    EXPECT_TRUE(C().File().queue.empty());
    ASSERT_TRUE(C().File().lastRank);
    // The answer to the finish has a rank but no player count, so 3410 can only have come from the
    // board's "/me" answer, asked for separately.
    EXPECT_EQ(C().File().lastRank->players, 3410);
    EXPECT_EQ(C().FinishLineText(), "第 3 名 · 共 3,410 人");
}

TEST_F(OnlineControllerTest, ARefusedGameIsSaidOnceAndDroppedAndAForgottenPlayerStartsAgain) {
    int players = 0;
    LaunchOnline(
        {{kRecordPath, kReturning}},
        [&](const std::string& key, const Json& body) -> std::optional<std::pair<long, Json>> {
            // Numbers the players as they register, the first being p1 with s1. The count is
            // shared by reference with the answer installed later in the test, which uses it to
            // tell the old player from the new one.
            if (key == "POST /v1/players") {
                ++players;
                return {{201,
                         {{"id", "p" + std::to_string(players)},
                          {"secret", "s" + std::to_string(players)}}}};
            }
            if (key.find("/finish") != std::string::npos)
                return {{422,
                         {{"status", "rejected"},
                          {"code", "moves-invalid"},
                          {"reason", "the score is not the game's"}}}};
            return Willing(key, body);
        });
    AgreeAndName();
    Press("settings");
    Seconds(0.5);
    Press("restart");
    Seconds(4);
    EndGame(5);
    // A refusal is final: the finish leaves the queue just as an accepted one does, whereas a
    // connection error keeps it there for the next try.
    EXPECT_TRUE(C().File().queue.empty());
    // In the game's words; the service's own stay in the log.
    EXPECT_EQ(C().FinishLineText(), "成绩未被接受：服务器复盘的结果与这一局不符");
    // value() also gives the empty text when the member is missing, so either way of clearing the
    // message passes.
    EXPECT_TRUE(File().value("lastMessage", "").empty()) << "said once";
    EXPECT_TRUE(Log().Contains("the score service refused a game: the score is not the game's"));

    // The service lost the player (deleted from another device): a new id, the switch stays on.
    http->answer = [&](const std::string& key,
                       const Json& body) -> std::optional<std::pair<long, Json>> {
        // Holds only until the player registers again. The path is: the name is sent and gets 401,
        // a new registration raises `players` to 2 and gives p2, then the name is sent again and
        // falls through to Willing, which accepts it.
        if (key == "PUT /v1/players/me" && players == 1)
            return {{401, {{"error", "unknown player"}}}};
        if (key == "POST /v1/players") {
            ++players;
            return {{201, {{"id", "p2"}, {"secret", "s2"}}}};
        }
        return Willing(key, body);
    };
    C().TypeNickname("Bea");
    C().ConfirmNickname();
    // Enough frames for the three requests that follow one another, each of which needs a poll of
    // its own.
    Frames(10);
    EXPECT_EQ(C().File().id, "p2");
    EXPECT_TRUE(C().File().ranking);
    EXPECT_EQ(C().File().nickname, "Bea");
    EXPECT_TRUE(C().File().nicknameSent) << "the name went with the new id";

    // A name the service refuses: the settings and the nickname panel say so and why, in the
    // game's words for a code it knows and plainly for one it does not (or none).
    struct Refusal {
        Json body;
        const char* says;
    };
    // In order: a code the game has its own words for, a code it does not know, and no code at
    // all. The last two must read the same, with the HTTP status in place of a reason.
    const Refusal refusals[] = {
        {{{"error", "the nickname is longer than 16 characters"}, {"code", "nickname-too-long"}},
         "昵称最多 16 个字"},
        {{{"error", "that name is taken by a rule"}, {"code", "nickname-reserved"}},
         "服务器拒绝了请求（HTTP 422）"},
        {{{"error", "that name is taken by a rule"}}, "服务器拒绝了请求（HTTP 422）"},
    };
    for (const Refusal& r : refusals) {
        http->answer = [&](const std::string& key,
                           const Json& body) -> std::optional<std::pair<long, Json>> {
            if (key == "PUT /v1/players/me") return {{422, r.body}};
            return Willing(key, body);
        };
        C().TypeNickname("Cy");
        C().ConfirmNickname();
        Frames(5);
        EXPECT_EQ(C().views.accountName->text, "Cy · 未被接受") << r.body.dump();
        // The reason stands in the nickname panel, so the panel is opened to read it and cancelled
        // below, which lets the next case start with it closed.
        C().ShowNickname();
        EXPECT_EQ(C().views.nicknameRule->text, std::string("服务器未接受：") + r.says)
            << r.body.dump();
        // The service's own wording goes to the log even where the player sees only the general
        // text.
        EXPECT_TRUE(Log().Contains(r.body["error"].get<std::string>())) << r.body.dump();
        C().CancelNickname();
    }
}

TEST_F(OnlineControllerTest, TheRankingsPanelShowsLoadingEmptyOfflineAndErrorAsFinishedStates) {
    std::optional<std::pair<long, Json>> top;
    LaunchOnline(
        {{kRecordPath, kReturning}},
        [&](const std::string& key, const Json& body) -> std::optional<std::pair<long, Json>> {
            // Checked before Willing, whose boards answer would otherwise give every case an empty
            // list. `top` is read when the request is sent, so each case sets it before opening
            // the panel; nullopt makes just this request fail to connect.
            if (key.find("/top") != std::string::npos) return top;
            return Willing(key, body);
        });
    AgreeAndName();
    struct Case {
        const char* what;
        std::optional<std::pair<long, Json>> top;
        const char* state;
    };
    const Json entries = {{"entries",
                           {{{"rank", 1}, {"nickname", "Zoe"}, {"score", 900}},
                            {{"rank", 2}, {"nickname", "Ann"}, {"score", 5}, {"me", true}}}}};
    const Case cases[] = {
        {"unreachable", std::nullopt, "offline"},
        {"a server fault", std::pair<long, Json>{500, {{"error", "x"}}}, "error"},
        {"nobody yet", std::pair<long, Json>{200, {{"entries", Json::array()}}}, "empty"},
        {"two players", std::pair<long, Json>{200, entries}, "ready"},
    };
    for (const Case& c : cases) {
        top = c.top;
        C().ShowRanks("all");
        // Read before any frame has run: the request is out but its answer waits for a poll, so
        // this is the one moment at which loading can be seen.
        EXPECT_EQ(C().RanksState(), "loading") << c.what;
        EXPECT_TRUE(C().views.ranksStatus->node()->activeSelf()) << c.what;
        Frames(3);
        EXPECT_EQ(C().RanksState(), c.state) << c.what;
        // The status line gives way to the rows only when there is something to list; the empty,
        // offline and error states all keep it up.
        EXPECT_EQ(C().views.ranksStatus->node()->activeSelf(), std::string(c.state) != "ready")
            << c.what;
    }
    // These are the rows of the last case, so "two players" has to stay at the end of the list.
    ASSERT_EQ(C().ShownRows().size(), 2u);
    EXPECT_FALSE(C().ShownRows()[0].me);
    EXPECT_TRUE(C().ShownRows()[1].me);
    EXPECT_TRUE(C().views.rows[1].highlight->activeSelf());
    EXPECT_FALSE(C().views.rows[0].highlight->activeSelf());
    // The summary comes from the "/me" answer and not from the listed rows: Ann is second in the
    // list, but the line says third.
    EXPECT_EQ(C().views.ranksSummary->text, "我的排名：第 3 名 · 共 3,410 人 · 5 分");
}

TEST_F(OnlineControllerTest, DeletingAsksFirstNeedsTheServiceAndThenForgetsThePlayer) {
    bool up = true;
    LaunchOnline({{kRecordPath, kReturning}}, [&](const std::string& key, const Json& body) {
        return up ? Willing(key, body) : std::nullopt;
    });
    AgreeAndName();
    EXPECT_TRUE(C().views.dailyChip->activeSelf()) << "with the rankings on";
    C().AskDelete();
    EXPECT_TRUE(C().views.confirmPanel->activeSelf());
    C().ConfirmNo();
    EXPECT_TRUE(C().File().Registered());
    up = false;
    C().AskDelete();
    // With the service unreachable the deletion fails, and the player is kept together with the
    // open question, so the next ConfirmYes can try again without asking anew.
    C().ConfirmYes();
    Frames(3);
    EXPECT_TRUE(C().File().Registered()) << "nothing forgotten that the service still holds";
    EXPECT_TRUE(C().views.confirmPanel->activeSelf());
    up = true;
    C().ConfirmYes();
    Frames(3);
    EXPECT_FALSE(C().File().Registered());
    EXPECT_FALSE(C().File().ranking);
    // The file itself must still be there and parse; what has gone from it is the secret.
    EXPECT_FALSE(File().contains("secret"));
    EXPECT_FALSE(C().views.rankingSwitch->On());
    EXPECT_FALSE(C().views.accountRow->activeSelf());
    EXPECT_FALSE(C().views.dailyChip->activeSelf()) << "both switches off again";
    // Being the last entry, the deletion was followed by no other request, such as a new
    // registration.
    EXPECT_EQ(http->Online().back(), "DELETE /v1/players/me");
}

TEST_F(OnlineControllerTest, TheDailyBoardIsTheDaysSeedOnceRankedThenPracticeAndKeptOnTheDevice) {
    LaunchOnline({{kRecordPath, kReturning}}, Willing);
    EXPECT_FALSE(C().views.dailyChip->activeSelf()) << "the stage map is the rules' own";
    // Rankings off: the daily board still plays and its result stays here; nothing is sent.
    C().StartDaily();
    Frames(2);
    ASSERT_TRUE(C().views.confirmPanel->activeSelf()) << "a game in play ends only when asked";
    C().ConfirmYes();
    Seconds(4);
    EXPECT_EQ(C().Kind(), online::GameKind::Daily);
    // The day's seed is computed on the device from the date, which is why the board can be dealt
    // with no request at all.
    EXPECT_EQ(Flow()->RunSeed(), rules::DailySeed(C().Today()));
    EXPECT_TRUE(C().views.dailyChip->activeSelf()) << "once played, the stage map leads to it";
    EndGame(40);
    EXPECT_TRUE(http->Online().empty());
    EXPECT_EQ(C().FinishLineText(), "每日挑战成绩已保存在本机");
    EXPECT_EQ(C().File().dailyBest.at(C().Today()), 40);
    EXPECT_EQ(C().Streak(), 1);
    // Played again the same day: practice.
    C().StartDaily();
    // No confirmation is needed this time, because the previous game has ended and there is none
    // in play to lose.
    Seconds(5);
    EXPECT_EQ(C().Kind(), online::GameKind::DailyPractice);
    EndGame(10);
    EXPECT_EQ(C().FinishLineText(), "练习局 · 不计入排行");
    EXPECT_EQ(C().File().dailyBest.at(C().Today()), 40);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(OnlineControllerTest, WithTheGameKeptTheDailyBoardSetsTheGameInPlayAsideAndGivesItBack) {
    // The closing brace is cut off and one more member added, so {"a":1} would become
    // {"a":1,"keepGame":true}.
    LaunchOnline(
        {{kRecordPath, std::string(kReturning).substr(0, std::string(kReturning).size() - 1) +
                           R"(,"keepGame":true})"}},
        Willing);
    AgreeAndName();
    Press("settings");
    Seconds(0.5);
    Press("restart");  // with a kept game the restart asks first
    Seconds(0.5);
    Press("confirmrestart");
    Seconds(4);
    // The digits, the seed and the run's id are noted before the daily board replaces them, and
    // all three must match once it is over. The digits alone would not show that the game still
    // belongs to its run.
    const std::vector<int> before = Values();
    const uint32_t seed = Flow()->RunSeed();
    ASSERT_TRUE(C().File().currentRun);
    const std::string run = C().File().currentRun->id;
    C().StartDaily();
    Seconds(5);
    EXPECT_FALSE(C().views.confirmPanel->activeSelf()) << "nothing to ask: the game is kept";
    EXPECT_EQ(C().Kind(), online::GameKind::Daily);
    EXPECT_NE(Values(), before);
    EXPECT_TRUE(File()["parked"].is_object()) << "on file, not only in memory";
    EndGame(12);
    // Leaving the finish card is what brings back the game that was set aside.
    Press("finish");
    Seconds(5);
    EXPECT_EQ(C().Kind(), online::GameKind::Normal);
    EXPECT_EQ(Values(), before) << "the game set aside is back as it was";
    EXPECT_EQ(Flow()->RunSeed(), seed) << "with its own record, so it can still be ranked";
    ASSERT_TRUE(C().File().currentRun);
    EXPECT_EQ(C().File().currentRun->id, run);
    // Once restored, the kept copy is gone from the file, so it cannot be restored a second time.
    EXPECT_FALSE(File().contains("parked"));
}

}  // namespace
}  // namespace game::testing
