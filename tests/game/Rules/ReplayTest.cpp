// ReplayTest.cpp: games played in the whole scene at uneven frame times, and by the rules alone,
// replayed from their seed and moves; and move lists that must be refused, each with its reason.
#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GreedyGame.h"
#include "game/Debug/DebugManager.h"
#include "game/GameFixture.h"
#include "game/Rules/Replay.h"
#include "game/Rules/Rules.h"

namespace game::rules {
namespace {

using nlohmann::json;
using testing::PlayGreedy;

// ---------------------------------------------------------------- the whole scene

class SceneReplay : public game::testing::GameFixture {
  protected:
    // One frame of an uneven length, between a fast display's and a stalled page's.
    void Step() {
        // One multiply-and-add step in unsigned arithmetic, where wrapping round is well defined.
        // The same start value gives the same frame times on every run, so a failure can be
        // repeated.
        frameRandom_ = frameRandom_ * 6364136223846793005ull + 1442695040888963407ull;
        // The remainder is 0 to 999 tenths of a millisecond on top of 1/240 s, so a frame lasts
        // from about 0.0042 to 0.1041 seconds.
        const float dt = 1.0f / 240.0f + static_cast<float>((frameRandom_ >> 40) % 1000) * 1e-4f;
        scene->Frame(dt);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    // Press and release both arrive before the next frame, as with a tap shorter than one frame.
    void TapNode(const engine::Node* n) {
        const engine::Vec2 p = Centre(n);
        scene->input().PointerDown(p);
        scene->input().PointerUp(p);
        Step();
    }
    // A missing cell counts as not tappable, and so does one that is partly out of view, where a
    // tap at its centre could miss.
    bool Tappable(int index) {
        return Board()->GetCellByIndex(index) && Board()->IsCellAllVisible(index);
    }
    // Does nothing when the position has no cell, and does not look at visibility, so callers
    // check Tappable or VisiblePair first.
    void TapCell(int index) {
        if (const Cell* view = Board()->GetCellByIndex(index)) TapNode(view->node());
    }
    void PressControl(const char* name) { TapNode(gs->controls.at(name)); }
    // Gives 0 to n - 1; `n` must be above zero because of the remainder. It advances the same
    // state as Step, so the player's choices and the frame times form one sequence and an extra
    // roll changes everything after it.
    int Roll(int n) {
        frameRandom_ = frameRandom_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((frameRandom_ >> 33) % static_cast<uint64_t>(n));
    }
    // A removable pair the player can see, after scrolling to it if need be; false when the
    // board has none.
    bool VisiblePair(int& a, int& b) {
        const std::vector<CellPair> pairs = Board()->FindAllCanEliminate();
        if (pairs.empty()) return false;
        // Each try looks for a pair with both cells in view, and failing that scrolls to the row
        // of a random pair's first cell and gives the scroll 50 frames. Scrolling changes no
        // digits, so the pair list is fetched once.
        for (int tries = 0; tries < 6; ++tries) {
            for (const auto& [i, j] : pairs)
                if (Tappable(i) && Tappable(j)) {
                    a = i, b = j;
                    return true;
                }
            const auto [i, j] = pairs[static_cast<size_t>(Roll(static_cast<int>(pairs.size())))];
            Board()->StartRoutine(Board()->ScrollToRow(i / Board()->Cols()));
            Steps(50);
        }
        // Also reached when pairs exist but six scrolls brought none wholly into view. The caller
        // asks the board itself before it concludes that no pair is left.
        return false;
    }
    bool SawUnchecked() {
        const json line = Flow()->MovesJson();
        for (const json& m : line["moves"])
            if (m.contains("unchecked")) return true;
        return false;
    }
    uint64_t frameRandom_ = 12345;
};

TEST_F(SceneReplay, AGamePlayedAtUnevenFrameTimesReplaysToItsScoreAndStage) {
    for (uint64_t launchSeed : {3u, 11u}) {
        seed = launchSeed;
        // The player's choices restart with each launch seed, so the second game does not depend
        // on how long the first one took.
        frameRandom_ = launchSeed;
        LaunchPlaying();
        int knocks = 0, hints = 0, expansions = 0, moves = 0;
        for (int move = 0; move < 3000 && !Flow()->CurrentGame().Ended(); ++move) {
            // While a stage changes or an animation holds the board, the turn is spent waiting.
            // These turns count towards the 3000 as well.
            if (State() != GameState::GAMING && State() != GameState::EXPANDING) {
                Steps(10);
                continue;
            }
            // Each value comes up once in 40 turns: 0 asks for a hint, 1 uses the hammer, 2 and 3
            // may expand with pairs left. When the item is used up, the turn falls through to an
            // ordinary pair.
            const int r = Roll(40);
            int a = -1, b = -1;
            if (r == 0 && Items()->tipsButton->GetItemCount() > 0) {
                PressControl("tips");
                ++hints;
            } else if (r == 1 && Items()->hammerButton->GetItemCount() > 0 &&
                       State() == GameState::GAMING) {
                // Takes the first cell that still has a digit and is in view. The frames between
                // give the hammer time to be ready before the tap, and the knock time to finish
                // after it.
                for (int i = 0; i < Board()->PlacedCount(); ++i)
                    if (Board()->board.AtIndex(i) != 0 && Tappable(i)) {
                        PressControl("hammer");
                        Steps(40);
                        TapCell(i);
                        Steps(90);
                        ++knocks;
                        break;
                    }
            } else if (VisiblePair(a, b)) {
                // Now and then the board is expanded with pairs left, and a pair is taken
                // while the new cells turn in: its state check is skipped.
                if ((r == 2 || r == 3) && !SawUnchecked() &&
                    Items()->expandButton->GetItemCount() > 1 && State() == GameState::GAMING) {
                    // Tried until one unchecked pair is on record, and only with more than one
                    // expansion left, so the last is kept for when the board has no pairs.
                    PressControl("expand");
                    ++expansions;
                    // The first pair in sight once the board grows.
                    for (int frame = 0; frame < 20 && State() != GameState::GAMING; ++frame) {
                        Step();
                        // Searched again after each frame, because the growing board offers pairs
                        // that did not exist before the press.
                        for (const auto& [i, j] : Board()->FindAllCanEliminate())
                            if (State() == GameState::EXPANDING && Tappable(i) && Tappable(j)) {
                                a = i, b = j;
                                // The break leaves only the inner loop; setting `frame` to its
                                // limit ends the outer one too, so the new pair is tapped while
                                // the board is still expanding.
                                frame = 20;
                                break;
                            }
                    }
                }
                TapCell(a);
                Steps(Roll(4));
                // Asked again, because up to three frames have passed since the first tap and the
                // board may have moved.
                if (Tappable(b)) TapCell(b);
            } else if (Board()->CheckCanEliminate()) {
                // There are pairs, but none came into view: move to a random row and let the next
                // turn look from there, rather than spend an expansion.
                Board()->StartRoutine(Board()->ScrollToRow(Roll(Board()->Rows())));
                Steps(30);
            } else if (Items()->expandButton->GetItemCount() > 0) {
                PressControl("expand");
                ++expansions;
                Steps(40 + Roll(100));
            }
            Steps(Roll(30));
            moves = move;
            // Replays the whole list so far at every tenth turn, so a difference shows up near the
            // move that caused it. Each check starts from the first move, which would make one
            // every turn costly.
            if (move % 10 == 0) {
                const json line = Flow()->MovesJson();
                const ReplayResult r2 = Replay(line["seed"].get<uint32_t>(), line["moves"]);
                ASSERT_TRUE(r2.valid) << r2.reason;
                ASSERT_EQ(r2.score, Score()->score) << "after move " << move;
                ASSERT_EQ(r2.stage, Score()->stage);
            }
        }
        // The loop also stops after 3000 turns, and the checks below mean something only for a
        // game that has ended.
        ASSERT_TRUE(Flow()->CurrentGame().Ended())
            << "no game over within the moves: " << Flow()->MovesJson().dump().substr(0, 3000)
            << " state " << static_cast<int>(State()) << " cells " << Board()->TotalCells();
        const json line = Flow()->MovesJson();
        const ReplayResult r = CheckFinishedGame(line);
        EXPECT_TRUE(r.valid) << r.reason;
        EXPECT_TRUE(r.gameOver);
        EXPECT_EQ(r.score, Record()->highScore);
        EXPECT_GT(r.movesApplied, 20u);
        std::cout << "seed " << launchSeed << ": " << moves << " turns, " << r.movesApplied
                  << " moves to game over at stage " << r.stage << ", score " << r.score << "\n";
        EXPECT_GT(hints + knocks + expansions, 0);
        // Guards the test itself: if the timing changed so that no pair was taken during an
        // expansion, the replay of unchecked moves would go untested without a sign.
        EXPECT_TRUE(SawUnchecked()) << "no pair was taken during an expansion";
        // The record's score and stage are the game's end, not the screen's reset numbers.
        Seconds(4);
        EXPECT_EQ(Flow()->MovesJson()["score"], r.score);
    }
}

TEST_F(SceneReplay, AGameFromAGivenSeedDealsTheRulesBoardWhateverTheSharedGeneratorDid) {
    std::vector<int> first;
    for (uint64_t launchSeed : {1u, 99u}) {
        seed = launchSeed;
        LaunchPlaying();
        // A hint draws from the shared generator: it must not move the deal.
        PressControl("tips");
        Steps(30);
        // By now the shared generator has been seeded differently and has drawn for a hint. The
        // board must still be the one that DealStage gives for 4242, and the hint must not appear
        // in the new game's moves.
        ASSERT_TRUE(Flow()->StartGameFromSeed(4242));
        Settle();
        EXPECT_EQ(Flow()->RunSeed(), 4242u);
        EXPECT_EQ(Values(), DealStage(4242, 1).digits);
        EXPECT_EQ(Flow()->MovesJson()["moves"], json::array());
        // The first launch stores its digits, the second is compared with them.
        if (first.empty())
            first = Values();
        else
            EXPECT_EQ(Values(), first);
    }
    // A board that is busy (growing here) is not given up: nothing changes.
    PressControl("expand");
    Steps(3);
    ASSERT_EQ(State(), GameState::EXPANDING);
    // The refusal must leave the running game whole: the seed stays 4242 and the list holds just
    // the expansion already under way.
    EXPECT_FALSE(Flow()->StartGameFromSeed(5));
    Seconds(3);
    EXPECT_EQ(Flow()->RunSeed(), 4242u);
    EXPECT_EQ(Flow()->MovesJson()["moves"], json::array({{{"expand", 1}}}));
}

TEST_F(SceneReplay, DeveloperActionsMakeTheGameUnreplayable) {
    LaunchPlaying();
    gs->debugManager->OnTipsButtonClick();
    json moves = Flow()->MovesJson()["moves"];
    ASSERT_FALSE(moves.empty());
    // The action is recorded under its own kind rather than as a hint, and that is what lets the
    // replay refuse the game.
    EXPECT_EQ(moves[0], (json{{"debug", "tips"}}));
    const ReplayResult r = Replay(Flow()->RunSeed(), moves);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.reason, "a developer action was used in this game");
}

TEST_F(SceneReplay, AnUndoneMoveLeavesTheListAndTheReplayFollowsTheBoard) {
    Launch({{game::testing::kRecordPath,
             R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,"hammerItemCount":3,)"
             R"("allowUndo":true})"}});
    Settle();
    int a = -1, b = -1;
    ASSERT_TRUE(VisiblePair(a, b));
    // Asked for before the pair, so the undo has an earlier entry that it must leave alone. The
    // hint changes no digits, so `a` and `b` still match.
    PressControl("tips");
    TapCell(a);
    TapCell(b);
    Seconds(1);
    // Makes sure that the pair was taken and scored; otherwise the zero at the end would prove
    // nothing.
    ASSERT_GT(Score()->score, 0);
    PressControl("undo");
    Seconds(1);
    const json line = Flow()->MovesJson();
    EXPECT_EQ(line["moves"], json::array({{{"hint", 1}}})) << "the hint is never given back";
    // The undone pair leaves the move list but is still counted here.
    EXPECT_EQ(line["takenBack"], 1);
    const ReplayResult r = Replay(line["seed"].get<uint32_t>(), line["moves"]);
    EXPECT_TRUE(r.valid) << r.reason;
    EXPECT_EQ(r.score, Score()->score);
    EXPECT_EQ(r.score, 0);
}

TEST_F(SceneReplay, APairTakenAsTheLastExpansionStartsLeavesTheGameToIt) {
    LaunchPlaying();
    // The two ones are the only pair: with them gone, 2 and 3 neither match nor add up to ten, so
    // without the waiting expansion the game would be lost.
    Deal(3, {1, 1, 2, 3});
    Items()->expandButton->SetItem(1);
    // The press spends the last expansion; the board grows only at the next frame. A pair taken
    // before it, leaving none, must not end the game the expansion is about to save.
    Items()->OnExpandClick();
    ASSERT_TRUE(Board()->ExpansionPending());
    // The cells are clicked directly, without running a frame, so that the pair falls between the
    // press and the growth of the board.
    Board()->OnCellClicked(Board()->GetCellByIndex(0));
    Board()->OnCellClicked(Board()->GetCellByIndex(1));
    ASSERT_EQ(Board()->board.AtIndex(0), 0);
    EXPECT_NE(State(), GameState::GAMEOVER);
    Seconds(3);
    // Removed cells still count as positions: four dealt plus two copies make six.
    EXPECT_EQ(Board()->TotalCells(), 6) << "the expansion copied the 2 and the 3";
    EXPECT_FALSE(gs->panels.finish->activeSelf());
}

TEST_F(SceneReplay, AnExpansionPressedBetweenStagesSpendsNothingAndGrowsNothing) {
    LaunchPlaying();
    Deal(2, {5, 5});
    Tap(0);
    Tap(1);
    // The same state stands for a cleared stage and for a lost game, so here it means only that
    // the board takes no play.
    ASSERT_EQ(State(), GameState::GAMEOVER) << "the stage is cleared";
    const int left = Items()->expandButton->GetItemCount();
    Items()->OnExpandClick();
    EXPECT_EQ(Items()->expandButton->GetItemCount(), left);
    EXPECT_FALSE(Board()->ExpansionPending());
    Frames(2);
    EXPECT_EQ(State(), GameState::GAMEOVER) << "the next board is still to come";
}

// ---------------------------------------------------------------- the rules alone

TEST(Replay, GreedyGamesReplayToTheirEnd) {
    for (uint32_t seed : {1u, 2u, 77u, 123456u, 0x7FFFFFFFu}) {
        // The seed also drives the player's choices, so each game differs in both its boards and
        // its moves yet is the same on every run.
        const testing::PlayedGame g = PlayGreedy(seed, 5000, seed);
        ASSERT_TRUE(g.over) << seed;
        const ReplayResult r = Replay(seed, g.moves);
        ASSERT_TRUE(r.valid) << r.reason;
        EXPECT_TRUE(r.gameOver);
        EXPECT_EQ(r.score, g.score);
        EXPECT_EQ(r.stage, g.stage);
        // Every recorded move was applied, so the replay did not reach the game's end before the
        // list did.
        EXPECT_EQ(r.movesApplied, g.moves.size());
        const json line{{"seed", seed},
                        {"rules", kRulesVersion},
                        {"moves", g.moves},
                        {"score", g.score},
                        {"stage", g.stage}};
        EXPECT_TRUE(CheckFinishedGame(line).valid) << CheckFinishedGame(line).reason;
    }
}

TEST(Replay, RemovalsWhileTheBoardSettlesSkipTheirCheckUntilItHasSettled) {
    const uint32_t seed = 31;
    std::vector<CellPair> pairs;
    search::FindPairs(Match(seed).Grid(), 35, &pairs);
    ASSERT_GE(pairs.size(), 2u);
    // The pair found on the fresh board, so it is valid as an opening move in each list below.
    const json first = {pairs[0].first, pairs[0].second};
    // A new board's cells still turning in, and an expansion under way, both take them.
    for (const json& moves : {json{{{"pair", first}, {"unchecked", 1}}},
                              json{{{"expand", 1}},
                                   {{"pair", first}, {"unchecked", 1}},
                                   {{"knock", 0}, {"unchecked", 1}}},
                              json{{{"pair", first}},
                                   {{"expand", 1}},
                                   {{"knock", 3}, {"unchecked", 1}},
                                   {{"hint", 1}},
                                   {{"knock", 4}, {"unchecked", 1}}}}) {
        // In the third list a checked pair settles the board, the expansion unsettles it again,
        // and a hint between two unchecked knocks does not settle it.
        const ReplayResult r = Replay(seed, moves);
        EXPECT_TRUE(r.valid) << moves.dump() << ": " << r.reason;
    }
    // After a checked move the board has settled: a skipped check can no longer be claimed.
    const ReplayResult r = Replay(seed, json{{{"pair", first}}, {{"knock", 0}, {"unchecked", 1}}});
    EXPECT_FALSE(r.valid);
    // The pair was applied and counted; the refused knock was not.
    EXPECT_EQ(r.movesApplied, 1u);
}

// The index of the first move of a kind, or -1.
int FirstOf(const json& moves, const char* kind) {
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].contains(kind)) return static_cast<int>(i);
    return -1;
}

