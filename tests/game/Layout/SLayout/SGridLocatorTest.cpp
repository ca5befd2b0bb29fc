// SGridLocatorTest.cpp: the board's grid tells hit tests and the draw list which cells can be near
// a point or the window. Whatever the board is doing (resting, turning in new cells, gliding rows
// up after a removal, shaking, scrolling), both must find exactly what a walk over every cell
// finds; and a tap on a position scrolled out of the window reaches no cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Widget/ScrollEdgeFade.h"
#include "tests/game/BoardTestSupport.h"

namespace game {
namespace {

constexpr int kCols = 9;
constexpr int kRows = 22;  // twice the window's height

class SGridLocatorTest : public test::BoardTest {
  protected:
    static std::vector<int> TallBoard() {
        std::vector<int> v;
        for (int i = 0; i < kCols * kRows; ++i)
            v.push_back(i * 7 % 9 + 1);
        return v;
    }

    static std::string Describe(const std::vector<engine::Node*>& hits) {
        std::ostringstream s;
        for (const engine::Node* n : hits)
            s << n->name << "/" << (n->parent() ? n->parent()->name : "") << " ";
        return s.str();
    }

    static std::string Describe(const engine::DrawList& dl) {
        std::ostringstream s;
        for (const engine::DrawCmd& c : dl.cmds) {
            s << static_cast<int>(c.kind) << c.texture << "|" << c.text << "|" << c.color.a;
            for (const engine::Vec2& p : c.corners)
                s << "," << p.x << "," << p.y;
            s << "\n";
        }
        return s.str();
    }

    // Hits on a lattice over the board window and a margin round it, and the draw list, against
    // the walks that visit every child. Returns how many points hit a cell.
    int ExpectAgreesWithEveryChild(const std::string& when) {
        engine::Vec3 w[4];
        gc->boardRectTransform->GetWorldCorners(w);
        int cellHits = 0;
        // A coarse lattice, shifted from call to call so the calls together cover the cells
        // and the gaps between them.
        const float shift = static_cast<float>(calls_++ * 37 % 113);
        for (float y = w[0].y - 150 + shift; y <= w[1].y + 150; y += 113)
            for (float x = w[0].x - 40 + shift * 0.7f; x <= w[2].x + 40; x += 83) {
                const std::vector<engine::Node*> fast = scene.input().RaycastAll({x, y});
                const std::vector<engine::Node*> every = scene.input().RaycastAllEveryChild({x, y});
                EXPECT_EQ(Describe(fast), Describe(every)) << when << " at " << x << ", " << y;
                for (const engine::Node* n : fast)
                    if (n->IsChildOf(gc->gridParent)) {
                        ++cellHits;
                        break;
                    }
            }
        scene.SetDrawEnabled(true);
        const std::string located = Describe(scene.BuildDrawList());
        engine::ChildLocator* locator = gc->gridParent->childLocator();
        // The window's edge fades measure the cells near the edges as a look at every cell does.
        float locatedTop = 0, locatedBottom = 0, everyTop = 0, everyBottom = 0;
        const std::vector<ScrollEdgeFade*> fades =
            gs->root->GetComponentsInChildren<ScrollEdgeFade>();
        for (ScrollEdgeFade* fade : fades)
            fade->ViewsOverflow(locatedTop, locatedBottom);
        gc->gridParent->SetChildLocator(nullptr);
        const std::string everyChild = Describe(scene.BuildDrawList());
        for (ScrollEdgeFade* fade : fades)
            fade->ViewsOverflow(everyTop, everyBottom);
        gc->gridParent->SetChildLocator(locator);
        scene.SetDrawEnabled(false);
        EXPECT_EQ(located, everyChild) << when;
        EXPECT_FALSE(fades.empty());
        EXPECT_EQ(locatedTop, everyTop) << when;
        EXPECT_EQ(locatedBottom, everyBottom) << when;
        return cellHits;
    }
    int calls_ = 0;
};

TEST_F(SGridLocatorTest, HitsAndDrawingMatchTheFullWalkThroughEveryKindOfMotion) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    ASSERT_NE(gc->gridParent->childLocator(), nullptr);
    // At rest the locator answers, and it spares the walk most of the board.
    std::vector<int> near;
    ASSERT_TRUE(gc->gridParent->childLocator()->ChildrenInBand(0, 0, near));
    EXPECT_LT(near.size(), static_cast<size_t>(kCols * 8));
    EXPECT_GT(ExpectAgreesWithEveryChild("at rest"), 0);
    // Views are made only near the window, and the draw list skips those beyond its edges.
    const int windowRows = static_cast<int>(gc->BoardHeight() / (gc->cellSize + gc->fixedPadding));
    EXPECT_LE(gc->gridParent->childCount(),
              (windowRows + 2 * GameController::kViewMarginRows + 2) * kCols);
    scene.SetDrawEnabled(true);
    EXPECT_GE(scene.BuildDrawList().skipped,
              static_cast<size_t>(kCols * GameController::kViewMarginRows));
    scene.SetDrawEnabled(false);

