// GameControllerTest.cpp: the board: addressing, match rules, taps, row removal, search and
// state check, dealing, expansion and the viewport, on a headless scene with the board alone.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/BoardReference.h"
#include "game/BoardTestSupport.h"
#include "game/CellPool.h"
#include "game/DifficultyAdjust.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/GuideController.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"

namespace game {

// Reaches the board's private steps for the tests that pin them down.
class GameControllerTestPeer {
  public:
    // Grows the grid and its counts at once but makes no views; those come from fillCells, a
    // routine that has to be started separately. Tests that stop between the two must allow for
    // positions without a cell.
    static void AddCells(GameController& gc, const std::vector<int>& v) { gc.AddCells(v); }
    static engine::Routine FillCells(GameController& gc) { return gc.fillCells(); }
    static float ScrollToBottomY(const GameController& gc) { return gc.GetScrollToBottomY(); }
    static CellPool& Pool(GameController& gc) { return *gc._cellPool; }
};

namespace {

using test::BoardInvariantBreach;
using Peer = GameControllerTestPeer;
using V = std::vector<int>;
using S = std::vector<std::string>;

// The same seed gives the same digits within one standard library, but the distribution's results
// are not fixed across libraries. Tests built on these digits should therefore check relations and
// not literal values.
std::vector<int> Digits(int n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int> v(static_cast<size_t>(n));
    for (int& d : v)
        d = std::uniform_int_distribution<int>(1, 9)(rng);
    return v;
}

// n digits in which no two neighbours (lines and reading order) pair: (c + 2r) mod 4 + 1 on a
// column count that is not 3 mod 4.
std::vector<int> NoPairDigits(int n, int cols) {
    std::vector<int> v;
    // On 6 columns the rows alternate 1 2 3 4 1 2 and 3 4 1 2 3 4. The largest sum is 8, so two
    // digits can pair by being equal alone. Neighbours differ by 1 in a row, 2 in a column and 1
    // or 3 on a diagonal, modulo 4. From a row end to the next start the step is 3 - cols, which
    // is why 3 mod 4 is ruled out.
    for (int i = 0; i < n; ++i)
        v.push_back((i % cols + 2 * (i / cols)) % 4 + 1);
    return v;
}

class GameControllerTest : public test::BoardTest {};

// ---------------------------------------------------------------- addressing

TEST_F(GameControllerTest, IndicesRowsAndColumns) {
    Deal(6, Digits(35, 1));
    const CellPos p = gc->GetRowAndColsByIndex(13);
    EXPECT_EQ(p, (CellPos{2, 1}));
    EXPECT_EQ(gc->GetIndexByRowAndCol(2, 1), 13);
    EXPECT_EQ(gc->Rows(), 6);
    EXPECT_EQ(gc->TotalCells(), 35);
    EXPECT_EQ(gc->PlacedCount(), 35);
    // 35 digits on 6 columns fill five rows and five places of the sixth. The grid still holds a 0
    // at (5, 5), but that position, index 35, is past the used ones and has no cell.
    EXPECT_EQ(gc->board.At(5, 5), 0);
    EXPECT_EQ(gc->GetCell(5, 5), nullptr);
    EXPECT_EQ(gc->GetCell(5, 4), At(34));
    EXPECT_EQ(gc->GetCellByIndex(35), nullptr);
    EXPECT_TRUE(gc->IsCellEmpty(35));
    EXPECT_EQ(At(13)->Index(), 13);
    EXPECT_EQ(At(13)->GetPosition(), (CellPos{2, 1}));
    EXPECT_EQ(At(13)->node()->name, "cell_2_1");
}

TEST_F(GameControllerTest, SetValueAtChangesOnlyTheGrid) {
    Deal(3, {4, 5, 6});
    gc->SetValueAt(0, 1, 0);
    EXPECT_EQ(gc->board.At(0, 1), 0);
    // The grid is the board's state; the view shows its old digit until it is told.
    EXPECT_TRUE(gc->IsCellEmpty(1));
    EXPECT_EQ(At(1)->value, 5);
}

TEST_F(GameControllerTest, SetCellValueWritesTheGridAndShowsItOnTheCell) {
    Deal(3, {4, 5, 6});
    gc->SetCellValue(At(1), 0);
    EXPECT_EQ(gc->board.At(0, 1), 0);
    EXPECT_EQ(At(1)->value, 0);
    EXPECT_EQ(At(1)->text->color, engine::Color(0.5f, 0.5f, 0.5f, 1));  // the cleared look
    gc->SetCellValue(At(2), 3);
    EXPECT_EQ(gc->board.At(0, 2), 3);
    EXPECT_EQ(At(2)->value, 3);
    EXPECT_EQ(At(2)->text->text, "3");
    // The invariants hold after both writes because SetCellValue changes grid and view together.
    // With SetValueAt alone the caller has to update the cell as well.
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, AllClearOnlyOnceTheRowsAreGone) {
    DealRows(3, {"...", ".."});
    // All five positions hold 0 here and the board is still not clear: the answer depends on the
    // positions being gone, not on the digits being used up.
    EXPECT_FALSE(gc->IsAllClear());
    Run(gc->EliminateAllRows());
    EXPECT_TRUE(gc->IsAllClear());
}

TEST(GameStateManagerTest, EachSceneHasTheHolderOfItsOwnGame) {
    EXPECT_EQ(GameStateManager::Instance(), nullptr);  // no scene, no game
    auto first = std::make_unique<engine::Scene>();
    GameStateManager* m = GameStateManager::Instance();
    ASSERT_EQ(m, &Game::Of(*first).stateManager);
    EXPECT_EQ(GameStateManager::Instance(), m);
    // GAMEOVER serves as a mark: the second scene must start in GAMING, and the first must still
    // carry the mark after the second is destroyed at the end of the inner block.
    m->SetState(GameState::GAMEOVER);
    {
        engine::Scene second;
        EXPECT_NE(GameStateManager::Instance(), m);
        EXPECT_EQ(GameStateManager::Instance()->GameState(), GameState::GAMING);
    }
    EXPECT_EQ(GameStateManager::Instance(), m);
    EXPECT_EQ(m->GameState(), GameState::GAMEOVER);
}

TEST(GameStateManagerTest, OnlyAnExpansionOutsidePlayIsRefused) {
    GameStateManager holder;
    GameStateManager* m = &holder;
    EXPECT_EQ(m->GameState(), GameState::GAMING);
    const GameState all[] = {GameState::GAMING, GameState::EXPANDING, GameState::RESTARTING,
                             GameState::GAMEOVER};
    for (GameState current : all) {
        m->SetState(current);
        for (GameState wanted : all) {
            // Of the sixteen combinations three are refused: EXPANDING wanted while the state is
            // EXPANDING, RESTARTING or GAMEOVER. Asking for the current state is otherwise
            // allowed.
            const bool expected = !(wanted == GameState::EXPANDING && current != GameState::GAMING);
            EXPECT_EQ(m->CheckEnter(wanted), expected)
                << GameStateName(current) << " -> " << GameStateName(wanted);
        }
        EXPECT_TRUE(m->InState(current));
    }
    // The loop ended in GAMEOVER, so this is a real change of state and not a repeat of GAMING.
    m->Enter(GameState::GAMING);
    EXPECT_EQ(m->GameState(), GameState::GAMING);
}

// ---------------------------------------------------------------- match rules

TEST_F(GameControllerTest, DigitsMatchWhenEqualOrAddingUpToTen) {
    Deal(4, {3, 7, 4, 4, 2, 7, 5, 5});
    struct Case {
        int a, b;
        bool match;
    };
    // The sums are 3 + 7 = 10, 2 + 7 = 9 and 3 + 4 = 7; 4 and 4 match by being equal, and 5 and 5
    // satisfy both rules.
    for (const Case& c : {Case{0, 1, true}, Case{2, 3, true}, Case{4, 5, false}, Case{6, 7, true},
                          Case{0, 2, false}})
        EXPECT_EQ(gc->CanMatch(At(c.a), At(c.b)), c.match) << c.a << "," << c.b;
}

TEST_F(GameControllerTest, PathTriplesAndTheCellsBetween) {
    struct Case {
        const char* name;
        int cols;
        S rows;
        int a, b;
        // The triple is clear, isHeadAndTail and mag. The flag is true when reading order is the
        // connection found and false when a line or a diagonal joins the cells. mag is the
        // distance in cells, so each diagonal step counts as the root of 2; it is 0 for reading
        // order and for blocked pairs.
        PathCheck path;
        // Indices of the cells between the two, empty or not. On the long diagonal from 0 to 21
        // the list names cell 7 twice, so code that walks the list has to cope with a repeated
        // cell.
        V between;
    };
    const float kSqrt2 = std::sqrt(2.0f);
    const std::vector<Case> cases = {
        {"row end to next row start", 6, {"111111", "111111"}, 5, 6, {true, true, 0}, {}},
        {"diagonal neighbours", 6, {"111111", "111111"}, 0, 7, {true, false, kSqrt2}, {}},
        {"column neighbours", 6, {"111111", "111111"}, 0, 6, {true, false, 1}, {}},
        {"row with a gap", 6, {"1..111"}, 0, 3, {true, false, 3}, {1, 2}},
        {"row blocked", 6, {"1.1111"}, 0, 3, {false, false, 0}, {1, 2}},
        {"column blocked", 6, {"1.....", "1.....", "1....."}, 0, 12, {false, false, 0}, {6}},
        {"column with a gap", 6, {"1.....", "......", "1....."}, 0, 12, {true, false, 2}, {6}},
        {"reading order only", 6, {"11111.", "111111"}, 4, 6, {true, true, 0}, {5}},
        {"reading order blocked", 6, {"111111", "111111"}, 4, 6, {false, false, 0}, {5}},
        {"neither line nor neighbours", 6, {"111111", ".11111"}, 5, 7, {true, true, 0}, {6}},
        {"neither, blocked", 6, {"111111", "111111"}, 5, 7, {false, false, 0}, {6}},
        {"long diagonal",
         6,
         {"111111", "1.1111", "11.111", "111111"},
         0,
         21,
         {true, false, 3 * kSqrt2},
         {7, 7, 14}},
        {"long diagonal blocked",
         6,
         {"111111", "1.1111", "111111", "111111"},
         0,
         21,
         {false, false, 0},
         {7, 7, 14}},
        {"anti-diagonal", 6, {"111111", "11.111", "111111"}, 3, 13, {true, false, 2 * kSqrt2}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DealRows(c.cols, c.rows);
        const PathCheck got = gc->IsPathClear(c.a, c.b);
        EXPECT_EQ(got.clear, c.path.clear);
        EXPECT_EQ(got.isHeadAndTail, c.path.isHeadAndTail);
        EXPECT_FLOAT_EQ(got.mag, c.path.mag);
        V between;
        // The later cell is passed first, yet the expected indices rise: the order of the result
        // does not follow the order of the arguments.
        for (const Cell* cell : gc->findBetweenCells(At(c.b), At(c.a)))
            between.push_back(cell->Index());
        EXPECT_EQ(between, c.between);
        // Clears the board so that the next case is dealt onto an empty one; without this its
        // indices would be mixed with the rows of this case.
        Run(gc->EliminateAllRows());
    }
}

// ---------------------------------------------------------------- taps

TEST_F(GameControllerTest, ATapThroughPointerInputSelectsAndVibrates) {
    Deal(3, {3, 4, 9});
    Tap(1);
    EXPECT_EQ(gc->SelectedCell(), At(1));
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap"}));
    EXPECT_EQ(vibrator().calls, (std::vector<int64_t>{20}));
    EXPECT_EQ(At(1)->textAnimator->currentState(), Cell::kSelectTextAnim);
}

TEST_F(GameControllerTest, ADragDoesNotReachTheBoard) {
    Deal(3, {3, 4, 9});
    const engine::Vec2 p = CentreOf(At(1)->node());
    scene.input().PointerDown(p);
    // The pointer is released 60 units above the point where it went down, so the gesture must not
    // count as a tap on the cell it began on.
    scene.input().PointerMove(p + engine::Vec2(0, 60));
    scene.input().PointerUp(p + engine::Vec2(0, 60));
    scene.Frame(kDt);
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    EXPECT_TRUE(audio().oneShots.empty());
    EXPECT_TRUE(vibrator().calls.empty());
}

TEST_F(GameControllerTest, NoVibrationWhenTheSwitchIsOff) {
    Deal(3, {3, 4, 9});
    // The switch is turned off after the deal, so the tap has to use the present setting and not
    // one remembered when the board was built. The selection itself does not depend on it.
    gs->game->localData.GetGameData()->SetVibrateOn(false);
    Tap(0);
    EXPECT_EQ(gc->SelectedCell(), At(0));
    EXPECT_TRUE(vibrator().calls.empty());
}

TEST_F(GameControllerTest, TappingTheSelectedCellAgainKeepsItWithoutSound) {
    Deal(3, {3, 4, 9});
    Tap(0);
    Tap(0);
    EXPECT_EQ(gc->SelectedCell(), At(0));
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap"}));
    // Both taps vibrate although one sound was played: vibration answers the touch of a cell that
    // holds a digit, while the sound answers a change of selection.
    EXPECT_EQ(vibrator().calls.size(), 2u);
}

TEST_F(GameControllerTest, ATapOnAnEmptyCellDoesNothing) {
    DealRows(3, {"3.7"});
    // Position 1 has been emptied but its view is still there, so the tap does land on a cell. It
    // must end before the vibration, which otherwise comes even for a repeated tap.
    Tap(1);
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    EXPECT_TRUE(audio().oneShots.empty());
    EXPECT_TRUE(vibrator().calls.empty());
}

TEST_F(GameControllerTest, AConnectedPairIsRemovedAtOnce) {
    Deal(3, {3, 7, 5, 1, 2, 6});
    Tap(0);
    Tap(1);
    // 3 + 7 = 10, and the two are neighbours. The 5 keeps row 0 in place, so the indices below
    // stay as they were and the emptied cells can still be examined at 0 and 1.
    EXPECT_EQ(Values(), (V{0, 0, 5, 1, 2, 6}));
    EXPECT_EQ(gc->board.At(0, 0), 0);
    EXPECT_EQ(gc->board.At(0, 1), 0);
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    // The removal time is kept on the fixed clock, not the frame clock, and stored as a float,
    // hence the cast. Code that measures time since the last removal must use the same clock.
    EXPECT_FLOAT_EQ(gc->LastEliminateTime(), static_cast<float>(scene.time().fixedTime));
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap", "Eliminate"}));
    // Removed digits stay visible, greyed, without background.
    EXPECT_EQ(At(0)->text->text, "3");
    EXPECT_EQ(At(0)->text->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(At(0)->button->node()->activeSelf());
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, TheStateCheckRunsBeforeTheRemovalSound) {
    // Two columns make the pair a whole row, so the tap that removes it also sets off the row
    // removal.
    Deal(2, {3, 7, 1, 2});
    Tap(0);
    Tap(1);  // row 0 empties: the row sound comes from the state check, before the removal sound
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap", "RowEliminate", "Eliminate"}));
    EXPECT_EQ(Values(), (V{1, 2}));
}

TEST_F(GameControllerTest, ANonMatchingSecondCellMovesTheSelection) {
    Deal(3, {3, 4, 9});
    Tap(0);
    Tap(1);
    EXPECT_EQ(gc->SelectedCell(), At(1));
    EXPECT_EQ(At(0)->textAnimator->currentState(), Cell::kTextDefaultState);
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap", "CellTap"}));
    // The background colour returns over time, so it is compared after 0.6 s, while the text
    // animation is already back in its default state right after the tap.
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(At(0)->button->color, gc->GetCellColorByValue(3));
}

TEST_F(GameControllerTest, ABlockedPairShakesMarksTheBlockersAndSaysWhy) {
    DealRows(6, {"3.4.67"});
    Tap(0);
    // 3 and 7 add up to ten, so the pair fails on its path alone: the 4 at index 2 and the 6 at
    // index 4 are in the way. The marks cover every cell between the two, the empty ones at 1 and
    // 3 included.
    Tap(5);
    EXPECT_EQ(Values(), (V{3, 0, 4, 0, 6, 7}));
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap", "CellError"}));
    for (int i : {1, 2, 3, 4})
        EXPECT_TRUE(At(i)->blockErrorObj->activeSelf()) << i;
    for (int i : {0, 5})
        EXPECT_FALSE(At(i)->blockErrorObj->activeSelf()) << i;
    // From here the checks follow one timeline after the tap: the cell is turned at 0.15 s, the
    // text is fully shown at 0.6 s, the marks are gone by 1.1 s and the text has faded by 2.3 s.
    scene.AdvanceSeconds(0.15);
    EXPECT_NE(At(0)->node()->localRotation(), engine::Quat::Identity());
    scene.AdvanceSeconds(0.45);
    EXPECT_EQ(gs->guideText->text, "存在阻挡格子");
    EXPECT_FLOAT_EQ(gs->guideText->color.a, 1.0f);
    scene.AdvanceSeconds(0.5);
    for (int i : {1, 2, 3, 4})
        EXPECT_FALSE(At(i)->blockErrorObj->activeSelf()) << i;
    EXPECT_EQ(At(0)->textAnimator->currentState(), Cell::kTextDefaultState);
    scene.AdvanceSeconds(1.2);
    EXPECT_FLOAT_EQ(gs->guideText->color.a, 0.0f);
    // A failed pair must leave nothing behind that keeps the board from taking the next first tap.
    Tap(2);
    EXPECT_EQ(gc->SelectedCell(), At(2));
}

// ---------------------------------------------------------------- row removal

TEST_F(GameControllerTest, ARowThatEmptiesLeavesAndTheRowsBelowMoveUp) {
    DealRows(6, {"123456", "5.....", "5.2345", "678912"});
    // The cell is held by pointer to show that the row moves by giving the same view a new index,
    // 12 becoming 6, and not by copying digits into the views above.
    Cell* below = At(12);
    gc->OnCellClicked(At(6));
    gc->OnCellClicked(At(12));  // column pair; row 1 is now empty
    EXPECT_EQ(gc->eliminateRowsIndex, (V{1}));
    EXPECT_EQ(gc->Rows(), 3);
    EXPECT_EQ(gc->TotalCells(), 18);
    EXPECT_EQ(below->Index(), 6);
    EXPECT_EQ(gc->GetCell(1, 0), below);
    EXPECT_EQ(Values(), (V{1, 2, 3, 4, 5, 6, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
    // The leaving cells fade where they stood, while the rows below move up at once instead of
    // waiting for the fade to free their places.
    EXPECT_EQ(gc->eliminateCells.size(), 6u);
    const float leavingY = gc->eliminateCells[0]->node()->localPosition().y;
    const float belowY = below->node()->localPosition().y;
    scene.Frames(3);
    // Three frames are too few for the fade to end, so movement at this point shows that the rows
    // below do not wait for it. The leaving cells must hold their place meanwhile, which they
    // could not do if the grid still laid them out.
    EXPECT_GT(below->node()->localPosition().y, belowY + 5);
    EXPECT_NEAR(gc->eliminateCells[0]->node()->localPosition().y, leavingY, 1e-3f);
    // Then hide; their views stay under the grid for reuse, back in its layout when reused.
    scene.AdvanceSeconds(0.35);
    for (const Cell* c : gc->eliminateCells)
        EXPECT_FALSE(c->node()->activeSelf());
    // 18 cells in play and the 6 hidden ones. The leaving views are not destroyed, so a pointer to
    // one stays valid but may later stand for another position.
    EXPECT_EQ(gc->gridParent->childCount(), 24);
    engine::Node* reused = Peer::Pool(*gc).Create();
    EXPECT_EQ(reused, gc->eliminateCells[0]->node());
    EXPECT_FALSE(reused->GetComponent<engine::LayoutElement>()->ignoreLayout);
}

TEST_F(GameControllerTest, TwoEmptiedRowsLeaveInOneStepListedFromTheBottom) {
    DealRows(3, {"123", ".5.", "4.6", ".5."});
    gc->OnCellClicked(At(4));
    gc->OnCellClicked(At(10));
    // The two 5s connect down column 1 through the empty position 7, and rows 1 and 3 empty
    // together. Taking row 3 first keeps index 1 right for the second removal; from the top down,
    // every later index would have to be shifted.
    EXPECT_EQ(gc->eliminateRowsIndex, (V{3, 1}));
    EXPECT_EQ(Values(), (V{1, 2, 3, 4, 0, 6}));
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, APartlyUsedLastRowLeavesWhenItsUsedPositionsEmpty) {
    // Five full rows of 1 to 4, then two 8s that start a sixth row. Its other four places were
    // never used and must not keep the row alive once the 8s are gone: 32 positions become 30.
    std::vector<int> v = NoPairDigits(30, 6);
    v.push_back(8);
    v.push_back(8);
    Deal(6, v);
    gc->OnCellClicked(At(30));
    gc->OnCellClicked(At(31));
    EXPECT_EQ(gc->TotalCells(), 30);
    EXPECT_EQ(gc->Rows(), 5);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, NoEmptyRowMeansNoSoundAndAnUntouchedWindow) {
    Deal(3, {3, 4, 9, 1, 6, 5});
    const engine::Vec2 before = gc->boardRectTransform->sizeDelta();
    const float contentY = gc->contentRectTransform->localPosition().y;
    gc->OnCellClicked(At(1));
    gc->OnCellClicked(At(4));  // 4 over 6: removed, both rows keep a digit
    EXPECT_EQ(Values(), (V{3, 0, 9, 1, 0, 5}));
    EXPECT_TRUE(gc->eliminateCells.empty());
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"CellTap", "Eliminate"}));
    // Size and offset were noted before the pair went. The wait gives a delayed resize or scroll
    // time to show, which a check straight after the tap would miss.
    scene.AdvanceSeconds(1.5);
    EXPECT_EQ(gc->boardRectTransform->sizeDelta(), before);
    EXPECT_EQ(gc->contentRectTransform->localPosition().y, contentY);
}

TEST_F(GameControllerTest, EliminateAllRowsTakesDigitsTooAndEndsTheBoard) {
    Deal(6, Digits(35, 3));
    // Unlike the removal after a pair, this takes rows whether or not they still hold digits, and
    // it leaves the state at GAMEOVER. Tests that go on playing afterwards set GAMING themselves.
    Run(gc->EliminateAllRows());
    EXPECT_EQ(State(), GameState::GAMEOVER);
    EXPECT_EQ(gc->TotalCells(), 0);
    EXPECT_EQ(gc->Rows(), 0);
    EXPECT_TRUE(gc->IsAllClear());
    EXPECT_EQ(gc->BoardHeight(), 0);
    EXPECT_EQ(gc->boardRectTransform->sizeDelta().y, 0);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

// ---------------------------------------------------------------- search and state

TEST_F(GameControllerTest, ClearingTheLastRowsEndsTheBoard) {
    DealRows(3, {"...", "4..", "..6"});
    gc->OnCellClicked(At(3));
    // The 4 is at (1, 0) and the 6 at (2, 2); they connect in reading order, since positions 4 to
    // 7 between them are empty. Row 0 was empty from the start but stays until a removal makes the
    // board look for empty rows.
    gc->OnCellClicked(At(8));  // diagonal 4 and 6: rows 1 and 2 go, then row 0
    EXPECT_TRUE(gc->IsAllClear());
    EXPECT_EQ(State(), GameState::GAMEOVER);
    EXPECT_EQ(gc->eliminateRowsIndex, (V{2, 1, 0}));
}

TEST_F(GameControllerTest, NoPairLeftKeepsPlayingUntilTheFlowDecides) {
    DealRows(3, {"3.7", "124"});
    gc->OnCellClicked(At(0));
    gc->OnCellClicked(At(2));
    // Row 0 has left and 1 2 4 remains: no two are equal and no two add up to ten. Digits without
    // a pair do not end the game; an empty board does.
    EXPECT_FALSE(gc->CheckCanEliminate());
    EXPECT_EQ(State(), GameState::GAMING);
}

TEST_F(GameControllerTest, OneTwoOneHasNoPair) {
    Deal(3, {1, 2, 1});
    // The two 1s are equal but the 2 stands between them, and 1 + 2 is 3. The quick check, the
    // full list and the reference search must agree on this.
    EXPECT_FALSE(gc->CheckCanEliminate());
    EXPECT_FALSE(test::CheckCanEliminateReference(*gc));
    EXPECT_TRUE(gc->FindAllCanEliminate().empty());
}

TEST_F(GameControllerTest, AHintOnABoardWithoutPairsChangesNothing) {
    Deal(3, {1, 2, 1});
    const size_t tweens = scene.tweens().ActiveCount();
    gc->FindRandomCanEliminate();
    // An unchanged tween count shows that no highlight was started, not even on one cell, and the
    // pair held by the path controller is still {0, 0}.
    EXPECT_EQ(scene.tweens().ActiveCount(), tweens);
    EXPECT_EQ(gs->cellPathController->cellPair, (std::pair<int, int>{0, 0}));
}

TEST_F(GameControllerTest, AHintMarksARandomPairFromTheOrderedList) {
    Deal(6, Digits(35, 11));
    const auto pairs = test::FindAllCanEliminateReference(*gc);
    ASSERT_GT(pairs.size(), 2u);
    // Seeding the shared generator and a copy alike lets the test foretell the choice. This holds
    // as long as the hint makes one draw over 0 to size - 1, with nothing drawn before it; another
    // draw or range would break the match.
    scene.services().random->Seed(99);
    engine::Random copy(99);
    const auto expected =
        pairs[static_cast<size_t>(copy.RangeInclusive(0, static_cast<int>(pairs.size()) - 1))];
    gc->FindRandomCanEliminate();
    EXPECT_EQ(gs->cellPathController->cellPair, expected);
    // A hint colours two cells but selects neither, so the player's next tap is still a first tap.
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(At(expected.first)->button->color, gc->tipsSelectedColor);
    EXPECT_EQ(At(expected.second)->button->color, gc->tipsSelectedColor);
}

TEST_F(GameControllerTest, RestartIsIgnoredOutsidePlay) {
    Deal(6, Digits(35, 5));
    for (GameState s : {GameState::EXPANDING, GameState::RESTARTING, GameState::GAMEOVER}) {
        StateManager().SetState(s);
        // In each of these three states the call must leave both the state and all 35 positions
        // alone, also after half a second, in case something was started with a delay.
        gc->RestartGame();
        scene.AdvanceSeconds(0.5);
        EXPECT_EQ(State(), s);
        EXPECT_EQ(gc->TotalCells(), 35);
    }
    StateManager().SetState(GameState::GAMING);
    gc->RestartGame();
    EXPECT_EQ(State(), GameState::GAMEOVER);  // the restart removes every row at once
    EXPECT_EQ(gc->TotalCells(), 0);
}

TEST_F(GameControllerTest, RecycleHidesEveryViewAtOnceAndDropsTheSelection) {
    Deal(3, {3, 4, 9, 1});
    gc->OnCellClicked(At(0));
    std::vector<Cell*> old;
    for (int i = 0; i < gc->PlacedCount(); ++i)
        old.push_back(At(i));
    gc->RecycleAllCells();
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    EXPECT_EQ(gc->PlacedCount(), 0);
    EXPECT_EQ(gc->TotalCells(), 0);
    // Four digits on 3 columns made two rows, and recycling does not reset that number although no
    // positions are left. Rows() is not a sign of an empty board here; TotalCells() is, and the
    // next deal sets the rows anew.
    EXPECT_EQ(gc->Rows(), 2);
    for (Cell* c : old)
        EXPECT_FALSE(c->node()->activeSelf());
    // The next board takes the hidden views again, first child first.
    Deal(3, {5, 5});
    EXPECT_EQ(At(0), old[0]);
    EXPECT_EQ(At(1), old[1]);
}

// Random play: pairs removed through taps, rows leaving, expansions; after every step the
// invariants hold and the linear search agrees with the reference, pair for pair.
TEST_F(GameControllerTest, RandomPlayKeepsTheInvariantsAndTheSearchesAgree) {
    std::mt19937 rng(4242);
    for (int cols : {3, 6, 9}) {
        SCOPED_TRACE(cols);
        // One digit short of five full rows, so that the last row is partly used at every column
        // count: 14, 29 and 44 digits.
        Deal(cols, Digits(cols * 5 - 1, static_cast<uint32_t>(cols)));
        int expansions = 0;
        for (int step = 0; step < 80 && !gc->IsAllClear(); ++step) {
            const auto pairs = test::FindAllCanEliminateReference(*gc);
            ASSERT_EQ(gc->FindAllCanEliminate(), pairs);
            ASSERT_EQ(gc->CheckCanEliminate(), !pairs.empty());
            if (pairs.empty()) {
                // Three expansions are allowed; the fourth time no pair is left, the play ends.
                // Together with the 80 steps this bounds the run for a board that never clears.
                if (expansions++ == 3) break;
                Run(gc->ExpandBoard());
            } else {
                const auto [i, j] =
                    pairs[std::uniform_int_distribution<size_t>(0, pairs.size() - 1)(rng)];
                // The second cell of the listed pair is tapped first, so the tap path is tried in
                // the opposite order to the search.
                gc->OnCellClicked(At(j));
                gc->OnCellClicked(At(i));
                // Two frames do not let the animations finish, so the next pair is removed while
                // rows may still be moving or fading.
                scene.Frames(2);
            }
            ASSERT_EQ(BoardInvariantBreach(*gc), "") << "step " << step;
        }
        Run(gc->EliminateAllRows());
        // Removing all rows left GAMEOVER; the next column count has to begin in play.
        StateManager().SetState(GameState::GAMING);
    }
}

// ---------------------------------------------------------------- dealing

TEST_F(GameControllerTest, DealingBuildsTheBoardAndEndsInPlay) {
    // Starting from GAMEOVER makes the GAMING at the end evidence that the deal set it. The state
    // stays GAMEOVER while the views are still missing, so play does not open on a half-built
    // board.
    StateManager().SetState(GameState::GAMEOVER);
    // Starting the routine runs it up to its first wait: the grid and its counts are ready on
    // return, the cells are not. Callers that need cells must wait until the handle is done.
    engine::RoutineHandle h = gc->StartRoutine(gc->InitializeBoard(6, Digits(35, 8), false));
    EXPECT_EQ(gc->TotalCells(), 35);
    EXPECT_EQ(gc->Rows(), 6);
    EXPECT_EQ(gc->PlacedCount(), 0);  // views come after the window has resized
    EXPECT_EQ(State(), GameState::GAMEOVER);
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(gc->PlacedCount(), 35);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
    SGridLayoutGroup* grid = gc->gridLayoutGroup;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->constraint(), SGridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount(), 6);
    EXPECT_EQ(grid->padding()->left, 10);
    EXPECT_EQ(grid->padding()->bottom, 10);
    EXPECT_EQ(grid->spacing(), engine::Vec2(10, 10));
    EXPECT_EQ(grid->cellSize(), engine::Vec2(100, 100));
    EXPECT_GT(gs->guideController->nextShowGuideTime, 0);
}

TEST_F(GameControllerTest, TheWidthBoundsSetTheCellSize) {
    struct Case {
        float min, max, expected;
    };
    // Nine cells of 100 with gaps of 10 and 10 on both sides need 9 * 110 + 10 = 1000. A maximum
    // of 900 shrinks the cell to about 88.9, a maximum of 1000 just fits, a minimum of 1200 grows
    // it to about 122.2, and 0 means no bound.
    for (const Case& c : {Case{0, 900, (900 - 10) / 9.0f - 10}, Case{0, 0, 100}, Case{0, 1000, 100},
                          Case{1200, 0, (1200 - 10) / 9.0f - 10}}) {
        // The deal writes its result back to cellSize, so without this reset each case would start
        // from the size of the one before.
        gc->cellSize = 100;
        gc->boardWidthMin = c.min;
        gc->boardWidthMax = c.max;
        Run(gc->InitializeBoard(9, {1, 2}, false));
        EXPECT_FLOAT_EQ(gc->cellSize, c.expected) << c.min << " " << c.max;
        Run(gc->EliminateAllRows());
    }
}

TEST_F(GameControllerTest, AddedDigitsFollowTheLastPosition) {
    Deal(6, Digits(35, 2));
    Peer::AddCells(*gc, {1, 2, 3, 4});
    EXPECT_EQ(gc->TotalCells(), 39);
    EXPECT_EQ(gc->Rows(), 7);
    // The first new digit takes index 35, the free place at the end of row 5, and the other three
    // open row 6. The rest of that row is filled with 0.
    EXPECT_EQ(gc->board.At(5, 5), 1);
    EXPECT_EQ(gc->board.At(6, 0), 2);
    EXPECT_EQ(gc->board.At(6, 2), 4);
    EXPECT_EQ(gc->board.At(6, 3), 0);
    // The second argument accepts positions that have no view yet, since no fill has been run
    // after the digits were added.
    EXPECT_EQ(BoardInvariantBreach(*gc, true), "");
}

TEST_F(GameControllerTest, NewCellsTurnInOneAfterAnother) {
    gc->cols = 4;
    Peer::AddCells(*gc, {1, 2, 3, 4});
    engine::RoutineHandle h = gc->StartRoutine(Peer::FillCells(*gc));
    // All four views exist as soon as the fill starts; they are merely scaled to 0 and turned by
    // 180 degrees. A cell being placed therefore does not mean it can be seen.
    ASSERT_EQ(gc->PlacedCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Cell* c = At(i);
        EXPECT_EQ(c->node()->localScale(), engine::Vec3(0, 0, 0));
        EXPECT_NEAR(c->node()->localEulerAngles().y, 180, 0.01);
    }
    // Delays 0, 0.25, 0.5 and 0.75 s.
    for (int k = 0; k < 4; ++k) {
        // The samples fall at 0.1, 0.35, 0.6 and 0.85 s, each 0.1 s after the start of cell k and
        // 0.15 s before that of the next. Cells up to k must have begun to grow and later ones
        // must still be at 0.
        scene.AdvanceSeconds(k == 0 ? 0.1 : 0.25);
        for (int i = 0; i < 4; ++i) {
            const float s = At(i)->node()->localScale().x;
            if (i <= k)
                EXPECT_GT(s, 0) << "cell " << i << " at step " << k;
            else
                EXPECT_EQ(s, 0) << "cell " << i << " at step " << k;
        }
    }
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_NEAR(scene.time().time, 1.3, 0.05);
    for (int i = 0; i < 4; ++i) {
        const Cell* c = At(i);
        EXPECT_EQ(c->node()->localScale(), engine::Vec3(1, 1, 1));
        EXPECT_NEAR(c->node()->localRotation().w, 1, 1e-4);
    }
}

TEST_F(GameControllerTest, OneAdjustPassRerollsARightNeighbourButNotARowEndPair) {
    // 5 5 3 / 7 1 2: the two 5s pair; 3 and 7 touch only across the row end.
    uint64_t seed = 1;
    int drawn = 0;
    for (;; ++seed) {
        // Looks for a seed by trying each on a separate generator, so the new digit is known
        // beforehand. The shared generator is seeded just before the adjustment, so its first draw
        // is the one probed here.
        engine::Random probe(seed);
        drawn = probe.RangeInclusive(1, 9);
        if (drawn >= 4 && drawn <= 6) break;  // pairs with none of 3, 7, 1, 9, 2, 8
    }
    gc->cols = 3;
    Peer::AddCells(*gc, {5, 5, 3, 7, 1, 2});
    scene.services().random->Seed(seed);
    DifficultyAdjust(gc->totalCells).doAdjust(gc->board);
    // The left 5 stays and the right one takes the drawn digit. 3 and 7 add up to ten and are next
    // to each other in reading order, yet both keep their values: the adjustment does not look
    // across a row end.
    EXPECT_EQ(gc->board.values(), (std::vector<int32_t>{5, drawn, 3, 7, 1, 2}));
}

TEST_F(GameControllerTest, DealingWithTheAdjustmentLeavesFewNeighbourPairs) {
    auto neighbourPairs = [&] {
        int count = 0;
        for (const auto& [i, j] : gc->FindAllCanEliminate())
            if (std::abs(i / 9 - j / 9) <= 1 && std::abs(i % 9 - j % 9) <= 1) ++count;
        return count;
    };
    Run(gc->InitializeBoard(9, Digits(70, 31), false));
    const int plain = neighbourPairs();
    Run(gc->EliminateAllRows());
    // The same seed gives the same digits, so the adjustment is the one difference between the two
    // deals. The check asks for fewer than half the pairs, not for none, as a redrawn digit can
    // pair again.
    Run(gc->InitializeBoard(9, Digits(70, 31), true));
    EXPECT_LT(neighbourPairs(), plain / 2) << plain;
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

// ---------------------------------------------------------------- expansion

TEST_F(GameControllerTest, ExpansionAppendsTheDigitsPacked) {
    std::vector<int> v = Digits(35, 9);
    Deal(6, v);
    // Empty all but 12 positions, keeping their digits.
    std::vector<int> kept;
    for (int i = 0; i < 35; ++i) {
        // Indices 0, 3, 6 and so on up to 33 are kept, which makes exactly 12.
        if (i % 3 == 0 && kept.size() < 12) {
            kept.push_back(v[static_cast<size_t>(i)]);
            continue;
        }
        // Grid and view are emptied by hand, each on its own, because a removal through taps would
        // also take out empty rows and move the positions this test counts on.
        gc->SetValueAt(i / 6, i % 6, 0);
        At(i)->Clear();
    }
    engine::RoutineHandle h = gc->StartRoutine(gc->ExpandBoard());
    EXPECT_EQ(State(), GameState::GAMING);  // the first frame is waited out in play
    scene.Frame(kDt);
    scene.Frame(kDt);
    EXPECT_EQ(State(), GameState::EXPANDING);
    EXPECT_EQ(gc->TotalCells(), 47);
    EXPECT_EQ(gc->Rows(), 8);
    // 35 + 12 = 47 positions need 8 rows. The copies are packed without the gaps between their
    // sources, and the first goes into the last free place of row 5 instead of opening a new row.
    EXPECT_EQ(gc->board.At(5, 5), kept[0]);
    EXPECT_EQ(BoardInvariantBreach(*gc, true), "");
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(State(), GameState::GAMING);
    const std::vector<int> values = Values();
    EXPECT_EQ(std::vector<int>(values.begin() + 35, values.end()), kept);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, CopiesGoRightAfterTheLastPosition) {
    std::vector<int> v(31, 0);
    v[4] = 5;
    v[20] = 7;
    v[30] = 1;
    DealRows(9, {});
    Run(gc->EliminateAllRows());
    StateManager().SetState(GameState::GAMING);
    // The board is dealt full of 1s and then rewritten position by position, since it needs 31
    // used positions of which just three hold a digit.
    std::vector<int> digits(31, 1);
    Deal(9, digits);
    for (int i = 0; i < 31; ++i) {
        if (v[static_cast<size_t>(i)] != 0) {
            At(i)->SetValue(v[static_cast<size_t>(i)]);
            gc->SetValueAt(i / 9, i % 9, v[static_cast<size_t>(i)]);
        } else {
            gc->SetValueAt(i / 9, i % 9, 0);
            At(i)->Clear();
        }
    }
    Run(gc->ExpandBoard());
    // Three digits are copied after index 30, at (3, 3), so they begin at (3, 4). They keep
    // reading order, 5 then 7 then 1, whatever the gaps between them were.
    EXPECT_EQ(gc->TotalCells(), 34);
    EXPECT_EQ(Values()[31], 5);
    EXPECT_EQ(Values()[32], 7);
    EXPECT_EQ(Values()[33], 1);
}

TEST_F(GameControllerTest, ARemovalDuringAnExpansionLeavesRowsAndStage) {
    DealRows(3, {"37.", "128"});
    engine::RoutineHandle h = gc->StartRoutine(gc->ExpandBoard());
    // The first frame is waited out in play, so it takes two to reach the stage in which the board
    // has already grown and the copies are made.
    scene.Frames(2);
    ASSERT_EQ(State(), GameState::EXPANDING);
    gc->OnCellClicked(At(0));
    gc->OnCellClicked(At(1));
    EXPECT_EQ(At(0)->value, 0);
    EXPECT_EQ(gc->Rows(), 4);  // row 0 is empty but stays
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(State(), GameState::GAMING);
    // The copies of 3 and 7 are there although their sources were removed: they were taken when
    // the board grew. Row 0 stays even after the expansion, because pairs such as 2 and 8 remain
    // and the next removal will look at the rows.
    EXPECT_EQ(Values(), (V{0, 0, 0, 1, 2, 8, 3, 7, 1, 2, 8}));
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

// Removals during an expansion skip their state check; when they leave nothing to play, the
// board would stay as it is for good (no removal is left to check it again).
TEST_F(GameControllerTest, AnExpansionThatEndsWithNoPairLeftChecksTheBoardThen) {
    Deal(2, {5, 5});
    engine::RoutineHandle h = gc->StartRoutine(gc->ExpandBoard());
    // The copies can be tapped once their views exist, so the wait is for all four cells, but it
    // must end before the expansion does.
    ASSERT_TRUE(
        RunUntil([&] { return State() == GameState::EXPANDING && gc->PlacedCount() == 4; }));
    // Four clicks make two pairs: first the original 5s, then their copies.
    for (int i : {0, 1, 2, 3})
        gc->OnCellClicked(At(i));
    ASSERT_EQ(State(), GameState::EXPANDING);
    ASSERT_EQ(Values(), (V{0, 0, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_TRUE(gc->IsAllClear());
    EXPECT_EQ(State(), GameState::GAMEOVER);  // the board is finished, as after any last pair
}

// Expansions started in one frame all wait that frame before they grow the board: the limit is
// held by the one that grows it, not only by the one that starts.
TEST_F(GameControllerTest, ExpansionsStartedInOneFrameHoldTheSizeLimit) {
    Deal(4, {1, 2, 3, 4});
    gc->maxPositions = 8;
    engine::RoutineHandle a = gc->StartRoutine(gc->ExpandBoard());
    engine::RoutineHandle b = gc->StartRoutine(gc->ExpandBoard());
    ASSERT_TRUE(RunUntil([&] { return a.IsDone() && b.IsDone(); }));
    // 4 positions double to 8, which is the limit set above. If the second expansion trusted a
    // check made at its start, it would double them again to 16.
    EXPECT_EQ(gc->TotalCells(), 8);
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, AnExpansionOutsidePlaySkipsTheWaitAndEndsInPlay) {
    Deal(4, {1, 2});
    StateManager().SetState(GameState::GAMEOVER);
    engine::RoutineHandle h = gc->StartRoutine(gc->ExpandBoard());
    // No frame has passed since the start: outside play the routine goes straight on, and the grid
    // has grown from 2 to 4 when StartRoutine returns.
    EXPECT_EQ(State(), GameState::EXPANDING);
    EXPECT_EQ(gc->TotalCells(), 4);
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(State(), GameState::GAMING);
    // The board reads 1 2 1 2: neighbours add up to 3 and equal digits are blocked. Digits remain,
    // so the expansion ends in play and not in GAMEOVER.
    EXPECT_FALSE(gc->CheckCanEliminate());  // still no pair: play waits
}

// A fill still pending when more digits arrive: nothing is lost or read past the end.
TEST_F(GameControllerTest, AnExpansionWhileADealIsPendingKeepsEveryPosition) {
    engine::RoutineHandle deal = gc->StartRoutine(gc->InitializeBoard(6, Digits(12, 4), false));
    engine::RoutineHandle grow = gc->StartRoutine(gc->ExpandBoard());
    ASSERT_TRUE(RunUntil([&] { return deal.IsDone() && grow.IsDone(); }));
    // The count stays at 12: the expansion adds no copies in this case, and the pending deal still
    // places every digit in its own order.
    EXPECT_EQ(gc->TotalCells(), 12);
    EXPECT_EQ(Values(), Digits(12, 4));
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

// Views are made near the window only; every position still takes part in the rules. Grown to
// the limit, the grid, the search and the board's picture are those of the digits, and one more
// expansion is refused without a change.
TEST_F(GameControllerTest, AnExpansionToTheLimitKeepsEveryPositionInTheRules) {
    const int half = GameController::kMaxPositions / 2;
    std::vector<int> digits = Digits(half, 21);
    for (int& d : digits)
        d = d == 0 ? 1 : d;
    Deal(9, digits);
    Run(gc->ExpandBoard());
    scene.AdvanceSeconds(2.0);
    ASSERT_EQ(gc->TotalCells(), GameController::kMaxPositions);
    ASSERT_EQ(BoardInvariantBreach(*gc), "");
    std::vector<int> twice = digits;
    twice.insert(twice.end(), digits.begin(), digits.end());
    EXPECT_EQ(Values(), twice);
    // The limit has to be a multiple of 9, or the last positions would fall outside this grid. It
    // is filled from the digits alone, so both it and the pairs found in it are independent of the
    // board under test.
    BoardGrid expected(GameController::kMaxPositions / 9, 9);
    for (int i = 0; i < GameController::kMaxPositions; ++i)
        expected.Set(i / 9, i % 9, twice[static_cast<size_t>(i)]);
    EXPECT_EQ(gc->board.values(), expected.values());
    std::vector<CellPair> pairs;
    search::FindPairs(expected, GameController::kMaxPositions, &pairs);
    EXPECT_EQ(gc->FindAllCanEliminate(), pairs);
    // Pairs far above the window count as any other.
    ASSERT_FALSE(pairs.empty());
    // No cell here means no view, not an empty position: the pair is far above the window and
    // still listed. Code that walks the pairs must not take a cell for granted.
    EXPECT_EQ(gc->GetCellByIndex(pairs.front().first), nullptr);
    // The number of views stays below 40 rows' worth however large the board is; one view for each
    // position would break this.
    EXPECT_LT(gc->gridParent->childCount(), 40 * 9);

    const BoardPicture before = gc->Picture();
    EXPECT_FALSE(gc->CanExpand());
    engine::RoutineHandle refused = gc->StartRoutine(gc->ExpandBoard());
    // The refusal comes before the first wait, so the handle is done without a frame passing. The
    // second that follows shows that nothing was left running to change the board later.
    EXPECT_TRUE(refused.IsDone());
    scene.AdvanceSeconds(1.0);
    EXPECT_EQ(gc->Picture().positions, before.positions);
    EXPECT_EQ(gc->FindAllCanEliminate(), pairs);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

// ---------------------------------------------------------------- viewport

TEST_F(GameControllerTest, ViewportSizesFollowTheRows) {
    struct Case {
        int cells;
        float content, board, bottom;
    };
    // A row adds 110 to a margin of 10: 6 rows give 670 and 12 give 1330. The window stops at
    // 1100, and the bottom offset is half of what does not fit, (1330 - 1100) / 2 = 115.
    for (const Case& c : {Case{36, 670, 670, 0}, Case{72, 1330, 1100, 115}}) {
        Deal(6, Digits(c.cells, 6));
        EXPECT_FLOAT_EQ(gc->ContentHeight(), c.content);
        EXPECT_FLOAT_EQ(gc->BoardHeight(), c.board);
        EXPECT_FLOAT_EQ(gc->BoardWidth(), 670);
        EXPECT_FLOAT_EQ(Peer::ScrollToBottomY(*gc), c.bottom);
        EXPECT_EQ(gc->contentRectTransform->rect().size(), engine::Vec2(670, c.content));
        EXPECT_EQ(gc->boardRectTransform->sizeDelta(), engine::Vec2(670, c.board));
        EXPECT_NEAR(gc->contentRectTransform->localPosition().y, c.bottom, 0.01);
        Run(gc->EliminateAllRows());
        StateManager().SetState(GameState::GAMING);
    }
    EXPECT_EQ(gc->Rows(), 0);
    EXPECT_FLOAT_EQ(gc->BoardHeight(), 0);
    // Without rows the content keeps its margin of 10 while the window closes to 0, so the two
    // heights are not equal on an empty board.
    EXPECT_FLOAT_EQ(gc->ContentHeight(), 10);
}

TEST_F(GameControllerTest, ScrollingToARowStopsAtTheBottom) {
    Deal(6, Digits(72, 7));
    Run(gc->ScrollToRow(0));
    // The content is centred in the window, so the scroll range is symmetric: -115 shows the top
    // row and 115 the bottom one.
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, -115, 0.01);
    EXPECT_FALSE(gc->IsCellAllVisible(71));
    EXPECT_TRUE(gc->IsCellAllVisible(0));
    // Row 11 is the last, so placing it at the top of the window would scroll past the end; the
    // target is held at 115.
    Run(gc->ScrollToRow(11));
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, 115, 0.01);
    EXPECT_TRUE(gc->IsCellAllVisible(71));
    EXPECT_FALSE(gc->IsCellAllVisible(0));
}

TEST_F(GameControllerTest, ARemovedRowKeepsTheTopThenScrollsToTheNewBottom) {
    std::vector<int> v = NoPairDigits(72, 6);
    v[66] = 8;
    v[67] = 8;
    for (int i = 68; i < 72; ++i)
        v[static_cast<size_t>(i)] = 1;
    Deal(6, v);
    for (int i = 68; i < 72; ++i) {
        // Indices 68 to 71 are columns 2 to 5 of row 11. With these emptied, the two 8s are all
        // that keeps the last row.
        gc->SetValueAt(11, i - 66, 0);
        At(i)->Clear();
    }
    ASSERT_NEAR(gc->contentRectTransform->localPosition().y, 115, 0.01);
    gc->OnCellClicked(At(66));
    gc->OnCellClicked(At(67));
    EXPECT_FLOAT_EQ(gc->ContentHeight(), 1220);
    // The content loses 110 in height about its centre, so it is raised by 55 to keep its top edge
    // still: 115 + 665 and 170 + 610 are both 780. Without this the rows would jump at the moment
    // of removal.
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, 115 + 55, 0.01);
    scene.AdvanceSeconds(1.4);
    // The new bottom offset is (1220 - 1100) / 2 = 60, reached by scrolling after the jump has
    // been avoided.
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, 60, 0.01);
}

TEST_F(GameControllerTest, TheWindowSitsBelowTheScoreAreaButNeverAboveItsAnchor) {
    engine::Node* score = scene.canvas()->AddChild("Score");
    score->SetSizeDelta({600, 200});
    score->SetAnchoredPosition({0, 700});  // bottom edge at 600 above the centre
    gc->scoreContainer = score;
    gc->gapWithScoreContainer = 130;  // the default; the scene's own gap is a look choice
    Deal(6, Digits(72, 1));
    // The top of the window goes 130 below the score area's edge at 600, and its centre half of
    // 1100 lower, at -80. The shorter window below would come to 135 and is held at 0.
    EXPECT_NEAR(gc->boardRectTransform->localPosition().y, 600 - 130 - 550, 0.01);
    Run(gc->EliminateAllRows());
    StateManager().SetState(GameState::GAMING);
    Deal(6, Digits(36, 1));
    EXPECT_NEAR(gc->boardRectTransform->localPosition().y, 0, 0.01);  // 600 - 130 - 335 > 0
}

TEST_F(GameControllerTest, TheIntroPlaysCircleToSquareForOneSecond) {
    engine::RoutineHandle h = gc->StartRoutine(gc->PlayCircleToRectAnim());
    EXPECT_EQ(gc->animator->currentState(), "CircleToSqaure");
    scene.AdvanceSeconds(0.9);
    EXPECT_FALSE(h.IsDone());
    // The two waits stand at 0.9 and 1.05 s, one on each side of the second the routine should
    // take.
    scene.AdvanceSeconds(0.15);
    EXPECT_TRUE(h.IsDone());
}

// ---------------------------------------------------------------- bad input

TEST_F(GameControllerTest, TapsOnCellsLeavingWithTheirRowAreIgnored) {
    Deal(3, {3, 7, 4, 6, 1, 2});
    // Taken before the removal starts, because the index no longer leads to this cell afterwards.
    Cell* leaving = At(0);
    gc->OnCellClicked(At(3));  // 6 selected
    engine::RoutineHandle h = gc->StartRoutine(gc->EliminateAllRows());
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    QueueTap(leaving->node());
    scene.Frame(kDt);
    // The cell is tried in three ways: by a queued pointer tap, by a direct click and by the
    // single-cell removal. Its value must stay 3, since the position it stood for is gone from the
    // grid.
    gc->OnCellClicked(leaving);
    gc->OnlyEliminateOneCell(leaving);
    EXPECT_EQ(leaving->value, 3);
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}

TEST_F(GameControllerTest, ASelectionWhoseCellLeftDoesNotPairWithAReusedView) {
    DealRows(3, {"5..", "128", "9.."});
    Cell* five = At(0);
    gc->OnCellClicked(five);
    gc->OnlyEliminateOneCell(five);  // the hammer takes the selected 5; row 0 leaves
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    scene.AdvanceSeconds(1.0);
    Run(gc->ExpandBoard());  // reuses the hidden views for 1 2 8 9
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
    // If the hammered 5 were still remembered, this click would count as the second of a pair and
    // be judged against a view that may now show another digit. As a first tap it simply selects
    // the 9.
    gc->OnCellClicked(At(3));
    EXPECT_EQ(gc->SelectedCell(), At(3));
}

TEST_F(GameControllerTest, ManyTapsInOneFrameAndDuringAnimationsKeepTheBoardSound) {
    std::mt19937 rng(77);
    Deal(6, Digits(47, 13));
    std::vector<engine::RoutineHandle> expansions;
    for (int round = 0; round < 40; ++round) {
        const int taps = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int t = 0; t < taps && gc->PlacedCount() > 0; ++t) {
            const int i = std::uniform_int_distribution<int>(0, gc->PlacedCount() - 1)(rng);
            // The taps are aimed at places, not at cells, and wait for the same frame. One of them
            // can remove a pair or a row, so a later one may land on a different digit or on
            // nothing.
            QueueTapAt(PositionCentre(i));
        }
        // Expansions start in rounds 4, 13, 22 and 31, so taps also fall before, during and after
        // a growing board.
        if (round % 9 == 4) expansions.push_back(gc->StartRoutine(gc->ExpandBoard()));
        scene.Frames(std::uniform_int_distribution<int>(1, 20)(rng));
        const bool pending =
            std::any_of(expansions.begin(), expansions.end(),
                        [](const engine::RoutineHandle& h) { return !h.IsDone(); });
        // The looser check applies while an expansion is running and views may be missing;
        // otherwise every position is held to the full rules.
        ASSERT_EQ(BoardInvariantBreach(*gc, pending), "") << "round " << round;
    }
    // Gives the remaining routines and animations time to end, so that the last check can be the
    // strict one.
    scene.AdvanceSeconds(3);
    EXPECT_EQ(BoardInvariantBreach(*gc), "");
}
}  // namespace
}  // namespace game
