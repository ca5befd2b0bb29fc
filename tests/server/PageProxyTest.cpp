// PageProxyTest.cpp: the page's own server (web/serve.mjs) passes /leaderboard and /v1/ through to
// the real service, so the page calls it on its own origin: answers as they are, a forged
// X-Forwarded-For replaced by the real peer, and a clear 502 once the service is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ServerTestSupport.h"

namespace servertest {
namespace {

TEST(PageProxy, TheServicesPathsReachItOnThePagesOrigin) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/site");
    std::ofstream(dir.path() + "/site/index.html") << "<p>page</p>";
    auto service = std::make_unique<Service>("sqlite:" + dir.path() + "/s.sqlite3");
    ASSERT_TRUE(service->ok()) << service->output();
    Program page({"node", NM_SOURCE_DIR "/web/serve.mjs", dir.path() + "/site", "0", "127.0.0.1"},
                 {"NM_SCORE_SERVICE=" + service->Url()}, "localhost:");
    ASSERT_GT(page.port(), 0) << page.output();

    EXPECT_EQ(Call(page.port(), "GET", "/leaderboard").body,
              Json::parse(R"({"board":"all","entries":[]})"));
    Reply made = Call(page.port(), "POST", "/v1/players", Json::object());
    ASSERT_EQ(made.status, 201) << made.body.dump();
    Reply me = Call(page.port(), "GET", "/v1/players/me", std::nullopt, made.body["secret"]);
    EXPECT_EQ(me.body["id"], made.body["id"]);
    EXPECT_EQ(Call(page.port(), "GET", "/v1/boards/all/top?limit=5").body["next"], nullptr);
    EXPECT_EQ(Call(page.port(), "POST", "/leaderboard", Json{{"player", "x"}, {"score", 1}}).status,
              422);

    // The page's address limit counts the real peer, whatever a client claims: 40 requests
    // claiming 40 addresses still empty one bucket.
    int served = 0;
    for (int i = 0; i < 50; ++i) {
        Reply r = Call(page.port(), "GET", "/leaderboard", std::nullopt, "",
                       {{"X-Forwarded-For", "192.0.2." + std::to_string(i)}});
        if (r.status == 429) break;
        ++served;
    }
    EXPECT_LT(served, 45);

    service.reset();
    Reply gone = Call(page.port(), "GET", "/leaderboard");
    EXPECT_EQ(gone.status, 502);
    EXPECT_TRUE(gone.body.contains("error"));
}

}  // namespace
}  // namespace servertest