    // A removal: shakes on a refused pair, then an emptied row leaves and the rest glide up.
    const int bottom = (kRows - 2) * kCols;
    for (int i = 0; i < kCols; ++i)
        gc->SetCellValue(At(bottom + i), 0);
    At(bottom - kCols)->PlayError();
    gc->CheckRowEliminate();
    for (int f = 0; f < 64; f += 16) {
        ExpectAgreesWithEveryChild("row removal, frame " + std::to_string(f));
        for (int k = 0; k < 16; ++k)
            scene.Frame(kDt);
    }

    // An expansion: the new cells turn in and glide to their slots.
    engine::RoutineHandle expand = gc->StartRoutine(gc->ExpandBoard());
    for (int f = 0; f < 100 && !expand.IsDone(); f += 24) {
        ExpectAgreesWithEveryChild("expansion, frame " + std::to_string(f));
        for (int k = 0; k < 24; ++k)
            scene.Frame(kDt);
    }
    ASSERT_TRUE(RunUntil([&] { return expand.IsDone(); }));

    // A drag scrolls the board up towards its first rows and coasts.
    engine::Vec2 p = CentreOf(gc->boardRectTransform);
    scene.input().PointerDown(p);
    scene.Frame(kDt);
    for (int i = 0; i < 6; ++i) {
        p.y -= 90;
        scene.input().PointerMove(p);
        scene.Frame(kDt);
    }
    scene.input().PointerUp(p);
    for (int f = 0; f < 30; f += 10) {
        ExpectAgreesWithEveryChild("scroll, frame " + std::to_string(f));
        for (int k = 0; k < 10; ++k)
            scene.Frame(kDt);
    }
}

TEST_F(SGridLocatorTest, ATapOnAPositionOutsideTheWindowReachesNoCell) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    ASSERT_FALSE(gc->IsCellAllVisible(0));
    Tap(0);  // its centre lies above the window, under the HUD
    EXPECT_EQ(gc->SelectedCell(), nullptr);
    const int inside = (kRows - 3) * kCols + 2;
    ASSERT_TRUE(gc->IsCellAllVisible(inside));
    Tap(inside);
    EXPECT_EQ(gc->SelectedCell(), At(inside));
}

TEST_F(SGridLocatorTest, ChildrenChangedBetweenPassesAreLearntWhereTheyAreUnlessTheyGlide) {
    Deal(kCols, TallBoard());
    scene.AdvanceSeconds(1.0);
    const engine::ChildLocator* locator = gc->gridParent->childLocator();
    ASSERT_NE(locator, nullptr);
    std::vector<int> near;
    ASSERT_TRUE(locator->ChildrenInBand(-1e6f, 1e6f, near));
    // A view hidden, as a row's fade ends, with no pass since: it is no longer among them.
    engine::Node* hidden = At(gc->PlacedCount() - kCols)->node();
    const int hiddenAt = hidden->GetSiblingIndex();
    ASSERT_NE(std::find(near.begin(), near.end(), hiddenAt), near.end());
    hidden->SetActive(false);
    near.clear();
    ASSERT_TRUE(locator->ChildrenInBand(-1e6f, 1e6f, near));
    EXPECT_EQ(std::find(near.begin(), near.end(), hiddenAt), near.end());
    hidden->SetActive(true);

    // The content jumps by many rows at once, as a hint's scroll does in a frame: the views are
    // handed to the rows that come into the window, and hits and drawing find what a look at
    // every view finds.
    engine::Vec3 p = gc->contentRectTransform->localPosition();
    p.y -= 7 * (gc->cellSize + gc->fixedPadding);
    gc->contentRectTransform->SetLocalPosition(p);
    scene.Frame(kDt);
    EXPECT_GT(ExpectAgreesWithEveryChild("after a jump of seven rows"), 0);

    // While views glide (a row in the window has closed) the children cannot be told from
    // where they stand.
    int firstRow = 0, lastRow = 0;
    gc->ViewBand(firstRow, lastRow, 0);
    const int middle = (firstRow + lastRow) / 2 * kCols;
    for (int i = 0; i < kCols; ++i)
        gc->SetPositionValue(middle + i, 0);
    gc->CheckRowEliminate();
    ASSERT_TRUE(RunUntil([&] { return gc->gridLayoutGroup->Gliding(); }, 10));
    At(gc->PlacedCount() - 1)->node()->SetActive(false);
    near.clear();
    EXPECT_FALSE(locator->ChildrenInBand(-1e6f, 1e6f, near));
    ASSERT_TRUE(RunUntil([&] { return !gc->gridLayoutGroup->Gliding(); }));
    EXPECT_TRUE(locator->ChildrenInBand(-1e6f, 1e6f, near));
    // Disabled, the grid takes its locator off the node.
    gc->gridLayoutGroup->SetEnabled(false);
    EXPECT_EQ(gc->gridParent->childLocator(), nullptr);
}

}  // namespace
}  // namespace game
