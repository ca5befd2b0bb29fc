// CellPathControllerTest.cpp: the hint band: its segments' placement, growth, wrap across a row
// end, texture flow and fade, the scroll before it, and its removal when play moves on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/BoardTestSupport.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/CellPathImage.h"

namespace game {
namespace {

// Drives the hint band on a dealt board and measures what the controller leaves in the scene. A
// test deals digits, starts the path routine, steps simulated time and then reads segment ends,
// colours and alpha. The controller's lists and the nodes themselves have separate lives: hiding
// empties the lists at once, while the faded nodes are destroyed later, so tests that follow a
// removal take a weak reference first. Times are chosen just before or just after a half-second
// growth or fade ends.
class CellPathTest : public test::BoardTest {
  protected:
    CellPathController* paths() { return gs->cellPathController; }
    // Entries whose node is gone are skipped, so the size counts live segments still held by the
    // controller. The pointers are plain ones, good only until the segment is destroyed.
    std::vector<engine::Node*> Segments() {
        std::vector<engine::Node*> out;
        for (const auto& s : paths()->pathInstances)
            if (s) out.push_back(s.Get());
        return out;
    }
    engine::RoutineHandle Show(int a, int b) {
        return gc->StartRoutine(paths()->ShowPathBetween(a, b));
    }
    // Takes the middle of the left edge in the segment's own space and carries it through the
    // node's transform, so the same helper works for vertical and diagonal bands.
    static engine::Vec3 StartOf(const engine::Node* seg) {
        return seg->TransformPoint({seg->rect().xMin(), 0, 0});
    }
    static engine::Vec3 EndOf(const engine::Node* seg) {
        return seg->TransformPoint({seg->rect().xMax(), 0, 0});
    }
    // Compares x and y only; depth is left out, so a band drawn in front of or behind the cells
    // still matches.
    static void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 0.05f) << what;
        EXPECT_NEAR(a.y, b.y, 0.05f) << what;
    }
};

struct StraightCase {
    const char* name;
    int cell1, cell2;  // as given to the hint, either order
};

TEST_F(CellPathTest, AStraightBandRunsFromTheEarlierCellAndGrowsInHalfASecond) {
    // 5 columns, every digit different so nothing else is implied.
    const StraightCase cases[] = {{"row", 2, 1},
                                  {"column", 7, 2},
                                  {"diagonal down-right", 0, 6},
                                  {"diagonal down-left", 8, 4}};
    // None of the four pairs holds equal digits or digits adding to ten: the band is drawn for the
    // cells it is given, whether or not they could be removed.
    Deal(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1});
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int lo = std::min(c.cell1, c.cell2), hi = std::max(c.cell1, c.cell2);
        engine::RoutineHandle h = Show(c.cell1, c.cell2);
        // The pair is stored lower index first and is readable before any frame has run, so {2, 1}
        // gives (1, 2).
        EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{lo, hi}));
        std::vector<engine::Node*> segs = Segments();
        // From the second case on, the previous band is still up when the hint starts. One segment
        // here means the new hint has already dropped the old one from the list.
        ASSERT_EQ(segs.size(), 1u);
        const engine::Vec3 from = At(lo)->node()->position(), to = At(hi)->node()->position();
        // Made and placed in the same frame, at zero length.
        ExpectNear(StartOf(segs[0]), from, "start at once");
        EXPECT_NEAR(segs[0]->rect().width, 0, 1e-3);
        EXPECT_FLOAT_EQ(segs[0]->rect().height, 60);  // 0.6 of a 100-unit cell
        scene.AdvanceSeconds(0.25);
        // Quadratic ease-out: three quarters of the way at half time.
        ExpectNear(EndOf(segs[0]), from + (to - from) * 0.75f, "eased growth");
        EXPECT_FALSE(h.IsDone());
        // 0.25 + 0.27 = 0.52 s, just past the half second of growth.
        scene.AdvanceSeconds(0.27);
        EXPECT_TRUE(h.IsDone());
        ExpectNear(StartOf(segs[0]), from, "start");
        ExpectNear(EndOf(segs[0]), to, "end");
        EXPECT_EQ(At(lo)->button->color, gc->tipsSelectedColor);
        EXPECT_EQ(At(hi)->button->color, gc->tipsSelectedColor);
    }
}

