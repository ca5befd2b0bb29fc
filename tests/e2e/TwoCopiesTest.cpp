// TwoCopiesTest.cpp: two copies of the real program on one data folder, as a player who opens the
// game twice has them: neither turns the other's tutorial into a scored game, nor writes its older
// kept game over the other's newer one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Run.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kKeptElsewhere = "游戏已在别处继续，此局不再保留";

Json OnFile(const e2e::TempDir& dir) {
    return Json::parse(e2e::Slurp(dir.File("userdata.json")), nullptr, false);
}

// Waits (a bounded while) for the store's thread to put what `done` looks for on the disk.
template <class Pred>
bool OnFileSoon(const e2e::TempDir& dir, Pred done) {
    for (int i = 0; i < 300; ++i) {
        const Json record = OnFile(dir);
        // A record `done` cannot read yet (no board in it so far) is not what it looks for.
        bool found = false;
        try {
            found = record.is_object() && done(record);
        } catch (const Json::exception&) {
        }
        if (found) return true;
        usleep(10000);
    }
    return false;
}

// The tutorial's moves up to its first normal board, as tests/e2e/scripts/whole_game.txt plays
// them after the consent panel.
constexpr const char* kTutorialFirstPair = "tap 3\ntap 4\nwait 1.5\n";
constexpr const char* kTutorialRest =
    "tap 7\ntap 8\nwait 1.5\ntap 0\ntap 6\nwait 6\ntap 2\ntap 6\nwait 6\n"
    "tap 5\ntap 7\nwait 1.5\npress tips\nwait 0.6\ntap 0\ntap 14\nwait 1.5\npress expand\nwait 4\n"
    "tap 8\ntap 13\ntap 9\ntap 14\ntap 10\ntap 15\ntap 11\ntap 16\ntap 4\ntap 6\nwait 4";

TEST(TwoCopies, AnotherCopyFinishingTheTutorialLeavesThisOnesTutorialATutorial) {
    e2e::TempDir dir;
    dir.Write("userdata.json", R"({"privacyPass":true})");
    e2e::LiveProgram a(dir.path());
    const Json first = a.Ask("wait 4");
    ASSERT_FALSE(first.is_discarded());
    ASSERT_EQ(first["cols"], 3) << "the tutorial's first board";

    // The second copy plays the whole tutorial and reaches a scored board.
    e2e::Result b = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, std::string("wait 4\n") + kTutorialFirstPair + kTutorialRest + "\nstate\nquit\n");
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_EQ(Json::parse(b.OutLines().back())["totalCells"], 35) << b.out;
    ASSERT_TRUE(OnFileSoon(dir, [](const Json& r) { return r["guideFinish"] == true; }));

    // The first copy saves (a switch) and plays on: still the tutorial, no points, no item spent.
    a.Ask("press settings\nwait 1\npress audio\nwait 1\npress close\nwait 1");
    const Json after = a.Ask(kTutorialFirstPair);
    EXPECT_EQ(after["cells"][3], 0) << after.dump();
    EXPECT_EQ(after["score"], 0);
    EXPECT_EQ(after["record"]["guideFinish"], false);
    const Json end = a.Ask(kTutorialRest);
    ASSERT_FALSE(end.is_discarded());
    EXPECT_EQ(end["state"], "GAMING");
    EXPECT_EQ(end["totalCells"], 35) << "the tutorial ends as a tutorial does";
    EXPECT_EQ(end["score"], 0);
    EXPECT_EQ(end["highScore"], 0);
    // The file kept everything both copies stored.
    ASSERT_TRUE(OnFileSoon(dir, [](const Json& r) { return r["audioOn"] == false; }));
    EXPECT_EQ(OnFile(dir)["guideFinish"], true);
    EXPECT_EQ(OnFile(dir)["highScore"], 0);
}

TEST(TwoCopies, AnOlderCopyNeverWritesItsKeptGameOverTheNewerOneAndSaysTheGameGoesOnElsewhere) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::KeepingPlayerRecord());
    e2e::LiveProgram a(dir.path());
    ASSERT_FALSE(a.Ask("wait 4\ndeal 6 1 1 2 3 4 5 6 7 8 9 2 3 5 5 8 8 4 6").is_discarded());
    const Json aShown = a.Ask("tap 0\ntap 1\nwait 0.5");
    ASSERT_TRUE(OnFileSoon(dir, [&](const Json& r) {
        return r["levelData"]["score"] == aShown["score"] && aShown["score"] > 0;
    }));

    // A second copy resumes that game and plays on.
    e2e::LiveProgram b(dir.path(), 8);
    const Json resumed = b.Ask("wait 4");
    ASSERT_EQ(resumed["cells"], aShown["cells"]);
    const Json bShown =
        b.Ask("tap 12\ntap 13\nwait 0.5\ntap 14\ntap 15\nwait 0.5\ntap 16\ntap 17\nwait 1");
    ASSERT_GT(bShown["score"], aShown["score"]);
    auto holdsB = [&](const Json& r) {
        return r["levelData"]["score"] == bShown["score"] &&
               r["levelData"]["digits"].size() == bShown["cells"].size();
    };
    ASSERT_TRUE(OnFileSoon(dir, holdsB));

    // A move in the first copy, on its older board: the newer game stays on file, and the first
    // copy says the game goes on elsewhere.
    Json stale = a.Ask("tap 14\ntap 15\nwait 1");
    EXPECT_EQ(stale["cells"][14], 0);
    // The store's thread finds it out as it writes, in real time; the frames run apace.
    for (int i = 0; i < 300 && stale["guide"]["text"] != kKeptElsewhere; ++i) {
        usleep(10000);
        stale = a.Ask("frames 40");
    }
    EXPECT_EQ(stale["guide"]["text"], kKeptElsewhere) << stale.dump();
    a.Ask("tap 12\ntap 13\nwait 0.5\nframes 30");
    usleep(100000);
    EXPECT_TRUE(holdsB(OnFile(dir))) << OnFile(dir).dump();

    // The next launch resumes the newer game.
    e2e::Result next = e2e::Execute(
        {"--headless", "--no-network", "--seed", "9", "--data-dir", dir.path(), "--script", "-"},
        {}, "wait 4\nstate\nquit\n");
    ASSERT_EQ(next.status, 0) << next.err;
    const Json relaunched = Json::parse(next.OutLines().at(0));
    EXPECT_EQ(relaunched["cells"], bShown["cells"]);
    EXPECT_EQ(relaunched["score"], bShown["score"]);
}

}  // namespace
