// BoardScrollTest.cpp: the player scrolls a tall board: drags bring the top rows into view
// without selecting the cell they start on, taps still select, the finger wins over the scroll to
// the newest rows, the wheel steps by rows, and scrolling hides the match path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/ScrollRect.h"
#include "engine/UI.h"
#include "game/Guide/CellPathController.h"
#include "game/scene/Theme.h"
#include "tests/game/BoardTestSupport.h"

namespace game {
namespace {

constexpr int kCols = 9;
constexpr int kRows = 20;  // 2210 units of content in a 1100-unit window

class BoardScrollTest : public test::BoardTest {
  protected:
    static std::vector<int> TallBoard() {
        std::vector<int> v;
        for (int i = 0; i < kCols * kRows; ++i)
            v.push_back(i * 7 % 9 + 1);
        return v;
    }
    // The content's local y that shows the top rows.
    float TopY() const { return -(gc->ContentHeight() - gc->BoardHeight()) * 0.5f; }
    float ContentY() const { return gc->contentRectTransform->localPosition().y; }
    engine::Vec2 WindowCentre() const { return CentreOf(gc->boardRectTransform); }
    // A finger pressed at `from` and moved by dy in `steps` frames, then lifted.
    void Swipe(engine::Vec2 from, float dy, int steps) {
        scene.input().PointerDown(from);
        scene.Frame(kDt);
        engine::Vec2 p = from;
        for (int i = 0; i < steps; ++i) {
            p.y += dy / static_cast<float>(steps);
            scene.input().PointerMove(p);
            scene.Frame(kDt);
        }
        scene.input().PointerUp(p);
        scene.Frame(kDt);
    }
};

TEST_F(BoardScrollTest, DragBringsTheTopRowIntoViewWithoutSelectingAndTapsStillSelect) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);  // the scroll to the newest rows has ended
    ASSERT_FALSE(gc->IsCellAllVisible(0));
    const int start = (kRows - 4) * kCols + 4;  // a cell in a row near the bottom
    ASSERT_TRUE(gc->IsCellAllVisible(start));

    // A match path on show goes away once the board scrolls.
    engine::Node* segment = gs->pathContainer->AddChild("segment");
    gs->cellPathController->pathInstances.push_back(engine::Weak<engine::Node>(segment));
    engine::Weak<engine::Node> shown(segment);

    const engine::Vec2 from = CentreOf(At(start)->node());
    Swipe(from, -600, 12);  // the finger moves down: the rows above come in from the top
    Swipe(from, -600, 12);
    scene.AdvanceSeconds(2.0);

    EXPECT_TRUE(gc->IsCellAllVisible(0));
    EXPECT_NEAR(ContentY(), TopY(), 0.01);  // held at the top, not past it
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    EXPECT_FALSE(shown);

    Tap(0);
    EXPECT_EQ(gc->SelectedCell(), At(0));
}

TEST_F(BoardScrollTest, FingerWinsOverTheScrollToTheNewestRows) {
    engine::RoutineHandle deal = gc->StartRoutine(gc->InitializeBoard(kCols, TallBoard(), false));
    scene.AdvanceSeconds(0.4);  // the 1.3-second scroll to the bottom is under way
    ASSERT_GT(ContentY(), 0);
    Swipe(WindowCentre(), -600, 12);
    Swipe(WindowCentre(), -600, 12);
    ASSERT_TRUE(RunUntil([&] { return deal.IsDone(); }));
    scene.AdvanceSeconds(2.0);
    EXPECT_NEAR(ContentY(), TopY(), 0.01);
    EXPECT_TRUE(gc->IsCellAllVisible(0));
}

TEST_F(BoardScrollTest, WheelStepsByRowsAndStopsAtTheTop) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    ASSERT_FLOAT_EQ(gc->cellSize, theme::kCellSize);
    const float bottom = ContentY();
    scene.input().Scroll(WindowCentre(), 3);
    scene.Frame(kDt);
    EXPECT_NEAR(ContentY(), bottom - 3 * (theme::kCellSize + theme::kFixedPadding), 0.01);
    scene.input().Scroll(WindowCentre(), 50);
    scene.Frame(kDt);
    EXPECT_NEAR(ContentY(), TopY(), 0.01);
    EXPECT_TRUE(gc->IsCellAllVisible(0));
}

// The hint scrolls its pair into view and then draws its band: the report of that scroll comes
// before the band is made, so the band stays.
TEST_F(BoardScrollTest, HintScrollingItsPairIntoViewKeepsItsBand) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    ASSERT_FALSE(gc->IsCellAllVisible(0));
    CellPathController* paths = gs->cellPathController;
    Run(paths->ShowPathBetween(0, 1));
    scene.AdvanceSeconds(0.5);
    EXPECT_TRUE(gc->IsCellAllVisible(0));
    ASSERT_FALSE(paths->pathInstances.empty());
    EXPECT_TRUE(paths->pathInstances.front());
}

