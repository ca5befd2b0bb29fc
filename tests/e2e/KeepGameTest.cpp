// KeepGameTest.cpp: the real program keeps the game through a kill, and a player who never turns
// the switches on gets the record's bytes of before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "e2e/Run.h"

namespace {

using Json = nlohmann::json;

// Whether the kept board on file shows the position emptied.
bool KeptCellEmpty(const std::string& path, size_t index) {
    const Json record = Json::parse(e2e::Slurp(path), nullptr, false);
    // The record on file may still be the one the test wrote, with no board ("levelData": null).
    if (record.is_discarded() || !record.contains("levelData") || !record["levelData"].is_object())
        return false;
    const Json& cells = record["levelData"]["cells"];
    return cells.is_array() && cells.size() > 2 * index + 1 && cells[2 * index + 1] == 0;
}

TEST(KeepGame, AKillRightAfterARemovalWasShownRelaunchesOnThatBoard) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::KeepingPlayerRecord());
    Json shown;
    {
        e2e::LiveProgram game(dir.path());
        Json dealt = game.Ask("wait 4\ndeal 6 1 1 2 3 4 5 6 7 8 9 2 3 4 4 8 1 7 6");
        ASSERT_FALSE(dealt.is_discarded());
        // Two removals: the second is the one that must not be lost.
        game.Ask("tap 0\ntap 1\nwait 0.5");
        shown = game.Ask("tap 12\ntap 13\nframes 1");
        ASSERT_EQ(shown["cells"][12], 0) << shown.dump();
        // The store's thread puts it on the disk within moments of the frame that showed it.
        for (int i = 0; i < 200 && !KeptCellEmpty(dir.File("userdata.json"), 12); ++i)
            usleep(10000);
        game.KillNow();
        ASSERT_TRUE(game.killed());
    }
    e2e::Result r = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "wait 4\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Json resumed = Json::parse(r.OutLines().at(0));
    for (const char* member : {"cells", "score", "stage", "cols", "items"})
        EXPECT_EQ(resumed[member], shown[member]) << member;
}

// A kill or a close while the hammer flies to its cell: the next launch has the hammer spent and
// the cell gone, or neither (the count used to be written at the tap, the board at the impact).
TEST(KeepGame, AKnockCutShortByAKillOrACloseKeepsItsHammerWithItsBoard) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "killed");
        e2e::TempDir dir;
        dir.Write("userdata.json", e2e::KeepingPlayerRecord());
        Json before;
        {
            e2e::LiveProgram game(dir.path());
            before = game.Ask("wait 4\ndeal 6 1 2 3 4 5 6 7 8 9 2 3 5\npress hammer\nwait 0.6");
            ASSERT_FALSE(before.is_discarded());
            // The knock is cut short on the dealt board: it is on the disk first (the store's
            // thread writes it a moment after the frame).
            auto dealtOnFile = [&] {
                const Json r = Json::parse(e2e::Slurp(dir.File("userdata.json")), nullptr, false);
                return r.is_object() && r["levelData"].is_object() &&
                       r["levelData"]["digits"].size() == 12;
            };
            for (int i = 0; i < 300 && !dealtOnFile(); ++i)
                usleep(10000);
            ASSERT_TRUE(dealtOnFile());
            const Json flying = game.Ask("tap 3\nframes 10");
            ASSERT_TRUE(flying["hammer"]["knocking"]) << flying.dump();
            ASSERT_EQ(flying["cells"][3], 4);
            if (close)
                ASSERT_TRUE(game.QuitNow());
            else
                game.KillNow();
        }
        e2e::Result r = e2e::Execute({"--headless", "--no-network", "--seed", "7", "--data-dir",
                                      dir.path(), "--script", "-"},
                                     {}, "wait 4\nstate\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json resumed = Json::parse(r.OutLines().at(0));
        ASSERT_EQ(resumed["cells"].size(), 12u) << resumed.dump();
        const int hammers = before["items"]["hammer"].get<int>();
        const bool gone = resumed["cells"][3] == 0;
        EXPECT_EQ(resumed["items"]["hammer"], gone ? hammers - 1 : hammers)
            << "the cell is " << (gone ? "gone" : "there");
    }
}

TEST(KeepGame, ADefaultSessionWritesTheRecordsNineMembersAndNoMore) {
    e2e::TempDir dir;
    // A first run, then a returning player's game with a removal and a settings visit.
    e2e::Result first = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "frames 5\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(e2e::Slurp(dir.File("userdata.json")),
              R"({"privacyPass":false,"highScore":0,"stage":1,"guideFinish":false,)"
              R"("tipsItemCount":3,"hammerItemCount":3,"levelData":{"cells":[],"stage":0,)"
              R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":true})");
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    e2e::Result played = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "wait 4\ndeal 6 5 5 1 2\ntap 0\ntap 1\npress settings\nwait 1\npress close\nquit\n");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(e2e::Slurp(dir.File("userdata.json")),
              R"({"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,)"
              R"("tipsItemCount":3,"hammerItemCount":2,"levelData":{"cells":[],"stage":0,)"
              R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":true})");
}

}  // namespace
