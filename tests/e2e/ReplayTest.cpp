// ReplayTest.cpp: the program's `moves` line played again by `numbermatch --replay`: a game
// played by taps in the real binary replays to the score it showed; the whole-game script, whose
// boards are dealt by hand, is refused for it; and lines that are no game are refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Run.h"
#include "game/Rules/GreedyGame.h"

namespace {

using nlohmann::json;

e2e::Result Play(const e2e::TempDir& dir, const std::string& script) {
    const std::string file = dir.Write("play.txt", script);
    return e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", file});
}

TEST(Replay, AGamePlayedByTapsInTheProgramReplaysToItsScore) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    // The seed the game dealt its first board from, read from its move line.
    e2e::Result first = Play(dir, "wait 6\nmoves\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const json opening = json::parse(first.OutLines().back());
    const uint32_t seed = opening["seed"].get<uint32_t>();
    ASSERT_EQ(opening["moves"], json::array());

    // The same launch again, playing the pairs the rules find on that board (all of it in the
    // board window) until its first expansion would be needed, with a hint and a knock.
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    const game::rules::testing::PlayedGame plan = game::rules::testing::PlayGreedy(seed, 400, 3);
    std::string script = "wait 6\npress tips\nwait 0.6\n";
    int pairs = 0;
    for (const json& m : plan.moves) {
        if (m.contains("expand")) break;
        if (m.contains("pair")) {
            script +=
                "tap " + m["pair"][0].dump() + "\ntap " + m["pair"][1].dump() + "\nwait 0.3\n";
            ++pairs;
        } else if (m.contains("knock")) {
            script += "press hammer\nwait 0.6\ntap " + m["knock"].dump() + "\nwait 1.6\n";
        } else if (m.contains("hint")) {
            script += "press tips\nwait 0.6\n";
        }
    }
    ASSERT_GT(pairs, 3);
    script += "wait 2\nstate\nmoves\n";
    e2e::Result played = Play(dir, script);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> lines = played.OutLines();
    ASSERT_GE(lines.size(), 2u);
    const json state = json::parse(lines[lines.size() - 2]);
    const json line = json::parse(lines.back());
    EXPECT_EQ(line["seed"], seed);
    EXPECT_EQ(line["score"], state["score"]);
    EXPECT_GT(state["score"].get<int>(), 0);
    EXPECT_GE(line["moves"].size(), static_cast<size_t>(pairs));

    const std::string file = dir.Write("game.json", lines.back() + "\n");
    e2e::Result replayed = e2e::Execute({"--replay", file});
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
    const json result = json::parse(replayed.OutLines().at(0));
    EXPECT_EQ(result["valid"], true) << result.dump();
    EXPECT_EQ(result["score"], state["score"]);
    EXPECT_EQ(result["stage"], state["stage"]);
}

TEST(Replay, TheWholeGameScriptsHandDealtGameIsRefusedAndTheGameAfterItReplays) {
    e2e::TempDir dir;
    std::string script =
        e2e::Slurp(std::string(NM_SOURCE_DIR) + "/tests/e2e/scripts/whole_game.txt");
    // Its game as it ends, and the new game the restart deals.
    const size_t restart = script.find("# --- restart from the game-over screen");
    const size_t quit = script.rfind("quit");
    ASSERT_NE(restart, std::string::npos);
    ASSERT_NE(quit, std::string::npos);
    script.insert(quit, "moves\n");
    script.insert(restart, "moves\n");
    e2e::Result r = Play(dir, script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> games;
    for (const std::string& l : r.OutLines())
        if (l.rfind("{\"moves\"", 0) == 0 || l.find("\"rules\"") != std::string::npos)
            games.push_back(l);
    ASSERT_EQ(games.size(), 2u);
    const json ended = json::parse(games[0]);
    EXPECT_EQ(ended["over"], true);
    EXPECT_GT(ended["score"].get<int>(), 0);
    const std::string file = dir.Write("games.json", games[0] + "\n" + games[1] + "\n");
    e2e::Result replayed = e2e::Execute({"--replay", file});
    EXPECT_EQ(replayed.status, 1);
    ASSERT_EQ(replayed.OutLines().size(), 2u) << replayed.out;
    const json refused = json::parse(replayed.OutLines()[0]);
    EXPECT_EQ(refused["valid"], false);
    EXPECT_EQ(refused["reason"], "a board was dealt by hand in this game");
    const json fresh = json::parse(replayed.OutLines()[1]);
    EXPECT_EQ(fresh["valid"], true) << fresh.dump();
    EXPECT_EQ(fresh["score"], 0);
}

TEST(Replay, LinesThatAreNoGameAreRefusedOneByOne) {
    e2e::TempDir dir;
    const std::string file =
        dir.Write("games.json",
                  "not json\n"
                  "{\"seed\":1,\"rules\":1,\"moves\":[],\"score\":0,\"stage\":1}\n\n"
                  "{\"seed\":1,\"rules\":99,\"moves\":[],\"score\":0,\"stage\":1}\n"
                  "{\"seed\":1,\"rules\":1,\"moves\":[],\"score\":5,\"stage\":1}\n");
    e2e::Result r = e2e::Execute({"--replay", file});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> out = r.OutLines();
    ASSERT_EQ(out.size(), 4u) << r.out;
    EXPECT_EQ(json::parse(out[0])["valid"], false);
    EXPECT_EQ(json::parse(out[1])["valid"], true) << "a game just dealt, still in play";
    EXPECT_NE(json::parse(out[2])["reason"].get<std::string>().find("other rules"),
              std::string::npos);
    EXPECT_EQ(json::parse(out[3])["valid"], false);
    EXPECT_EQ(e2e::Execute({"--replay", dir.File("missing.json")}).status, 2);
}

}  // namespace