TEST_F(CellPathTest, ABandAcrossARowEndLeavesRightAndComesBackLeftHalfASecondLater) {
    // 3 columns: cells 2 (end of row 0) and 3 (start of row 1) join only in reading order.
    Deal(3, {1, 2, 3, 7, 5, 6});
    // Guards the deal itself: unless these cells are joined by reading order, the band would not
    // wrap and the checks below would mean nothing.
    ASSERT_TRUE(gc->IsPathClear(2, 3).isHeadAndTail);
    engine::RoutineHandle h = Show(3, 2);
    const engine::Vec3 c2 = At(2)->node()->position(), c3 = At(3)->node()->position();
    const engine::Rect canvas = scene.canvas()->rect();
    // The expected exit point lies on the canvas edge at the cell's height. The cell's world
    // position goes into canvas space to get that height, and the edge point comes back to world
    // space for comparison.
    const engine::Vec3 right = scene.canvas()->TransformPoint(
        {canvas.xMax(), scene.canvas()->InverseTransformPoint(c2).y, 0});
    const engine::Vec3 left = scene.canvas()->TransformPoint(
        {canvas.xMin(), scene.canvas()->InverseTransformPoint(c3).y, 0});
    // At 0.45 s the first segment is still growing and must be alone; at 0.52 s it has arrived and
    // the second one exists.
    scene.AdvanceSeconds(0.45);
    ASSERT_EQ(Segments().size(), 1u);
    scene.AdvanceSeconds(0.07);
    std::vector<engine::Node*> segs = Segments();
    ASSERT_EQ(segs.size(), 2u);
    ExpectNear(StartOf(segs[0]), c2, "first from the earlier cell");
    ExpectNear(EndOf(segs[0]), right, "to the right edge at its height");
    ExpectNear(StartOf(segs[1]), left, "second from the left edge");
    // The second segment is only about 0.02 s old here. A width under a fifth of its run shows
    // that it starts from nothing instead of appearing at full length.
    EXPECT_LT(segs[1]->rect().width, 0.2f * (c3 - left).Length());
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    ExpectNear(EndOf(segs[1]), c3, "to the later cell");
    EXPECT_FLOAT_EQ(segs[1]->rect().height, 60);
}

TEST_F(CellPathTest, HidingAWrappedBandWhileItGrowsStillLeavesItsSecondSegment) {
    Deal(3, {1, 2, 3, 7, 5, 6});
    engine::RoutineHandle h = Show(2, 3);
    scene.AdvanceSeconds(0.2);
    // Must be taken before the hide, which empties the list and leaves no other way to reach the
    // fading node.
    engine::Weak<engine::Node> first(Segments().at(0));
    paths()->HidePath();
    EXPECT_TRUE(Segments().empty());
    // Hiding does not stop the routine. It runs on past the half second, makes the second segment
    // and adds it to the list that was just emptied.
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    scene.AdvanceSeconds(0.2);
    EXPECT_FALSE(first);  // faded and destroyed
    ASSERT_EQ(Segments().size(), 1u);
    // The earlier hide must not fade a segment made after it.
    EXPECT_GT(Segments()[0]->GetComponent<engine::Image>()->color.a, 0.5f);
}

TEST_F(CellPathTest, TheTextureRepeatsAtItsAspectAndFlowsThreeWidthsASecond) {
    Deal(3, {1, 2, 3, 4, 5, 6});
    Show(0, 2);
    scene.AdvanceSeconds(0.6);
    engine::Node* seg = Segments().at(0);
    auto* path = seg->GetComponent<CellPathImage>();
    auto* image = seg->GetComponent<engine::Image>();
    ASSERT_NE(path->material, nullptr);
    EXPECT_EQ(image->material, path->material);
    EXPECT_NE(path->material, path->originalMaterial);  // each segment scrolls its own copy
    const engine::Texture* tex = scene.textures().Get(path->material->texture);
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(tex->repeat);
    const float aspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
    // The repeat count is the band's length measured in tiles of its own height. With a square
    // texture, a band 180 long and 60 high would repeat 180 / 60 / 1 = 3 times, so the picture is
    // not stretched as the band grows.
    EXPECT_NEAR(path->material->textureScale.x, seg->rect().width / seg->rect().height / aspect,
                1e-4);
    EXPECT_FLOAT_EQ(path->material->textureScale.y, 1);

    // From 0, one frame at a time: down 0.05 a frame, and back to 0 instead of past -1.
    path->textureOffset = 0;
    for (int i = 0; i < 6; ++i)
        scene.Frame(kDt);
    EXPECT_NEAR(path->textureOffset, -0.3f, 1e-4);
    EXPECT_FLOAT_EQ(path->material->textureOffset.x, path->textureOffset);
    EXPECT_FLOAT_EQ(path->material->textureOffset.y, 0);
    bool restarted = false;
    // From -0.3 the restart is due after about 14 more frames, so 20 are enough to see it and a
    // few steps beyond.
    for (int i = 0; i < 20; ++i) {
        const float before = path->textureOffset;
        scene.Frame(kDt);
        EXPECT_GT(path->textureOffset, -1.0f);
        if (path->textureOffset == 0.0f) {
            restarted = true;
            // The step that was replaced by 0 would have reached about -1. The bound is -0.99
            // because repeated float subtraction may land slightly to either side.
            EXPECT_LE(before - 0.05f, -0.99f);
        } else {
            EXPECT_NEAR(path->textureOffset, before - 0.05f, 1e-4);
        }
    }
    EXPECT_TRUE(restarted);
}

