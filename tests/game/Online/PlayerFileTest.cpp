// PlayerFileTest.cpp: the player file reads back what it wrote, keeps its bounds, and reads
// whatever else it is given without harm.
#include <gtest/gtest.h>

#include "game/Online/PlayerFile.h"

namespace game::online {
namespace {

TEST(PlayerFile, ReadsBackWhatItWrote) {
    PlayerFile p;
    p.ranking = true;
    p.daily = true;
    p.id = "abc";
    p.secret = "s3cr\"et";
    p.nickname = "小明 \u00e9";
    p.nicknameSent = true;
    p.nextRun = online::Run{"r1", "all", 2147483647u, 1};
    p.currentRun = online::Run{"r0", "all", 7, 1};
    p.Enqueue(Finish{"r9", "all", nlohmann::json::array({{{"pair", {1, 2}}}}), 120, 2});
    p.Enqueue(Finish{"", "daily:2027-01-04", nlohmann::json::array(), 40, 1});
    p.MarkDailyPlayed("2027-01-04", 40);
    p.MarkDailyPlayed("2027-01-03", 90);
    p.MarkDailyPlayed("2027-01-04", 30);  // a lower score later keeps the day's best
    p.dailyRanked = "2027-01-04";
    p.lastRank = Rank{"all", 12, 3410, 120};
    p.playing = "daily";
    p.playingDate = "2027-01-04";
    p.parked = {{"cells", {0, 1}}, {"stage", 2}};
    p.parkedRun = online::Run{"r2", "all", 5, 1};
    const std::optional<PlayerFile> back = PlayerFile::FromJson(p.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_EQ(back->dailyPlayed, (std::vector<std::string>{"2027-01-03", "2027-01-04"}));
    EXPECT_EQ(back->dailyBest.at("2027-01-04"), 40);
}

TEST(PlayerFile, KeepsItsBoundsAndReadsWhatItIsGivenWithoutHarm) {
    PlayerFile p;
    for (size_t i = 0; i < PlayerFile::kMaxQueued + 5; ++i)
        p.Enqueue(Finish{"r" + std::to_string(i), "all", nlohmann::json::array(), 1, 1});
    ASSERT_EQ(p.queue.size(), PlayerFile::kMaxQueued);
    EXPECT_EQ(p.queue.front().run, "r5");  // the oldest went first

    for (const char* junk : {"", "[]", "null", "{", "\"text\"", "{\"ranking\":tru"})
        EXPECT_FALSE(PlayerFile::FromJson(junk)) << junk;
    EXPECT_FALSE(PlayerFile::FromJson(std::string(PlayerFile::kMaxBytes + 1, ' ')));
    // Members of the wrong type keep their defaults; a run without its id and a queued game
    // without its board are dropped; numbers out of range are not taken.
    const std::optional<PlayerFile> odd = PlayerFile::FromJson(
        R"({"ranking":"yes","id":7,"secret":"s","nextRun":{"board":"all","seed":3},)"
        R"("currentRun":{"id":"r","board":"all","seed":-1},"queue":[1,{"run":"x"},)"
        R"({"run":"y","board":"all","score":1e3,"moves":{}}],"dailyPlayed":[3,"2027-01-01",)"
        R"("2027-01-01"],"dailyBest":{"2027-01-01":"9"},"lastRank":[]})");
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->ranking);
    EXPECT_EQ(odd->id, "");
    EXPECT_EQ(odd->secret, "s");
    EXPECT_FALSE(odd->Registered());
    EXPECT_FALSE(odd->nextRun);
    ASSERT_TRUE(odd->currentRun);
    EXPECT_EQ(odd->currentRun->seed, 0u);
    ASSERT_EQ(odd->queue.size(), 1u);
    EXPECT_EQ(odd->queue[0].run, "y");
    EXPECT_EQ(odd->queue[0].score, 0);
    EXPECT_TRUE(odd->queue[0].moves.is_array());
    EXPECT_EQ(odd->dailyPlayed, (std::vector<std::string>{"2027-01-01"}));
    EXPECT_TRUE(odd->dailyBest.empty());
    EXPECT_FALSE(odd->lastRank);
    // A count past the 64-bit signed range is out of range too, not a negative rank.
    const std::optional<PlayerFile> huge = PlayerFile::FromJson(
        R"({"lastRank":{"board":"all","rank":18446744073709551615,"players":9223372036854775808}})");
    ASSERT_TRUE(huge && huge->lastRank);
    EXPECT_EQ(huge->lastRank->rank, 0);
    EXPECT_EQ(huge->lastRank->players, 0);
    // Bytes that are no UTF-8 in a name still make a file that reads.
    PlayerFile bad;
    bad.nickname = "A\xff";
    EXPECT_TRUE(PlayerFile::FromJson(bad.ToJson()));
}

}  // namespace
}  // namespace game::online
