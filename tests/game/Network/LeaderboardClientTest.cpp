// LeaderboardClientTest.cpp: the score service client's requests and what it logs.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "game/Network/LeaderboardClient.h"
#include "game/Network/ScoreData.h"

using namespace engine;
using game::LeaderboardClient;

namespace {

// Each test attaches a LeaderboardClient to a scene whose http and log services record what passes
// through them, then checks the requests in the order sent and the texts logged at one level.
// Attaching the component already sends a GET, before a frame has run, and the outcome is logged
// during the frames that follow. A reply is therefore set before the call that sends its request,
// and logs are read after running frames.
class LeaderboardClientTest : public ::testing::Test {
  protected:
    Scene scene;
    // The cast is unchecked, so it relies on the scene being built with a RecordingHttp as its
    // http service.
    RecordingHttp& http() { return static_cast<RecordingHttp&>(*scene.services().http); }
    RecordingLog& log() { return static_cast<RecordingLog&>(*scene.services().log); }
    LeaderboardClient* Make() {
        return scene.canvas()->AddChild("LeaderboardClient")->AddComponent<LeaderboardClient>();
    }
};

TEST_F(LeaderboardClientTest, ReadsOnceAtStartAndLogsOneErrorWithoutAService) {
    LeaderboardClient* c = Make();
    EXPECT_EQ(LeaderboardClient::Instance(), c);
    ASSERT_EQ(http().requests.size(), 1u);
    EXPECT_EQ(http().requests[0].method, "GET");
    EXPECT_EQ(http().requests[0].url, "http://localhost:3000/leaderboard");
    EXPECT_TRUE(http().requests[0].headers.empty());
    // No reply was set, so the default one stands in for an unreachable host.
    scene.Frames(3);
    EXPECT_EQ(log().Texts(LogLevel::Error),
              std::vector<std::string>{"Cannot connect to destination host"});
    EXPECT_EQ(http().requests.size(), 1u);  // no retry
}

TEST_F(LeaderboardClientTest, OutcomesAreLoggedByKind) {
    struct Case {
        HttpResponse reply;
        LogLevel level;
        std::string text;
    };
    // A success logs the body as a message, while a protocol error logs the status text and leaves
    // out the body ("nope").
    for (const Case& k :
         {Case{{HttpResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", "nope"},
               LogLevel::Error,
               "HTTP/1.1 404 Not Found"},
          Case{{HttpResult::Success, 200, "", "[{\"player\":\"a\"}]"},
               LogLevel::Message,
               "[{\"player\":\"a\"}]"},
          Case{{HttpResult::Success, 200, "", "\xff not json"}, LogLevel::Message, "\xff not json"},
          // Long texts: only their start is logged, and a cut answer says so.
          Case{{HttpResult::Success, 200, "", std::string(1000, 'x'), true},
               LogLevel::Message,
               std::string(256, 'x') + "... (1000 bytes) [answer cut after 1000 "
                                       "bytes; the rest was discarded]"},
          Case{{HttpResult::ProtocolError, 404, std::string(300, 'e'), ""},
               LogLevel::Error,
               std::string(256, 'e') + "... (300 bytes)"}}) {
        // A new scene for each case gives it one client, one request and an empty log, so the
        // exact comparison below also proves that nothing else was logged at that level.
        Scene s;
        auto& h = static_cast<RecordingHttp&>(*s.services().http);
        auto& l = static_cast<RecordingLog&>(*s.services().log);
        h.reply = k.reply;
        s.canvas()->AddChild("c")->AddComponent<LeaderboardClient>();
        s.Frames(2);
        EXPECT_EQ(l.Texts(k.level), std::vector<std::string>{k.text});
    }
}

TEST_F(LeaderboardClientTest, PostsTheScoreAsJson) {
    LeaderboardClient* c = Make();
    http().reply = {HttpResult::Success, 201, "", "ok"};
    c->StartRoutine(c->PostScore("test", 100));
    // Request 0 is the GET sent by Make, so the POST is request 1, sent as soon as the routine
    // starts.
    ASSERT_EQ(http().requests.size(), 2u);
    const HttpRequest& r = http().requests[1];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "{\"player\":\"test\",\"score\":100}");
    EXPECT_EQ(r.body.size(), 29u);
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0],
              (std::pair<std::string, std::string>{"Content-Type", "application/json"}));
}

TEST(ScoreDataTest, NamesAreEscaped) {
    EXPECT_EQ((game::ScoreData{"a\"b\\c", -5}.ToJson()),
              "{\"player\":\"a\\\"b\\\\c\",\"score\":-5}");
    // The byte 0xff cannot occur in UTF-8, so it becomes U+FFFD (ef bf bd) and the JSON stays
    // valid.
    EXPECT_EQ((game::ScoreData{"\xff", 1}.ToJson()), "{\"player\":\"\xef\xbf\xbd\",\"score\":1}");
}

TEST_F(LeaderboardClientTest, StoppingTheRoutineBeforeTheAnswerIsSafe) {
    LeaderboardClient* c = Make();
    c->node()->Destroy();
    scene.Frames(3);  // the answer arrives after its routine is gone
    // The default reply would log a connection error, as in the first test, so an empty list shows
    // that the routine did not resume.
    EXPECT_TRUE(log().Texts(LogLevel::Error).empty());
}

}  // namespace