TEST_F(CellPathTest, TappingAHintedCellKeepsTheBandAndAnyOtherCellRemovesIt) {
    Deal(3, {4, 6, 1, 2});
    EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{0, 0}));
    Show(1, 0);
    scene.AdvanceSeconds(0.6);
    Tap(1);
    // Longer than a fade takes, so a band that the tap had wrongly dismissed would be gone by now.
    scene.AdvanceSeconds(0.6);
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_EQ(At(0)->button->color, gc->tipsSelectedColor);
    engine::Weak<engine::Node> seg(Segments()[0]);
    auto* image = seg->GetComponent<engine::Image>();

    Tap(3);  // another cell: the band fades and goes, both colours return
    EXPECT_TRUE(Segments().empty());
    scene.AdvanceSeconds(0.25);
    // The image pointer is owned by the segment's node, so the node must be known to be alive
    // before its alpha is read.
    ASSERT_TRUE(seg);
    EXPECT_GT(image->color.a, 0.05f);
    EXPECT_LT(image->color.a, 0.85f);
    scene.AdvanceSeconds(0.3);
    EXPECT_FALSE(seg);
    // The index is the digit dealt to cell 0, which gets its normal colour back.
    EXPECT_EQ(At(0)->button->color, gc->cellColors[4]);
    EXPECT_EQ(paths()->cellPair, (std::pair<int, int>{0, 1}));  // kept until the next band
}

// Whatever lies between the pair (nothing, emptied cells, a row end), each of the two cells gets
// an outline that stays on it while the board moves, and goes with the band.
TEST_F(CellPathTest, EveryHintOutlinesBothCellsUntilItIsTakenAway) {
    const StraightCase cases[] = {
        {"neighbours", 1, 0}, {"diagonal", 0, 4}, {"row end", 2, 3}, {"column", 1, 7}};
    Deal(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (const StraightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.cell1, c.cell2);
        scene.AdvanceSeconds(0.6);
        std::vector<engine::Node*> rings;
        for (const auto& r : paths()->rings)
            if (r) rings.push_back(r.Get());
        ASSERT_EQ(rings.size(), 2u);
        // Content moved under the rings: they follow on the next frame.
        engine::Node* content = gc->contentRectTransform;
        content->SetLocalPosition(content->localPosition() + engine::Vec3{0, 40, 0});
        scene.Frames(1);
        for (int k = 0; k < 2; ++k) {
            // The rings are stored in the same order as the pair: ring 0 on the lower index, ring
            // 1 on the higher, whichever way round the hint was given.
            const engine::Node* cell =
                At(k == 0 ? std::min(c.cell1, c.cell2) : std::max(c.cell1, c.cell2))->node();
            ExpectNear(rings[k]->position(), cell->position(), "on its cell");
            EXPECT_GT(rings[k]->rect().width, cell->rect().width);
            EXPECT_GT(rings[k]->GetComponent<engine::Image>()->color.a, 0.5f);
        }
        // Puts the content back so that the next case starts from the same scroll position.
        content->SetLocalPosition(content->localPosition() - engine::Vec3{0, 40, 0});
        engine::Weak<engine::Node> ring(rings[0]);
        paths()->HidePath();
        EXPECT_TRUE(paths()->rings.empty());
        scene.AdvanceSeconds(0.5);
        EXPECT_FALSE(ring);
    }
}

TEST_F(CellPathTest, AHintedCellOutOfViewIsScrolledToFirstThenColouredAndBanded) {
    Deal(6, std::vector<int>(72, 3));
    // The deal must leave the first row out of view, otherwise there would be no scroll to wait
    // for.
    ASSERT_FALSE(gc->IsCellAllVisible(0));
    engine::RoutineHandle h = Show(0, 6);
    scene.AdvanceSeconds(0.3);
    EXPECT_FALSE(h.IsDone());
    // While the scroll runs there is neither band nor colour. A segment placed now would take its
    // ends from cells that are still moving.
    EXPECT_TRUE(Segments().empty());
    EXPECT_NE(At(0)->button->color, gc->tipsSelectedColor);
    ASSERT_TRUE(RunUntil([&] { return Segments().size() == 1; }));
    // By the time the first segment appears the content has come to rest, so the scroll has
    // finished before the band is placed.
    EXPECT_NEAR(gc->contentRectTransform->localPosition().y, -115, 0.01);
    EXPECT_TRUE(gc->IsCellAllVisible(0));
    ASSERT_TRUE(RunUntil([&] { return h.IsDone(); }));
    EXPECT_EQ(At(0)->button->color, gc->tipsSelectedColor);
}

}  // namespace
}  // namespace game