// Views are handed from the rows that scroll away to the rows that come in: each shows its own
// position's digit and state from the first frame, in its final colour, not a fade from white.
TEST_F(BoardScrollTest, AViewHandedOverOnScrollShowsItsPositionsDigitAndState) {
    std::vector<int> digits;
    for (int i = 0; i < kCols * kRows * 2; ++i)
        digits.push_back(i * 7 % 9 + 1);
    Deal(kCols, digits);
    scene.AdvanceSeconds(1.0);
    // Emptied positions at the top (no views there) and near the bottom (a view there).
    for (int i : {1, 3, 10, 20})
        gc->SetPositionValue(i, 0);
    const int low = gc->PlacedCount() - 2 * kCols + 3;
    ASSERT_NE(At(low), nullptr);
    gc->SetPositionValue(low, 0);
    ASSERT_EQ(At(0), nullptr);
    std::vector<const Cell*> bottomViews;
    for (int i = gc->PlacedCount() - kCols; i < gc->PlacedCount(); ++i)
        bottomViews.push_back(At(i));
    const int children = gc->gridParent->childCount();

    auto expectShown = [&](int i) {
        const Cell* c = At(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->Index(), i);
        EXPECT_TRUE(c->IsOnBoard());
        EXPECT_EQ(c->value, gc->board.AtIndex(i)) << i;
        EXPECT_EQ(c->ShownDigit(), gc->ShownDigitAt(i)) << i;
        EXPECT_EQ(c->text->text, std::to_string(i * 7 % 9 + 1)) << i;
        EXPECT_EQ(c->button->node()->activeSelf(), c->value != 0) << i;
        if (c->value != 0) {
            EXPECT_EQ(c->button->color, gc->GetCellColorByValue(c->value)) << i;
        } else {
            EXPECT_EQ(c->text->color, (engine::Color{0.5f, 0.5f, 0.5f, 1})) << i;
        }
        EXPECT_EQ(c->node()->localScale(), engine::Vec3(1, 1, 1)) << i;
    };
    scene.input().Scroll(WindowCentre(), 1000);
    scene.Frame(kDt);
    ASSERT_TRUE(gc->IsCellAllVisible(0));
    for (int i = 0; i < 3 * kCols; ++i)
        expectShown(i);
    // A jump past the whole band gives views to the window's rows at once and to the margins
    // in the next frame.
    EXPECT_EQ(test::BoardInvariantBreach(*gc, false, 0), "");
    scene.Frame(kDt);
    EXPECT_EQ(test::BoardInvariantBreach(*gc), "");
    // The bottom rows' views went to the top rows; the grid holds no more views than before.
    EXPECT_EQ(At(gc->PlacedCount() - 1), nullptr);
    int reused = 0;
    for (int i = 0; i < 3 * kCols; ++i)
        reused += std::count(bottomViews.begin(), bottomViews.end(), At(i)) > 0;
    EXPECT_GT(reused, 0);
    EXPECT_LE(gc->gridParent->childCount(), children);

    scene.input().Scroll(WindowCentre(), -1000);
    scene.Frame(kDt);
    for (int i = gc->PlacedCount() - 2 * kCols; i < gc->PlacedCount(); ++i)
        expectShown(i);
    EXPECT_EQ(test::BoardInvariantBreach(*gc, false, 0), "");
    scene.Frame(kDt);
    EXPECT_EQ(test::BoardInvariantBreach(*gc), "");
    // A tap on a view that came back selects its own position.
    Tap(gc->PlacedCount() - 1);
    ASSERT_NE(gc->SelectedCell(), nullptr);
    EXPECT_EQ(gc->SelectedCell()->Index(), gc->PlacedCount() - 1);
}

// The player's pick keeps its view while it is scrolled away, and completes a pair on return.
TEST_F(BoardScrollTest, APickScrolledAwayAndBackStillPairs) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    const int a = gc->PlacedCount() - 2, b = gc->PlacedCount() - 1;
    gc->SetPositionValue(a, 4);
    gc->SetPositionValue(b, 6);
    Tap(a);
    Cell* picked = gc->SelectedCell();
    ASSERT_EQ(picked, At(a));
    scene.input().Scroll(WindowCentre(), 1000);
    scene.Frame(kDt);
    ASSERT_TRUE(gc->IsCellAllVisible(0));
    EXPECT_EQ(gc->SelectedCell(), picked);
    EXPECT_EQ(At(a), picked);
    EXPECT_EQ(At(b), nullptr);
    EXPECT_EQ(test::BoardInvariantBreach(*gc), "");
    scene.input().Scroll(WindowCentre(), -1000);
    scene.Frame(kDt);
    Tap(b);
    EXPECT_EQ(gc->board.AtIndex(a), 0);
    EXPECT_EQ(gc->board.AtIndex(b), 0);
    EXPECT_EQ(gc->SelectedCell(), nullptr);
}

}  // namespace
}  // namespace game
