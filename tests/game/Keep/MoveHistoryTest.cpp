// MoveHistoryTest.cpp: undo of removals, knocks and expansions in the whole scene, and where it
// refuses.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Node.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/GameFixture.h"
#include "game/Keep/MoveHistory.h"

namespace game::testing {
namespace {

constexpr const char* kUndoRecord =
    R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,"hammerItemCount":3,)"
    R"("allowUndo":true})";

class MoveHistoryTest : public GameFixture {
  protected:
    void SetUp() override {
        Launch({{kRecordPath, kUndoRecord}});
        Settle();
    }
    MoveHistory* History() { return gs->moveHistory; }
    // Everything an undo must put back.
    struct Snapshot {
        BoardPicture board;
        int rows, score, stage, tips, expand, hammer;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot Now() {
        return {Board()->Picture(),
                Board()->Rows(),
                Score()->Score(),
                Score()->Stage(),
                Items()->tipsButton->GetItemCount(),
                Items()->expandButton->GetItemCount(),
                Items()->hammerButton->GetItemCount()};
    }
};

TEST_F(MoveHistoryTest, EachMoveIsTakenBackExactly) {
    struct Case {
        const char* name;
        std::vector<int> digits;
        BoardMove move;  // a pair is always the first two cells
    };
    const Case cases[] = {
        {"a pair", {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3}, BoardMove::Pair},
        // The pair empties row 0, which leaves the board: the row comes back with its empty
        // places showing their grey digits, and the 21 points go.
        {"a pair that closes a row",
         {5, 5, 0, 0, 0, 0, 1, 2, 3, 4, 6, 7, 8, 9, 1, 2, 3, 4},
         BoardMove::Pair},
        {"a knock", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}, BoardMove::Knock},
        {"an expansion", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}, BoardMove::Expansion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(6, c.digits);
        const Snapshot before = Now();
        switch (c.move) {
            case BoardMove::Pair:
                Tap(0);
                Tap(1);
                break;
            case BoardMove::Knock:
                Press("hammer");
                Seconds(0.6);
                Tap(3);
                Seconds(2.0);
                break;
            case BoardMove::Expansion:
                Press("expand");
                Seconds(3.0);
                break;
        }
        Seconds(1.0);
        ASSERT_NE(Now(), before) << "the move did nothing";
        ASSERT_EQ(History()->Steps(), 1u);
        Press("undo");
        Seconds(1.0);
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(Values(), std::vector<int>(c.digits.begin(), c.digits.end()));
        EXPECT_EQ(History()->Steps(), 0u);
        // The board plays on from there: the views are live cells again.
        for (int i = 0; i < Board()->PlacedCount(); ++i)
            EXPECT_TRUE(Board()->GetCellByIndex(i)->IsOnBoard());
    }
    // The hammer count given back is saved with the record.
    EXPECT_EQ(GameData::FromJson(Files().files[kRecordPath])->hammerItemCount,
              Items()->hammerButton->GetItemCount());
}

TEST_F(MoveHistoryTest, AnUndoMovesOnlyWhatItPutsBackAndCountsTheScoreDown) {
    // Watched frame by frame: a view whose position the undo does not touch keeps its place,
    // size, turn, colour and opacity; one below a reopened row only glides straight down, by
    // one row, never past it; the score label steps down one count at a time.
    struct Case {
        const char* name;
        std::vector<int> digits;
        std::vector<int> taps;  // the move: pairs of taps
        std::set<int> touched;  // positions the undo may change the look of
        int reopenedRow;        // -1: none
    };
    const Case cases[] = {
        {"a pair", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 9}, {8, 9}, -1},
        // Row 1 closes with its last pair: it comes back, and rows 2 and 3 glide down.
        {"a pair that closes a row",
         {1, 2, 3, 4, 5, 6, 5, 5, 7, 7, 8, 8, 9, 1, 2, 3, 4, 6, 7, 8, 9, 1, 2, 3},
         {6, 7, 8, 9, 10, 11},
         {6, 7, 8, 9, 10, 11},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(6, c.digits);
        for (size_t k = 0; k + 1 < c.taps.size(); k += 2) {
            Tap(c.taps[k]);
            Tap(c.taps[k + 1]);
            Seconds(0.6);
        }
        Seconds(2.0);
        ASSERT_GT(Score()->ShownScore(), 0) << "the move scored";
        // In the grid's own space: the window may grow about its centre, which moves the whole
        // grid, but nothing in it moves that the undo does not move.
        struct Look {
            engine::Vec2 at;
            engine::Vec3 scale, turn;
            engine::Color colour;
            float alpha;
        };
        auto look = [](const Cell* cell) {
            const engine::Node* n = cell->node();
            return Look{n->anchoredPosition(), n->localScale(), n->localEulerAngles(),
                        cell->button ? cell->button->color : engine::Color::Clear(),
                        cell->group ? cell->group->alpha : 1.0f};
        };
        // Each view the undo keeps as it is, under its position after the undo.
        const int cols = Board()->Cols();
        struct Watched {
            const Cell* cell;
            int at;
            Look was;
            float lastY;
        };
        std::vector<Watched> watched;
        for (int i = 0; i < Board()->PlacedCount(); ++i) {
            const Cell* cell = Board()->GetCellByIndex(i);
            ASSERT_NE(cell, nullptr);
            const int after = c.reopenedRow >= 0 && i / cols >= c.reopenedRow ? i + cols : i;
            if (c.touched.count(after)) continue;
            watched.push_back({cell, after, look(cell), cell->node()->anchoredPosition().y});
        }
        const float pitch = Board()->cellSize + Board()->fixedPadding;
        int shown = Score()->ShownScore();
        const int before = shown;
        Press("undo");
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            const int now = Score()->ShownScore();
            EXPECT_LE(now, shown) << "frame " << frame << ": the score ran back up";
            EXPECT_LE(shown - now, 1)
                << "frame " << frame << ": the score jumped " << shown << " -> " << now;
            shown = now;
            for (Watched& w : watched) {
                SCOPED_TRACE("frame " + std::to_string(frame) + ", position " +
                             std::to_string(w.at));
                const Cell* cell = Board()->GetCellByIndex(w.at);
                ASSERT_EQ(cell, w.cell) << "the position kept its view";
                const Look is = look(cell);
                EXPECT_FLOAT_EQ(is.at.x, w.was.at.x);
                if (c.reopenedRow >= 0 && w.at / cols > c.reopenedRow) {
                    // Straight down, never back up, and no further than one row.
                    EXPECT_LE(is.at.y, w.lastY + 0.01f);
                    EXPECT_GE(is.at.y, w.was.at.y - pitch - 0.01f);
                } else {
                    EXPECT_FLOAT_EQ(is.at.y, w.was.at.y);
                }
                w.lastY = is.at.y;
                EXPECT_EQ(is.scale, w.was.scale);
                EXPECT_EQ(is.turn, w.was.turn);
                EXPECT_EQ(is.colour, w.was.colour);
                EXPECT_EQ(is.alpha, w.was.alpha);
            }
        }
        // The rows below have reached their places.
        for (const Watched& w : watched)
            if (c.reopenedRow >= 0 && w.at / cols > c.reopenedRow)
                EXPECT_FLOAT_EQ(w.lastY, w.was.at.y - pitch) << "position " << w.at;
        EXPECT_EQ(shown, Score()->Score());
        EXPECT_LT(shown, before);
        Press("undo");  // back to the board's start for the next case
        Seconds(1.0);
    }
}

