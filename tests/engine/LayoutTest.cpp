// LayoutTest.cpp: the rebuild passes (order, marks, deferral, skipping), layout size queries
// with overrides, and the plain grid's placement and reported sizes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;
using engine::test::Box;

namespace {

// A container that logs each pass as "<tag>:<pass>" and reports fixed sizes.
struct Container : Component, ILayoutElement, ILayoutController {
    Container(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void CalculateLayoutInputHorizontal() override { Say("inH"); }
    void CalculateLayoutInputVertical() override { Say("inV"); }
    void SetLayoutHorizontal() override { Say("setH"); }
    void SetLayoutVertical() override {
        Say("setV");
        if (onSetVertical) onSetVertical();
    }
    float minWidth() const override { return min; }
    float preferredWidth() const override { return preferred; }
    float flexibleWidth() const override { return flexible; }
    // Heights stay at -1, the value for no opinion; tests vary only the widths.
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }
    bool WantsUpdate() const override { return false; }
    void Say(const char* pass) {
        log_->push_back(tag_ + ":" + pass);
        // Counts the passes that run while the rebuilder reports a rebuild, so a test can check
        // that the flag is on for all of them.
        if (Scene::Current()->layout().IsRebuilding()) ++passesWhileRebuilding;
    }
    std::vector<std::string>* log_;
    std::string tag_;
    std::function<void()> onSetVertical;
    float min = -1, preferred = -1, flexible = -1;
    int passesWhileRebuilding = 0;
};

class LayoutTest : public engine::test::UiTest {
  protected:
    using V = std::vector<std::string>;
    LayoutRebuilder& layout() { return scene.layout(); }
    Container* AddContainer(Node* parent, const std::string& tag) {
        return parent->AddChild(tag)->AddComponent<Container>(&events, tag);
    }
    V events;
};

TEST_F(LayoutTest, MarkedContainersGetTheFourPassesOnceInMarkingOrder) {
    Container* a = AddContainer(canvas, "a");
    Container* b = AddContainer(canvas, "b");
    layout().MarkLayoutForRebuild(b->node());
    layout().MarkLayoutForRebuild(a->node());
    // The second mark for b neither adds an entry nor moves it behind a, so two entries are
    // pending and b still goes first.
    layout().MarkLayoutForRebuild(b->node());
    layout().MarkLayoutForRebuild(canvas);  // no container there: ignored
    EXPECT_EQ(layout().PendingCount(), 2u);
    EXPECT_TRUE(events.empty());  // nothing runs before frame step 5
    scene.Frame(kDt);
    EXPECT_EQ(events,
              (V{"b:inH", "b:inV", "b:setH", "b:setV", "a:inH", "a:inV", "a:setH", "a:setV"}));
    EXPECT_EQ(a->passesWhileRebuilding, 4);
    EXPECT_FALSE(layout().IsRebuilding());
    EXPECT_EQ(layout().PendingCount(), 0u);
    events.clear();
    scene.Frame(kDt);
    EXPECT_TRUE(events.empty());  // a mark is used up by its rebuild
}

TEST_F(LayoutTest, MarksMadeDuringThePassesWaitForTheNextFrame) {
    Container* a = AddContainer(canvas, "a");
    Container* b = AddContainer(canvas, "b");
    // setV is the last of a's passes, so b is marked while the rebuild is still running. The mark
    // is kept but not acted on: one entry stays pending and b's passes come a frame later.
    a->onSetVertical = [&] { layout().MarkLayoutForRebuild(b->node()); };
    layout().MarkLayoutForRebuild(a->node());
    scene.Frame(kDt);
    EXPECT_EQ(events, (V{"a:inH", "a:inV", "a:setH", "a:setV"}));
    EXPECT_EQ(layout().PendingCount(), 1u);
    events.clear();
    scene.Frame(kDt);
    EXPECT_EQ(events, (V{"b:inH", "b:inV", "b:setH", "b:setV"}));
}

TEST_F(LayoutTest, InactiveDestroyedAndDisabledContainersAreSkipped) {
    Container* hidden = AddContainer(canvas, "hidden");
    Container* gone = AddContainer(canvas, "gone");
    Container* off = AddContainer(canvas, "off");
    for (Container* c : {hidden, gone, off})
        layout().MarkLayoutForRebuild(c->node());
    // The containers were valid when marked, so the skip has to be decided when the rebuild runs,
    // not when the mark is made.
    hidden->node()->SetActive(false);
    gone->node()->Destroy();
    off->SetEnabled(false);
    scene.Frame(kDt);
    EXPECT_TRUE(events.empty());
    scene.Frame(kDt);  // the destroyed node is deleted by now; its mark must not be touched
}

TEST_F(LayoutTest, NestedContainersReportBottomUpAndPlaceTopDown) {
    Container* outer = AddContainer(canvas, "outer");
    // Only outer is marked; inner gets its passes as part of outer's rebuild.
    AddContainer(outer->node(), "inner");
    layout().MarkLayoutForRebuild(outer->node());
    scene.Frame(kDt);
    // A container needs its children's sizes before it can report its own, so the size passes
    // start at inner. A child's place depends on its parent's, so the set passes start at outer.
    // Each pass covers both containers before the next one starts.
    EXPECT_EQ(events, (V{"inner:inH", "outer:inH", "inner:inV", "outer:inV", "outer:setH",
                         "inner:setH", "outer:setV", "inner:setV"}));
    events.clear();
    LayoutRebuilder::ForceRebuildLayoutImmediate(outer->node());
    EXPECT_EQ(events.size(), 8u);
}

TEST_F(LayoutTest, SizesComeFromTheHighestPriorityReporter) {
    Node* plain = canvas->AddChild("plain");
    EXPECT_EQ(LayoutUtility::GetMinSize(plain, 0), 0);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(plain, 0), 0);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(plain, 0), 0);

    Container* c = AddContainer(canvas, "c");
    c->min = 10;
    c->preferred = 50;  // flexible stays -1: no opinion, read as 0
    Node* n = c->node();
    EXPECT_EQ(LayoutUtility::GetMinSize(n, 0), 10);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(n, 0), 50);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(n, 0), 0);

    // This element outranks the container, whose priority is 0, but only for values it sets. Its
    // preferred 80 replaces 50, while its min is unset and the container's 10 still counts.
    auto* over = n->AddComponent<LayoutElement>();
    over->preferredWidth = 80;  // overrides the container; its -1 values do not
    EXPECT_EQ(LayoutUtility::GetMinSize(n, 0), 10);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(n, 0), 80);
    over->minWidth = 100;  // preferred is never below min
    EXPECT_EQ(LayoutUtility::GetPreferredSize(n, 0), 100);
    // A disabled reporter is passed over, so both its 80 and its 100 stop counting and the
    // container's 50 is back.
    over->SetEnabled(false);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(n, 0), 50);
}