TEST(Replay, ForgedGamesAreRefusedWithTheirReason) {
    const uint32_t seed = 77;
    const testing::PlayedGame g = PlayGreedy(seed, 5000, 77);
    ASSERT_TRUE(g.over);
    const int pair = FirstOf(g.moves, "pair");
    const int expand = FirstOf(g.moves, "expand");
    // Both indexes are cast to size_t below, where -1 would become a huge position.
    ASSERT_GE(pair, 0);
    ASSERT_GE(expand, 0);
    // A true claim about a finished game. Each forgery changes one thing in a copy of it, so the
    // refusal can be traced to that change.
    const json line{{"seed", seed},
                    {"rules", kRulesVersion},
                    {"moves", g.moves},
                    {"score", g.score},
                    {"stage", g.stage}};

    struct Case {
        const char* what;
        json game;
        std::string reason;  // a part of the reason given
    };
    std::vector<Case> cases;
    // Copies the true game, lets `change` alter the copy, and files it with a piece of the reason
    // expected for it.
    auto edit = [&](const char* what, std::string reason, auto change) {
        json forged = line;
        change(forged);
        cases.push_back({what, forged, std::move(reason)});
    };
    // Reasons count moves from 1 while the list counts from 0, hence the + 1.
    edit("a pair whose digits do not match", "move " + std::to_string(pair + 1) + ":",
         [&](json& f) {
             json& p = f["moves"][static_cast<size_t>(pair)]["pair"];
             // Another position of the board whose digit does not match the first.
             const Match m(seed);
             const int a = p[0].get<int>();
             // Looks for a position whose digit cannot go with the one at `a`, so the move fails
             // on its values and not because a position is missing.
             for (int i = 0; i < m.TotalCells(); ++i)
                 if (i != a && !path::CanMatchValues(m.Grid().AtIndex(a), m.Grid().AtIndex(i))) {
                     p[1] = i;
                     break;
                 }
         });
    edit("a pair outside the board", "a pair outside the board",
         [&](json& f) { f["moves"][static_cast<size_t>(pair)]["pair"][1] = 5000; });
    edit("a move after the game ended", "a move after the game ended", [&](json& f) {
        f["moves"].push_back({{"hint", 1}});
    });
    edit("a pair after the game ended", "a move after the game ended",
         [&](json& f) { f["moves"].push_back(f["moves"][static_cast<size_t>(pair)]); });
    // The deal comes after the game's end, yet the reason expected is the deal itself and not a
    // move after the end, so the kind of a move is judged first.
    edit("a board dealt by hand", "a board was dealt by hand", [&](json& f) {
        f["moves"].push_back({{"deal", 6}});
    });
    edit("a developer action", "a developer action", [&](json& f) {
        f["moves"].insert(f["moves"].begin(), json{{"debug", "finish"}});
    });
    edit("a resumed game", "resumed from a kept board", [&](json& f) {
        f["moves"].insert(f["moves"].begin(), json{{"resumed", 1}});
    });
    // One too many and one too few are both refused: the claim must equal the replayed score, and
    // a modest claim is no better than a boastful one.
    edit("the claimed score one more", "the claimed score",
         [&](json& f) { f["score"] = g.score + 1; });
    edit("the claimed score one less", "the claimed score",
         [&](json& f) { f["score"] = g.score - 1; });
    edit("the claimed stage one more", "the claimed stage",
         [&](json& f) { f["stage"] = g.stage + 1; });
    // Another seed deals other boards: some move or the claim no longer fits them.
    edit("another seed", "", [&](json& f) { f["seed"] = seed + 1; });
    edit("another rules version", "other rules", [&](json& f) { f["rules"] = kRulesVersion + 1; });
    // A game that does not say which rules it was played by is treated like one played by others.
    edit("no rules version", "other rules", [&](json& f) { f.erase("rules"); });
    // The last recorded move is the one that ended the game, so dropping it leaves the replay with
    // a game still in play.
    edit("a game that has not ended", "do not end the game",
         [&](json& f) { f["moves"].erase(f["moves"].end() - 1); });
    edit("an unchecked removal on a settled board", "unchecked removal on a board that had settled",
         [&](json& f) {
             // The pair after the first one, with no expansion between: the first settled the
             // board, so no check could have been skipped.
             json& moves = f["moves"];
             for (size_t i = static_cast<size_t>(pair) + 1; i < moves.size(); ++i) {
                 // An expansion would unsettle the board again and make the mark legitimate, so
                 // the search ends there.
                 if (moves[i].contains("expand")) break;
                 if (moves[i].contains("pair")) {
                     moves[i]["unchecked"] = 1;
                     break;
                 }
             }
         });
    edit("a sixth expansion in a stage", "an expansion with none left", [&](json& f) {
        json& moves = f["moves"];
        // The inserted expansions use up the stage's whole supply, so the recorded one that
        // follows them is the one too many.
        for (int i = 0; i < kExpandPerLevel; ++i)
            moves.insert(moves.begin() + expand, json{{"expand", 1}});
    });
    edit("a third knock in a stage", "a knock with no hammer left", [&](json& f) {
        json& moves = f["moves"];
        // Runs once more than the supply allows, so the inserted knocks exceed it by themselves,
        // whatever the recorded game did later.
        for (int i = 0; i <= kHammerPerLevel; ++i)
            moves.insert(moves.begin() + pair, json{{"knock", 0}});
    });
    edit("a fourth hint in a stage", "a hint with none left", [&](json& f) {
        json& moves = f["moves"];
        for (int i = 0; i <= kTipsPerLevel; ++i)
            moves.insert(moves.begin(), json{{"hint", 1}});
    });
    edit("a move of an unknown kind", "unknown kind", [&](json& f) {
        f["moves"].insert(f["moves"].begin(), json{{"swap", 1}});
    });
    edit("a move with a second member", "members it should not have",
         [&](json& f) { f["moves"][static_cast<size_t>(pair)]["knock"] = 0; });
    edit("a position that is not a number", "not two positions",
         [&](json& f) { f["moves"][static_cast<size_t>(pair)]["pair"][0] = "3"; });
    edit("moves that are not a list", "not a list", [&](json& f) { f["moves"] = json::object(); });

    // The unchanged game must pass; otherwise the refusals below could come from something other
    // than the change made.
    EXPECT_TRUE(CheckFinish(seed, kRulesVersion, g.moves, g.score, g.stage).valid);
    for (const Case& c : cases) {
        const ReplayResult r = CheckFinishedGame(c.game);
        EXPECT_FALSE(r.valid) << c.what;
        // Only part of the reason is compared, so its wording may gain details such as the move's
        // number.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos)
            << c.what << ": the reason was '" << r.reason << "'";
    }
}

TEST(Replay, AnotherSeedGivesAnotherGame) {
    const testing::PlayedGame g = PlayGreedy(77, 5000, 77);
    ASSERT_TRUE(g.over);
    int differ = 0;
    // The last seed differs from 77 in its top bit alone, so a deal that dropped that bit would
    // replay the game unchanged and be caught here.
    for (uint32_t other : {76u, 78u, 77u + (1u << 31)}) {
        const ReplayResult r = Replay(other, g.moves);
        // Adds one for each seed whose replay differs in any way: refused, another score, another
        // stage, or no game over.
        differ += !r.valid || r.score != g.score || r.stage != g.stage || !r.gameOver;
    }
    EXPECT_EQ(differ, 3);
}

}  // namespace
}  // namespace game::rules