TEST_F(MoveHistoryTest, WhatAMoveSpentFliesBackToItsButtonFromWhereItWasUsed) {
    struct Case {
        const char* name;
        BoardMove move;
        int usedAt;  // the knocked cell, or the first position the expansion added
    };
    const Case cases[] = {{"a knock", BoardMove::Knock, 3},
                          {"an expansion", BoardMove::Expansion, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deal(6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3});
        engine::Node* piece = c.move == BoardMove::Knock
                                  ? Items()->hammer->node()
                                  : Items()->expandButton->node()->Find("Icon");
        ASSERT_NE(piece, nullptr);
        const engine::Vec3 home = piece->localPosition();
        if (c.move == BoardMove::Knock) {
            Press("hammer");
            Seconds(0.6);
            Tap(c.usedAt);
        } else {
            Press("expand");
        }
        Seconds(3.0);
        ASSERT_EQ(piece->localPosition(), home) << "at rest before the undo";
        const engine::Vec3 usedAt = Board()->SlotPosition(c.usedAt);
        Press("undo");
        const float pitch = Board()->cellSize + Board()->fixedPadding;
        EXPECT_LT((piece->position() - usedAt).Length(), pitch * 0.5f)
            << "it starts where it was used";
        Seconds(1.0);
        EXPECT_EQ(piece->localPosition(), home) << "and lands on its button";
    }
}

TEST_F(MoveHistoryTest, StepsBackOneMoveAtATimeToTheBoardsStart) {
    const std::vector<int> digits{1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9};
    Deal(6, digits);
    std::vector<Snapshot> seen{Now()};
    for (int i : {0, 2, 4}) {
        Tap(i);
        Tap(i + 1);
        Seconds(0.5);
        seen.push_back(Now());
    }
    for (size_t k = seen.size() - 1; k > 0; --k) {
        Press("undo");
        Seconds(0.5);
        EXPECT_EQ(Now(), seen[k - 1]) << "after undo " << seen.size() - k;
    }
    // At the board's start there is nothing left: a press is refused and changes nothing.
    Audio().oneShots.clear();
    Press("undo");
    EXPECT_EQ(Now(), seen.front());
    EXPECT_EQ(Audio().oneShots.size(), 1u) << "a refusal is heard";
}

TEST_F(MoveHistoryTest, DoesNotCrossAClearedStageNorRunDuringAnExpansion) {
    Deal(6, {5, 5});
    Tap(0);
    Tap(1);
    EXPECT_EQ(History()->Steps(), 0u) << "the cleared stage ends the history";
    Seconds(8.0);
    ASSERT_EQ(Score()->Stage(), 2);
    EXPECT_FALSE(History()->CanUndo());
    Settle();

    Deal(6, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3});
    Tap(0);
    Tap(1);
    Press("expand");
    Frames(5);
    ASSERT_EQ(State(), GameState::EXPANDING);
    const int cells = Board()->TotalCells();
    Press("undo");
    EXPECT_EQ(Board()->TotalCells(), cells) << "an expansion under way is not taken back";
    Seconds(3.0);
    EXPECT_TRUE(History()->CanUndo());
}

TEST_F(MoveHistoryTest, WithTheSwitchOffThereIsNoControlAndNothingIsRecorded) {
    Press("settings");
    Seconds(1.0);
    Press("allowundo");
    Press("close");
    Seconds(1.0);
    EXPECT_FALSE(Record()->AllowUndo());
    EXPECT_FALSE(gs->undoButton->activeInHierarchy());
    Deal(6, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3});
    Tap(0);
    Tap(1);
    EXPECT_EQ(History()->Steps(), 0u);
}

}  // namespace
}  // namespace game::testing