// ---------------------------------------------------------------- grid

class GridTest : public LayoutTest {
  protected:
    GridLayoutGroup* MakeGrid(Vec2 size, int children) {
        Node* g = Box(canvas, "grid", {0, 0}, size);
        GridLayoutGroup* grid = g->AddComponent<GridLayoutGroup>();
        for (int i = 0; i < children; ++i)
            g->AddChild("c" + std::to_string(i));
        return grid;
    }
    static Vec2 Pos(const GridLayoutGroup* g, int i) {
        return g->node()->child(i)->anchoredPosition();
    }
};

TEST_F(GridTest, FixedColumnsPlaceCellsInReadingOrder) {
    GridLayoutGroup* grid = MakeGrid({1000, 300}, 10);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 9;
    grid->spacing = {10, 10};
    grid->paddingLeft = 5;
    grid->paddingTop = 7;
    scene.Frame(kDt);  // the grid asked for a layout when its children arrived

    // Child k sits in row k / 9, column k % 9, offset by its pivot (the centre).
    EXPECT_EQ(Pos(grid, 0), Vec2(55, -57));
    // Eight steps of cell plus gap, 8 * 110 = 880, come before column 8; 5 is the padding and 50
    // is half a cell.
    EXPECT_EQ(Pos(grid, 8), Vec2(5 + 880 + 50, -57));
    // Child 9 opens the second row, so its centre is 7 + 110 + 50 = 167 below the top edge.
    EXPECT_EQ(Pos(grid, 9), Vec2(55, -167));
    Node* c0 = grid->node()->child(0);
    EXPECT_EQ(c0->anchorMin(), Vec2(0, 1));
    EXPECT_EQ(c0->anchorMax(), Vec2(0, 1));
    EXPECT_EQ(c0->sizeDelta(), Vec2(100, 100));
    Vec3 corners[4];
    c0->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].x, 5, 1e-4f);  // top-left at the padding from the grid's top-left
    EXPECT_NEAR(corners[1].y, 293, 1e-4f);
    // The tracker records which properties of a child the grid controls. It holds one entry for
    // each of the ten children.
    auto all = DrivenProps::Anchors | DrivenProps::AnchoredPositionX |
               DrivenProps::AnchoredPositionY | DrivenProps::SizeDeltaX | DrivenProps::SizeDeltaY;
    EXPECT_EQ(grid->tracker().PropsOf(c0), all);
    EXPECT_EQ(grid->tracker().size(), 10u);
    // Nine cells have eight gaps, so one spacing is taken off: 5 + 990 - 10 = 985. Ten children in
    // nine columns need two rows, giving a height of 7 + 220 - 10 = 217.
    EXPECT_EQ(grid->minWidth(), 5 + 110 * 9 - 10);
    EXPECT_EQ(grid->preferredHeight(), 7 + 110 * 2 - 10);
    EXPECT_EQ(grid->flexibleWidth(), -1);
}

