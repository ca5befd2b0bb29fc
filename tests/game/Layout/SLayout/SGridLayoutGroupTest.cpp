// SGridLayoutGroupTest.cpp: the gliding layout groups: grid input and slots, glides that restart
// from where a child is, the glide maps, when a layout is requested, the stacking groups and the
// grid that holds its results back a frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Layout/SLayout/SHorizontalLayoutGroup.h"
#include "game/Layout/SLayout/SVerticalLayoutGroup.h"
#include "game/Layout/TweenGridLayoutGroup.h"

namespace game {
namespace {

// Builds small groups of plain children on a bare scene and checks the numbers that the layout
// code gives them. A test either calls the calculation methods directly or lets a frame run the
// pending layout pass. In the gliding groups that pass sets sizes and anchors at once and starts
// tweens, and later scene time carries the children to their slots. Position checks therefore need
// time to pass first: 1.1 seconds outlasts the default glide. Expected positions are cell centres
// measured from the group's upper-left corner, so y grows more negative downwards.
constexpr float kDt = 1.0f / 60.0f;

// GoogleTest makes a new fixture for each test, so no group or pending layout carries over from
// one to the next. MakeGroup has to run before Child, which goes through the group pointer and
// finds it null until then.
class LayoutTest : public ::testing::Test {
  protected:
    // A group node of the given size at the canvas centre, with n children of 50 x 50.
    template <class G>
    G* MakeGroup(engine::Vec2 size, int n) {
        group = scene.canvas()->AddChild("group");
        group->SetSizeDelta(size);
        for (int i = 0; i < n; ++i) {
            engine::Node* c = group->AddChild("child" + std::to_string(i));
            c->SetSizeDelta({50, 50});
        }
        // The component goes on last, when the node already has its size and all its children.
        return group->AddComponent<G>();
    }
    engine::Node* Child(int i) const { return group->child(i); }
    engine::Scene scene;
    engine::Node* group = nullptr;
};

TEST_F(LayoutTest, AnEmptyFixedColumnGridReportsZeroRows) {
    auto* g = MakeGroup<SGridLayoutGroup>({500, 500}, 0);
    auto pad = std::make_shared<RectOffset>();
    pad->left = pad->right = 3;
    pad->top = pad->bottom = 10;
    g->SetPadding(pad);
    g->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(4);
    g->SetCellSize({100, 100});
    g->SetSpacing({10, 5});
    g->CalculateLayoutInputHorizontal();
    g->CalculateLayoutInputVertical();
    // No children on four fixed columns means zero rows, yet one spacing is still taken off: 10 +
    // 10 + 0 * (100 + 5) - 5 = 15. The width counts the fixed columns whether or not they are
    // filled: 3 + 3 + 4 * (100 + 10) - 10 = 436.
    EXPECT_FLOAT_EQ(g->minHeight(), 20 - 5);
    EXPECT_FLOAT_EQ(g->preferredWidth(), 6 + 110 * 4 - 10);
    EXPECT_FLOAT_EQ(g->flexibleWidth(), -1);
    g->SetLayoutHorizontal();
    g->SetLayoutVertical();
    EXPECT_TRUE(g->RectPositionXTweens.empty());
}

// The gliding grid and the UI layer's grid share their placement: once the glides end, every
// child stands where the plain grid puts it, for every corner, axis and constraint.
TEST_F(LayoutTest, TheGlidingGridEndsWhereThePlainGridPlaces) {
    using G = SGridLayoutGroup;
    using E = engine::GridLayoutGroup;
    // Plain numbers, because each is cast to the enums of both grids. The comparison holds only
    // while the two number their corners, axes and constraints alike.
    struct Case {
        int corner, axis, constraint, count, alignment;
    };
    const Case cases[] = {{0, 0, 1, 3, 0}, {1, 0, 1, 4, 4}, {2, 1, 2, 2, 8}, {3, 1, 0, 1, 1},
                          {0, 1, 1, 5, 5}, {3, 0, 2, 3, 6}, {1, 1, 0, 2, 2}};
    for (const Case& c : cases) {
        // Seven is not a multiple of any count from 2 to 5, so a grid fixed to such a count is
        // left with an unfilled slot, where start corner and axis matter most. Zero checks that an
        // empty group passes through both grids.
        for (int n : {0, 1, 7, 10}) {
            // A scene of its own for each combination keeps earlier groups and their glides out of
            // this one.
            engine::Scene local;
            auto make = [&](const char* name) {
                engine::Node* g = local.canvas()->AddChild(name);
                g->SetSizeDelta({430, 370});
                for (int i = 0; i < n; ++i)
                    g->AddChild("c" + std::to_string(i))->SetSizeDelta({50, 50});
                return g;
            };
            engine::Node* plainNode = make("plain");
            auto* plain = plainNode->AddComponent<E>();
            // The four paddings all differ, and so do the two sides of the cell and of the
            // spacing, so a swapped side or axis shows up as a wrong position.
            plain->paddingLeft = 7;
            plain->paddingRight = 3;
            plain->paddingTop = 5;
            plain->paddingBottom = 11;
            plain->cellSize = {60, 40};
            plain->spacing = {6, 4};
            plain->startCorner = static_cast<E::Corner>(c.corner);
            plain->startAxis = static_cast<E::Axis>(c.axis);
            plain->constraint = static_cast<E::Constraint>(c.constraint);
            plain->constraintCount = c.count;
            plain->childAlignment = c.alignment;
            engine::Node* glidingNode = make("gliding");
            auto* gliding = glidingNode->AddComponent<G>();
            auto pad = std::make_shared<RectOffset>();
            pad->left = 7;
            pad->right = 3;
            pad->top = 5;
            pad->bottom = 11;
            gliding->SetPadding(pad);
            gliding->SetCellSize({60, 40});
            gliding->SetSpacing({6, 4});
            gliding->SetStartCorner(static_cast<G::Corner>(c.corner));
            gliding->SetStartAxis(static_cast<G::Axis>(c.axis));
            gliding->SetConstraint(static_cast<G::Constraint>(c.constraint));
            gliding->SetConstraintCount(c.count);
            gliding->SetChildAlignment(static_cast<TextAnchor>(c.alignment));
            // Shorter than the half second advanced below, so the glides have ended when positions
            // are compared.
            gliding->moveDuration = 0.1f;
            local.AdvanceSeconds(0.5);
            // Without this check the comparison would also pass if neither grid had moved a child
            // from its starting position.
            if (n > 0) ASSERT_NE(plainNode->child(0)->anchoredPosition(), engine::Vec2(0, 0));
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(glidingNode->child(i)->anchoredPosition(),
                          plainNode->child(i)->anchoredPosition())
                    << "corner " << c.corner << " axis " << c.axis << " constraint " << c.constraint
                    << " n " << n << " child " << i;
        }
    }
}

TEST_F(LayoutTest, GridInputPerConstraint) {
    auto* g = MakeGroup<SGridLayoutGroup>({330, 500}, 10);
    g->SetCellSize({100, 100});
    struct Case {
        SGridLayoutGroup::Constraint constraint;
        int count;
        float minWidth, preferredWidth, height;
    };
    using C = SGridLayoutGroup::Constraint;
    // Flexible: 1 column at least, ceil(sqrt(10)) = 4 preferred; rows from the width (3 fit).
    for (const Case& c :
         {Case{C::FixedColumnCount, 9, 900, 900, 200}, Case{C::FixedRowCount, 3, 400, 400, 300},
          Case{C::Flexible, 2, 100, 400, 400}}) {
        // Nine columns: width 9 * 100 = 900, rows ceil(10 / 9) = 2, height 200. The width is not
        // cut to the group's 330. Three rows: ceil(10 / 3) = 4 columns, so 400 by 300. Flexible
        // ignores the count of 2; three columns fit in 330, giving ceil(10 / 3) = 4 rows and a
        // height of 400.
        g->SetConstraint(c.constraint);
        g->SetConstraintCount(c.count);
        g->CalculateLayoutInputHorizontal();
        g->CalculateLayoutInputVertical();
        EXPECT_FLOAT_EQ(g->minWidth(), c.minWidth);
        EXPECT_FLOAT_EQ(g->preferredWidth(), c.preferredWidth);
        EXPECT_FLOAT_EQ(g->minHeight(), c.height);
    }
}

TEST_F(LayoutTest, TenChildrenOnNineColumnsGlideToTheirSlots) {
    auto* g = MakeGroup<SGridLayoutGroup>({1000, 300}, 10);
    auto pad = std::make_shared<RectOffset>();
    pad->left = pad->top = 10;
    g->SetPadding(pad);
    g->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(9);
    g->SetCellSize({100, 100});
    g->SetSpacing({10, 10});
    scene.Frame(kDt);  // the layout pass
    // Index 9 is the first child past the nine columns, so it wraps to the start of the second
    // row.
    engine::Node* last = Child(9);
    // Sizes and anchors change at once; positions glide.
    EXPECT_EQ(last->sizeDelta(), engine::Vec2(100, 100));
    EXPECT_EQ(last->anchorMin(), engine::Vec2(0, 1));
    EXPECT_EQ(last->anchorMax(), engine::Vec2(0, 1));
    EXPECT_EQ(last->anchoredPosition(), engine::Vec2(0, 0));
    // Each axis has its own map with one glide per child; the entries go once the glides end, as
    // checked below.
    EXPECT_EQ(g->RectPositionXTweens.size(), 10u);
    EXPECT_EQ(g->RectPositionYTweens.size(), 10u);
    scene.AdvanceSeconds(0.3);
    const engine::Vec2 mid = last->anchoredPosition();
    EXPECT_GT(mid.x, 0);
    EXPECT_LT(mid.x, 60);
    scene.AdvanceSeconds(0.8);
    // Row 1, column 0: x = 10 + 100 * 0.5, y = -(10 + 110) - 100 * 0.5.
    EXPECT_EQ(last->anchoredPosition(), engine::Vec2(60, -170));
    // The last column of row 0: x = 10 + 880 + 50 = 940, y = -(10 + 50) = -60.
    EXPECT_EQ(Child(8)->anchoredPosition(), engine::Vec2(10 + 8 * 110 + 50, -60));
    EXPECT_TRUE(g->RectPositionXTweens.empty());
    EXPECT_TRUE(g->RectPositionYTweens.empty());
}

TEST_F(LayoutTest, ANewPassRestartsEachGlideFromWhereTheChildIs) {
    auto* g = MakeGroup<SGridLayoutGroup>({400, 400}, 2);
    g->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(1);
    g->SetCellSize({100, 100});
    scene.Frame(kDt);
    scene.AdvanceSeconds(0.5);
    engine::Node* second = Child(1);
    // Kept in a local because the second pass puts another glide under the same child in the map.
    const engine::TweenRef firstGlide = g->RectPositionYTweens.at(second);
    g->SetSpacing({0, 100});
    scene.Frame(kDt);  // second pass: the first glide is killed where it stands
    // Inactive but not complete tells a killed glide from one that ran to its end, which would
    // have jumped the child to its old slot.
    EXPECT_FALSE(firstGlide->IsActive());
    EXPECT_FALSE(firstGlide->IsComplete());
    const engine::TweenRef secondGlide = g->RectPositionYTweens.at(second);
    EXPECT_NE(secondGlide, firstGlide);
    EXPECT_TRUE(secondGlide->IsActive());
    // Still one entry per child: the new glide replaces the old one instead of joining it.
    EXPECT_EQ(g->RectPositionYTweens.size(), 2u);
    // The new glide takes the whole move duration from now.
    scene.AdvanceSeconds(0.9);
    // By now 1.4 seconds have passed since the first pass, so a glide that had kept the first
    // one's remaining time would have arrived. The slot is one cell and one gap down, plus half a
    // cell: -(100 + 100 + 50) = -250.
    EXPECT_NE(second->anchoredPosition().y, -250);
    scene.AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -250);
    EXPECT_TRUE(g->RectPositionYTweens.empty());
}

TEST_F(LayoutTest, OnlyAChangedSettingAsksForALayout) {
    auto* g = MakeGroup<SGridLayoutGroup>({400, 400}, 2);
    // Lets the layout requested by the setup run, so that the counts below come from the setters
    // alone.
    scene.Frame(kDt);
    ASSERT_EQ(scene.layout().PendingCount(), 0u);
    g->SetCellSize(g->cellSize());
    g->SetConstraint(g->constraint());
    EXPECT_EQ(scene.layout().PendingCount(), 0u);
    auto same = std::make_shared<RectOffset>(*g->padding());
    g->SetPadding(same);  // a new padding object, same numbers
    // Padding is compared as an object, not by its numbers, so equal values in a new object still
    // ask for a layout.
    EXPECT_EQ(scene.layout().PendingCount(), 1u);
    scene.Frame(kDt);
    g->SetChildAlignment(TextAnchor::MiddleCenter);
    EXPECT_EQ(scene.layout().PendingCount(), 1u);
}

TEST_F(LayoutTest, HiddenAndIgnoredChildrenTakeNoSlot) {
    auto* g = MakeGroup<SGridLayoutGroup>({400, 400}, 3);
    g->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(3);
    Child(0)->SetActive(false);
    Child(1)->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    scene.Frame(kDt);
    scene.AdvanceSeconds(1.1);
    // The remaining child moves up to the first slot, centred at (50, -50); had the other two kept
    // theirs, it would stand at x = 250.
    EXPECT_EQ(g->rectChildren(), (std::vector<engine::Node*>{Child(2)}));
    EXPECT_EQ(Child(2)->anchoredPosition(), engine::Vec2(50, -50));
}

TEST_F(LayoutTest, AlignmentAndStartCornerMoveTheSlots) {
    auto* g = MakeGroup<SGridLayoutGroup>({400, 400}, 2);
    g->SetConstraint(SGridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(2);
    g->SetChildAlignment(TextAnchor::LowerRight);
    g->SetStartCorner(SGridLayoutGroup::Corner::UpperRight);
    scene.Frame(kDt);
    scene.AdvanceSeconds(1.1);
    // 200 x 100 of cells in the lower-right corner; the first child at the right.
    EXPECT_EQ(Child(0)->anchoredPosition(), engine::Vec2(350, -350));
    EXPECT_EQ(Child(1)->anchoredPosition(), engine::Vec2(250, -350));
}

TEST_F(LayoutTest, ARowStacksChildrenAndGlides) {
    auto* g = MakeGroup<SHorizontalLayoutGroup>({400, 100}, 3);
    // With control and forced expansion off, the children keep their 50 x 50 and the spare width
    // stays unused. The row needs 3 * 50 + 2 * 10 = 170, and the centres lie 60 apart from x = 25.
    g->SetChildControlWidth(false);
    g->SetChildControlHeight(false);
    g->SetChildForceExpandWidth(false);
    g->SetChildForceExpandHeight(false);
    g->SetSpacing(10);
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(g->preferredWidth(), 170);
    scene.AdvanceSeconds(1.1);
    EXPECT_EQ(Child(0)->anchoredPosition(), engine::Vec2(25, -25));
    EXPECT_EQ(Child(1)->anchoredPosition(), engine::Vec2(85, -25));
    EXPECT_EQ(Child(2)->anchoredPosition(), engine::Vec2(145, -25));
    // Only the order is turned round: the last child takes the first slot, still at the left.
    g->SetReverseArrangement(true);
    scene.Frame(kDt);
    scene.AdvanceSeconds(1.1);
    EXPECT_EQ(Child(2)->anchoredPosition(), engine::Vec2(25, -25));
}

TEST_F(LayoutTest, AColumnSharesItsHeightAmongFlexibleChildren) {
    auto* g = MakeGroup<SVerticalLayoutGroup>({100, 300}, 3);
    // Without gaps the 300 divides evenly into three times 100, with centres at -50, -150 and
    // -250.
    g->SetSpacing(0);
    scene.Frame(kDt);
    scene.AdvanceSeconds(1.1);
    // Controlled and force-expanded: each child 100 high and the full width.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Child(i)->sizeDelta(), engine::Vec2(100, 100)) << i;
        EXPECT_EQ(Child(i)->anchoredPosition(), engine::Vec2(50, -50 - 100.0f * i)) << i;
    }
}

TEST_F(LayoutTest, TheSnapshotGridAppliesItsResultsAtTheNextUpdate) {
    auto* g = MakeGroup<TweenGridLayoutGroup>({400, 400}, 2);
    g->cellSize = {100, 100};
    g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    const engine::Vec3 before = Child(1)->localPosition();
    // Runs the layout at once, outside a frame, so the state between the pass and the next update
    // can be seen.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_EQ(Child(1)->localPosition(), before);  // undone for now
    // Has to stop the test on failure, since the lookup below needs the entry to exist.
    ASSERT_EQ(g->targetSnapShots.count(Child(1)), 1u);
    const engine::Vec3 target = g->targetSnapShots.at(Child(1)).pos;
    EXPECT_NE(target, before);
    scene.Frame(kDt);
    // Position and size both arrive with the update; x and y come from the stored target, while z
    // ends at 0.
    EXPECT_EQ(Child(1)->localPosition(), engine::Vec3(target.x, target.y, 0));
    EXPECT_EQ(Child(1)->sizeDelta(), engine::Vec2(100, 100));
}

}  // namespace
}  // namespace game