TEST_F(GridTest, NoChildrenReportsNegativeSpacingHeight) {
    GridLayoutGroup* grid = MakeGrid({1000, 300}, 0);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 9;
    grid->spacing = {10, 10};
    grid->paddingTop = 3;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid->node());
    // Zero rows add no height, yet one spacing is still taken off: 3 + 0 - 10 = -7. The width
    // comes from the fixed column count, not from the children, so it is 980.
    EXPECT_EQ(grid->minHeight(), 3 - 10);
    EXPECT_EQ(grid->minWidth(), 110 * 9 - 10);
}

TEST_F(GridTest, StartCornerAndAxisChooseTheSlots) {
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    // col and row give the slot expected for children 0 to 2, counted from the upper left whatever
    // the start corner.
    struct Case {
        const char* name;
        C corner;
        A axis;
        int col[3], row[3];
    };
    // The cases rely on a default of two columns, so three children need two rows. From the lower
    // left, children 0 and 1 take the bottom row and child 2 goes above. By columns, 0 and 1 fill
    // the first column and child 2 starts the second.
    const Case cases[] = {
        {"upper left, rows", C::UpperLeft, A::Horizontal, {0, 1, 0}, {0, 0, 1}},
        {"upper right, rows", C::UpperRight, A::Horizontal, {1, 0, 1}, {0, 0, 1}},
        {"lower left, rows", C::LowerLeft, A::Horizontal, {0, 1, 0}, {1, 1, 0}},
        {"upper left, columns", C::UpperLeft, A::Vertical, {0, 0, 1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Scene s;
        Node* g = Box(s.canvas(), "grid", {0, 0}, {200, 200});
        auto* grid = g->AddComponent<GridLayoutGroup>();
        for (int i = 0; i < 3; ++i)
            g->AddChild("c" + std::to_string(i));
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        s.Frame(kDt);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Pos(grid, i), Vec2(100.0f * c.col[i] + 50, -100.0f * c.row[i] - 50))
                << c.name << " child " << i;
    }
}

TEST_F(GridTest, AlignmentCentresTheBlockAndIgnoredChildrenStayPut) {
    GridLayoutGroup* grid = MakeGrid({400, 400}, 4);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->childAlignment = 4;  // middle centre
    Node* ignored = grid->node()->child(1);
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    // No slot would give this position, so a placement by the grid would show.
    ignored->SetAnchoredPosition({-1, -1});
    grid->node()->child(2)->SetActive(false);
    scene.Frame(kDt);
    // Children 0 and 3 make one row of two: a 200 x 100 block centred in 400 x 400.
    EXPECT_EQ(grid->rectChildren().size(), 2u);
    // The free space is 400 - 200 = 200 across and 400 - 100 = 300 down. Half of each, 100 and
    // 150, goes before the block, and another 50 leads to the cell's centre.
    EXPECT_EQ(Pos(grid, 0), Vec2(100 + 50, -150 - 50));
    // Child 3 takes the second slot, because the ignored and the inactive child leave no gap.
    EXPECT_EQ(Pos(grid, 3), Vec2(200 + 50, -150 - 50));
    EXPECT_EQ(ignored->anchoredPosition(), Vec2(-1, -1));
    EXPECT_EQ(grid->tracker().PropsOf(ignored), DrivenProps::None);
}

TEST_F(GridTest, AddingAChildLaysOutAgainInTheSameFrame) {
    GridLayoutGroup* grid = MakeGrid({300, 300}, 2);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    // Uses up the mark left by building the grid, so the count below comes from the new child
    // alone.
    scene.Frame(kDt);
    Node* late = grid->node()->AddChild("late");
    EXPECT_EQ(layout().PendingCount(), 1u);
    scene.Frame(kDt);
    // The third child in a single column lies below two cells of 100, so its centre is 200 + 50 =
    // 250 down.
    EXPECT_EQ(late->anchoredPosition(), Vec2(50, -250));
}

}  // namespace
